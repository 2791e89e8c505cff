// The record's files as the Statistics window meets them: the CSV export, a missing, empty,
// newer or damaged file, and a file another connection keeps writing.
#include "record/StatisticsQuery.h"
#include "record/RecordSchema.h"
#include "tests/support/RecordBuilder.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testsupport;
using record::CStatisticsQuery;
using record::DateRange;
using record::SFilter;

namespace {

// A fixed moment serves as "now" for every filter, so the figures below never depend on the clock
// the tests run under.
const std::int64_t kFileNow = UtcMs(2024, 3, 20, 12);

// Only the moment and the UTC offset are set; every other field keeps its default, which these
// tests use as the filter over the whole record.
SFilter Everything(std::int64_t now = kFileNow, int utcOffset = 0) {
    SFilter filter;
    filter.now = now;
    filter.utcOffset = utcOffset;
    return filter;
}

} // namespace

// Only a comma, a double quote, a carriage return or a line feed makes a field quoted, and quotes
// inside are doubled. For example, a lone quote becomes two quotes, wrapped in two more: four in
// all. Empty text, non-ASCII letters, single quotes and semicolons pass unchanged.
TEST(StatisticsQuery, CsvFieldQuotesOnlyWhatMustBeQuoted) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"", ""},
        {"plain text", "plain text"},
        {"60 64 67", "60 64 67"},
        {"Synth, left", "\"Synth, left\""},
        {"the \"best\" port", "\"the \"\"best\"\" port\""},
        {"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"carriage\rreturn", "\"carriage\rreturn\""},
        {"Ütf-8 ßynth", "Ütf-8 ßynth"},
        {"'single'; semi", "'single'; semi"},
    };
    for (const auto& [text, field] : cases)
        EXPECT_EQ(record::CsvField(text), field) << text.toStdString();
}

// Three quizzes on consecutive days: one with a sung wrong answer and a right retry, one plain
// wrong answer, and a raga question answered first with nothing chosen and then with a wrong name.
TEST(StatisticsQuery, ExportWritesEveryAttemptAsRfc4180Lines) {
    CRecordBuilder b;
    const std::int64_t start = UtcMs(2024, 3, 18, 9, 5);
    const auto first = b.Quiz({start, 2, 0, 3600, "Synth \"A\", port 1", 19});
    const auto q = b.Question(first, {60, 64});
    // The first answer sung: a note per note asked, the second a semitone sharp.
    record::SAttempt sung{q, 1, start + 61500, {60, 64}, {60, 65}, false, 1, 0, 2.25};
    // The export rounds these to 259.68 and 349.23 Hz and to -13.5 and 3.0 cents, as the expected
    // text shows.
    sung.sung = {{60, 259.6789, -13.456, 410}, {64, 349.2282, 3.0, 520}};
    ASSERT_TRUE(b.Record().AddAttempt(first, sung, {}));
    // This second attempt has no sung notes, so its four sung columns come out empty.
    b.Answer(first, q, {60, 64}, {60, 64}, 2, start + 70000, std::nullopt, 1, 1);
    const auto second = b.Quiz({start + kDayMs, 0, 1, 0, "Built-in Synthesizer", 0});
    b.Ask(second, {62}, {63}, start + kDayMs + 1000, 0.5);
    const auto raga = b.Quiz({start + 2 * kDayMs, 4, 0, 0, "Built-in Synthesizer", 0});
    const auto r = b.Question(raga, {60, 62, 64, 60}, "Kalyani");
    // No name is chosen here, so the answer column stays empty, while the notes callback below
    // turns the empty answer into "-".
    b.AnswerByName(raga, r, "Kalyani", "", 1, start + 2 * kDayMs + 1000, 1.0);
    b.AnswerByName(raga, r, "Kalyani", "Kanakangi", 2, start + 2 * kDayMs + 2000, 1.0);

    // Names with a comma and quotes, to see them quoted like any field.
    record::SCsvNames names;
    // The level name carries a comma and quotes, so each row's level field comes out quoted with
    // doubled quotes.
    names.level = [](int level) { return QString("Level %1, \"L%1\"").arg(level); };
    names.naming = [](int mode) { return mode == 0 ? QString("Carnatic") : QString("Western"); };
    names.notes = [](int mode, const record::Notes& notes) {
        QStringList spelt;
        for (int note : notes)
            spelt << QString(mode == 0 ? "s%1" : "w%1").arg(note);
        return spelt.isEmpty() ? QString("-") : spelt.join(' ');
    };

    CStatisticsQuery query(b.Path());
    QTemporaryDir out;
    const QString file = out.filePath("export.csv");
    QString error;
    // When export succeeds the error text is not checked; it is only printed on failure.
    ASSERT_TRUE(query.ExportCsv(file, &error, names)) << error.toStdString();
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The coded columns as they always were, then the named ones.
    const QByteArray expected =
        "quiz started,level,mode,instrument,output device,question,question notes,attempt,"
        "answered at,answer,right,replays,retries,seconds,scale or raga asked,"
        "scale or raga chosen,level name,naming,question notes named,answer named,"
        "sung notes,sung Hz,sung cents,sung ms\r\n"
        "2024-03-18T09:05:00.000Z,2,0,19,\"Synth \"\"A\"\", port 1\",1,60 64,1,"
        "2024-03-18T09:06:01.500Z,60 65,0,1,0,2.250,,,"
        "\"Level 2, \"\"L2\"\"\",Carnatic,s60 s64,s60 s65,60 64,259.68 349.23,-13.5 3.0,"
        "410 520\r\n"
        "2024-03-18T09:05:00.000Z,2,0,19,\"Synth \"\"A\"\", port 1\",1,60 64,2,"
        "2024-03-18T09:06:10.000Z,60 64,1,1,1,,,,"
        "\"Level 2, \"\"L2\"\"\",Carnatic,s60 s64,s60 s64,,,,\r\n"
        "2024-03-19T09:05:00.000Z,0,1,0,Built-in Synthesizer,1,62,1,"
        "2024-03-19T09:05:01.000Z,63,0,0,0,0.500,,,"
        "\"Level 0, \"\"L0\"\"\",Western,w62,w63,,,,\r\n"
        "2024-03-20T09:05:00.000Z,4,0,0,Built-in Synthesizer,1,60 62 64 60,1,"
        "2024-03-20T09:05:01.000Z,,0,0,0,1.000,Kalyani,,"
        "\"Level 4, \"\"L4\"\"\",Carnatic,s60 s62 s64 s60,-,,,,\r\n"
        "2024-03-20T09:05:00.000Z,4,0,0,Built-in Synthesizer,1,60 62 64 60,2,"
        "2024-03-20T09:05:02.000Z,60 62 63 60,0,0,0,1.000,Kalyani,Kanakangi,"
        "\"Level 4, \"\"L4\"\"\",Carnatic,s60 s62 s64 s60,s60 s62 s63 s60,,,,\r\n";
    // Compared as std::string so that a mismatch prints both texts in full.
    EXPECT_EQ(csv.readAll().toStdString(), expected.toStdString());

    // Without names the named columns are there, empty; so are the sung ones of a key answer.
    ASSERT_TRUE(query.ExportCsv(file, &error)) << error.toStdString();
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    // Splitting on '\n' leaves each line's '\r' in place and gives seven parts: the header, five
    // attempt rows and the empty part after the final CRLF.
    const QList<QByteArray> lines = plain.readAll().split('\n');
    ASSERT_EQ(lines.size(), 7);
    // Index 3 is the third attempt, from the second quiz: with no names passed, all ten named and
    // sung columns are present but empty.
    EXPECT_EQ(lines[3].toStdString(), "2024-03-19T09:05:00.000Z,0,1,0,Built-in Synthesizer,1,62,1,"
                                      "2024-03-19T09:05:01.000Z,63,0,0,0,0.500,,,,,,,,,,\r");
}

TEST(StatisticsQuery, ExportToAFolderThatDoesNotExistFailsAndSaysWhy) {
    CRecordBuilder b;
    CStatisticsQuery query(b.Path());
    QTemporaryDir out;
    QString error;
    // The parent folder is missing, so the file cannot be created and the export must report why.
    EXPECT_FALSE(query.ExportCsv(out.filePath("no such folder/export.csv"), &error));
    EXPECT_FALSE(error.isEmpty());
    // A failed export leaves the query open.
    EXPECT_TRUE(query.IsOpen()); // the record itself is fine
}

TEST(StatisticsQuery, AMissingFileIsAnEmptyRecordAndStaysMissing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("never-written.sqlite");
    {
        CStatisticsQuery query(path);
        // A path with no file counts as an open, empty record, not as a problem.
        EXPECT_TRUE(query.IsOpen());
        EXPECT_TRUE(query.Problem().isEmpty());
        EXPECT_TRUE(query.IsEmpty());
        EXPECT_TRUE(query.NoteFigures(Everything()).empty());
        EXPECT_TRUE(query.Confusions(60, Everything()).empty());
        EXPECT_TRUE(query.Progress(Everything()).empty());
        const record::STotals totals = query.Totals(Everything());
        EXPECT_EQ(totals.quizzes, 0);
        EXPECT_EQ(totals.questions, 0);
        EXPECT_EQ(totals.practiceMs, 0);
        EXPECT_EQ(totals.streakDays, 0);
        QString error;
        ASSERT_TRUE(query.ExportCsv(dir.filePath("empty.csv"), &error)) << error.toStdString();
    }
    EXPECT_FALSE(QFile::exists(path));
    QFile csv(dir.filePath("empty.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // One CRLF means the header line alone.
    EXPECT_EQ(csv.readAll().count("\r\n"), 1); // the header alone
}

// Files written by others, through a connection of the test's own.
class StatisticsQueryFile : public ::testing::Test {
protected:
    // The inner scope destroys the QSqlDatabase handle before removeDatabase, since Qt warns when
    // a connection is removed while a handle to it still exists. An ASSERT failure returns from
    // Write only, not from the test.
    void Write(const QStringList& statements) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "statistics-test-writer");
            db.setDatabaseName(m_path);
            ASSERT_TRUE(db.open());
            for (const QString& statement : statements) {
                QSqlQuery query(db);
                ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("statistics-test-writer");
    }
    QTemporaryDir m_dir;
    QString m_path = m_dir.filePath("record.sqlite");
};

TEST_F(StatisticsQueryFile, AFileWithoutTablesIsAnEmptyRecord) {
    Write({"PRAGMA user_version = 0"});
    CStatisticsQuery query(m_path);
    EXPECT_TRUE(query.IsOpen()) << query.Problem().toStdString();
    EXPECT_TRUE(query.IsEmpty());
    EXPECT_EQ(query.Totals(Everything()).quizzes, 0);
    EXPECT_TRUE(query.NoteFigures(Everything()).empty());
}

TEST_F(StatisticsQueryFile, AFileOfANewerHarmovoIsAProblem) {
    // A table and a version one past kVersion: the version alone marks the file as newer.
    Write(
        {"CREATE TABLE future(x)", QString("PRAGMA user_version = %1").arg(record::kVersion + 1)});
    CStatisticsQuery query(m_path);
    EXPECT_FALSE(query.IsOpen());
    EXPECT_EQ(query.Problem(), "the file was written by a newer version of Harmovo");
    EXPECT_TRUE(query.NoteFigures(Everything()).empty());
    // A query that could not open still answers every read with empty or zero results.
    EXPECT_EQ(query.Totals(Everything()).quizzes, 0);
    QString error;
    EXPECT_FALSE(query.ExportCsv(m_dir.filePath("out.csv"), &error));
    // The export's error is the same text as the problem found at opening.
    EXPECT_EQ(error, query.Problem());
}

TEST_F(StatisticsQueryFile, ADamagedFileIsAProblemAndIsLeftAsItIs) {
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' carry no SQLite header, so the open fails.
    const QByteArray garbage(4096, 'x');
    file.write(garbage);
    file.close();
    {
        CStatisticsQuery query(m_path);
        EXPECT_FALSE(query.IsOpen());
        // Only the start of the message is fixed; the rest may vary.
        EXPECT_TRUE(query.Problem().startsWith("the file cannot be read"))
            << query.Problem().toStdString();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The damaged bytes are unchanged: the query neither repaired nor overwrote the file.
    EXPECT_EQ(file.readAll(), garbage);
}

// The query is built once, then the builder keeps adding answers; each read sees what was
// committed before it, with no reopening.
TEST(StatisticsQuery, ReadsWhatTheWriterCommittedWhileItKeepsWriting) {
    CRecordBuilder b;
    const auto quiz = b.Quiz({kFileNow - kHourMs});
    b.Ask(quiz, {60}, {60}, kFileNow - kHourMs + kMinuteMs);
    CStatisticsQuery query(b.Path());
    EXPECT_EQ(query.Totals(Everything()).questions, 1);
    b.Ask(quiz, {62}, {62}, kFileNow - kHourMs + 2 * kMinuteMs);
    EXPECT_EQ(query.Totals(Everything()).questions, 2);
    // Reading must not block the builder's record from recording further answers.
    EXPECT_TRUE(b.Record().IsRecording()); // the reader never takes the writer's lock
    b.Ask(quiz, {64}, {64}, kFileNow - kHourMs + 3 * kMinuteMs);
    // Three questions asking notes 60, 62 and 64 give three note figures.
    EXPECT_EQ(query.NoteFigures(Everything()).size(), 3u);
}
