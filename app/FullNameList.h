#pragma once
// Keeps every name of a fixed-width list readable: the open list is made wide enough for its
// longest entry, and the closed box, which cannot grow past its neighbours, shows the whole
// name of a choice that does not fit as its tooltip. Follows the list's entries as they are
// refilled (the scale / raga list changes with the mode and the level).

#include <QObject>

class QComboBox;

class CFullNameList : public QObject {
    Q_OBJECT
public:
    // Becomes a child of list.
    explicit CFullNameList(QComboBox& list);

    // The width the open list's view needs for its widest entry, its frame and a scroll bar.
    int PopupWidth() const;
    // Whether the closed box shows text in full.
    bool FitsClosed(const QString& text) const;

private:
    void Fit();
    void ShowWholeName();

    QComboBox& m_list;
};
