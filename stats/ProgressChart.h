#pragma once
// The progress chart of the Statistics window: each quiz's accuracy and efficiency in
// percent by the date it was taken, and the accuracy's running mean over the last quizzes.

#include "record/StatisticsQuery.h"

#include <QtCharts/QChartView>

#include <cstddef>
#include <vector>

class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

class CProgressChart : public QChartView {
    Q_OBJECT
public:
    // Quizzes in the accuracy's running mean.
    static constexpr std::size_t kMeanWindow = 5;

    explicit CProgressChart(QWidget* parent = nullptr);

    void SetPoints(const std::vector<record::SQuizPoint>& points);

    const QLineSeries& AccuracySeries() const { return *m_accuracy; }
    const QLineSeries& EfficiencySeries() const { return *m_efficiency; }
    const QLineSeries& MeanSeries() const { return *m_mean; }
    const QDateTimeAxis& TimeAxis() const { return *m_time; }

private:
    QLineSeries* m_accuracy = nullptr;
    QLineSeries* m_efficiency = nullptr;
    QLineSeries* m_mean = nullptr;
    QDateTimeAxis* m_time = nullptr;
    QValueAxis* m_percent = nullptr;
};
