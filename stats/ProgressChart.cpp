#include "stats/ProgressChart.h"

#include "stats/FigureTexts.h"

#include <QDateTime>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Markers on each quiz help while there are few; past this many they only hide the lines.
constexpr std::size_t kMostMarkedPoints = 60;
constexpr qint64 kHourMs = 60LL * 60 * 1000;
constexpr qint64 kDayMs = 24 * kHourMs;
// The room left on each side of the points, as a share of their span: the first and last
// markers stay whole inside the plot.
constexpr double kMargin = 0.04;

// A step of 1, 2 or 5 times a power of ten that puts about `ticks` labels on `span`.
double NiceStep(double span, int ticks) {
    const double raw = std::max(1.0, span / std::max(1, ticks));
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (raw <= factor * power)
            return factor * power;
    }
    return 10.0 * power;
}

} // namespace

CProgressChart::CProgressChart(QWidget* parent) : QChartView(parent) {
    setObjectName("progressChart");
    setRenderHint(QPainter::Antialiasing, true); // until the lines grow dense (ShowPoints)
    auto* chart = new QChart;
    chart->setTitle("Progress per quiz");
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setAnimationOptions(QChart::NoAnimation);

    m_accuracy = new QLineSeries(chart);
    m_accuracy->setName("Accuracy");
    m_efficiency = new QLineSeries(chart);
    m_efficiency->setName("Efficiency");
    m_mean = new QLineSeries(chart);
    m_mean->setName(QString("Accuracy, mean of the last %1 quizzes").arg(kMeanWindow));
    QPen meanPen(QColor(90, 90, 90));
    meanPen.setWidthF(2.5);
    meanPen.setStyle(Qt::DashLine);
    m_mean->setPen(meanPen);

    m_time = new QDateTimeAxis(chart);
    m_time->setFormat("d MMM yy");
    m_time->setTickCount(5);
    m_number = new QValueAxis(chart);
    m_number->setTitleText("Quiz");
    m_number->setLabelFormat("%d");
    m_number->setTickType(QValueAxis::TicksDynamic);
    m_number->setTickAnchor(0.0);
    m_number->setVisible(false);
    m_percent = new QValueAxis(chart);
    m_percent->setRange(0, 100);
    m_percent->setLabelFormat("%d");
    m_percent->setTitleText("%");
    m_percent->setTickCount(6);
    chart->addAxis(m_time, Qt::AlignBottom);
    chart->addAxis(m_number, Qt::AlignBottom);
    chart->addAxis(m_percent, Qt::AlignLeft);
    for (QLineSeries* series : {m_accuracy, m_efficiency, m_mean}) {
        chart->addSeries(series);
        series->attachAxis(m_time);
        series->attachAxis(m_percent);
    }
    setChart(chart);
    setMinimumHeight(220);
    // A screen reader cannot see the lines: it reads the figures from the description.
    setAccessibleName(chart->title());
    setAccessibleDescription(stats::ProgressDescription(m_points, kMeanWindow));
}

void CProgressChart::SetPoints(const std::vector<record::SQuizPoint>& points) {
    m_points = points;
    ShowPoints();
    setAccessibleDescription(stats::ProgressDescription(m_points, kMeanWindow));
}

void CProgressChart::SetXAxis(XAxis axis) {
    if (axis == m_xAxis)
        return;
    QAbstractAxis* from = m_xAxis == XAxis::ByDate ? static_cast<QAbstractAxis*>(m_time) : m_number;
    QAbstractAxis* to = axis == XAxis::ByDate ? static_cast<QAbstractAxis*>(m_time) : m_number;
    m_xAxis = axis;
    // A series takes one horizontal axis at a time: the other stays in the chart, hidden.
    for (QLineSeries* series : {m_accuracy, m_efficiency, m_mean}) {
        series->detachAxis(from);
        series->attachAxis(to);
    }
    from->setVisible(false);
    to->setVisible(true);
    ShowPoints();
}

void CProgressChart::ShowPoints() {
    const std::vector<record::SQuizPoint>& points = m_points;
    std::vector<double> accuracies;
    accuracies.reserve(points.size());
    for (const record::SQuizPoint& p : points)
        accuracies.push_back(p.accuracy * 100.0);
    const std::vector<double> means = record::RollingMean(accuracies, kMeanWindow);

    m_perPoint = std::max<std::size_t>(1, (points.size() + kMostPoints - 1) / kMostPoints);
    const bool byDate = m_xAxis == XAxis::ByDate;
    QList<QPointF> accuracy;
    QList<QPointF> efficiency;
    QList<QPointF> mean;
    for (std::size_t first = 0; first < points.size(); first += m_perPoint) {
        const std::size_t end = std::min(points.size(), first + m_perPoint);
        double x = 0.0;
        double a = 0.0;
        double e = 0.0;
        double m = 0.0;
        for (std::size_t i = first; i < end; ++i) {
            x += byDate ? double(points[i].startedAt) : double(i + 1);
            a += accuracies[i];
            e += points[i].efficiency * 100.0;
            m += means[i];
        }
        const double n = double(end - first);
        accuracy.append({x / n, a / n});
        efficiency.append({x / n, e / n});
        mean.append({x / n, m / n});
    }
    // One call per series: each point appended alone would relayout the chart.
    m_accuracy->replace(accuracy);
    m_efficiency->replace(efficiency);
    m_mean->replace(mean);
    const bool marked = accuracy.size() <= qsizetype(kMostMarkedPoints);
    m_accuracy->setPointsVisible(marked);
    m_efficiency->setPointsVisible(marked);
    // Smoothing hundreds of short segments (and the wide dashed mean) costs the GUI thread
    // several times what the plain lines do, and on lines that dense it is not seen.
    setRenderHint(QPainter::Antialiasing, marked);
    chart()->setTitle(m_perPoint == 1
                          ? QString("Progress per quiz")
                          : QString("Progress, each point the mean of %1 quizzes").arg(m_perPoint));
    setAccessibleName(chart()->title());

    if (points.empty())
        return;
    if (byDate)
        FitTimeAxis();
    else
        FitQuizAxis();
}

void CProgressChart::FitTimeAxis() {
    const qint64 first = m_points.front().startedAt;
    const qint64 last = m_points.back().startedAt;
    const qint64 span = last - first;
    // The points fill the plot; quizzes all at one moment (or one quiz) get an hour either
    // side, so the point sits in the middle of a readable axis.
    const qint64 margin =
        span > 0 ? std::max<qint64>(1, std::llround(double(span) * kMargin)) : kHourMs;
    m_time->setRange(QDateTime::fromMSecsSinceEpoch(first - margin),
                     QDateTime::fromMSecsSinceEpoch(last + margin));
    const qint64 shown = span + 2 * margin;
    m_time->setFormat(shown <= 4 * kDayMs ? "d MMM hh:mm" : "d MMM yy");
}

void CProgressChart::FitQuizAxis() {
    // Quiz numbers from 1; half a quiz either side keeps the first and last markers whole.
    const double last = double(m_points.size());
    m_number->setRange(0.5, last + 0.5);
    m_number->setTickInterval(NiceStep(last, 6));
}
