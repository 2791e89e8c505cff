/*
 * Keeps a region's readable text in widget properties under CAccessibleRegion's keys, apart from
 * what the widget paints, and raises Qt accessibility events when that text changes. SetText
 * stores the text as given, writes its spoken form to the text property, sends a text update, then
 * mirrors it into the description with an event of its own. Announce instead makes a new
 * notification child for each call and keeps only the newest kKeptAnnouncements of them.
 */
#include "LiveRegion.h"

#include "AccessibleFactory.h"
#include "AccessibleRegion.h"
#include "Speech.h"

#include <QVariant>
#include <QWidget>

CLiveRegion::CLiveRegion(QWidget& widget, const QString& name, QAccessible::Role role)
    : m_widget(widget) {
    m_widget.setProperty(CAccessibleRegion::kRole, static_cast<int>(role));
    m_widget.setProperty(CAccessibleRegion::kText, QString());
    m_widget.setProperty(CAccessibleRegion::kDescription, QString());
    m_widget.setAccessibleName(name);
    accessibility::Adopt(m_widget);
}

bool CLiveRegion::SetText(const QString& text) {
    // Compares the text as given. So two texts that speak alike still update m_text and return
    // true below, though no event is sent.
    if (m_text == text)
        return false;
    m_text = text;
    const QString old = m_widget.property(CAccessibleRegion::kText).toString();
    const QString spoken = speech::WithoutEllipsis(text);
    if (spoken == old)
        return true;
    m_widget.setProperty(CAccessibleRegion::kText, spoken);
    // Both the old and the new spoken text go in the event, from position 0, so a reader learns
    // the whole text was replaced.
    QAccessibleTextUpdateEvent changed(&m_widget, 0, old, spoken);
    QAccessible::updateAccessibility(&changed);
    // SetDescription sends its event only when the description really differs.
    SetDescription(spoken);
    return true;
}

void CLiveRegion::Announce(const QString& text) {
    const QString words = speech::WithoutEllipsis(text);
    // Never shown on screen: the words are already painted in the window, or need not be.
    auto* announcement = new QWidget(&m_widget);
    announcement->setObjectName(kAnnouncementName);
    announcement->setProperty(CAccessibleRegion::kRole,
                              static_cast<int>(QAccessible::Notification));
    announcement->setProperty(CAccessibleRegion::kText, words);
    announcement->setProperty(CAccessibleRegion::kDescription, QString());
    announcement->setAccessibleName(words);
    accessibility::Adopt(*announcement);
    m_announcements.push_back(announcement);
    // Past the limit, the oldest is deleted; as a child of m_widget it would otherwise live as
    // long as the region's widget does.
    if (m_announcements.size() > kKeptAnnouncements) {
        delete m_announcements.front();
        m_announcements.pop_front();
    }
    // A notification that shows is read out by screen readers wherever the focus is.
    QAccessibleEvent shown(announcement, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void CLiveRegion::SetDescription(const QString& description) {
    if (m_widget.property(CAccessibleRegion::kDescription).toString() == description)
        return;
    m_widget.setProperty(CAccessibleRegion::kDescription, description);
    QAccessibleEvent changed(&m_widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}
