#pragma once
// The progress chart of the Statistics window: each quiz's accuracy and efficiency in
// percent, and the accuracy's running mean over the last quizzes; along the dates the quizzes
// were taken, or quiz by quiz (quiz 1, 2, ... in the order taken).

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
    // Points drawn at most per line: more quizzes than that are drawn as the means of runs of
    // consecutive quizzes, as a chart this wide cannot show more, and drawing them all
    // would slow the window down on a long record.
    static constexpr std::size_t kMostPoints = 300;

    enum class XAxis { ByDate, QuizByQuiz };

    explicit CProgressChart(QWidget* parent = nullptr);

    void SetPoints(const std::vector<record::SQuizPoint>& points);
    void SetXAxis(XAxis axis);
    XAxis CurrentXAxis() const { return m_xAxis; }

    const QLineSeries& AccuracySeries() const { return *m_accuracy; }
    const QLineSeries& EfficiencySeries() const { return *m_efficiency; }
    const QLineSeries& MeanSeries() const { return *m_mean; }
    const QDateTimeAxis& TimeAxis() const { return *m_time; }
    const QValueAxis& QuizAxis() const { return *m_number; }
    // Quizzes behind each point drawn: 1 until there are more than kMostPoints.
    std::size_t QuizzesPerPoint() const { return m_perPoint; }

private:
    void ShowPoints();
    void FitTimeAxis();
    void FitQuizAxis();

    std::vector<record::SQuizPoint> m_points;
    XAxis m_xAxis = XAxis::ByDate;
    QLineSeries* m_accuracy = nullptr;
    QLineSeries* m_efficiency = nullptr;
    QLineSeries* m_mean = nullptr;
    QDateTimeAxis* m_time = nullptr;
    QValueAxis* m_number = nullptr;
    QValueAxis* m_percent = nullptr;
    std::size_t m_perPoint = 1;
};
