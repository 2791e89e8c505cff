#pragma once
// A widget of the quiz made a live region for assistive technology: a name that stays, a role,
// and a text of its own, kept apart from what the widget paints. Each change of that text is
// sent as accessibility events (text changed, description changed) with no focus moving.
// An announcement is an object of its own: a notification whose name is the words, shown once
// and never changed, so a screen reader that gets to the event late still reads what was said
// (this Qt has no announcement event of its own, and a region's text may have moved on).

#include <QAccessible>
#include <QString>

#include <deque>

class QWidget;

class CLiveRegion {
public:
    // How many announcements stay readable: far more than a screen reader lags behind.
    static constexpr std::size_t kKeptAnnouncements = 16;
    // The object name of each announcement (a child of the region's widget).
    static constexpr const char* kAnnouncementName = "announcement";

    CLiveRegion(QWidget& widget, const QString& name, QAccessible::Role role);

    // The plain text read in the region; also its description. False, with nothing sent,
    // when the region reads this text already. Text() is the text as given; the region reads
    // it as speech says it (speech::WithoutEllipsis), as announcements are.
    bool SetText(const QString& text);
    QString Text() const { return m_text; }
    // Speaks words now, without changing the region's text.
    void Announce(const QString& text);

private:
    void SetDescription(const QString& description);

    QWidget& m_widget;
    QString m_text;
    std::deque<QWidget*> m_announcements; // children of m_widget, oldest first
};
