#include "piano/PianoKeyAccessible.h"

#include "piano/KeyMark.h"
#include "piano/PianoCtrl.h"

#include <QStringList>

CPianoKeyAccessible::CPianoKeyAccessible(CPianoCtrl* piano, int index)
    : CKeyAccessible(piano, index) {}

QString CPianoKeyAccessible::text(QAccessible::Text t) const {
    if (!isValid())
        return {};
    const auto note = static_cast<unsigned char>(Note());
    if (t == QAccessible::Name)
        return Piano()->SpokenKeyName(note);
    if (t != QAccessible::Description)
        return {};
    // Qt's bridge passes no pressed state on, and Orca speaks a push button's state only as a
    // toggle button's: a key that goes down while it has the focus says so by its description,
    // which Orca speaks when it changes on the object it is on. Once a question is over, the
    // description also tells the key's part in it: "asked, you played" and so on.
    QStringList parts;
    if (IsDown())
        parts << kPressed;
    if (const QString role = QString::fromUtf8(piano::KeyMarkRole(Piano()->KeyMarkOf(note)));
        !role.isEmpty())
        parts << role;
    return parts.join(", ");
}

bool CPianoKeyAccessible::IsDown() const {
    return Piano()->Layout().Key(static_cast<std::size_t>(Index())).IsOn();
}

void CPianoKeyAccessible::AddStates(QAccessible::State& state) const {
    // A key that is down is pressed, and checked as well: Qt's AT-SPI bridge passes changes
    // of the checked state on to screen readers but drops those of the pressed state, and
    // AT-SPI clients read either one as a toggle button's "pressed".
    state.pressed = IsDown();
    state.checkable = true;
    state.checked = state.pressed;
}

void CPianoKeyAccessible::Press() {
    Piano()->ClickKey(Index());
}
