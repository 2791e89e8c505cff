// The record's file as the learner's system may leave it: damaged below its header, another
// program's database, an older record of ours, or moved, deleted, overwritten or cut short
// while the program runs. Nothing of another program's is written to, and every answer of a
// run ends up in the record at the path. Real SQLite files in temporary folders.
#include "RecordReader.h"
#include "record/LearningRecord.h"
#include "record/RecordSchema.h"
#include "tests/support/RecordBuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using record::CLearningRecord;

namespace {

constexpr std::int64_t kRecordFileNow = 1'800'000'000'000;  // 2027-01-15 08:00:00 UTC
constexpr std::int64_t kLater = kRecordFileNow + 3'600'000; // 09:00:00

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes bytes at offset into the same file (its inode kept), or replaces its content whole.
bool Overwrite(const QString& path, qint64 offset, const QByteArray& bytes, bool truncate) {
    QFile file(path);
    if (!file.open(truncate ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::ReadWrite))
        return false;
    return file.seek(offset) && file.write(bytes) == bytes.size();
}

QString Count(const QString& path, const char* table) {
    const Rows rows = ReadRows(path, QString("SELECT count(*) FROM ") + table);
    return rows.size() == 1 ? rows[0][0] : "?";
}

std::vector<CLearningRecord::NoticeKind> Kinds(CLearningRecord& record) {
    std::vector<CLearningRecord::NoticeKind> kinds;
    for (const auto& notice : record.TakeNotices())
        kinds.push_back(notice.kind);
    return kinds;
}

// Another program's database, in its own journal mode.
QByteArray ForeignFile(const QString& folder) {
    const QString path = folder + "/recipes.db";
    ExecOn(path, {"CREATE TABLE recipes(name TEXT, minutes INTEGER)",
                  "INSERT INTO recipes VALUES('soup', 40)"});
    return FileBytes(path);
}

class RecordFileTest : public ::testing::Test {
public:
    QString Path() const { return m_dir->filePath("learning-record.sqlite"); }
    QString InFolder(const QString& name) const { return m_dir->filePath(name); }

    // One quiz of this run: its questions, each answered once, right.
    struct SRun {
        CLearningRecord& record;
        std::int64_t quiz = 0;
        int questions = 0;

        bool Begin() {
            const auto id = record.BeginQuiz({kRecordFileNow, 0, 1, 1, 0, "Out", 36});
            quiz = id.value_or(0);
            return id.has_value();
        }
        bool Answer() {
            const int number = ++questions;
            const record::Notes asked{48 + number % 24, 60};
            const auto question = record.AddQuestion(quiz, number, asked);
            if (!question)
                return false;
            const record::SAttempt attempt{*question, 1, kRecordFileNow + number, asked, asked,
                                           true,      0, 0,             1.0};
            return record.AddAttempt(quiz, attempt,
                                     {QString("Score: %1/36").arg(number), number, 1.0, 1.0});
        }
    };

    // A closed record of many pages: a quiz of `answers` questions.
    void MakeRecord(int answers) {
        CLearningRecord record;
        ASSERT_TRUE(record.Open(Path(), kRecordFileNow)) << record.Problem().toStdString();
        SRun run{record};
        ASSERT_TRUE(run.Begin());
        for (int i = 0; i < answers; ++i)
            ASSERT_TRUE(run.Answer()) << record.Problem().toStdString();
    }

    std::unique_ptr<QTemporaryDir> m_dir = std::make_unique<QTemporaryDir>();
};

// Damage below the header shows nowhere a first write may go; the check at opening finds it.
TEST_F(RecordFileTest, DamageBelowTheHeaderIsSetAsideAtOpening) {
    MakeRecord(400);
    ASSERT_GT(QFileInfo(Path()).size(), 16384);
    ASSERT_TRUE(Overwrite(Path(), 8192, QByteArray(8192, '\x55'), false));
    const QByteArray damaged = FileBytes(Path());

    CLearningRecord record;
    record.SetClock([] { return kRecordFileNow; });
    ASSERT_TRUE(record.Open(Path(), kRecordFileNow)) << record.Problem().toStdString();
    record.FinishCheck(); // the check runs beside the window's start-up
    EXPECT_TRUE(record.IsRecording()) << record.Problem().toStdString();
    EXPECT_EQ(record.SetAside().section('/', -1),
              "learning-record-damaged-2027-01-15-080000.sqlite");
    EXPECT_EQ(FileBytes(record.SetAside()), damaged);
    EXPECT_EQ(Kinds(record), std::vector{CLearningRecord::NoticeKind::Damaged});
    // The new record records this run, and only it.
    SRun run{record};
    ASSERT_TRUE(run.Begin() && run.Answer() && run.Answer()) << record.Problem().toStdString();
    record.Close();
    EXPECT_EQ(Count(Path(), "quizzes"), "1");
    EXPECT_EQ(Count(Path(), "attempts"), "2");
    EXPECT_EQ(ReadRows(Path(), "PRAGMA quick_check"), (Rows{{"ok"}}));
}

// SQLite finds damage as the run writes: the file is set aside as at opening, and the run's
// answers so far and from then on go into a new record.
TEST_F(RecordFileTest, DamageFoundWhileRecordingMovesTheRunToANewRecord) {
    MakeRecord(400);
    CLearningRecord record;
    record.SetClock([] { return kLater; });
    ASSERT_TRUE(record.Open(Path(), kRecordFileNow)) << record.Problem().toStdString();
    record.FinishCheck(); // the file was whole at opening; the damage comes later
    SRun run{record};
    ASSERT_TRUE(run.Begin() && run.Answer() && run.Answer());
    // Another connection copies the journal into the file (so ours reads the file afresh),
    // then every page but the header's is overwritten in place.
    ASSERT_TRUE(ExecOn(Path(), {"PRAGMA wal_checkpoint(TRUNCATE)"}));
    const qint64 size = QFileInfo(Path()).size();
    ASSERT_TRUE(Overwrite(Path(), 4096, QByteArray(int(size - 4096), '\x55'), false));

    EXPECT_TRUE(run.Answer()) << record.Problem().toStdString();
    EXPECT_TRUE(record.IsRecording());
    EXPECT_EQ(record.SetAside().section('/', -1),
              "learning-record-damaged-2027-01-15-090000.sqlite");
    EXPECT_EQ(Kinds(record), std::vector{CLearningRecord::NoticeKind::Damaged});
    EXPECT_TRUE(run.Answer());
    EXPECT_TRUE(record.EndQuiz(run.quiz, kRecordFileNow + 99, {"Score: 4/36", 4, 1.0, 1.0}));
    record.Close();
    EXPECT_EQ(ReadRows(Path(), "SELECT count(*), max(ended_at), max(score_line) FROM quizzes"),
              (Rows{{"1", QString::number(kRecordFileNow + 99), "Score: 4/36"}}));
    EXPECT_EQ(ReadRows(Path(), "SELECT q.number, a.answered_at - q.number FROM questions q"
                               " JOIN attempts a ON a.question_id = q.id ORDER BY q.number"),
              (Rows{{"1", QString::number(kRecordFileNow)},
                    {"2", QString::number(kRecordFileNow)},
                    {"3", QString::number(kRecordFileNow)},
                    {"4", QString::number(kRecordFileNow)}}));
    EXPECT_EQ(Count(Path(), "attempt_notes"), "8");
    EXPECT_EQ(ReadRows(Path(), "PRAGMA integrity_check"), (Rows{{"ok"}}));
}

// Records of ours are marked; a file that is not one of ours is never written to: it is set
// aside as it is, and a new record started. An older record of ours, without the mark, is
// adopted only when its tables are exactly ours.
TEST_F(RecordFileTest, OnlyOurFilesAreWrittenTo) {
    const QStringList version1 = testsupport::Version1Record();
    struct SCase {
        const char* name;
        QStringList statements;
        bool ours; // adopted as it is; else set aside untouched
    };
    const SCase cases[] = {
        {"another program's tables", {"CREATE TABLE recipes(name TEXT)", "INSERT INTO recipes"
                                      " VALUES('soup')"}, false},
        {"a table named as ours", {"CREATE TABLE quizzes(id INTEGER PRIMARY KEY, title TEXT)"},
         false},
        {"a table named as ours, at one of our versions",
         {"CREATE TABLE quizzes(id INTEGER PRIMARY KEY, title TEXT)", "PRAGMA user_version = 2"},
         false},
        {"another program's mark", {"PRAGMA application_id = 42"}, false},
        {"no tables but a version", {"PRAGMA user_version = 7"}, false},
        {"our tables and one more", version1 + QStringList{"CREATE TABLE extra(x)"}, false},
        {"our tables of version 1, unmarked", version1, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(ExecOn(Path(), c.statements));
        const QByteArray before = FileBytes(Path());

        CLearningRecord record;
        ASSERT_TRUE(record.Open(Path(), kRecordFileNow)) << record.Problem().toStdString();
        SRun run{record};
        ASSERT_TRUE(run.Begin() && run.Answer()) << record.Problem().toStdString();
        record.Close();
        EXPECT_EQ(ReadRows(Path(), "PRAGMA application_id"),
                  (Rows{{QString::number(record::kApplicationId)}}));
        if (c.ours) {
            EXPECT_TRUE(record.SetAside().isEmpty());
            EXPECT_EQ(Count(Path(), "quizzes"), "2"); // the older one kept
        } else {
            EXPECT_EQ(record.SetAside().section('/', -1),
                      "learning-record-foreign-2027-01-15-080000.sqlite");
            EXPECT_EQ(FileBytes(record.SetAside()), before);
            EXPECT_FALSE(QFileInfo::exists(record.SetAside() + "-wal"));
            EXPECT_EQ(Count(Path(), "quizzes"), "1");
        }
    }
}

// The file at the path stops being the record open, between two answers: every answer of
// the run is in the record at the path afterwards, and the learner is told once.
TEST_F(RecordFileTest, TheRunFollowsTheFileAtThePath) {
    struct SCase {
        const char* name;
        std::function<bool(RecordFileTest&)> change;
        // What the file left at the path turns out to be: set aside as damaged or foreign,
        // or none.
        const char* setAside;
    };
    const SCase cases[] = {
        {"deleted with its journals",
         [](RecordFileTest& t) {
             return QFile::remove(t.Path()) && QFile::remove(t.Path() + "-wal") &&
                    QFile::remove(t.Path() + "-shm");
         },
         ""},
        {"moved",
         [](RecordFileTest& t) { return QFile::rename(t.Path(), t.InFolder("moved.sqlite")); },
         ""},
        {"moved with its journals",
         [](RecordFileTest& t) {
             return QFile::rename(t.Path(), t.InFolder("moved.sqlite")) &&
                    QFile::rename(t.Path() + "-wal", t.InFolder("moved.sqlite-wal")) &&
                    QFile::rename(t.Path() + "-shm", t.InFolder("moved.sqlite-shm"));
         },
         ""},
        {"replaced by another program's file",
         [](RecordFileTest& t) {
             return QFile::remove(t.Path()) &&
                    QFile::copy(t.InFolder("other/recipes.db"), t.Path());
         },
         "learning-record-foreign-2027-01-15-090000.sqlite"},
        {"overwritten in place by another program's file",
         [](RecordFileTest& t) {
             return Overwrite(t.Path(), 0, FileBytes(t.InFolder("other/recipes.db")), true);
         },
         "learning-record-foreign-2027-01-15-090000.sqlite"},
        {"overwritten in place with other bytes",
         [](RecordFileTest& t) {
             return Overwrite(t.Path(), 0, QByteArray(30000, 'x'), true);
         },
         "learning-record-damaged-2027-01-15-090000.sqlite"},
        {"cut to nothing", [](RecordFileTest& t) { return QFile::resize(t.Path(), 0); }, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_dir = std::make_unique<QTemporaryDir>();
        QDir().mkpath(InFolder("other"));
        const QByteArray foreign = ForeignFile(InFolder("other"));
        {
            CLearningRecord record;
            record.SetClock([] { return kLater; });
            ASSERT_TRUE(record.Open(Path(), kRecordFileNow)) << record.Problem().toStdString();
            // The check for damage at opening has its result before the file changes: one
            // still reading a file cut under it would rightly call it damaged.
            record.FinishCheck();
            SRun run{record};
            ASSERT_TRUE(run.Begin() && run.Answer() && run.Answer());
            ASSERT_TRUE(c.change(*this));
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(run.Answer()) << record.Problem().toStdString();
            EXPECT_TRUE(record.IsRecording());
            const auto kinds = Kinds(record);
            ASSERT_FALSE(kinds.empty());
            EXPECT_EQ(kinds[0], CLearningRecord::NoticeKind::Replaced);
            EXPECT_EQ(record.SetAside().section('/', -1), c.setAside);
            if (QString(c.setAside).contains("foreign")) {
                EXPECT_EQ(FileBytes(record.SetAside()), foreign);
            }
            // Told once: the next answers go on without a word.
            EXPECT_TRUE(run.Answer());
            EXPECT_TRUE(Kinds(record).empty());
        }
        EXPECT_EQ(ReadRows(Path(), "SELECT count(*), max(score_line) FROM quizzes"),
                  (Rows{{"1", "Score: 6/36"}}));
        EXPECT_EQ(ReadRows(Path(), "SELECT group_concat(q.number) FROM questions q JOIN"
                                   " attempts a ON a.question_id = q.id"),
                  (Rows{{"1,2,3,4,5,6"}}));
        EXPECT_EQ(Count(Path(), "attempt_notes"), "12");
        EXPECT_EQ(ReadRows(Path(), "PRAGMA integrity_check"), (Rows{{"ok"}}));
        // A record moved away is whole where it went, without the answers given after.
        if (QFileInfo::exists(InFolder("moved.sqlite"))) {
            EXPECT_EQ(Count(InFolder("moved.sqlite"), "attempts"), "2");
            EXPECT_EQ(ReadRows(InFolder("moved.sqlite"), "PRAGMA integrity_check"),
                      (Rows{{"ok"}}));
        }
    }
}

} // namespace
