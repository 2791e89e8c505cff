#pragma once
// Reads the learning record for the Statistics window: the figures of each note (the piano
// map), what was played in place of a note (the confusion map), each quiz's accuracy and
// efficiency over time (the progress chart) and the totals. Every read takes the window's
// filters. The figures come from summaries kept as the answers are written (a few hundred
// rows whatever the record's size), the progress and totals from the quizzes' own rows.
//
// Reads through a connection of its own: the record's writer keeps writing (WAL) meanwhile.
// One thread per object (Interrupt aside).

#include "RecordTypes.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSqlError;
class QSqlQuery;

namespace record {

enum class DateRange { Last7Days, Last30Days, All };

struct SFilter {
    std::optional<int> level; // none: every level
    std::optional<int> mode;  // none: both naming modes
    bool drillsOnly = false;  // only the weak-notes drills (of any level unless one is set)
    bool scalesOnly = false;  // only the Scale / Raga level (ragas and scales alike)
    DateRange range = DateRange::All;
    // "Now" for the date range and the streak: ms UTC and the learner's UTC offset now.
    std::int64_t now = 0;
    int utcOffset = 0;
};

// A note's figures over the first tries of the questions that asked it.
struct SNoteFigures {
    int note = 0;
    int asked = 0;                     // first tries of questions with this note
    int rightFirstTime = 0;            // ... where this note was played in its place
    std::optional<double> meanSeconds; // mean time to answer of those first tries
    double Accuracy() const { return asked > 0 ? double(rightFirstTime) / asked : 0.0; }
};

// A note played in place of the selected one, over every attempt.
struct SConfusion {
    int played = 0;
    int count = 0;
};

// A scale or raga, in the naming mode it was asked in, over the first tries of its questions.
struct SScaleFigures {
    QString name;
    int mode = 0; // 0 Carnatic (a raga), 1 Western (a scale)
    int asked = 0;
    int rightFirstTime = 0;
    std::optional<double> meanSeconds; // of those first tries
    // The one chosen most often in its place over every attempt (ties: the first by name),
    // and how often; empty when it was never confused.
    QString chosenInstead;
    int chosenInsteadCount = 0;
    double Accuracy() const { return asked > 0 ? double(rightFirstTime) / asked : 0.0; }
};

// A note's (or svara's) sung intonation: over the notes sung with it as their target.
struct SIntonationFigures {
    int note = 0;
    int sung = 0;
    double meanCents = 0.0;   // negative: flat
    double spreadCents = 0.0; // standard deviation of the offsets
};

// One quiz on the progress chart.
struct SQuizPoint {
    std::int64_t startedAt = 0;
    double accuracy = 1.0;   // 0..1
    double efficiency = 1.0; // 0..1
};

// Over the quizzes with at least one answer.
struct STotals {
    int quizzes = 0;
    int questions = 0;           // questions asked
    std::int64_t practiceMs = 0; // from each quiz's start to its end (or last answer)
    // Days practised in a row, up to today (or yesterday). Level and mode apply, the date
    // range does not: a run of practice is not cut short by the span on show.
    int streakDays = 0;
};

// How the export spells what the record keeps as codes, in the named columns it writes after
// the coded ones. A function left empty leaves its column empty.
struct SCsvNames {
    std::function<QString(int level)> level;
    std::function<QString(int mode)> naming;
    // Notes as the answer text spells them in a naming mode; the empty answer as it shows it.
    std::function<QString(int mode, const Notes& notes)> notes;
};

class CReadOnlyRecord;

class CStatisticsQuery {
public:
    // Where the figures are read from: the summaries, or every answer (the same figures,
    // slowly; what the summaries are checked against).
    enum class Source { Summaries, Answers };

    // Opens the record file read-only on a connection of its own.
    explicit CStatisticsQuery(const QString& path, Source source = Source::Summaries);
    ~CStatisticsQuery();
    CStatisticsQuery(const CStatisticsQuery&) = delete;
    CStatisticsQuery& operator=(const CStatisticsQuery&) = delete;

    // False when the file cannot be read; Problem() says why. A file not there yet, or one
    // without its tables yet, is an empty record and reads as one.
    bool IsOpen() const;
    QString Problem() const;
    // True while no answer has been recorded, whatever the filters (also when unreadable).
    bool IsEmpty();

    // Notes never asked are left out; ordered by note.
    std::vector<SNoteFigures> NoteFigures(const SFilter& filter);
    // Most frequent first, then by note; the right note is never listed.
    std::vector<SConfusion> Confusions(int note, const SFilter& filter);
    // Quizzes with at least one answer, oldest first.
    std::vector<SQuizPoint> Progress(const SFilter& filter);
    // Every scale and raga asked, ordered by mode then name.
    std::vector<SScaleFigures> ScaleFigures(const SFilter& filter);
    STotals Totals(const SFilter& filter);
    // Each note sung to, ordered by note. Level, mode, drill and date filters apply.
    std::vector<SIntonationFigures> Intonation(const SFilter& filter);
    // The checks of Sa in the date range, oldest first.
    std::vector<SSaCheck> SaChecks(const SFilter& filter);

    // Every attempt as CSV (RFC 4180: a header row, CRLF line ends, fields with a comma, a
    // quote or a line break quoted, quotes doubled): the codes as stored, then the level, the
    // naming and the notes asked and played spelt out by `names`, then the notes sung (their
    // targets, median pitches in Hz, offsets in cents and durations in ms: each a list in the
    // order sung, empty for an answer on keys). False when the file cannot be written.
    bool ExportCsv(const QString& file, QString* error, const SCsvNames& names = {});

    // From any thread: the read under way fails at once (its result is not wanted).
    void Interrupt();

private:
    bool CanRead() const;
    // The sung notes' tables are there (a record still being brought up to date has none).
    bool CanReadSung() const;
    // Prepares, binds and runs; on failure Problem() says why.
    bool Run(QSqlQuery& query, const QString& sql, const QVariantList& values);
    bool Failed(const QSqlError& error);
    // The quizzes with at least one answer, as a condition on the quiz "q".
    QString Answered() const;

    std::unique_ptr<CReadOnlyRecord> m_record;
    Source m_source;
};

// Days practised in a row: the run of consecutive local days (day numbers since the epoch)
// that ends today or yesterday; 0 when neither was practised. A day after today (a quiz
// taken further east than the learner is now) counts as today.
int Streak(std::vector<std::int64_t> days, std::int64_t today);

// The local day (days since the epoch) of a moment at a UTC offset (seconds east of UTC);
// days before the epoch are negative.
std::int64_t LocalDay(std::int64_t msUtc, int utcOffset);

// The running mean over the last `window` values (fewer at the start).
std::vector<double> RollingMean(const std::vector<double>& values, std::size_t window);

// A field quoted as RFC 4180 asks when it must be.
QString CsvField(const QString& text);

} // namespace record
