#pragma once
// The Intonation tab's chart: a column for each note (or svara) sung with the filters on
// show, its mean offset as a bar up (sharp) or down (flat) from the line of the note's own
// pitch, and its spread as a whisker either side of the mean. Drawn by hand: a few dozen
// columns at most, and the colours are the point of it.

#include "music/Naming.h"
#include "record/StatisticsQuery.h"

#include <QColor>
#include <QWidget>

#include <cstddef>

#include <vector>

class CIntonationChart : public QWidget {
    Q_OBJECT
public:
    // Colour-blind safe pair (blue and vermilion): sharp and flat never rely on hue alone,
    // as their bars also point apart.
    static constexpr QRgb kSharpColor = 0xFFD55E00;
    static constexpr QRgb kFlatColor = 0xFF0072B2;

    explicit CIntonationChart(QWidget* parent = nullptr);

    void SetFigures(const std::vector<record::SIntonationFigures>& figures);
    void SetSpelling(music::Spelling spelling);
    const std::vector<record::SIntonationFigures>& Figures() const { return m_figures; }

    // Cents from the middle line to the top (and bottom): 50, or more to fit every whisker.
    int Range() const;
    // Where the chart puts a note's column and the line of no offset (tests read pixels there).
    int ColumnCenter(std::size_t index) const;
    int ZeroY() const;
    int BarWidth() const;
    int YOf(double cents) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Describe();
    QRect Plot() const;
    int ColumnWidth() const;

    std::vector<record::SIntonationFigures> m_figures;
    music::Spelling m_spelling;
};
