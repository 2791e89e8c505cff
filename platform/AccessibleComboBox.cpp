#include "platform/AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>
#include <QVariant>

#include <algorithm>

namespace platform {
namespace {

// The property that marks an adopted combo box, and one that marks a spoken choice.
constexpr const char* kAdopted = "accessibleComboBox";
constexpr const char* kSpoken = "accessibleComboBoxChoice";

QAccessibleInterface* Create(const QString& key, QObject* object) {
    if (object == nullptr || !object->isWidgetType() ||
        key != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* box = qobject_cast<QComboBox*>(object); box && box->property(kAdopted).toBool())
        return new CAccessibleComboBox(box);
    // Never shown: a notification that shows is read out wherever the focus is.
    if (widget->property(kSpoken).toBool())
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

void Install() {
    // Installed after Qt's own, so asked before it.
    static const bool installed = [] {
        QAccessible::installFactory(&Create);
        return true;
    }();
    (void)installed;
}

// Qt keeps the interface made the first time anything asked: one made before is dropped.
void Renew(QWidget& widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
    if (face != nullptr && dynamic_cast<CAccessibleComboBox*>(face) == nullptr &&
        face->role() != QAccessible::Notification)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
}

void SpeakChoice(QComboBox& box) {
    // Only a choice the learner moves to with the list closed: in the open list the screen
    // reader follows the list itself, and a choice the program makes is no news.
    if (!box.hasFocus() || box.view()->isVisible() || box.currentIndex() < 0)
        return;
    // Beside the combo box, not in it: a screen reader says the ancestors of a notification
    // that the focus is not in, and would say the combo box again before each choice.
    QWidget* place = box.parentWidget() != nullptr ? box.parentWidget() : &box;
    const QList<QWidget*> kept =
        place->findChildren<QWidget*>(CAccessibleComboBox::kChoiceName, Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i + CAccessibleComboBox::kKeptChoices <= kept.size(); ++i)
        delete kept[i];
    auto* spoken = new QWidget(place);
    spoken->hide();
    spoken->setObjectName(CAccessibleComboBox::kChoiceName);
    spoken->setProperty(kSpoken, true);
    spoken->setAccessibleName(box.currentText());
    Renew(*spoken);
    QAccessibleEvent shown(spoken, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace

void CAccessibleComboBox::Adopt(QComboBox& box) {
    if (box.property(kAdopted).toBool())
        return;
    Install();
    box.setProperty(kAdopted, true);
    Renew(box);
    QObject::connect(&box, &QComboBox::currentIndexChanged, &box, [&box] { SpeakChoice(box); });
}

CAccessibleComboBox::CAccessibleComboBox(QComboBox* box)
    : QAccessibleWidget(box, QAccessible::ComboBox) {}

QComboBox* CAccessibleComboBox::Box() const {
    return static_cast<QComboBox*>(widget());
}

QString CAccessibleComboBox::ReadText() const {
    return Box()->currentText();
}

void* CAccessibleComboBox::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString CAccessibleComboBox::text(QAccessible::Text type) const {
    // The name is the label's (QAccessibleWidget finds the buddy); the value is the choice.
    if (type == QAccessible::Value)
        return ReadText();
    return QAccessibleWidget::text(type);
}

QAccessible::State CAccessibleComboBox::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = Box()->view()->isVisible();
    return state;
}

int CAccessibleComboBox::childCount() const {
    return 1;
}

QAccessibleInterface* CAccessibleComboBox::child(int index) const {
    // The list of choices, as in Qt's own interface.
    return index == 0 ? QAccessible::queryAccessibleInterface(Box()->view()) : nullptr;
}

int CAccessibleComboBox::indexOfChild(const QAccessibleInterface* child) const {
    return child != nullptr && child->object() == Box()->view() ? 0 : -1;
}

QString CAccessibleComboBox::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const {
    const QString choice = ReadText();
    if (boundaryType == QAccessible::CharBoundary && offset >= 0 && offset < choice.size()) {
        *startOffset = offset;
        *endOffset = offset + 1;
        return choice.mid(offset, 1);
    }
    // One line: every other boundary takes the whole choice.
    *startOffset = 0;
    *endOffset = int(choice.size());
    return choice;
}

} // namespace platform
