#include "KeyboardCommands.h"

#include "LinkLabel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QRadioButton>

#include <utility>

CKeyboardCommands::CKeyboardCommands(QMainWindow& window, const STargets& ui)
    : QObject(&window), m_window(window), m_ui(ui) {
    // Start and Stop are keys of their menu items, which show them and keep their enabled
    // state: a grayed item's key does nothing.
    for (const auto& [item, keys] :
         {std::pair{ui.actionStart, kStart}, std::pair{ui.actionStop, kStop}}) {
        item->setShortcut(keys);
        item->setShortcutContext(Qt::WindowShortcut);
    }

    const std::pair<CLinkLabel*, QKeySequence> links[] = {
        {ui.replayQuestionLink, kReplayQuestion},
        {ui.playAnswerLink, kPlayTheAnswer},
        {ui.submitLink, kSubmit},
        {ui.nextQuestionLink, kNextQuestion},
        {ui.compareLink, kCompare},
    };
    for (const auto& [link, keys] : links) {
        link->SetKeyBinding(keys);
        // A hidden link does nothing, as a click on it does nothing.
        connect(AddKey(link->objectName(), keys), &QAction::triggered, link, &CLinkLabel::Activate);
    }

    // On a real display a list chooses on Enter's shortcut check and closes, and the same Enter
    // then reaches it again, which would choose a second time.
    for (QComboBox* list : {ui.instrumentList, ui.ragaList})
        list->view()->installEventFilter(this);

    connect(AddKey("Level", kLevel), &QAction::triggered, this, &CKeyboardCommands::ShowLevelMenu);
    connect(AddKey("Instrument", kInstrument), &QAction::triggered, this,
            [this] { m_ui.instrumentList->showPopup(); });
    connect(AddKey("Scale or Raga", kScaleOrRaga), &QAction::triggered, this, [this] {
        // Offered while the list is: at the Scale / Raga level, once a question has played.
        if (m_ui.ragaList->isVisible() && m_ui.ragaList->isEnabled())
            m_ui.ragaList->showPopup();
    });
}

QAction* CKeyboardCommands::AddKey(const QString& name, const QKeySequence& keys) {
    auto* action = new QAction(name, &m_window);
    action->setObjectName("key " + name);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    m_window.addAction(action);
    return action;
}

void CKeyboardCommands::ShowLevelMenu() {
    // The level radios as a menu a screen reader reads item by item; a choice clicks the radio,
    // so the window does what a click does, and a radio that is disabled (a quiz runs) gives a
    // disabled item.
    auto* menu = new QMenu("Level", &m_window);
    menu->setObjectName("levelMenu");
    auto* group = new QActionGroup(menu);
    for (QRadioButton* radio : {m_ui.level0Radio, m_ui.level1Radio, m_ui.level2Radio,
                                m_ui.level3Radio, m_ui.scaleRagaRadio}) {
        QAction* item = menu->addAction(radio->text());
        item->setCheckable(true);
        item->setChecked(radio->isChecked());
        item->setEnabled(radio->isEnabled());
        group->addAction(item);
        connect(item, &QAction::triggered, radio, &QRadioButton::click);
    }
    // Gone once closed; its choice is delivered before.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menu->popup(m_ui.levelGroup->mapToGlobal(QPoint(8, 16)));
    if (QAction* checked = group->checkedAction())
        menu->setActiveAction(checked);
}

bool CKeyboardCommands::eventFilter(QObject* watched, QEvent* event) {
    auto* view = qobject_cast<QAbstractItemView*>(watched);
    if (view == nullptr || view->isVisible() ||
        (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
