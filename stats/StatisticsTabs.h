#pragma once
// The Statistics window's lower tabs: each quiz's progress (a chart, along the dates or quiz by
// quiz), the scales and ragas asked, the intonation of the notes sung (a chart and its lines)
// and the weak-notes drill's plan.

#include "record/StatisticsQuery.h"
#include "music/Naming.h"
#include "stats/DrillPlan.h"

#include <QString>
#include <QTabWidget>

#include <functional>
#include <vector>

class CDrillPlanView;
class CIntonationChart;
class CProgressChart;
class CScaleTable;
class QComboBox;
class QLabel;

class CStatisticsTabs : public QTabWidget {
    Q_OBJECT
public:
    // scaleSameAs says what a scale or raga has the same notes as (may be empty).
    explicit CStatisticsTabs(std::function<QString(const QString&)> scaleSameAs,
                             QWidget* parent = nullptr);

    void SetProgress(const std::vector<record::SQuizPoint>& points);
    void SetScales(const std::vector<record::SScaleFigures>& scales);
    void SetDrillPlan(const stats::SDrillPlan& plan);
    // The scales' tab is the one on show: only then are they worth reading.
    bool ScalesOnShow() const;
    void SetIntonation(const std::vector<record::SIntonationFigures>& figures,
                       const std::vector<record::SSaCheck>& checks);
    void SetSpelling(music::Spelling spelling);
    // Likewise the sung notes' figures.
    bool IntonationOnShow() const;

signals:
    // The scales' tab was brought to the front.
    void ScalesShown();
    void IntonationShown();

private:
    QWidget* BuildProgressTab();
    QWidget* BuildScalesTab(std::function<QString(const QString&)> scaleSameAs);
    QWidget* BuildIntonationTab();
    void ShowIntonationLines();

    CProgressChart* m_chart = nullptr;
    QComboBox* m_xAxis = nullptr;
    QLabel* m_noQuiz = nullptr;
    QWidget* m_scalesTab = nullptr;
    CScaleTable* m_scales = nullptr;
    QLabel* m_noScale = nullptr;
    CDrillPlanView* m_plan = nullptr;
    QWidget* m_intonationTab = nullptr;
    CIntonationChart* m_intonation = nullptr;
    QLabel* m_intonationLines = nullptr;
    QLabel* m_saChecks = nullptr;
    QLabel* m_noSung = nullptr;
    music::Spelling m_spelling;
};
