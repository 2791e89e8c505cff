#include "stats/ProgressChart.h"

#include <QDateTime>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>

namespace {

// Markers on each quiz help while there are few; past this many they only hide the lines.
constexpr std::size_t kMostMarkedPoints = 60;
constexpr qint64 kHalfDayMs = 12LL * 60 * 60 * 1000;

} // namespace

CProgressChart::CProgressChart(QWidget* parent) : QChartView(parent) {
    setObjectName("progressChart");
    setRenderHint(QPainter::Antialiasing, true);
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
    m_percent = new QValueAxis(chart);
    m_percent->setRange(0, 100);
    m_percent->setLabelFormat("%d");
    m_percent->setTitleText("%");
    m_percent->setTickCount(6);
    chart->addAxis(m_time, Qt::AlignBottom);
    chart->addAxis(m_percent, Qt::AlignLeft);
    for (QLineSeries* series : {m_accuracy, m_efficiency, m_mean}) {
        chart->addSeries(series);
        series->attachAxis(m_time);
        series->attachAxis(m_percent);
    }
    setChart(chart);
    setMinimumHeight(220);
}

void CProgressChart::SetPoints(const std::vector<record::SQuizPoint>& points) {
    std::vector<double> accuracies;
    accuracies.reserve(points.size());
    for (const record::SQuizPoint& p : points)
        accuracies.push_back(p.accuracy * 100.0);
    const std::vector<double> means = record::RollingMean(accuracies, kMeanWindow);

    m_perPoint = std::max<std::size_t>(1, (points.size() + kMostPoints - 1) / kMostPoints);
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
            x += double(points[i].startedAt);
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
    chart()->setTitle(m_perPoint == 1
                          ? QString("Progress per quiz")
                          : QString("Progress, each point the mean of %1 quizzes").arg(m_perPoint));

    if (points.empty())
        return;
    qint64 first = points.front().startedAt;
    qint64 last = points.back().startedAt;
    if (last - first < 2 * kHalfDayMs) {
        // A single day's quizzes still get a readable span around them.
        first -= kHalfDayMs;
        last += kHalfDayMs;
    }
    m_time->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    m_time->setFormat(last - first <= 4 * kHalfDayMs ? "d MMM hh:mm" : "d MMM yy");
}
