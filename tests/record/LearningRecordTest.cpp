// The learning record's writer on real SQLite files: what a quiz writes, the schema's
// versions, and the files that cannot serve (damaged, locked, read-only, newer).
#include "record/LearningRecord.h"
#include "RecordReader.h"
#include "record/RecordRows.h"
#include "record/RecordSchema.h"
#include "tests/support/RecordBuilder.h"
#include "tests/support/WithoutFileOverride.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using record::CLearningRecord;

namespace {

constexpr std::int64_t kNow = 1'800'000'000'000; // 2027-01-15 08:00:00 UTC

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class LearningRecordTest : public ::testing::Test {
public:
    QString Path() const { return m_dir->filePath("learning-record.sqlite"); }
    // A record with one quiz and one question in it, then closed.
    void MakeRecord() {
        CLearningRecord record;
        ASSERT_TRUE(record.Open(Path(), kNow)) << record.Problem().toStdString();
        const auto quiz = record.BeginQuiz({kNow, 3600, 0, 1, 0, "Out", 36});
        ASSERT_TRUE(quiz && record.AddQuestion(*quiz, 1, {60}));
    }

    std::unique_ptr<QTemporaryDir> m_dir = std::make_unique<QTemporaryDir>();
};

TEST_F(LearningRecordTest, AQuizIsWrittenAsItHappens) {
    CLearningRecord record;
    ASSERT_TRUE(record.Open(Path(), kNow)) << record.Problem().toStdString();
    const auto quiz = record.BeginQuiz({kNow, 3600, 2, 0, 19, "Built-in Synthesizer", 36});
    ASSERT_TRUE(quiz);
    const auto question = record.AddQuestion(*quiz, 1, {60, 64, 67});
    ASSERT_TRUE(question);

    // A wrong answer one note short, then the right one after a retry and a replay.
    record::SAttempt first{*question, 1, kNow + 4000, {60, 64, 67}, {60, 65}, false, 0, 0, 2.5};
    ASSERT_TRUE(record.AddAttempt(*quiz, first, {"Score: 0/36", 0, 1.0, 1.0}));
    // Everything of an answer is in the file as soon as AddAttempt returns.
    EXPECT_EQ(ReadRows(Path(), "SELECT count(*) FROM attempt_notes"), (Rows{{"3"}}));

    record::SAttempt second{*question, 2, kNow + 9000, {60, 64, 67}, {60, 64, 67},
                            true,      1, 1,           std::nullopt};
    ASSERT_TRUE(record.AddAttempt(*quiz, second, {"Score: 1/36", 1, 0.8333, 0.75}));
    ASSERT_TRUE(record.EndQuiz(*quiz, kNow + 60000, {"Score: 1/36 final", 1, 0.5, 0.25}));

    EXPECT_EQ(ReadRows(Path(), "SELECT started_at, utc_offset, ended_at, level, mode, instrument,"
                               " output_device, questions, score_line, score, accuracy,"
                               " efficiency FROM quizzes"),
              (Rows{{"1800000000000", "3600", "1800000060000", "2", "0", "19",
                     "Built-in Synthesizer", "36", "Score: 1/36 final", "1", "0.5", "0.25"}}));
    EXPECT_EQ(ReadRows(Path(), "SELECT quiz_id, number, notes FROM questions"),
              (Rows{{"1", "1", "60 64 67"}}));
    EXPECT_EQ(ReadRows(Path(), "SELECT question_id, attempt, answered_at, answer, right, replays,"
                               " retries, seconds FROM attempts ORDER BY id"),
              (Rows{{"1", "1", "1800000004000", "60 65", "0", "0", "0", "2.5"},
                    {"1", "2", "1800000009000", "60 64 67", "1", "1", "1", "NULL"}}));
    // What was played in each note's place: nothing where the answer fell short.
    EXPECT_EQ(ReadRows(Path(), "SELECT attempt_id, position, asked, played FROM attempt_notes"
                               " ORDER BY attempt_id, position"),
              (Rows{{"1", "0", "60", "60"},
                    {"1", "1", "64", "65"},
                    {"1", "2", "67", "NULL"},
                    {"2", "0", "60", "60"},
                    {"2", "1", "64", "64"},
                    {"2", "2", "67", "67"}}));
    EXPECT_EQ(ReadRows(Path(), "PRAGMA journal_mode"), (Rows{{"wal"}}));
    EXPECT_EQ(ReadRows(Path(), "PRAGMA user_version"), (Rows{{QString::number(record::kVersion)}}));
}

// A scale or raga is recorded by name: the one asked, the one chosen (none when nothing was
// chosen), and no note-by-note comparison, which would count its notes as notes asked.
TEST_F(LearningRecordTest, AScaleOrRagaIsRecordedByName) {
    CLearningRecord record;
    ASSERT_TRUE(record.Open(Path(), kNow));
    const auto quiz = record.BeginQuiz({kNow, 0, 4, 0, 0, "Out", 12});
    ASSERT_TRUE(quiz);
    const record::Notes kalyani{60, 62, 64, 66, 67, 69, 71, 72, 71, 69, 67, 66, 64, 62, 60};
    const record::Notes shankarabharanam{60, 62, 64, 65, 67, 69, 71, 72,
                                         71, 69, 67, 65, 64, 62, 60};
    const auto question = record.AddQuestion(*quiz, 1, kalyani, "Kalyani");
    ASSERT_TRUE(question);
    record::SAttempt none{*question, 1, kNow + 1000, kalyani, {}, false, 0, 0, 1.0};
    none.askedName = "Kalyani";
    record::SAttempt wrong{*question, 2, kNow + 2000, kalyani, shankarabharanam, false, 0, 1, 2.0};
    wrong.askedName = "Kalyani";
    wrong.answerName = "Shankarabharanam";
    record::SAttempt right{*question, 3, kNow + 3000, kalyani, kalyani, true, 0, 2, 3.0};
    right.askedName = "Kalyani";
    right.answerName = "Kalyani";
    for (const record::SAttempt& attempt : {none, wrong, right})
        ASSERT_TRUE(record.AddAttempt(*quiz, attempt, {"Score: 1/12", 1, 1.0, 1.0}))
            << record.Problem().toStdString();

    EXPECT_EQ(ReadRows(Path(), "SELECT name FROM questions"), (Rows{{"Kalyani"}}));
    EXPECT_EQ(ReadRows(Path(), "SELECT attempt, answer_name, right FROM attempts ORDER BY id"),
              (Rows{{"1", "NULL", "0"}, {"2", "Shankarabharanam", "0"}, {"3", "Kalyani", "1"}}));
    EXPECT_EQ(ReadRows(Path(), "SELECT count(*) FROM attempt_notes"), (Rows{{"0"}}));
    // Questions of notes keep no name.
    const auto notes = record.AddQuestion(*quiz, 2, {60});
    ASSERT_TRUE(notes);
    EXPECT_EQ(ReadRows(Path(), "SELECT name FROM questions WHERE id = " + QString::number(*notes)),
              (Rows{{"NULL"}}));
}

// Nothing played and no output device are recorded as empty texts, and recording goes on.
TEST_F(LearningRecordTest, EmptyTextsAreRecorded) {
    CLearningRecord record;
    ASSERT_TRUE(record.Open(Path(), kNow));
    const auto quiz = record.BeginQuiz({kNow, 0, 0, 1, 0, QString(), 36});
    ASSERT_TRUE(quiz) << record.Problem().toStdString();
    const auto question = record.AddQuestion(*quiz, 1, {62});
    ASSERT_TRUE(question);
    const record::SAttempt nothingPlayed{*question, 1, kNow, {62}, {}, false, 0, 0, 1.0};
    EXPECT_TRUE(record.AddAttempt(*quiz, nothingPlayed, {QString(), 0, 1.0, 1.0}))
        << record.Problem().toStdString();
    EXPECT_EQ(ReadRows(Path(), "SELECT a.answer, n.played, z.output_device FROM attempts a"
                               " JOIN attempt_notes n ON n.attempt_id = a.id, quizzes z"),
              (Rows{{"", "NULL", ""}}));
}

// Files of every earlier version are brought up to date with what they hold.
TEST_F(LearningRecordTest, EarlierVersionsAreMigratedAndANewerOneLeftAsItIs) {
    const QStringList version1 = testsupport::Version1Record();
    // Version 2: the drills told apart, and a raga asked before names were kept.
    QStringList version2 = version1.mid(0, version1.size() - 1);
    version2 << "ALTER TABLE quizzes ADD COLUMN drill INTEGER NOT NULL DEFAULT 0"
             << "INSERT INTO questions(quiz_id, number, notes) VALUES(1, 1, '60 61 64 65 67')"
             << "PRAGMA user_version = 2";
    struct SCase {
        const char* name;
        QStringList statements;
        Rows quizzes;   // (level, drill) after the migration and a drill recorded
        Rows questions; // (notes, name)
    };
    const SCase cases[] = {
        // Version 0: a database file nobody has written tables into.
        {"version 0", {"CREATE TABLE unrelated(x)", "DROP TABLE unrelated"}, {{"0", "1"}}, {}},
        {"version 1", version1, {{"3", "0"}, {"0", "1"}}, {}},
        {"version 2", version2, {{"3", "0"}, {"0", "1"}}, {{"60 61 64 65 67", "NULL"}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(ExecOn(Path(), c.statements));
        CLearningRecord record;
        ASSERT_TRUE(record.Open(Path(), kNow)) << record.Problem().toStdString();
        record::SQuizStart drill{kNow, 0, 0, 1, 0, "Out", 24};
        drill.drill = true;
        EXPECT_TRUE(record.BeginQuiz(drill));
        EXPECT_EQ(ReadRows(Path(), "SELECT level, drill FROM quizzes ORDER BY id"), c.quizzes);
        EXPECT_EQ(ReadRows(Path(), "SELECT notes, name FROM questions ORDER BY id"), c.questions);
        EXPECT_EQ(ReadRows(Path(), "PRAGMA user_version"),
                  (Rows{{QString::number(record::kVersion)}}));
    }
    MakeRecord();

    // A later Harmovo's file: not read, not changed, and the learner is told why.
    ASSERT_TRUE(ExecOn(Path(), {"PRAGMA user_version = 99"}));
    const QByteArray before = Bytes(Path());
    CLearningRecord record;
    EXPECT_FALSE(record.Open(Path(), kNow));
    EXPECT_TRUE(record.Problem().contains("newer version of Harmovo"))
        << record.Problem().toStdString();
    EXPECT_FALSE(record.BeginQuiz({kNow, 0, 0, 1, 0, "Out", 36}));
    record.Close();
    EXPECT_EQ(Bytes(Path()), before);
    EXPECT_EQ(ReadRows(Path(), "PRAGMA user_version"), (Rows{{"99"}}));
}

// A file that cannot serve: Open says why, and nothing of the file is lost.
TEST_F(LearningRecordTest, BadFilesAreReportedAndKept) {
    struct SCase {
        const char* name;
        std::function<void(LearningRecordTest&)> prepare;
        bool opens;           // a damaged file is set aside and a new record opens
        const char* problem;  // in Problem() when it does not open
        const char* setAside; // the damaged file's new name, or "" when none
    };
    const QByteArray garbage = QByteArray("This is not an SQLite file.\n").repeated(200);
    const SCase cases[] = {
        {"damaged", [&](LearningRecordTest& t) { Write(t.Path(), garbage); }, true, "",
         "learning-record-damaged-2027-01-15-080000.sqlite"},
        {"damaged, its dated name taken",
         [&](LearningRecordTest& t) {
             Write(t.Path(), garbage);
             Write(t.m_dir->filePath("learning-record-damaged-2027-01-15-080000.sqlite"), "older");
         },
         true, "", "learning-record-damaged-2027-01-15-080000-2.sqlite"},
        {"read-only",
         [](LearningRecordTest& t) {
             t.MakeRecord();
             QFile::setPermissions(t.Path(), QFile::ReadOwner | QFile::ReadGroup);
         },
         false, "the file cannot be written", ""},
        {"in a folder that cannot be written",
         [](LearningRecordTest& t) {
             QFile::setPermissions(t.m_dir->path(), QFile::ReadOwner | QFile::ExeOwner);
         },
         false, "the file cannot be written", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_dir = std::make_unique<QTemporaryDir>();
        c.prepare(*this);
        const QByteArray before = Bytes(Path());
        {
            const CWithoutFileOverride permissionsBind;
            CLearningRecord record;
            EXPECT_EQ(record.Open(Path(), kNow), c.opens) << record.Problem().toStdString();
            EXPECT_TRUE(record.Problem().contains(c.problem)) << record.Problem().toStdString();
            EXPECT_EQ(record.SetAside().section('/', -1), c.setAside);
            if (c.opens) {
                // The new record records.
                EXPECT_TRUE(record.BeginQuiz({kNow, 0, 0, 1, 0, "Out", 36}));
                EXPECT_EQ(Bytes(record.SetAside()), before);
            } else {
                EXPECT_FALSE(record.BeginQuiz({kNow, 0, 0, 1, 0, "Out", 36}));
                EXPECT_EQ(Bytes(Path()), before);
            }
        }
        // So that the folder can be removed.
        QFile::setPermissions(m_dir->path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// Another program holding the file: at opening, and when it takes the file mid-quiz.
TEST_F(LearningRecordTest, ALockedFileStopsTheRecordNotTheCaller) {
    MakeRecord();
    const char* hold = "holder";
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", hold);
        other.setDatabaseName(Path());
        ASSERT_TRUE(other.open());
        QSqlQuery query(other);
        ASSERT_TRUE(query.exec("BEGIN IMMEDIATE"));

        CLearningRecord record;
        EXPECT_FALSE(record.Open(Path(), kNow));
        EXPECT_TRUE(record.Problem().contains("another program is using the file"))
            << record.Problem().toStdString();

        ASSERT_TRUE(query.exec("ROLLBACK"));
        ASSERT_TRUE(record.Open(Path(), kNow)) << record.Problem().toStdString();
        const auto quiz = record.BeginQuiz({kNow, 0, 0, 1, 0, "Out", 36});
        const auto question = quiz ? record.AddQuestion(*quiz, 1, {62}) : std::nullopt;
        ASSERT_TRUE(question);

        ASSERT_TRUE(query.exec("BEGIN IMMEDIATE"));
        record::SAttempt attempt{*question, 1, kNow, {62}, {62}, true, 0, 0, 1.0};
        EXPECT_FALSE(record.AddAttempt(*quiz, attempt, {"Score: 1/36", 1, 1.0, 1.0}));
        EXPECT_FALSE(record.IsRecording());
        EXPECT_TRUE(record.Problem().startsWith("an answer could not be recorded: another program"))
            << record.Problem().toStdString();
        ASSERT_TRUE(query.exec("ROLLBACK"));
        // Stopped for good: nothing half-written, nothing written later.
        EXPECT_FALSE(record.AddAttempt(*quiz, attempt, {"Score: 1/36", 1, 1.0, 1.0}));
    }
    QSqlDatabase::removeDatabase(hold);
    EXPECT_EQ(ReadRows(Path(), "SELECT count(*) FROM questions"), (Rows{{"2"}}));
    EXPECT_EQ(ReadRows(Path(), "SELECT count(*) FROM attempts"), (Rows{{"0"}}));
    EXPECT_EQ(ReadRows(Path(), "SELECT count(*) FROM attempt_notes"), (Rows{{"0"}}));
}

} // namespace

// Every earlier version's quizzes are kept through the step that adds what a quiz was
// practised with: as practised then (no cadence, all twelve notes), and new quizzes say it.
TEST_F(LearningRecordTest, EveryEarlierVersionGainsTheQuizzesContextAndNotes) {
    for (int version = 0; version < record::kVersion; ++version) {
        SCOPED_TRACE(version);
        m_dir = std::make_unique<QTemporaryDir>();
        const QString name = QString("practice-step-%1").arg(version);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(Path());
            QString error;
            ASSERT_TRUE(db.open());
            ASSERT_EQ(record::Migrate(db, &error, version), record::MigrationResult::Current)
                << error.toStdString();
            // A quiz in the columns every version has.
            QSqlQuery insert(db);
            if (version > 0) {
                ASSERT_TRUE(insert.exec(
                    QString("INSERT INTO quizzes(started_at, utc_offset, level, mode, instrument,"
                            " output_device, questions) VALUES(%1, 0, 2, 1, 0, 'Out', 25)")
                        .arg(kNow)))
                    << insert.lastError().text().toStdString();
            }
        }
        QSqlDatabase::removeDatabase(name);

        CLearningRecord record;
        ASSERT_TRUE(record.Open(Path(), kNow)) << record.Problem().toStdString();
        record::SQuizStart practised{kNow + 1, 0, 0, 0, 0, "Out", 10};
        practised.context = 3;
        practised.practiceNotes = "0 1 4 5 7 8 11";
        ASSERT_TRUE(record.BeginQuiz(practised));
        ASSERT_TRUE(record.BeginQuiz({kNow + 2, 0, 1, 1, 0, "Out", 192}));
        record.Close();

        Rows expected;
        if (version > 0)
            expected.push_back({"2", "0", "NULL"});
        expected.push_back({"0", "3", "0 1 4 5 7 8 11"});
        expected.push_back({"1", "0", "NULL"});
        EXPECT_EQ(ReadRows(Path(), "SELECT level, context, practice_notes FROM quizzes ORDER BY id"),
                  expected);
        EXPECT_EQ(ReadRows(Path(), "PRAGMA user_version"),
                  (Rows{{QString::number(record::kVersion)}}));
    }
}
