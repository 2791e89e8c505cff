/*
 * Draws each note's mean intonation as a bar from a zero line, with a whisker for its spread and
 * the note's name below. It also keeps an accessible description in step with the figures.
 * SetFigures and SetSpelling store their input, rebuild the description through IntonationSpoken
 * and schedule a repaint. Plot, Range and the column helpers are worked out again from the
 * widget's size, font and figures on every call, so no stored geometry has to be refreshed when
 * any of these changes.
 */
#include "stats/IntonationChart.h"

#include "music/NoteNames.h"
#include "stats/IntonationTexts.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSmallestRange = 50;
constexpr int kLargestRange = 600; // half an octave: nothing sung further counts as that note
constexpr int kRangeStep = 25;
constexpr int kMostColumnWidth = 48;

} // namespace

CIntonationChart::CIntonationChart(QWidget* parent) : QWidget(parent) {
    setObjectName("intonationChart");
    setAccessibleName("Intonation");
    setFocusPolicy(Qt::TabFocus); // a screen reader reaches its description by Tab
    // An opaque widget must paint all of itself, which paintEvent does first by filling the whole
    // rect with the base colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
    Describe();
}

void CIntonationChart::SetFigures(const std::vector<record::SIntonationFigures>& figures) {
    m_figures = figures;
    Describe();
    update();
}

void CIntonationChart::SetSpelling(music::Spelling spelling) {
    m_spelling = spelling;
    Describe();
    update();
}

void CIntonationChart::Describe() {
    setAccessibleDescription(stats::IntonationSpoken(m_spelling, m_figures));
}

int CIntonationChart::Range() const {
    double widest = 0.0;
    for (const record::SIntonationFigures& f : m_figures)
        widest = std::max(widest, std::abs(f.meanCents) + f.spreadCents);
    // Mean -40 with spread 30 reaches 70, which rounds up to 3 steps, a range of 75. With no
    // figures, 0 is raised to the 50-cent floor, and anything past 600 is clamped.
    const int steps = int(std::ceil(widest / kRangeStep));
    return std::clamp(steps * kRangeStep, kSmallestRange, kLargestRange);
}

QRect CIntonationChart::Plot() const {
    const QFontMetrics metrics = fontMetrics();
    // The left margin fits the widest label, "+600", plus a gap; the bottom margin fits one line
    // of note names.
    const int left = metrics.horizontalAdvance("+600") + 8;
    const int bottom = metrics.height() + 6;
    return rect().adjusted(left, metrics.height() / 2 + 2, -6, -bottom);
}

int CIntonationChart::ZeroY() const {
    return Plot().center().y();
}

int CIntonationChart::YOf(double cents) const {
    const QRect plot = Plot();
    // Values beyond the range are pinned to the plot's edge. With range 100 and a plot 200 pixels
    // high, +50 cents lands 50 pixels above the zero line, since sharp values go up.
    const double clamped = std::clamp(cents, -double(Range()), double(Range()));
    return int(std::lround(ZeroY() - clamped / Range() * (plot.height() / 2.0)));
}

int CIntonationChart::ColumnWidth() const {
    // With no figures the count is taken as 1, so the division below never divides by zero.
    const int count = std::max<int>(1, int(m_figures.size()));
    // Columns share the plot's width but stop growing at 48 pixels and never shrink below 1.
    return std::max(1, std::min(kMostColumnWidth, Plot().width() / count));
}

int CIntonationChart::BarWidth() const {
    // A bar fills three fifths of its column, and is never narrower than 3 pixels.
    return std::max(3, ColumnWidth() * 3 / 5);
}

int CIntonationChart::ColumnCenter(std::size_t index) const {
    return Plot().left() + ColumnWidth() * int(index) + ColumnWidth() / 2;
}

QSize CIntonationChart::sizeHint() const {
    return {420, 220};
}

QSize CIntonationChart::minimumSizeHint() const {
    return {200, 120};
}

void CIntonationChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QRect plot = Plot();
    const int range = Range();
    const QColor text = palette().text().color();
    const QColor grid = palette().mid().color();

    // The lines of a quarter and a half of the range either side, labelled in cents.
    for (const int cents : {range, range / 2, 0, -range / 2, -range}) {
        const int y = YOf(cents);
        painter.setPen(cents == 0 ? QPen(text, 1) : QPen(grid, 1, Qt::DotLine));
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(text);
        const QString label = cents > 0 ? "+" + QString::number(cents) : QString::number(cents);
        // Labels sit in the left margin, right-aligned 4 pixels short of the plot and centred on
        // their line.
        painter.drawText(QRect(0, y - 10, plot.left() - 4, 20), Qt::AlignRight | Qt::AlignVCenter,
                         label);
    }

    const int width = ColumnWidth();
    const int barWidth = BarWidth();
    for (std::size_t i = 0; i < m_figures.size(); ++i) {
        const record::SIntonationFigures& f = m_figures[i];
        const int x = ColumnCenter(i);
        const int mean = YOf(f.meanCents);
        const int zero = ZeroY();
        // The bar spans from the zero line to the mean, whichever is higher on screen; a mean of
        // exactly zero takes the sharp colour.
        painter.fillRect(QRect(QPoint(x - barWidth / 2, std::min(mean, zero)),
                               QPoint(x + barWidth / 2 - 1, std::max(mean, zero))),
                         QColor::fromRgba(f.meanCents >= 0 ? kSharpColor : kFlatColor));
        // The spread: a whisker from mean - spread to mean + spread, with end caps.
        painter.setPen(QPen(text, 1));
        // The whisker's ends also go through YOf, so a spread beyond the range is cut off at the
        // plot's edge.
        const int high = YOf(f.meanCents + f.spreadCents);
        const int low = YOf(f.meanCents - f.spreadCents);
        painter.drawLine(x, high, x, low);
        painter.drawLine(x - barWidth / 4, high, x + barWidth / 4, high);
        painter.drawLine(x - barWidth / 4, low, x + barWidth / 4, low);
        // Each note's name is centred under its column, in the bottom margin.
        painter.drawText(QRect(x - width / 2, plot.bottom() + 4, width, fontMetrics().height()),
                         Qt::AlignHCenter | Qt::AlignTop,
                         QString::fromStdString(music::NoteText(m_spelling, f.note)));
    }
}
