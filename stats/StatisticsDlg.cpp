/*
 * Builds the Statistics window: a row of filters, a stack of three pages (figures, empty record,
 * unreadable record) and a row with the status, export and close controls. Every reading goes
 * Read, then Ask, then the worker, whose result comes back through the callback to Show. m_need is
 * a bit mask of the parts not yet shown, so a later request asks again for whatever an earlier one
 * did not bring. The scales and intonation are asked for only while their tab is on show, and a
 * key click asks for that key's confusions the same way. The CSV export runs on its own job, and
 * EnableControls gates the filters and the export button.
 */
#include "stats/StatisticsDlg.h"

#include "music/Level.h"
#include "platform/AccessibleComboBox.h"
#include "platform/DialogRunner.h"
#include "platform/MessageBox.h"
#include "stats/CsvExportJob.h"
#include "stats/CsvNames.h"
#include "stats/FigureTexts.h"
#include "stats/NoteMapPiano.h"
#include "stats/StatisticsTabs.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QVBoxLayout>

using stats::LevelText;
using stats::NamingText;

namespace {

// The level filter's entries for the drills and for the Scale / Raga level (ragas and scales).
constexpr int kDrills = -2;
// Both values are negative so they can clash neither with level numbers, which start at 0, nor
// with the -1 of "All levels"; Filter relies on this by taking only values of 0 or more as a
// level.
constexpr int kScales = -3;

QLabel* ValueLabel(const QString& name) {
    // Each value starts at "0" until the first figures arrive; it is bold and 1.4 times the normal
    // size.
    auto* label = new QLabel("0");
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    label->setFont(font);
    return label;
}

} // namespace

CStatisticsDlg::CStatisticsDlg(const QString& recordPath, QWidget* parent)
    : CStatisticsDlg(recordPath, SStatisticsOptions{}, parent) {}

CStatisticsDlg::CStatisticsDlg(const QString& recordPath, SStatisticsOptions options,
                               QWidget* parent)
    : QDialog(parent), m_path(recordPath), m_options(std::move(options)) {
    setObjectName("statisticsDlg");
    setWindowTitle("Statistics");
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    BuildFilters(*filters);
    layout->addLayout(filters);

    m_pages = new QStackedWidget;
    m_figuresPage = BuildFiguresPage();
    // The empty page's text never changes, so its labels stay local; the problem page's labels are
    // kept as members because ShowProblem rewrites them.
    QLabel* emptyTitle = nullptr;
    QLabel* emptyDetail = nullptr;
    m_emptyPage = BuildMessagePage(emptyTitle, emptyDetail, "empty");
    emptyTitle->setText("Nothing recorded yet.");
    emptyDetail->setText("Every answer of a quiz (Test | Start) is recorded here. Take a quiz, "
                         "and this window shows how well you know each note and how you "
                         "progress.");
    m_problemPage = BuildMessagePage(m_problemTitle, m_problemDetail, "problem");
    m_pages->addWidget(m_figuresPage);
    m_pages->addWidget(m_emptyPage);
    m_pages->addWidget(m_problemPage);
    layout->addWidget(m_pages, 1);

    auto* bottom = new QHBoxLayout;
    m_status = new QLabel;
    m_status->setObjectName("statusLabel");
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bottom->addWidget(m_status, 1);
    m_export = new QPushButton("Export CSV...");
    m_export->setObjectName("exportButton");
    m_export->setAutoDefault(false);
    connect(m_export, &QPushButton::clicked, this, &CStatisticsDlg::ExportCsv);
    bottom->addWidget(m_export);
    m_exportJob = new stats::CCsvExportJob(m_path, this);
    connect(m_exportJob, &stats::CCsvExportJob::Finished, this, &CStatisticsDlg::ExportDone);
    auto* close = new QPushButton("Close");
    close->setObjectName("closeButton");
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    resize(860, 690);
    // The worker is made only after every widget exists, because its callback calls Show, which
    // writes to them. Read then asks for the first reading with each filter at its initial entry.
    m_worker = std::make_unique<record::CStatisticsWorker>(
        [this](const record::SStatisticsResult& result) { Show(result); });
    Read();
}

CStatisticsDlg::~CStatisticsDlg() = default;

void CStatisticsDlg::BuildFilters(QHBoxLayout& row) {
    m_level = new QComboBox;
    m_level->setObjectName("levelFilter");
    m_level->addItem("All levels", -1);
    for (int number = 0; number < music::Level::kCount; ++number) {
        // Only the levels answered on the piano get an entry, each carrying its level number as
        // data.
        if (const music::Level level(number); level.AnsweredOnPiano())
            m_level->addItem(LevelText(level), number);
    }
    m_level->addItem(LevelText(music::Level::ScaleRaga(music::Naming::Carnatic)), kScales);
    m_level->addItem("Weak Notes Drill", kDrills);
    m_mode = new QComboBox;
    m_mode->setObjectName("modeFilter");
    m_mode->addItem("Both", -1);
    for (const music::Naming naming : {music::Naming::Carnatic, music::Naming::Western})
        m_mode->addItem(NamingText(naming), music::StoredNaming(naming));
    m_range = new QComboBox;
    m_range->setObjectName("rangeFilter");
    m_range->addItem("Last 7 days", int(record::DateRange::Last7Days));
    m_range->addItem("Last 30 days", int(record::DateRange::Last30Days));
    m_range->addItem("All time", int(record::DateRange::All));
    // Index 2 is "All time". It is chosen before the signal is connected below, so it does not
    // start a reading of its own.
    m_range->setCurrentIndex(2);

    const std::pair<const char*, QComboBox*> filters[] = {
        {"&Level:", m_level}, {"&Naming:", m_mode}, {"&Dates:", m_range}};
    for (const auto& [text, box] : filters) {
        auto* label = new QLabel(text);
        label->setBuddy(box);
        platform::CAccessibleComboBox::Adopt(*box);
        row.addWidget(label);
        row.addWidget(box);
        row.addSpacing(12);
        // Any change of filter reads everything again.
        connect(box, &QComboBox::currentIndexChanged, this, &CStatisticsDlg::Read);
    }
    row.addStretch(1);
}

QWidget* CStatisticsDlg::BuildFiguresPage() {
    auto* page = new QWidget;
    page->setObjectName("figuresPage");
    auto* layout = new QVBoxLayout(page);

    auto* totals = new QGridLayout;
    m_quizzes = ValueLabel("quizzesValue");
    m_questions = ValueLabel("questionsValue");
    m_practice = ValueLabel("practiceValue");
    m_streak = ValueLabel("streakValue");
    const std::pair<const char*, QLabel*> figures[] = {{"Quizzes", m_quizzes},
                                                       {"Questions", m_questions},
                                                       {"Practice time", m_practice},
                                                       {"Days practised in a row", m_streak}};
    int column = 0;
    for (const auto& [title, value] : figures) {
        totals->addWidget(new QLabel(title), 0, column);
        totals->addWidget(value, 1, column);
        ++column;
    }
    layout->addLayout(totals);

    // The legend is the same in every window: its rich text is made once.
    static const QString legend = stats::MapHintText();
    // The static is built on the first call, so later windows reuse the same text.
    auto* hint = new QLabel(legend);
    hint->setObjectName("mapHint");
    hint->setTextFormat(Qt::RichText);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_map = new CNoteMapPiano;
    m_map->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is fixed to the map's size hint, so the map takes extra width but never extra
    // height.
    m_map->setFixedHeight(m_map->sizeHint().height());
    connect(m_map, &CNoteMapPiano::NoteSelected, this, &CStatisticsDlg::ShowConfusions);
    layout->addWidget(m_map);

    auto* lower = new QHBoxLayout;
    auto* confusions = new QVBoxLayout;
    m_confusionTitle = new QLabel;
    m_confusionTitle->setObjectName("confusionTitle");
    m_confusionTitle->setWordWrap(true);
    m_confusionList = new QListWidget;
    m_confusionList->setObjectName("confusionList");
    m_confusionList->setSelectionMode(QAbstractItemView::NoSelection);
    confusions->addWidget(m_confusionTitle);
    confusions->addWidget(m_confusionList, 1);
    auto* confusionBox = new QWidget;
    confusionBox->setLayout(confusions);
    confusionBox->setFixedWidth(210);
    lower->addWidget(confusionBox);

    m_tabs = new CStatisticsTabs(m_options.scaleSameAs);
    connect(m_tabs, &CStatisticsTabs::ScalesShown, this, &CStatisticsDlg::ShowScales);
    connect(m_tabs, &CStatisticsTabs::IntonationShown, this, &CStatisticsDlg::ShowIntonation);
    lower->addWidget(m_tabs, 1);
    layout->addLayout(lower, 1);
    return page;
}

QWidget* CStatisticsDlg::BuildMessagePage(QLabel*& title, QLabel*& detail, const QString& name) {
    auto* page = new QWidget;
    page->setObjectName(name + "Page");
    auto* layout = new QVBoxLayout(page);
    title = new QLabel;
    title->setObjectName(name + "Title");
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    title->setFont(font);
    detail = new QLabel;
    detail->setObjectName(name + "Detail");
    detail->setWordWrap(true);
    detail->setAlignment(Qt::AlignCenter);
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addStretch(1);
    layout->addWidget(title);
    layout->addWidget(detail);
    layout->addStretch(2);
    return page;
}

std::int64_t CStatisticsDlg::Now() const {
    // Test clocks come through nowMs; without one the system clock is used.
    return m_options.nowMs ? m_options.nowMs() : QDateTime::currentMSecsSinceEpoch();
}

record::SFilter CStatisticsDlg::Filter() const {
    record::SFilter filter;
    // "All levels" (-1), kDrills and kScales are all negative, so they leave the level unset; the
    // two flags below pick out the last two.
    if (const int level = m_level->currentData().toInt(); level >= 0)
        filter.level = level;
    filter.drillsOnly = m_level->currentData().toInt() == kDrills;
    filter.scalesOnly = m_level->currentData().toInt() == kScales;
    // "Both" carries -1 and so leaves the mode unset.
    if (const int mode = m_mode->currentData().toInt(); mode >= 0)
        filter.mode = mode;
    filter.range = record::DateRange(m_range->currentData().toInt());
    filter.now = Now();
    // The offset is taken at the same moment as now, so the date ranges and day boundaries are
    // computed from a single instant.
    filter.utcOffset = m_options.utcOffset
                           ? m_options.utcOffset(filter.now)
                           : QDateTime::fromMSecsSinceEpoch(filter.now).offsetFromUtc();
    return filter;
}

CStatisticsDlg::Page CStatisticsDlg::CurrentPage() const {
    if (m_pages->currentWidget() == m_emptyPage)
        return Page::Empty;
    if (m_pages->currentWidget() == m_problemPage)
        return Page::Problem;
    return Page::Figures;
}

void CStatisticsDlg::Refresh() {
    // While the window is hidden, the reading is only marked stale; showEvent performs it on the
    // next show.
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    Read();
}

void CStatisticsDlg::showEvent(QShowEvent* event) {
    if (m_stale)
        Read();
    QDialog::showEvent(event);
}

void CStatisticsDlg::Read() {
    m_stale = false;
    // Setting every need bit makes Ask request all four parts, each of which remains subject to
    // its own condition.
    m_need |= kNeedAll;
    Ask();
}

void CStatisticsDlg::Ask() {
    record::SStatisticsRequest request;
    request.path = m_path;
    request.filter = Filter();
    request.figures = (m_need & kNeedFigures) != 0;
    // The selected note goes with the request only when figures or confusions are wanted. For
    // example, with m_need at kNeedAll and the Scales tab hidden, the request carries figures and
    // the note, but neither scales nor intonation.
    if (m_need & (kNeedFigures | kNeedConfusions))
        request.note = m_map->SelectedNote();
    request.scales = (m_need & kNeedScales) && m_tabs->ScalesOnShow();
    request.intonation = (m_need & kNeedIntonation) && m_tabs->IntonationOnShow();
    m_worker->Request(request);
}

bool CStatisticsDlg::IsReading() const {
    return m_worker->IsBusy();
}

void CStatisticsDlg::Show(const record::SStatisticsResult& result) {
    // Everything asked for is here: the newest request asked for all that was still missing,
    // but for the tabs not on show, which are still to be read when they are.
    m_need &= (result.request.scales ? 0 : kNeedScales) |
              (result.request.intonation ? 0 : kNeedIntonation);
    if (!result.problem.isEmpty()) {
        ShowProblem(result.problem);
        // The next reading brings everything back once the file can be read.
        m_need = kNeedAll;
        emit FiguresShown();
        return;
    }
    if (result.request.figures)
        ShowFigures(result);
    if (CurrentPage() == Page::Figures) {
        // Confusions are kept only if the key they were asked for is still selected; after another
        // click a newer request is already on its way.
        if (result.request.note && result.request.note == m_map->SelectedNote()) {
            m_confusions = result.confusions;
            m_confusionsOf = result.request.note;
        }
        ShowConfusionList();
        // These branches run only on the figures page. On the empty page nothing is set, and the
        // flags already cleared stay cleared.
        if (result.request.scales)
            m_tabs->SetScales(result.scales);
        else if (result.request.figures)
            m_need |= kNeedScales; // read when their tab is shown
        if (result.request.intonation)
            m_tabs->SetIntonation(result.intonation, result.saChecks);
        else if (result.request.figures)
            m_need |= kNeedIntonation;
    }
    emit FiguresShown();
}

void CStatisticsDlg::EnableControls(bool readable) {
    m_readable = readable;
    for (QWidget* control : {static_cast<QWidget*>(m_level), static_cast<QWidget*>(m_mode),
                             static_cast<QWidget*>(m_range)})
        control->setEnabled(readable);
    // One export at a time: the button waits for the one under way.
    m_export->setEnabled(readable && !m_exportJob->IsBusy());
}

void CStatisticsDlg::ShowFigures(const record::SStatisticsResult& result) {
    // An empty result turns the filters off as well, and leaves the figure labels as they were
    // before.
    EnableControls(!result.empty);
    if (result.empty) {
        m_pages->setCurrentWidget(m_emptyPage);
        return;
    }
    m_quizzes->setText(QString::number(result.totals.quizzes));
    m_questions->setText(QString::number(result.totals.questions));
    m_practice->setText(stats::PracticeTimeText(result.totals.practiceMs));
    m_streak->setText(QString::number(result.totals.streakDays));
    m_map->SetFigures(result.figures);
    m_tabs->SetProgress(result.progress);
    m_pages->setCurrentWidget(m_figuresPage);
}

void CStatisticsDlg::ShowScales() {
    // When the tab's data is already current, or the tab is not the one on show, nothing is asked.
    if (!(m_need & kNeedScales) || !m_tabs->ScalesOnShow())
        return;
    Ask();
}

void CStatisticsDlg::ShowIntonation() {
    if (!(m_need & kNeedIntonation) || !m_tabs->IntonationOnShow())
        return;
    Ask();
}

void CStatisticsDlg::ShowProblem(const QString& problem) {
    m_problemTitle->setText("The learning record cannot be read: " + problem + ".");
    m_problemDetail->setText("File: " + QDir::toNativeSeparators(m_path) +
                             "\n\nQuizzes run as before; the statistics come back once the "
                             "file can be read.");
    EnableControls(false);
    m_pages->setCurrentWidget(m_problemPage);
}

void CStatisticsDlg::ShowConfusions() {
    // A key clicked: its confusions are read; until they come, the list says whose they are.
    m_confusions.clear();
    m_confusionsOf.reset();
    ShowConfusionList();
    // Deselecting a key needs no reading: the cleared list and map already show the "click a key"
    // state.
    if (m_map->SelectedNote()) {
        m_need |= kNeedConfusions;
        Ask();
    }
}

void CStatisticsDlg::ShowConfusionList() {
    m_confusionList->clear();
    const std::optional<int> note = m_map->SelectedNote();
    if (!note) {
        m_confusionTitle->setText("Click a key to see what was played in its place.");
        m_confusionList->setAccessibleName("Played instead of the selected key");
        m_map->SetConfusions({});
        return;
    }
    const QString title = QString("Played instead of %1").arg(m_map->NoteName(*note));
    m_confusionTitle->setText(title + ":");
    // The list says whose confusions it holds without the title beside it.
    m_confusionList->setAccessibleName(title);
    // When the confusions held belong to another key, or none have arrived yet, the map is cleared
    // and the list stays empty until the answer comes.
    if (m_confusionsOf != note) {
        m_map->SetConfusions({});
        return;
    }
    m_map->SetConfusions(m_confusions);
    for (const record::SConfusion& c : m_confusions)
        m_confusionList->addItem(stats::ConfusionText(m_map->NoteName(c.played), c.count));
    if (m_confusions.empty()) {
        auto* nothing = new QListWidgetItem("Nothing else so far.");
        // With no flags set, the placeholder can be neither selected nor focused as an entry.
        nothing->setFlags(Qt::NoItemFlags);
        m_confusionList->addItem(nothing);
    }
}

void CStatisticsDlg::SetDrillPlan(const stats::SDrillPlan& plan) {
    m_tabs->SetDrillPlan(plan);
}

void CStatisticsDlg::SetSpelling(music::Spelling spelling) {
    m_map->SetSpelling(spelling);
    m_tabs->SetSpelling(spelling);
    // The list is redrawn so the names of the confusions already held follow the new spelling.
    ShowConfusionList();
}

void CStatisticsDlg::ExportCsv() {
    // A second click while an export runs is ignored, in addition to the button being disabled.
    if (m_exportJob->IsBusy())
        return;
    QFileDialog dialog(this, "Export CSV");
    dialog.setObjectName("exportDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter("CSV files (*.csv)");
    dialog.setDefaultSuffix("csv");
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // The dialog opens in the user's documents folder with a default file name; the "csv" suffix
    // is added when the name lacks one.
    dialog.selectFile("harmovo-learning-record.csv");
    if (platform::RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    // Written on a thread of its own; the window goes on answering meanwhile.
    if (!m_exportJob->Start(file, stats::CsvNames(m_map->Spelling().sa)))
        return;
    m_status->setText("Exporting to " + QDir::toNativeSeparators(file) + "...");
    // Called with m_readable unchanged so that only the export button turns off, now that the job
    // is busy.
    EnableControls(m_readable);
}

bool CStatisticsDlg::IsExporting() const {
    return m_exportJob->IsBusy();
}

void CStatisticsDlg::ExportDone(const QString& file, const QString& error) {
    // The controls return to their state before the export, and the button is enabled again now
    // that the job is no longer busy.
    EnableControls(m_readable);
    if (!error.isEmpty()) {
        // On failure the "Exporting…" status is cleared and the error is shown in a message box
        // instead.
        m_status->clear();
        platform::ShowMessageBox(this,
                                 "The learning record could not be exported to " +
                                     QDir::toNativeSeparators(file) + ": " + error +
                                     ".\n\nThe learning record itself is untouched.",
                                 "Export CSV", platform::MessageIcon::Error);
        return;
    }
    m_status->setText("Exported to " + QDir::toNativeSeparators(file) + ".");
}
