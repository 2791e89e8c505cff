#include "StatisticsQuery.h"

#include "RecordSchema.h"
#include "SqlErrorText.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>
#include <QTimeZone>
#include <QVariant>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <utility>

namespace record {

namespace {

constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;
// A read waits this long for a writer's checkpoint before it gives up.
constexpr int kBusyMs = 200;

// The quizzes a filter keeps, as a condition on the quizzes table "q" with its values.
struct SCondition {
    QString sql;
    QVariantList values;
    bool all = true; // every quiz: no condition at all
};

SCondition Where(const SFilter& filter, bool withRange) {
    QStringList terms;
    SCondition condition;
    if (withRange && filter.range != DateRange::All) {
        const int days = filter.range == DateRange::Last7Days ? 7 : 30;
        terms << "q.started_at >= ?";
        condition.values << qint64(filter.now - days * kDayMs);
    }
    if (filter.level) {
        terms << "q.level = ?";
        condition.values << *filter.level;
    }
    if (filter.mode) {
        terms << "q.mode = ?";
        condition.values << *filter.mode;
    }
    if (filter.drillsOnly)
        terms << "q.drill = 1";
    if (filter.scalesOnly)
        terms << "q.level >= 4";
    condition.all = terms.isEmpty();
    condition.sql = condition.all ? QStringLiteral("1") : terms.join(" AND ");
    return condition;
}

// The quiz "q" has at least one answer.
constexpr char kAnswered[] = "EXISTS(SELECT 1 FROM questions qu"
                             " JOIN attempts a ON a.question_id = qu.id WHERE qu.quiz_id = q.id)";

QString IsoUtc(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

} // namespace

CStatisticsQuery::CStatisticsQuery(const QString& path) {
    static std::atomic<int> serial{0};
    m_connection = QString("harmovo-statistics-%1").arg(++serial);
    // A file not there yet is a learner who has not answered anything: an empty record. A
    // read-only open would fail on it, and must never create it.
    if (!QFileInfo::exists(path))
        return;
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_connection);
    db.setDatabaseName(path);
    db.setConnectOptions(QString("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyMs));
    if (!db.open()) {
        m_problem = "the file cannot be read (" + SqlErrorText(db.lastError()) + ")";
        return;
    }
    QString error;
    const int version = FileVersion(db, &error);
    if (version < 0)
        m_problem = "the file cannot be read (" + error + ")";
    else if (version > kVersion)
        m_problem = "the file was written by a newer version of Harmovo";
    else if (version == kVersion)
        m_tables = true;
    // Version 0: a file created but not yet given its tables, still an empty record.
}

CStatisticsQuery::~CStatisticsQuery() {
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool CStatisticsQuery::IsOpen() const {
    return m_problem.isEmpty();
}

QString CStatisticsQuery::Problem() const {
    return m_problem;
}

bool CStatisticsQuery::Run(QSqlQuery& query, const QString& sql, const QVariantList& values) {
    if (!query.prepare(sql)) {
        m_problem = "the file cannot be read (" + SqlErrorText(query.lastError()) + ")";
        return false;
    }
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        m_problem = "the file cannot be read (" + SqlErrorText(query.lastError()) + ")";
        return false;
    }
    return true;
}

bool CStatisticsQuery::CanRead() const {
    return m_tables && m_problem.isEmpty();
}

bool CStatisticsQuery::IsEmpty() {
    if (!CanRead())
        return true;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    if (!Run(query, "SELECT EXISTS(SELECT 1 FROM attempts)", {}) || !query.next())
        return true;
    return !query.value(0).toBool();
}

std::vector<SNoteFigures> CStatisticsQuery::NoteFigures(const SFilter& filter) {
    std::vector<SNoteFigures> figures;
    if (!CanRead())
        return figures;
    const SCondition where = Where(filter, true);
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    // The notes are summed here rather than by GROUP BY: SQLite would sort every row of a
    // large record to group a hundred notes, which costs more than the reading. CROSS JOIN
    // keeps the order written, each step a lookup near the one before.
    QString sql;
    if (where.all) {
        // Every quiz: the attempts as written, their notes beside them.
        sql = "SELECT n.asked, n.played = n.asked, a.seconds"
              " FROM attempts a CROSS JOIN attempt_notes n"
              " WHERE a.attempt = 1 AND n.attempt_id = a.id";
    } else {
        // From the quizzes kept (by their start for a date range) inward.
        sql = "SELECT n.asked, n.played = n.asked, a.seconds"
              " FROM quizzes q"
              " CROSS JOIN questions qu CROSS JOIN attempts a"
              " CROSS JOIN attempt_notes n"
              " WHERE qu.quiz_id = q.id AND a.question_id = qu.id AND a.attempt = 1"
              " AND n.attempt_id = a.id AND " +
              where.sql;
    }
    if (!Run(query, sql, where.values))
        return figures;
    struct SSums {
        int asked = 0;
        int right = 0;
        int timed = 0;
        double seconds = 0.0;
    };
    std::array<SSums, 128> sums{};
    while (query.next()) {
        const int note = query.value(0).toInt();
        if (note < 0 || note >= int(sums.size()))
            continue;
        SSums& s = sums[std::size_t(note)];
        ++s.asked;
        s.right += query.value(1).toInt();
        // The attempt's seconds count once per note, so a chord's time weighs on each note.
        if (const QVariant seconds = query.value(2); !seconds.isNull()) {
            ++s.timed;
            s.seconds += seconds.toDouble();
        }
    }
    if (query.lastError().isValid()) {
        m_problem = "the file cannot be read (" + SqlErrorText(query.lastError()) + ")";
        return {};
    }
    for (std::size_t note = 0; note < sums.size(); ++note) {
        const SSums& s = sums[note];
        if (s.asked == 0)
            continue;
        SNoteFigures f;
        f.note = int(note);
        f.asked = s.asked;
        f.rightFirstTime = s.right;
        if (s.timed > 0)
            f.meanSeconds = s.seconds / s.timed;
        figures.push_back(f);
    }
    return figures;
}

std::vector<SConfusion> CStatisticsQuery::Confusions(int note, const SFilter& filter) {
    std::vector<SConfusion> confusions;
    if (!CanRead())
        return confusions;
    const SCondition where = Where(filter, true);
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    // From the notes asked (their index) out to the quizzes, so only the note's rows are read.
    const QString sql = "SELECT n.played, count(*) AS times"
                        " FROM attempt_notes n"
                        " JOIN attempts a ON a.id = n.attempt_id"
                        " JOIN questions qu ON qu.id = a.question_id"
                        " JOIN quizzes q ON q.id = qu.quiz_id"
                        " WHERE n.asked = ? AND n.played IS NOT NULL AND n.played != n.asked"
                        " AND " +
                        where.sql + " GROUP BY n.played ORDER BY times DESC, n.played";
    QVariantList values{note};
    values += where.values;
    if (!Run(query, sql, values))
        return confusions;
    while (query.next())
        confusions.push_back({query.value(0).toInt(), query.value(1).toInt()});
    return confusions;
}

std::vector<SScaleFigures> CStatisticsQuery::ScaleFigures(const SFilter& filter) {
    std::vector<SScaleFigures> figures;
    if (!CanRead())
        return figures;
    const SCondition where = Where(filter, true);
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    // Only named questions are read, through their partial index in the order they were
    // asked; a record of single notes costs nothing here. Every attempt is read for the choices made instead, the first
    // ones for the figures.
    const QString sql = "SELECT q.mode, qu.name, a.attempt, a.right, a.seconds, a.answer_name"
                        " FROM questions qu"
                        " JOIN quizzes q ON q.id = qu.quiz_id"
                        " JOIN attempts a ON a.question_id = qu.id"
                        " WHERE qu.name IS NOT NULL AND " +
                        where.sql;
    if (!Run(query, sql, where.values))
        return figures;
    struct SSums {
        SScaleFigures figures;
        int timed = 0;
        double seconds = 0.0;
        std::map<QString, int> instead;
    };
    std::map<std::pair<int, QString>, SSums> sums;
    while (query.next()) {
        const int mode = query.value(0).toInt();
        const QString name = query.value(1).toString();
        SSums& s = sums[{mode, name}];
        if (query.value(2).toInt() == 1) {
            ++s.figures.asked;
            s.figures.rightFirstTime += query.value(3).toInt() != 0 ? 1 : 0;
            if (const QVariant seconds = query.value(4); !seconds.isNull()) {
                ++s.timed;
                s.seconds += seconds.toDouble();
            }
        }
        const QString chosen = query.value(5).toString();
        if (!chosen.isEmpty() && chosen != name)
            ++s.instead[chosen];
    }
    if (query.lastError().isValid()) {
        m_problem = "the file cannot be read (" + SqlErrorText(query.lastError()) + ")";
        return {};
    }
    for (auto& [key, s] : sums) {
        SScaleFigures f = s.figures;
        f.mode = key.first;
        f.name = key.second;
        if (s.timed > 0)
            f.meanSeconds = s.seconds / s.timed;
        for (const auto& [chosen, count] : s.instead) {
            if (count > f.chosenInsteadCount) {
                f.chosenInstead = chosen;
                f.chosenInsteadCount = count;
            }
        }
        figures.push_back(f);
    }
    return figures;
}

std::vector<SQuizPoint> CStatisticsQuery::Progress(const SFilter& filter) {
    std::vector<SQuizPoint> points;
    if (!CanRead())
        return points;
    const SCondition where = Where(filter, true);
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    const QString sql = "SELECT q.started_at, q.accuracy, q.efficiency FROM quizzes q"
                        " WHERE " +
                        where.sql + " AND " + kAnswered + " ORDER BY q.started_at, q.id";
    if (!Run(query, sql, where.values))
        return points;
    while (query.next()) {
        SQuizPoint point;
        point.startedAt = query.value(0).toLongLong();
        point.accuracy = query.value(1).isNull() ? 1.0 : query.value(1).toDouble();
        point.efficiency = query.value(2).isNull() ? 1.0 : query.value(2).toDouble();
        points.push_back(point);
    }
    return points;
}

STotals CStatisticsQuery::Totals(const SFilter& filter) {
    STotals totals;
    if (!CanRead())
        return totals;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    {
        const SCondition where = Where(filter, true);
        QSqlQuery query(db);
        query.setForwardOnly(true);
        // A quiz never ended (the program closed mid-quiz) lasted until its last answer;
        // coalesce looks for that answer only then.
        const QString sql =
            "SELECT count(*),"
            " total((SELECT count(*) FROM questions qu WHERE qu.quiz_id = q.id)),"
            " total(coalesce(q.ended_at, (SELECT max(a.answered_at) FROM questions qu"
            " JOIN attempts a ON a.question_id = qu.id WHERE qu.quiz_id = q.id), q.started_at)"
            " - q.started_at)"
            " FROM quizzes q WHERE " +
            where.sql + " AND " + kAnswered;
        if (!Run(query, sql, where.values) || !query.next())
            return totals;
        totals.quizzes = query.value(0).toInt();
        totals.questions = int(query.value(1).toLongLong());
        totals.practiceMs = std::int64_t(query.value(2).toDouble());
    }
    {
        // The streak is about the days up to today, whatever span the other figures cover:
        // "the last 7 days" must not cut a longer run short. Level and mode still apply.
        const SCondition where = Where(filter, false);
        QSqlQuery query(db);
        query.setForwardOnly(true);
        const QString sql = "SELECT DISTINCT q.started_at, q.utc_offset FROM quizzes q WHERE " +
                            where.sql + " AND " + kAnswered;
        if (!Run(query, sql, where.values))
            return totals;
        std::vector<std::int64_t> days;
        while (query.next())
            days.push_back(LocalDay(query.value(0).toLongLong(), query.value(1).toInt()));
        totals.streakDays = Streak(std::move(days), LocalDay(filter.now, filter.utcOffset));
    }
    return totals;
}

bool CStatisticsQuery::ExportCsv(const QString& file, QString* error, const SCsvNames& names) {
    if (!m_problem.isEmpty()) {
        *error = m_problem;
        return false;
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    QTextStream stream(&out);
    stream.setEncoding(QStringConverter::Utf8);
    const QStringList header{"quiz started",
                             "level",
                             "mode",
                             "instrument",
                             "output device",
                             "question",
                             "question notes",
                             "attempt",
                             "answered at",
                             "answer",
                             "right",
                             "replays",
                             "retries",
                             "seconds",
                             "scale or raga asked",
                             "scale or raga chosen",
                             // Named after the codes: the columns before keep their places
                             // for whatever reads them by position.
                             "level name",
                             "naming",
                             "question notes named",
                             "answer named"};
    stream << header.join(',') << "\r\n";
    if (CanRead()) {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.setForwardOnly(true);
        // Attempts in the order they were given, which their ids keep without a sort.
        const QString sql = "SELECT q.started_at, q.level, q.mode, q.instrument, q.output_device,"
                            " qu.number, qu.notes, a.attempt, a.answered_at, a.answer, a.right,"
                            " a.replays, a.retries, a.seconds, qu.name, a.answer_name"
                            " FROM attempts a"
                            " JOIN questions qu ON qu.id = a.question_id"
                            " JOIN quizzes q ON q.id = qu.quiz_id"
                            " ORDER BY a.id";
        if (!Run(query, sql, {})) {
            *error = m_problem;
            out.cancelWriting();
            return false;
        }
        while (query.next()) {
            const QVariant seconds = query.value(13);
            stream << IsoUtc(query.value(0).toLongLong()) << ',' << query.value(1).toInt() << ','
                   << query.value(2).toInt() << ',' << query.value(3).toInt() << ','
                   << CsvField(query.value(4).toString()) << ',' << query.value(5).toInt() << ','
                   << CsvField(query.value(6).toString()) << ',' << query.value(7).toInt() << ','
                   << IsoUtc(query.value(8).toLongLong()) << ','
                   << CsvField(query.value(9).toString()) << ','
                   << (query.value(10).toInt() != 0 ? '1' : '0') << ',' << query.value(11).toInt()
                   << ',' << query.value(12).toInt() << ','
                   << (seconds.isNull() ? QString() : QString::number(seconds.toDouble(), 'f', 3))
                   << ',' << CsvField(query.value(14).toString()) << ','
                   << CsvField(query.value(15).toString());
            const int level = query.value(1).toInt();
            const int mode = query.value(2).toInt();
            stream << ',' << CsvField(names.level ? names.level(level) : QString()) << ','
                   << CsvField(names.naming ? names.naming(mode) : QString()) << ','
                   << CsvField(names.notes ? names.notes(mode, ParseNotes(query.value(6).toString()))
                                           : QString())
                   << ','
                   << CsvField(names.notes ? names.notes(mode, ParseNotes(query.value(9).toString()))
                                           : QString())
                   << "\r\n";
        }
        if (query.lastError().isValid()) {
            m_problem = "the file cannot be read (" + SqlErrorText(query.lastError()) + ")";
            *error = m_problem;
            out.cancelWriting();
            return false;
        }
    }
    stream.flush();
    if (stream.status() != QTextStream::Ok || !out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

int Streak(std::vector<std::int64_t> days, std::int64_t today) {
    // A day after today is a quiz taken further east than the learner is now: it was today
    // or earlier for them, so it counts as today.
    for (std::int64_t& day : days)
        day = std::min(day, today);
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    if (days.empty() || days.back() < today - 1)
        return 0;
    int streak = 1;
    for (std::size_t i = days.size() - 1; i > 0 && days[i - 1] == days[i] - 1; --i)
        ++streak;
    return streak;
}

std::int64_t LocalDay(std::int64_t msUtc, int utcOffset) {
    const std::int64_t local = msUtc + std::int64_t(utcOffset) * 1000;
    std::int64_t day = local / kDayMs;
    if (local % kDayMs < 0)
        --day;
    return day;
}

std::vector<double> RollingMean(const std::vector<double>& values, std::size_t window) {
    std::vector<double> means;
    means.reserve(values.size());
    if (window == 0)
        window = 1;
    // Summed afresh for each point: the window is short, and no rounding error carries over.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t first = i + 1 >= window ? i + 1 - window : 0;
        double sum = 0.0;
        for (std::size_t j = first; j <= i; ++j)
            sum += values[j];
        means.push_back(sum / double(i + 1 - first));
    }
    return means;
}

QString CsvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return '"' + quoted + '"';
}

} // namespace record
