// The notes chosen to practise reach the weak-notes drill and its plan in the Statistics
// window, from a real record; and with keys starting at Sa the labelled octave starts there.
#include "WindowFixture.h"

#include "app/KeyNameLabel.h"
#include "music/NoteRange.h"
#include "quiz/Practice.h"
#include "quiz/RagaTable.h"
#include "record/LearningRecord.h"
#include "stats/StatisticsDlg.h"

#include <QAction>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>

#include <set>

namespace {

// Mayamalavagowla from Sa = D: D D# F# G A A# C#. No C, E, F or G#.
const std::set<int> kDrillPracticeNotes = {2, 3, 6, 7, 9, 10, 1};

class DrillPracticeInWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        int raga = -1;
        const auto ragas = CRagaTable::Ragas();
        for (std::size_t i = 0; i < ragas.size(); ++i)
            if (ragas[i].name == "Mayamalavagowla")
                raga = quiz::CPractice::kRagaBase + int(i);
        ASSERT_GE(raga, 0);
        m_raga = raga;
    }
    void Trigger(const char* action) {
        QAction* item = Find<QAction>(action);
        ASSERT_NE(item, nullptr) << action;
        item->trigger();
    }
    bool StartDrill() {
        Trigger("actionDrill");
        return QTest::qWaitFor([this] { return !InState(SessionState::Idle); }, 30000);
    }
    void AnswerRight() {
        const auto& question =
            Session().Questions().at(static_cast<std::size_t>(Session().CurrentIndex()));
        for (std::size_t i = 0; i < question.size(); ++i)
            ClickKey(CurrentNote(i));
        PressEnter();
        Window().Tick();
        Window().Tick();
        PressEnter();
    }
    // A record where, at every level 0-3, the items with C, E, F or G# (the notes the choice
    // leaves out) were always missed and the others always heard right: the drill, left to
    // itself, asks the missed ones first.
    void RecordMissesOutsideTheChoice() {
        record::CLearningRecord record;
        ASSERT_TRUE(record.Open(m_recordPath, m_now));
        std::int64_t at = m_now - 86'400'000;
        for (int level = 0; level <= 3; ++level) {
            const auto quiz = record.BeginQuiz({at, 0, level, 1, 0, "Out", 36});
            ASSERT_TRUE(quiz);
            int number = 0;
            for (int first = 60; first <= 71; ++first) {
                const int second = first + 7 > 71 ? first - 5 : first + 7;
                std::vector<int> notes = {first};
                if (level >= 2)
                    notes.push_back(second);
                bool inside = true;
                for (int n : notes)
                    inside = inside && kDrillPracticeNotes.count(n % 12) > 0;
                std::vector<int> played = notes;
                if (!inside)
                    played[0] = played[0] + 1 > 71 ? played[0] - 1 : played[0] + 1;
                for (int round = 0; round < 3; ++round) {
                    const auto question = record.AddQuestion(*quiz, ++number, notes);
                    ASSERT_TRUE(question);
                    ASSERT_TRUE(record.AddAttempt(
                        *quiz, {*question, 1, at += 1000, notes, played, inside, 0, 0, 1.0},
                        {"", 0, 1.0, 1.0}));
                }
            }
        }
    }
    static bool Allowed(const quiz::Question& question) {
        for (quiz::Note n : question)
            if (!kDrillPracticeNotes.count(n % 12))
                return false;
        return true;
    }

    int m_raga = -1;
};

} // namespace

TEST_F(DrillPracticeInWindowTest, TheDrillAsksOnlyTheChosenNotesAtEachLevel) {
    RecordMissesOutsideTheChoice();
    for (int level = 0; level <= 3; ++level) {
        SCOPED_TRACE(level);
        Put("QALevel", level);
        Put("Mode", 0); // Carnatic
        Put("Sa", 2);
        Put("NotesToPractise", m_raga);
        Open();
        ASSERT_TRUE(StartDrill());
        std::set<std::vector<int>> asked;
        for (int question = 1; question <= 12; ++question) {
            ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer)) << question;
            const quiz::Question& notes =
                Session().Questions().at(static_cast<std::size_t>(Session().CurrentIndex()));
            EXPECT_TRUE(Allowed(notes)) << "question " << question << " note " << int(notes[0]);
            asked.insert(std::vector<int>(notes.begin(), notes.end()));
            AnswerRight();
        }
        // A drill, not one note over and over.
        EXPECT_GT(asked.size(), 3u);
        Trigger("actionStop");
        m_window.reset();
    }
}

TEST_F(DrillPracticeInWindowTest, ThePlanListsOnlyTheChosenNotesAndComesBackWhole) {
    RecordMissesOutsideTheChoice();
    Put("QALevel", 0);
    Put("Mode", 1); // Western
    Put("Sa", 2);
    Put("NotesToPractise", m_raga);
    Open();
    Trigger("actionStatistics");
    const auto* title = Window().findChild<QLabel*>("drillPlanTitle");
    const auto* items = Window().findChild<QTreeWidget*>("drillPlanItems");
    ASSERT_TRUE(title && items);
    ASSERT_TRUE(QTest::qWaitFor([&] { return items->topLevelItemCount() > 0; }, 30000));
    QStringList listed;
    for (int i = 0; i < items->topLevelItemCount(); ++i)
        listed << items->topLevelItem(i)->text(0);
    listed.sort();
    EXPECT_EQ(listed, QStringList({"A#[3]", "A[3]", "C#[3]", "D#[3]", "D[3]", "F#[3]", "G[3]"}));

    // All twelve again: the notes left out come back with what the record says of them (the
    // missed ones due in the first box).
    Trigger("actionNotesAllTwelve");
    ASSERT_EQ(items->topLevelItemCount(), 12);
    EXPECT_EQ(items->topLevelItem(0)->text(1), "1");
    const std::set<QString> missed = {"C[3]", "E[3]", "F[3]", "G#[3]", "B[3]"};
    EXPECT_TRUE(missed.count(items->topLevelItem(0)->text(0)))
        << items->topLevelItem(0)->text(0).toStdString();

    // A level 2 plan: intervals of chosen notes only, the four the record holds listed and
    // the other 7 * 6 - 4 ordered pairs of the middle octave's chosen notes not asked yet.
    Trigger(
        QString("actionNotesRaga%1").arg(m_raga - quiz::CPractice::kRagaBase).toUtf8().constData());
    Find<QRadioButton>("level2Radio")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->text().contains("Multi Note"); }, 30000));
    EXPECT_TRUE(title->text().contains(", 38 not asked yet.")) << title->text().toStdString();
    ASSERT_EQ(items->topLevelItemCount(), 4);
    const QStringList allowedNames = {"C#", "D", "D#", "F#", "G", "A", "A#"};
    for (int i = 0; i < items->topLevelItemCount(); ++i) {
        const QString item = items->topLevelItem(i)->text(0);
        const QStringList notes = item.split(" - ");
        ASSERT_EQ(notes.size(), 2) << item.toStdString();
        for (const QString& note : notes)
            EXPECT_TRUE(allowedNames.contains(note.section('[', 0, 0))) << item.toStdString();
    }
}

TEST_F(DrillPracticeInWindowTest, TheLabelledOctaveStartsAtSa) {
    struct SCase {
        int mode; // 0 Carnatic, 1 Western
        bool fromSa;
        const char* naturals;
        const char* sharps;
        int firstNatural; // semitones above the octave's C
    };
    const SCase cases[] = {
        {0, true, "S  R2  G2  M1  P  D2  N2", "R1  G3  M2  D1  N3", 2},
        // Off, or in Western mode: the octave starts at C as before.
        {0, false, "N2  S  R2  G2  M1  P  D2", "N3  R1  G3  M2  D1", 0},
        {1, true, "C   D    E    F    G    A   B", "C# D#        F# G# A#", 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.fromSa);
        Put("Mode", c.mode);
        Put("Sa", 2);
        Put("KeysStartAtSa", c.fromSa ? 1 : 0);
        Open();
        Window().show();
        QCoreApplication::processEvents();
        const int octave = 2;
        auto* natural =
            Find<CKeyNameLabel>(QString("naturalKeyLabel%1").arg(octave).toUtf8().constData());
        auto* sharp =
            Find<CKeyNameLabel>(QString("sharpKeyLabel%1").arg(octave).toUtf8().constData());
        ASSERT_TRUE(natural && sharp);
        EXPECT_EQ(natural->text().simplified(), QString(c.naturals).simplified());
        EXPECT_EQ(sharp->text().simplified(), QString(c.sharps).simplified());
        // Each name over its key: the first natural name over Sa's key (or C's), the first
        // sharp one over the black key after it.
        const int base = music::kPianoRange.lowest + 12 * octave;
        const auto keyCentre = [this](int note) {
            const piano::SRect r = Piano().Layout().Key(note - Piano().GetLowNote()).Bounds();
            return Piano().mapTo(&Window(), QPoint((r.left + r.right) / 2, 0)).x();
        };
        ASSERT_EQ(natural->KeyCentres().size(), 7u);
        ASSERT_EQ(sharp->KeyCentres().size(), 5u);
        EXPECT_EQ(natural->mapTo(&Window(), QPoint(natural->KeyCentres().front(), 0)).x(),
                  keyCentre(base + c.firstNatural));
        EXPECT_EQ(sharp->mapTo(&Window(), QPoint(sharp->KeyCentres().front(), 0)).x(),
                  keyCentre(base + c.firstNatural + 1));
        // And back: turning the option over moves the labels with the computer keyboard.
        if (c.mode == 0) {
            Trigger("actionKeysStartAtSa");
            const int first = c.fromSa ? 0 : 2;
            EXPECT_EQ(natural->mapTo(&Window(), QPoint(natural->KeyCentres().front(), 0)).x(),
                      keyCentre(base + first));
            EXPECT_EQ(natural->text().simplified(),
                      QString(cases[c.fromSa ? 1 : 0].naturals).simplified());
        }
        m_window.reset();
    }
}

TEST_F(DrillPracticeInWindowTest, ATopOctaveRunningOffThePianoKeepsNoStaleKeys) {
    // Sa = B: the top octave would run from B to A#, past the piano's last key (E).
    Put("Mode", 0);
    Put("Sa", 11);
    Put("KeysStartAtSa", 0);
    Open();
    Window().show();
    QCoreApplication::processEvents();
    auto* natural = Find<CKeyNameLabel>("naturalKeyLabel4");
    auto* middle = Find<CKeyNameLabel>("naturalKeyLabel2");
    ASSERT_TRUE(natural && middle);
    ASSERT_EQ(natural->KeyCentres().size(), 7u);
    Trigger("actionKeysStartAtSa");
    // No names over keys they no longer name; the octaves on the piano still name theirs.
    EXPECT_TRUE(natural->KeyCentres().empty());
    EXPECT_EQ(middle->KeyCentres().size(), 7u);
    EXPECT_EQ(middle->text().simplified(), QString("S R1 G2 M1 M2 D1 N2"));
}
