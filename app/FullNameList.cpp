/*
 * Keeps a combo box's open list wide enough for its widest entry, and gives the closed box a
 * tooltip of the current text only when that text is wider than its edit field. Fit reruns
 * whenever the model inserts rows, removes rows or resets. The tooltip also follows each change of
 * the current index.
 */
#include "FullNameList.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>

// Parented to the list, so it is deleted together with it.
CFullNameList::CFullNameList(QComboBox& list) : QObject(&list), m_list(list) {
    QAbstractItemModel* model = m_list.model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &CFullNameList::Fit);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CFullNameList::Fit);
    connect(model, &QAbstractItemModel::modelReset, this, &CFullNameList::Fit);
    connect(&m_list, &QComboBox::currentIndexChanged, this, &CFullNameList::ShowWholeName);
    Fit();
}

int CFullNameList::PopupWidth() const {
    QAbstractItemView& view = *m_list.view();
    // The delegate's own measure of each entry, in the view's font, with its margins.
    const int entries = view.sizeHintForColumn(0);
    const int frame = 2 * view.frameWidth();
    // The scroll bar's width is added whether or not one shows, so a long list never covers its
    // widest entry.
    const int scrollBar = view.verticalScrollBar()->sizeHint().width();
    return entries + frame + scrollBar;
}

bool CFullNameList::FitsClosed(const QString& text) const {
    QStyleOptionComboBox option;
    // The option carries the box's own state, so the style returns the same edit field it draws.
    option.initFrom(&m_list);
    option.editable = m_list.isEditable();
    const QRect field = m_list.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, &m_list);
    return m_list.fontMetrics().horizontalAdvance(text) <= field.width();
}

void CFullNameList::Fit() {
    // Never narrower than the closed box, as Qt opens it.
    m_list.view()->setMinimumWidth(PopupWidth());
    // A refill can change the current text, so the tooltip is worked out again.
    ShowWholeName();
}

void CFullNameList::ShowWholeName() {
    const QString text = m_list.currentText();
    // Empty or fitting text gets an empty QString, which clears any earlier tooltip.
    m_list.setToolTip(text.isEmpty() || FitsClosed(text) ? QString() : text);
}
