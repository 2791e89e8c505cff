// What and how the learner practises, through the window: the cadence before questions on
// the MIDI output and not before replays, the notes and count of a quiz, the tempo, keys from
// Sa, and the menus that choose them, stored and restored.
#include "WindowFixture.h"

#include "app/LinkLabel.h"
#include "quiz/Practice.h"
#include "quiz/RagaTable.h"

#include <QAction>
#include <QMenu>

#include <set>

namespace {

using Messages = std::vector<std::vector<int>>;

// Helpers that build the note messages a practice setting should send and compare them with what
// the loopback output recorded.
class PracticeInWindowTest : public WindowFixture {
protected:
    // The fatal assertion returns only from this helper, so a missing action is reported and the
    // test goes on without triggering it.
    void Trigger(const char* action) {
        QAction* item = Find<QAction>(action);
        ASSERT_NE(item, nullptr) << action;
        item->trigger();
    }
    // A missing action reads as unchecked instead of being dereferenced.
    bool Checked(const char* action) {
        QAction* item = Find<QAction>(action);
        return item != nullptr && item->isChecked();
    }
    // The notes and program changes sent, in order.
    Messages Notes() {
        Messages notes;
        for (const auto& m : Sent()) {
            // Masking off the channel keeps note off (0x80), note on (0x90) and program change
            // (0xC0) messages on any channel and drops every other kind.
            const int kind = m[0] & 0xF0;
            if (kind == 0x80 || kind == 0x90 || kind == 0xC0)
                notes.push_back(m);
        }
        return notes;
    }
    // The expected cadence is an optional program change, padded to three values like the recorded
    // messages. Then each step sends all its note-ons, followed by all its note-offs, on the
    // cadence's channel and velocity.
    static Messages Sounding(const quiz::SCadence& cadence) {
        Messages out;
        if (cadence.program)
            out.push_back({0xC0 | cadence.channel, *cadence.program, 0});
        for (const auto& step : cadence.steps) {
            for (quiz::Note n : step.notes)
                out.push_back({0x90 | cadence.channel, n, cadence.velocity});
            for (quiz::Note n : step.notes)
                out.push_back({0x80 | cadence.channel, n, 0});
        }
        return out;
    }
    // Question notes are sounded one after another on channel 0, each with a note-on at velocity
    // 127 and then its note-off.
    static Messages Question(const quiz::Question& notes) {
        Messages out;
        for (quiz::Note n : notes) {
            out.push_back({0x90, n, 127});
            out.push_back({0x80, n, 0});
        }
        return out;
    }
};

// The stored choice for a raga is kRagaBase plus its index in the raga table. A missing name gives
// -1, which the callers assert against.
int RagaChoice(std::string_view name) {
    const auto ragas = CRagaTable::Ragas();
    for (std::size_t i = 0; i < ragas.size(); ++i)
        if (ragas[i].name == name)
            return quiz::CPractice::kRagaBase + int(i);
    return -1;
}

} // namespace

TEST_F(PracticeInWindowTest, TheCadenceComesBeforeTheQuestionAndNotBeforeAReplay) {
    struct SCase {
        int mode; // 1 Western, 0 Carnatic
        int sa;
        quiz::SCadence cadence;
    };
    const SCase cases[] = {
        {1, 0, quiz::CPractice::WesternCadence(0)},
        {1, 7, quiz::CPractice::WesternCadence(7)},
        // On the drone's channel and instrument.
        {0, 2, quiz::CPractice::CarnaticCadence(2, 14, 104)},
    };
    for (const SCase& c : cases) {
        // The trace number joins mode and Sa: 107 is Western with Sa 7, and 2 is Carnatic with Sa
        // 2.
        SCOPED_TRACE(c.mode * 100 + c.sa);
        Put("Mode", c.mode);
        Put("Sa", c.sa);
        Put("Context", 1);
        Open();
        // Clearing here leaves only what the first question sends: the cadence (Context 1)
        // followed by the question.
        m_loopback->ClearSent();
        ASSERT_TRUE(AskFirstQuestion());
        const quiz::Question question = Session().Questions().at(0);
        Messages expected = Sounding(c.cadence);
        const Messages tail = Question(question);
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(Notes(), expected);

        // A replay repeats the question alone.
        m_loopback->ClearSent();
        Find<CLinkLabel>("replayQuestionLink")->activated();
        ASSERT_TRUE(PlayQuestion());
        EXPECT_EQ(Notes(), Question(question));
        // Destroying the window lets the next case's Open read the new stored mode and Sa.
        m_window.reset();
    }
}

TEST_F(PracticeInWindowTest, ACadenceEveryThirdQuestionAndNoneWhenOff) {
    Put("Context", 3);
    // With no wait, each question follows the previous one at once, so the loop can count four
    // questions in a row.
    Put("WaitBeforeNewQuestion", 0);
    Open();
    const Messages cadence = Sounding(quiz::CPractice::WesternCadence(0));
    Find<QAction>("actionStart")->trigger();
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        m_loopback->ClearSent();
        ASSERT_TRUE(PlayQuestion());
        const Messages notes = Notes();
        // With Context 3, questions 0 and 3 carry the cadence and questions 1 and 2 do not.
        const bool due = q % 3 == 0;
        // The extra 2 are the on and off of the question's single note.
        ASSERT_EQ(notes.size(), (due ? cadence.size() : 0) + 2);
        if (due) {
            EXPECT_EQ(Messages(notes.begin(), notes.begin() + long(cadence.size())), cadence);
        }
        // A right answer followed by Enter moves the session on to prepare the next question.
        ASSERT_TRUE(TickUntil(SessionState::AwaitingAnswer));
        ClickKey(CurrentNote());
        PressEnter();
        ASSERT_TRUE(TickUntil(SessionState::PreparingQuestion));
    }
    // Chosen off from the menu mid-quiz: the next question comes alone.
    Trigger("actionContextOff");
    m_loopback->ClearSent();
    ASSERT_TRUE(PlayQuestion());
    EXPECT_EQ(Notes().size(), 2u);
}

TEST_F(PracticeInWindowTest, TheMenusStoreAndRestoreAndTheNextQuizFollowsThem) {
    Open();
    EXPECT_TRUE(Checked("actionContextOff"));
    EXPECT_TRUE(Checked("actionNotesAllTwelve"));
    EXPECT_TRUE(Checked("actionTempoDefault"));
    EXPECT_TRUE(Checked("actionQuestionsDefault"));
    EXPECT_FALSE(Checked("actionKeysStartAtSa"));
    const int mayamalavagowla = RagaChoice("Mayamalavagowla");
    ASSERT_GE(mayamalavagowla, 0);
    Trigger("actionCadenceEvery5");
    // The action's name carries the raga's table index, not the stored value, so kRagaBase is
    // subtracted.
    Trigger(QString("actionNotesRaga%1")
                .arg(mayamalavagowla - quiz::CPractice::kRagaBase)
                .toUtf8()
                .constData());
    Trigger("actionTempoSlowest");
    Trigger("actionQuestions10");
    Trigger("actionKeysStartAtSa");
    EXPECT_TRUE(Checked("actionCadenceEvery5"));
    // The cadence choices form an exclusive group, so choosing Every 5 unchecks Off.
    EXPECT_FALSE(Checked("actionContextOff")) << "exclusive";
    // Settings are written on Close, and Stored reads them back.
    Close();
    EXPECT_EQ(Stored("Context").toInt(), 5);
    EXPECT_EQ(Stored("NotesToPractise").toInt(), mayamalavagowla);
    EXPECT_EQ(Stored("Tempo").toInt(), int(quiz::Tempo::Slowest));
    EXPECT_EQ(Stored("QuestionsPerQuiz").toInt(), 10);
    EXPECT_EQ(Stored("KeysStartAtSa").toInt(), 1);
    m_window.reset();

    // A new Sa before reopening moves the stored raga's notes so that they start on D.
    Put("Sa", 2); // Mayamalavagowla from D
    Open();
    EXPECT_TRUE(Checked("actionCadenceEvery5"));
    EXPECT_TRUE(Checked("actionTempoSlowest"));
    EXPECT_TRUE(Checked("actionQuestions10"));
    EXPECT_TRUE(Checked("actionKeysStartAtSa"));
    EXPECT_FALSE(Checked("actionNotesAllTwelve"));
    Find<QAction>("actionStart")->trigger();
    ASSERT_TRUE(TickUntil(SessionState::Playing));
    EXPECT_EQ(Session().QuestionCount(), 10);
    // Each note is checked by its pitch class (n % 12), in any octave.
    const std::set<int> svaras = {2, 3, 6, 7, 9, 10, 1};
    for (const quiz::Question& q : Session().Questions())
        for (quiz::Note n : q)
            EXPECT_TRUE(svaras.count(n % 12)) << int(n);
}

// The chosen notes hold at every level answered on the piano, the single notes and the groups.
TEST_F(PracticeInWindowTest, EveryLevelAsksOnlyTheChosenNotes) {
    const int mayamalavagowla = RagaChoice("Mayamalavagowla");
    ASSERT_GE(mayamalavagowla, 0);
    const std::set<int> svaras = {2, 3, 6, 7, 9, 10, 1}; // from Sa D
    // Levels 0 to 3 are answered on the piano. Each level reopens the window with the raga and Sa
    // stored again.
    for (int level = 0; level <= 3; ++level) {
        SCOPED_TRACE(level);
        Put("QALevel", level);
        Put("Sa", 2);
        Put("NotesToPractise", mayamalavagowla);
        Open();
        Find<QAction>("actionStart")->trigger();
        ASSERT_TRUE(TickUntil(SessionState::Playing));
        ASSERT_GT(Session().QuestionCount(), 0);
        for (const quiz::Question& q : Session().Questions())
            for (quiz::Note n : q)
                EXPECT_TRUE(svaras.count(n % 12)) << int(n);
        m_window.reset();
    }
}

TEST_F(PracticeInWindowTest, KeysStartAtSaOnlyInCarnaticMode) {
    struct SCase {
        int mode;
        bool fromSa;
        int zNote; // at octave 2
    };
    // Only Carnatic mode (0) with the option on moves Z to Sa, D at 62. The option off, or Western
    // mode, leaves Z on 60.
    for (const SCase& c : {SCase{0, true, 62}, SCase{0, false, 60}, SCase{1, true, 60}}) {
        // The trace number reads 1 for Carnatic with the option on, 0 for Carnatic with it off,
        // and 11 for Western.
        SCOPED_TRACE(c.mode * 10 + c.fromSa);
        Put("Mode", c.mode);
        Put("Sa", 2);
        Put("KeysStartAtSa", c.fromSa ? 1 : 0);
        Open();
        Piano().setFocus();
        m_loopback->ClearSent();
        QTest::keyClick(&Piano(), Qt::Key_Z);
        // The piano delays key releases, and this forces any pending release out now.
        Piano().FinishPendingReleases();
        const Messages notes = Notes();
        ASSERT_FALSE(notes.empty());
        // Only the first message is checked: the note-on of Z's note on channel 0 at velocity 127.
        EXPECT_EQ(notes.front(), (std::vector<int>{0x90, c.zNote, 127}));
        m_window.reset();
    }
}
