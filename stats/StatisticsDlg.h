#pragma once
// The Statistics window: reads the learning record and shows, for the filters chosen, the
// totals, the piano map of each note's first-try accuracy with its confusions, and each
// quiz's progress; exports the whole record as CSV. Non-modal: the caller show()s it and
// calls Refresh() after each answer recorded. The record is read on a worker thread: the
// window shows at once, and its figures when they are read; a newer reading (filters
// changed, another answer) supersedes an older one. The export is written on a thread of
// its own too.

#include "music/Naming.h"
#include "record/StatisticsQuery.h"
#include "record/StatisticsWorker.h"
#include "stats/DrillPlan.h"
#include "stats/StatisticsOptions.h"

#include <QDialog>

#include <memory>

class CNoteMapPiano;
class CStatisticsTabs;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace stats {
class CCsvExportJob;
}

class CStatisticsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CStatisticsDlg(const QString& recordPath, QWidget* parent = nullptr);
    CStatisticsDlg(const QString& recordPath, SStatisticsOptions options,
                   QWidget* parent = nullptr);
    ~CStatisticsDlg() override;

    // Reads everything again with the current filters (a file that appeared or changed
    // since is read afresh). While the window is hidden the reading waits until it is shown
    // again, so answers recorded meanwhile cost the quiz nothing.
    void Refresh();
    // Shows the weak-notes drill's plan of the level chosen in the main window.
    void SetDrillPlan(const stats::SDrillPlan& plan);
    // Names notes in the main window's naming and Sa: the keys, tooltips and confusions at
    // once, the export's answers in each quiz's own naming with this Sa. Western letters
    // until told.
    void SetSpelling(music::Spelling spelling);

    // The filters as chosen, with now from the clock.
    record::SFilter Filter() const;

    enum class Page { Figures, Empty, Problem };
    Page CurrentPage() const;
    // A reading asked for has not been shown yet.
    bool IsReading() const;
    // An export is being written.
    bool IsExporting() const;

signals:
    // The figures of the newest reading are shown.
    void FiguresShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Read();
    // Asks the worker for what is still to be shown (m_need), the newest filters applying.
    void Ask();
    void Show(const record::SStatisticsResult& result);
    void ShowFigures(const record::SStatisticsResult& result);
    void ShowConfusionList();
    void BuildFilters(class QHBoxLayout& row);
    QWidget* BuildFiguresPage();
    QWidget* BuildMessagePage(QLabel*& title, QLabel*& detail, const QString& name);
    void ShowProblem(const QString& problem);
    void ShowConfusions();
    // The scales and ragas are read when their tab is shown: the window opens without them.
    void ShowScales();
    // So are the sung notes' figures, when theirs is.
    void ShowIntonation();
    void ExportCsv();
    void ExportDone(const QString& file, const QString& error);
    // The filters and the export answer only while the record can be read (and has answers).
    void EnableControls(bool readable);
    std::int64_t Now() const;

    QString m_path;
    SStatisticsOptions m_options;
    // What a reading is still to bring: the figures, the selected note's confusions, the
    // scales, the intonation. A newer request asks for everything an abandoned one was to bring.
    enum Need { kNeedFigures = 1, kNeedConfusions = 2, kNeedScales = 4, kNeedIntonation = 8 };
    static constexpr int kNeedAll = kNeedFigures | kNeedConfusions | kNeedScales | kNeedIntonation;
    int m_need = 0;
    bool m_shown = false; // figures were shown once: a problem read later replaces them
    std::vector<record::SConfusion> m_confusions;
    std::optional<int> m_confusionsOf;

    QComboBox* m_level = nullptr;
    QComboBox* m_mode = nullptr;
    QComboBox* m_range = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_figuresPage = nullptr;
    QWidget* m_emptyPage = nullptr;
    QWidget* m_problemPage = nullptr;
    QLabel* m_problemTitle = nullptr;
    QLabel* m_problemDetail = nullptr;
    QLabel* m_quizzes = nullptr;
    QLabel* m_questions = nullptr;
    QLabel* m_practice = nullptr;
    QLabel* m_streak = nullptr;
    CNoteMapPiano* m_map = nullptr;
    QLabel* m_confusionTitle = nullptr;
    QListWidget* m_confusionList = nullptr;
    CStatisticsTabs* m_tabs = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_export = nullptr;
    bool m_readable = false;
    // A child: its end abandons an export under way, its temporary file removed.
    stats::CCsvExportJob* m_exportJob = nullptr;
    bool m_stale = false; // a Refresh came while hidden
    // Last: its thread ends before the widgets it reports to go.
    std::unique_ptr<record::CStatisticsWorker> m_worker;
};
