#pragma once
// A widget of the quiz made a live region for assistive technology: a name that stays, a role,
// and a text of its own, kept apart from what the widget paints. Each change of that text is
// sent as accessibility events (text changed, description changed) with no focus moving. An
// announcement is shown as a notification too, which is what screen readers speak at once
// (this Qt has no announcement event of its own).

#include <QAccessible>
#include <QString>

class QWidget;

class CLiveRegion {
public:
    CLiveRegion(QWidget& widget, const QString& name, QAccessible::Role role);

    // The plain text read in the region; also its description. False, with nothing sent,
    // when the region reads this text already.
    bool SetText(const QString& text);
    QString Text() const;
    // Speaks words now, without changing the region's text: they become its description
    // until the next change.
    void Announce(const QString& words);

private:
    void SetDescription(const QString& description);

    QWidget& m_widget;
};
