/*
 * Builds the microphone choice: a combo box with Off at index 0, followed by the names given, then
 * a note that is shown only when the stored choice is missing or no device is listed. Chosen maps
 * index 0 back to an empty string, so the caller receives either a device name or empty for Off.
 */
#include "MicrophoneDlg.h"

#include "MicrophoneList.h"
#include "platform/AccessibleComboBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace capture {

CMicrophoneDlg::CMicrophoneDlg(QWidget* parent, const std::vector<std::string>& names,
                               const QString& current)
    : QDialog(parent) {
    setWindowTitle("Microphone");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("&Microphone:", this);
    m_list = new QComboBox(this);
    m_list->setObjectName("microphoneList");
    label->setBuddy(m_list);
    // Off is always the first item, which is what Chosen's index test relies on.
    m_list->addItem(CMicrophoneList::kOff);
    for (const std::string& name : names)
        m_list->addItem(QString::fromStdString(name));
    // The box is kept wide enough for 32 characters, so long device names stay readable.
    m_list->setMinimumContentsLength(32);
    m_note = new QLabel(this);
    m_note->setObjectName("microphoneNote");
    m_note->setWordWrap(true);
    m_note->hide();

    // An empty choice selects Off. findText returns -1 for a name that is not listed: "USB Mic",
    // if absent, gives -1, std::max shows Off, and the note below explains why.
    const int at = current.isEmpty() ? 0 : m_list->findText(current, Qt::MatchExactly);
    m_list->setCurrentIndex(std::max(at, 0));
    if (at < 0) {
        const QString note =
            QString("The microphone \"%1\" is not there now: Off is chosen.").arg(current);
        m_note->setText(note);
        m_note->show();
        m_list->setAccessibleDescription(note);
    } else if (names.empty()) {
        m_note->setText("No microphone found: the piano, the computer keyboard and MIDI still "
                        "answer.");
        m_note->show();
        m_list->setAccessibleDescription(m_note->text());
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addWidget(m_note);
    layout->addWidget(buttons);
    // Read with its label and its choice, as the MIDI devices' lists are.
    platform::CAccessibleComboBox::Adopt(*m_list);
}

// Index 0 is Off; since Off is always added, the index is never -1 here.
QString CMicrophoneDlg::Chosen() const {
    return m_list->currentIndex() <= 0 ? QString() : m_list->currentText();
}

} // namespace capture
