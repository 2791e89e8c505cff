#pragma once
// The Statistics window's table of scales and ragas: each one asked, in the naming mode it
// was asked in, with its first-try figures and the one most often chosen in its place. A raga
// and the scale of the same notes (Shankarabharanam and the major scale) keep rows of their
// own: they were asked, and learnt, under different names.

#include "record/StatisticsQuery.h"

#include <QTableWidget>

#include <functional>
#include <vector>

class CScaleTable : public QTableWidget {
    Q_OBJECT
public:
    // What an entry has the same notes as ("the major scale"); empty for nothing.
    using SameAs = std::function<QString(const QString& name)>;

    enum Column { Name, Naming, Asked, RightFirstTime, MeanTime, ChosenInstead, Columns };

    explicit CScaleTable(QWidget* parent = nullptr);

    void SetFigures(const std::vector<record::SScaleFigures>& figures);
    void SetSameAs(SameAs sameAs) { m_sameAs = std::move(sameAs); }

private:
    SameAs m_sameAs;
};
