/*
 * Builds four tabs (a progress chart with its axis chooser, a scale table, the drill plan and an
 * intonation chart with its text) and lets the caller fill each one through its own setter. Each
 * data setter shows its view when the data is non-empty and otherwise shows a centred placeholder
 * label that shares the same layout, so one of the two is hidden. A change of the current tab is
 * turned into ScalesShown or IntonationShown, so the caller can fill those tabs only when they
 * come to the front. The spelling kept in m_spelling shapes both the intonation chart and its text
 * lines, so both SetSpelling and SetIntonation rebuild the lines.
 */
#include "stats/StatisticsTabs.h"

#include "platform/AccessibleComboBox.h"
#include "stats/DrillPlanView.h"
#include "stats/IntonationChart.h"
#include "stats/IntonationTexts.h"
#include "stats/ProgressChart.h"
#include "stats/ScaleTable.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CStatisticsTabs::CStatisticsTabs(std::function<QString(const QString&)> scaleSameAs,
                                 QWidget* parent)
    : QTabWidget(parent) {
    setObjectName("lowerTabs");
    // The tabs appear in the order they are added, and each "&" makes the next letter an Alt
    // shortcut for its tab.
    addTab(BuildProgressTab(), "&Progress");
    addTab(BuildScalesTab(std::move(scaleSameAs)), "&Scales and ragas");
    // The drill's plan beside the progress: what the drill will ask next.
    m_plan = new CDrillPlanView;
    m_plan->setObjectName("drillPlan");
    addTab(m_plan, "Drill p&lan");
    addTab(BuildIntonationTab(), "&Intonation");
    // The tab has already changed when this runs, so the two checks compare the new
    // currentWidget() with the stored tab widgets, and at most one signal is sent per change.
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (ScalesOnShow())
            emit ScalesShown();
        if (IntonationOnShow())
            emit IntonationShown();
    });
}

QWidget* CStatisticsTabs::BuildProgressTab() {
    auto* tab = new QWidget;
    auto* progress = new QVBoxLayout(tab);
    progress->setContentsMargins(0, 0, 0, 0);
    m_chart = new CProgressChart;
    auto* axisRow = new QHBoxLayout;
    axisRow->setContentsMargins(6, 4, 6, 0);
    m_xAxis = new QComboBox;
    m_xAxis->setObjectName("progressAxis");
    // Each item carries its axis as an int in its data, which the handler below converts back to
    // the enum.
    m_xAxis->addItem("By date", int(CProgressChart::XAxis::ByDate));
    m_xAxis->addItem("Quiz by quiz", int(CProgressChart::XAxis::QuizByQuiz));
    auto* axisLabel = new QLabel("&Along:");
    // Makes Alt+A move focus to the combo box.
    axisLabel->setBuddy(m_xAxis);
    platform::CAccessibleComboBox::Adopt(*m_xAxis);
    axisRow->addWidget(axisLabel);
    axisRow->addWidget(m_xAxis);
    axisRow->addStretch(1);
    // This is connected after the items are added, so the index change caused by adding the first
    // item never reaches the chart. The chart keeps its own axis until the user picks another one.
    connect(m_xAxis, &QComboBox::currentIndexChanged, this,
            [this] { m_chart->SetXAxis(CProgressChart::XAxis(m_xAxis->currentData().toInt())); });
    progress->addLayout(axisRow);
    m_noQuiz = new QLabel("No quiz matches these filters.");
    m_noQuiz->setObjectName("noQuizLabel");
    m_noQuiz->setAlignment(Qt::AlignCenter);
    progress->addWidget(m_chart, 1);
    progress->addWidget(m_noQuiz, 1);
    return tab;
}

QWidget* CStatisticsTabs::BuildScalesTab(std::function<QString(const QString&)> scaleSameAs) {
    m_scalesTab = new QWidget;
    auto* scales = new QVBoxLayout(m_scalesTab);
    scales->setContentsMargins(0, 0, 0, 0);
    m_scales = new CScaleTable;
    m_scales->setObjectName("scaleTable");
    m_scales->SetSameAs(std::move(scaleSameAs));
    m_noScale = new QLabel("No scale or raga was asked with these filters. The Scale / Raga "
                           "level asks them: ragas in Carnatic mode, scales in Western.");
    m_noScale->setObjectName("noScaleLabel");
    m_noScale->setWordWrap(true);
    m_noScale->setAlignment(Qt::AlignCenter);
    scales->addWidget(m_scales, 1);
    scales->addWidget(m_noScale, 1);
    return m_scalesTab;
}

QWidget* CStatisticsTabs::BuildIntonationTab() {
    m_intonationTab = new QWidget;
    auto* layout = new QHBoxLayout(m_intonationTab);
    layout->setContentsMargins(0, 0, 0, 0);
    m_intonation = new CIntonationChart;
    auto* words = new QVBoxLayout;
    m_intonationLines = new QLabel;
    m_intonationLines->setObjectName("intonationLines");
    // Plain text, so characters in the figures' text are never read as markup.
    m_intonationLines->setTextFormat(Qt::PlainText);
    m_intonationLines->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_intonationLines->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_saChecks = new QLabel;
    m_saChecks->setObjectName("saChecks");
    m_saChecks->setWordWrap(true);
    words->addWidget(m_intonationLines, 1);
    words->addWidget(m_saChecks);
    m_noSung = new QLabel(stats::NoIntonationText());
    m_noSung->setObjectName("noSungLabel");
    m_noSung->setWordWrap(true);
    m_noSung->setAlignment(Qt::AlignCenter);
    // The stretches split the width 3:2:1 while figures are shown; when there are none, only the
    // placeholder is visible and it takes the whole row.
    layout->addWidget(m_intonation, 3);
    layout->addLayout(words, 2);
    layout->addWidget(m_noSung, 1);
    // Starts the tab in its empty state: placeholder shown, chart, lines and Sa checks hidden.
    SetIntonation({}, {});
    return m_intonationTab;
}

void CStatisticsTabs::SetIntonation(const std::vector<record::SIntonationFigures>& figures,
                                    const std::vector<record::SSaCheck>& checks) {
    m_intonation->SetFigures(figures);
    // This must follow SetFigures, because the lines are read back from the chart's Figures()
    // rather than from the argument.
    ShowIntonationLines();
    m_saChecks->setText(stats::SaChecksText(checks));
    // The Sa checks are shown or hidden on their own, independent of whether any figures exist.
    m_saChecks->setVisible(!checks.empty());
    m_intonation->setVisible(!figures.empty());
    m_intonationLines->setVisible(!figures.empty());
    m_noSung->setVisible(figures.empty());
}

void CStatisticsTabs::ShowIntonationLines() {
    // The chart is the only store of the figures, so the text always matches what the chart draws.
    m_intonationLines->setText(stats::IntonationText(m_spelling, m_intonation->Figures()));
}

void CStatisticsTabs::SetSpelling(music::Spelling spelling) {
    // This is stored before ShowIntonationLines runs, which reads m_spelling to write the lines.
    m_spelling = spelling;
    m_intonation->SetSpelling(spelling);
    ShowIntonationLines();
}

bool CStatisticsTabs::IntonationOnShow() const {
    return currentWidget() == m_intonationTab;
}

void CStatisticsTabs::SetProgress(const std::vector<record::SQuizPoint>& points) {
    m_chart->SetPoints(points);
    m_chart->setVisible(!points.empty());
    m_noQuiz->setVisible(points.empty());
}

void CStatisticsTabs::SetScales(const std::vector<record::SScaleFigures>& scales) {
    m_scales->SetFigures(scales);
    m_scales->setVisible(!scales.empty());
    m_noScale->setVisible(scales.empty());
}

void CStatisticsTabs::SetDrillPlan(const stats::SDrillPlan& plan) {
    m_plan->SetPlan(plan);
}

bool CStatisticsTabs::ScalesOnShow() const {
    return currentWidget() == m_scalesTab;
}
