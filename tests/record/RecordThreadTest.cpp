// The learning record's own threads: the journal copied into the file beside the writer, and
// an older record brought up to date while answers keep coming, none of them lost.
#include "record/LearningRecord.h"
#include "record/StatisticsQuery.h"
#include "tests/record/OldRecord.h"
#include "tests/record/RecordReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace {

using record::CLearningRecord;

constexpr std::int64_t kNow = 1'750'000'000'000;

class RecordThreadTest : public ::testing::Test {
protected:
    QString Path() const { return m_dir.filePath("record.sqlite"); }
    Rows Read(const QString& sql) { return ReadRows(Path(), sql); }

    // A quiz of `answers` questions, each answered once, right when the index is even, and
    // sung (a few cents off).
    static void Quiz(CLearningRecord& record, int answers, int level = 0) {
        const auto quiz = record.BeginQuiz({kNow, 0, level, 1, 0, "Out", answers});
        ASSERT_TRUE(quiz) << record.Problem().toStdString();
        for (int n = 1; n <= answers; ++n) {
            const int asked = 50 + n % 20;
            const auto question = record.AddQuestion(*quiz, n, {asked});
            ASSERT_TRUE(question) << record.Problem().toStdString();
            const int played = n % 2 == 0 ? asked : asked + 2;
            record::SAttempt attempt{*question, 1,    kNow + n, {asked}, {played},
                                     played == asked, 0, 0,        2.0};
            attempt.sung = {{asked, 440.0, (n % 7 - 3) * 2.5, 400}};
            ASSERT_TRUE(record.AddAttempt(*quiz, attempt, {"Score", n, 0.5, 0.5}))
                << record.Problem().toStdString();
        }
        ASSERT_TRUE(record.EndQuiz(*quiz, kNow + answers + 1, {"Final", answers, 0.5, 0.5}));
    }

    QTemporaryDir m_dir;
};

// The journal reaches the file itself on the copier's thread, while answers go on being
// written; the file alone (its journal lost) holds what was copied, and the record with its
// journal holds every answer.
TEST_F(RecordThreadTest, TheJournalIsCopiedIntoTheFileBesideTheWriter) {
    CLearningRecord record;
    record.SetCheckpointPages(8);
    ASSERT_TRUE(record.Open(Path(), kNow)) << record.Problem().toStdString();
    record.FinishCheck();
    Quiz(record, 300);
    record.WaitForCheckpoints();
    EXPECT_GT(record.Checkpoints(), 0);

    // The file without its journal: what the copies put there.
    const QString alone = m_dir.filePath("alone.sqlite");
    ASSERT_TRUE(QFile::copy(Path(), alone));
    const Rows copied = ReadRows(alone, "SELECT count(*) FROM attempts");
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_GT(copied[0][0].toInt(), 100);
    EXPECT_EQ(Read("SELECT count(*), sum(right) FROM attempts"), (Rows{{"300", "150"}}));

    // Closing copies the rest, as before.
    record.Close();
    QFile::remove(alone);
    ASSERT_TRUE(QFile::copy(Path(), alone));
    EXPECT_EQ(ReadRows(alone, "SELECT count(*) FROM attempts"), (Rows{{"300"}}));
    EXPECT_EQ(ReadRows(alone, "PRAGMA integrity_check"), (Rows{{"ok"}}));
}

// An older record is brought up to date on a thread of its own: answers given meanwhile are
// taken at once, kept, and written after it; the summaries then equal the answers' sums.
TEST_F(RecordThreadTest, AnOlderRecordIsBroughtUpToDateWhileAnswersComeIn) {
    ASSERT_TRUE(MakeVersion3Record(Path(), 150, kNow - 200 * 3'600'000LL)); // 3,900 answers
    CUpgradeHold hold;
    CLearningRecord record;
    record.SetUpgradeInBackground(true);
    record.SetUpgradeHold(hold.Hook());
    ASSERT_TRUE(record.Open(Path(), kNow)) << record.Problem().toStdString();
    ASSERT_TRUE(record.IsRecording());
    ASSERT_TRUE(record.IsUpgrading());

    // Held: the file is still of the older version, the answers are kept.
    Quiz(record, 12, 2);
    ASSERT_TRUE(record.KeepDrillState(2, "state"));
    ASSERT_TRUE(record.AddSaCheck({kNow + 50, 3600, 50, -4.5, 6.25, 2.0, 5000}));
    EXPECT_FALSE(record.PollCheck());
    EXPECT_TRUE(record.IsUpgrading());
    EXPECT_EQ(Read("PRAGMA user_version"), (Rows{{"3"}}));
    EXPECT_EQ(Read("SELECT count(*) FROM quizzes"), (Rows{{"150"}}));
    {
        // The Statistics window's reads meanwhile: from the answers, the summaries not there.
        record::CStatisticsQuery query(Path());
        EXPECT_FALSE(query.IsEmpty());
        EXPECT_EQ(query.Totals({}).quizzes, 150);
        EXPECT_EQ(query.Totals({}).questions, 3000);
        // No sung notes yet in a file of that version: none read, and no failure.
        EXPECT_TRUE(query.Intonation({}).empty());
        EXPECT_TRUE(query.SaChecks({}).empty());
        QTemporaryDir out;
        QString error;
        EXPECT_TRUE(query.ExportCsv(out.filePath("meanwhile.csv"), &error)) << error.toStdString();
        EXPECT_EQ(query.Problem(), "");
    }

    hold.Release();
    record.FinishCheck();
    EXPECT_FALSE(record.IsUpgrading());
    ASSERT_TRUE(record.IsRecording()) << record.Problem().toStdString();
    EXPECT_EQ(Read("PRAGMA user_version"), (Rows{{QString::number(record::kVersion)}}));
    EXPECT_EQ(Read("SELECT count(*), max(questions), max(ended_at) - " + QString::number(kNow) +
                   ", max(score_line) FROM quizzes WHERE level = 2 AND started_at = " +
                   QString::number(kNow)),
              (Rows{{"1", "12", "13", "Final"}}));
    EXPECT_EQ(Read("SELECT count(*) FROM attempts"), (Rows{{"3912"}}));
    EXPECT_EQ(Read("SELECT level, CAST(state AS TEXT), last_attempt = (SELECT max(id)"
                   " FROM attempts) FROM drill_states"),
              (Rows{{"2", "state", "1"}}));
    // The sung notes and the check of Sa kept meanwhile are in too.
    EXPECT_EQ(Read("SELECT count(*), total(cents) FROM sung_notes"), (Rows{{"12", "0"}}));
    EXPECT_EQ(Read("SELECT checked_at - " + QString::number(kNow) +
                   ", utc_offset, sa, mean_cents, spread_cents, drift_cents, duration_ms"
                   " FROM sa_checks"),
              (Rows{{"50", "3600", "50", "-4.5", "6.25", "2", "5000"}}));

    // Answers after the upgrade go straight in, counted by the summaries as well.
    Quiz(record, 5, 1);
    EXPECT_EQ(Read("SELECT count(*) FROM attempts"), (Rows{{"3917"}}));
    for (const SSummaryCheck& check : SummaryChecks()) {
        SCOPED_TRACE(check.name);
        const Rows kept = Read(check.kept);
        EXPECT_GT(kept.size(), 10u);
        EXPECT_EQ(kept, Read(check.fromAnswers));
    }
}

// Closing while the upgrade runs waits for it and writes the answers kept: none is lost.
TEST_F(RecordThreadTest, AnswersKeptDuringTheUpgradeAreWrittenAtClose) {
    ASSERT_TRUE(MakeVersion3Record(Path(), 20, kNow - 100 * 3'600'000LL));
    CUpgradeHold hold;
    CLearningRecord record;
    record.SetUpgradeInBackground(true);
    record.SetUpgradeHold(hold.Hook());
    ASSERT_TRUE(record.Open(Path(), kNow));
    Quiz(record, 3);
    hold.Release();
    record.Close();
    EXPECT_EQ(Read("SELECT count(*) FROM attempts"), (Rows{{"523"}}));
    EXPECT_EQ(Read("PRAGMA user_version"), (Rows{{QString::number(record::kVersion)}}));
}

} // namespace
