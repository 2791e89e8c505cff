/*
 * Fills a read-only table with one row per entry of the figures given, in the order given. Each
 * row shows the name, the naming mode, the count asked, the first-try count with its rounded
 * percent, the mean time and the entry most often chosen instead. When a same-as callback is set,
 * an entry with the same notes as another gets a tooltip naming it.
 */
#include "stats/ScaleTable.h"

#include "music/Naming.h"

#include <QHeaderView>

#include <cmath>

namespace {

QTableWidgetItem* Cell(const QString& text) {
    // Every cell is enabled and selectable but never editable, as ItemIsEditable is left out of
    // the flags.
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// A scale's naming as the filter above names it.
QString NamingText(int mode) {
    const std::string_view name = music::NamingName(music::NamingFromStored(mode));
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

} // namespace

CScaleTable::CScaleTable(QWidget* parent) : QTableWidget(0, Columns, parent) {
    setHorizontalHeaderLabels(
        {"Scale or raga", "Naming", "Asked", "Right first time", "Mean time", "Chosen instead"});
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAlternatingRowColors(true);
}

void CScaleTable::SetFigures(const std::vector<record::SScaleFigures>& figures) {
    // Sizing the table first makes each setItem below land on an existing row, and it drops rows
    // left over from a longer earlier list.
    setRowCount(static_cast<int>(figures.size()));
    int row = 0;
    for (const record::SScaleFigures& f : figures) {
        auto* name = Cell(f.name);
        if (m_sameAs) {
            // The tooltip is added only when a callback is set and it returns a non-empty name.
            if (const QString same = m_sameAs(f.name); !same.isEmpty())
                name->setToolTip(QString("The same notes as %1").arg(same));
        }
        setItem(row, Name, name);
        setItem(row, Naming, Cell(NamingText(f.mode)));
        setItem(row, Asked, Cell(QString::number(f.asked)));
        // Accuracy is a fraction, shown as a whole percent: 0.8333 gives 83, so 5 right of 6 reads
        // "5 (83%)".
        const int percent = static_cast<int>(std::lround(f.Accuracy() * 100.0));
        setItem(row, RightFirstTime, Cell(QString("%1 (%2%)").arg(f.rightFirstTime).arg(percent)));
        setItem(row, MeanTime,
                Cell(f.meanSeconds ? QString("%1 s").arg(*f.meanSeconds, 0, 'f', 1) : "-"));
        setItem(row, ChosenInstead,
                Cell(f.chosenInstead.isEmpty()
                         ? QString("-")
                         : QString("%1 (%2)").arg(f.chosenInstead).arg(f.chosenInsteadCount)));
        ++row;
    }
}
