// Once a question is over (answered right, the retries run out, or the answer played back),
// the window shows the learner's answer beside the question: marks on the piano read back from
// its pixels and by a screen reader, the answer region in both namings, and Compare sounding
// the answer and then the question on the MIDI output. Before that nothing reveals the question.
#include "WindowFixture.h"

#include "app/AnswerComparison.h"
#include "app/AnswerText.h"
#include "app/KeyboardCommands.h"
#include "app/LinkLabel.h"
#include "music/NoteNames.h"
#include "piano/KeyMark.h"
#include "piano/QtColor.h"
#include "tests/quiz/SessionProbe.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>

#include <map>
#include <string>

namespace {

using piano::KeyMark;

enum class Ending { Right, RunOut, AnswerPlayed };

struct SEndingCase {
    const char* name;
    Ending ending;
    std::vector<std::uint8_t> played; // the latest answer
    QuestionEnd end;
    std::map<std::uint8_t, KeyMark> marks;
    const char* western;
    const char* carnatic;
};

void PrintTo(const SEndingCase& c, std::ostream* os) {
    *os << c.name;
}

// The question is F[3] G[3] (65 67) in every case.
const SEndingCase kEndings[] = {
    {"right", Ending::Right, {65, 67}, QuestionEnd::Right,
     {{65, KeyMark::Right}, {66, KeyMark::None}, {67, KeyMark::Right}},
     "You played F[3] G[3]; the question was F[3] G[3]",
     "You played M1[3] P[3]; the question was M1[3] P[3]"},
    {"run out", Ending::RunOut, {66, 67}, QuestionEnd::RanOut,
     {{65, KeyMark::Missing}, {66, KeyMark::Wrong}, {67, KeyMark::Right}},
     "You played F#[3] G[3]; the question was F[3] G[3]",
     "You played M2[3] P[3]; the question was M1[3] P[3]"},
    {"answer played", Ending::AnswerPlayed, {66, 67}, QuestionEnd::AnswerPlayed,
     {{65, KeyMark::Missing}, {66, KeyMark::Wrong}, {67, KeyMark::Right}},
     "You played F#[3] G[3]; the question was F[3] G[3]",
     "You played M2[3] P[3]; the question was M1[3] P[3]"},
};

class ComparisonInWindowTest : public WindowFixture {
protected:
    // A two-note question, F[3] G[3], in hand and awaiting its answer.
    void AskFG() {
        Put("QALevel", 2);
        Put("Mode", 1);
        Open();
        ASSERT_TRUE(AskFirstQuestion());
        CSessionProbe(Session()).ReplaceCurrentQuestion({65, 67});
    }
    CLinkLabel& Link(const char* name) { return *Find<CLinkLabel>(name); }
    QString AnswerShown() { return Find<QLabel>("answerText")->text(); }
    CAnswerComparison& Comparison() { return *Window().findChild<CAnswerComparison*>(); }
    void Play(const std::vector<std::uint8_t>& notes) {
        for (std::uint8_t note : notes)
            ClickKey(note);
        Piano().FinishPendingReleases();
    }
    // What a screen reader reads as the key's description.
    QString Role(std::uint8_t note) {
        QAccessibleInterface* piano = QAccessible::queryAccessibleInterface(&Piano());
        return piano->child(note - Piano().GetLowNote())->text(QAccessible::Description);
    }
    std::map<std::uint8_t, KeyMark> Marks(const std::vector<std::uint8_t>& notes) {
        std::map<std::uint8_t, KeyMark> marks;
        for (std::uint8_t note : notes)
            marks[note] = Piano().KeyMarkOf(note);
        return marks;
    }
    // The learner ends the question in hand as the case says, from AwaitingAnswer.
    void End(const SEndingCase& c) {
        switch (c.ending) {
        case Ending::Right:
            Play(c.played);
            Link("submitLink").Activate();
            ASSERT_TRUE(TickUntil(SessionState::RightAnswer));
            break;
        case Ending::RunOut:
            // Nine wrong answers were retried already; this tenth one runs out.
            CSessionProbe(Session()).SetRetries(9);
            Play(c.played);
            Link("submitLink").Activate();
            ASSERT_TRUE(TickUntil(SessionState::WrongAnswer));
            EXPECT_FALSE(Session().IsQuestionOver()) << "a wrong answer is not the end";
            PressEnter();
            ASSERT_TRUE(TickUntil(SessionState::RightAnswer));
            EXPECT_EQ(Session().GetStatus(), "Run out of Retries");
            break;
        case Ending::AnswerPlayed:
            Play(c.played);
            EXPECT_FALSE(Session().IsQuestionOver()) << "an answer pending is not the end";
            Link("playAnswerLink").Activate();
            ASSERT_TRUE(QTest::qWaitFor([this] { return Session().IsQuestionOver(); }, 10000));
            break;
        }
        Window().Tick();
    }
    // Counts the pixels of each colour in the face of a key.
    std::map<QRgb, int> Colours(const QImage& image, std::uint8_t note) {
        const piano::SRect face = Piano().Layout().Key(note - Piano().GetLowNote()).Face();
        std::map<QRgb, int> counts;
        for (int y = face.top; y < face.bottom; ++y)
            for (int x = face.left; x < face.right; ++x)
                ++counts[image.pixel(x, y) | 0xFF000000u];
        return counts;
    }
    // Whether the middle of the ring drawn in colour on the key is of that colour too.
    bool RingCentreInked(const QImage& image, std::uint8_t note, QRgb colour) {
        const piano::SRect face = Piano().Layout().Key(note - Piano().GetLowNote()).Face();
        QRect ring;
        for (int y = face.top; y < face.bottom; ++y)
            for (int x = face.left; x < face.right; ++x)
                if ((image.pixel(x, y) | 0xFF000000u) == colour)
                    ring |= QRect(x, y, 1, 1);
        return !ring.isEmpty() && (image.pixel(ring.center()) | 0xFF000000u) == colour;
    }
    static QRgb Rgb(std::uint32_t color) { return piano::ToQColor(color).rgb(); }
};

class EachEnding : public ComparisonInWindowTest,
                   public ::testing::WithParamInterface<SEndingCase> {};

} // namespace

TEST_P(EachEnding, ShowsTheAnswerBesideTheQuestionUntilTheNextQuestion) {
    const SEndingCase& c = GetParam();
    AskFG();
    // A wrong answer with retries left reveals nothing.
    Play({60, 62});
    EXPECT_EQ(AnswerShown(), "C[3] D[3] ");
    Link("submitLink").Activate();
    ASSERT_TRUE(TickUntil(SessionState::WrongAnswer));
    EXPECT_EQ(Marks({60, 62, 65, 67}),
              (std::map<std::uint8_t, KeyMark>{{60, KeyMark::None},
                                               {62, KeyMark::None},
                                               {65, KeyMark::None},
                                               {67, KeyMark::None}}));
    EXPECT_EQ(Role(65), "");
    EXPECT_EQ(Link("compareLink").LinkText(), " ");
    PressEnter();
    ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AnswerPending));

    // Retried: the latest notes played are the answer.
    End(c);
    EXPECT_EQ(Session().End(), c.end);
    std::vector<std::uint8_t> notes;
    for (const auto& [note, mark] : c.marks)
        notes.push_back(note);
    EXPECT_EQ(Marks(notes), c.marks);
    EXPECT_EQ(AnswerShown(), c.western);
    EXPECT_EQ(Role(67), "asked, you played");
    if (c.marks.at(66) == KeyMark::Wrong) {
        EXPECT_EQ(Role(66), "you played, not asked");
        EXPECT_EQ(Role(65), "asked, you did not play");
    }
    EXPECT_EQ(Link("compareLink").LinkText(), "<a>Compare</a>");

    // The other naming, at once.
    Window().Choices().SetNaming(music::Naming::Carnatic);
    EXPECT_EQ(AnswerShown(), c.carnatic);

    // A key clicked now sounds, and the answer stays as it was compared.
    m_loopback->ClearSent();
    ClickKey(65);
    Piano().FinishPendingReleases();
    QTest::qWait(CPianoCtrl::kClickHold.count() + 50);
    EXPECT_EQ(Sent(), (std::vector<std::vector<int>>{{0x90, 65, 127}, {0x80, 65, 0}}));
    EXPECT_EQ(Session().Answer(), c.played);
    EXPECT_EQ(AnswerShown(), c.carnatic);

    // The next question clears it all.
    Link("nextQuestionLink").Activate();
    ASSERT_TRUE(TickUntil(SessionState::Playing));
    Window().Tick();
    EXPECT_FALSE(Session().IsQuestionOver());
    EXPECT_EQ(Marks(notes), (std::map<std::uint8_t, KeyMark>{
                                {65, KeyMark::None}, {66, KeyMark::None}, {67, KeyMark::None}}));
    EXPECT_EQ(Role(67), "");
    EXPECT_EQ(AnswerShown(), "-");
    EXPECT_EQ(Link("compareLink").LinkText(), " ");
    EXPECT_EQ(Find<QLabel>("answerText")->geometry(), QRect(231, 132, 130, 22));
}

INSTANTIATE_TEST_SUITE_P(Ways, EachEnding, ::testing::ValuesIn(kEndings));

TEST_F(ComparisonInWindowTest, MarksReadFromThePixelsOnWhiteAndBlackKeys) {
    // Asked: F[3] (white) and G#[3] (black); played: F#[3] (black) and G#[3].
    Put("QALevel", 2);
    Put("Mode", 1);
    Open();
    ASSERT_TRUE(AskFirstQuestion());
    CSessionProbe(Session()).ReplaceCurrentQuestion({65, 68});
    const QImage before = Piano().grab().toImage();
    Play({66, 68});
    Link("playAnswerLink").Activate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Session().IsQuestionOver(); }, 10000));
    Window().Tick();
    const QImage image = Piano().grab().toImage();

    const QRgb askedWhite = Rgb(piano::kAskedOnWhite), askedBlack = Rgb(piano::kAskedOnBlack);
    const QRgb right = Rgb(piano::kRightColor), wrong = Rgb(piano::kWrongColor);
    struct SExpect {
        std::uint8_t note;
        QRgb asked; // the ring's colour on this key
        bool ring, green, red;
    };
    const SExpect expected[] = {
        {65, askedWhite, true, false, false}, // missing: a hollow ring alone
        {66, askedBlack, false, false, true}, // wrong: a red bar and a cross
        {68, askedBlack, true, true, false},  // right: a filled ring and a green bar
        {64, askedWhite, false, false, false}, {67, askedWhite, false, false, false},
    };
    for (const SExpect& e : expected) {
        std::map<QRgb, int> colours = Colours(image, e.note);
        SCOPED_TRACE(std::to_string(e.note));
        EXPECT_EQ(colours[e.asked] > 6, e.ring);
        EXPECT_EQ(colours[right] > 6, e.green);
        EXPECT_EQ(colours[wrong] > 6, e.red);
        EXPECT_EQ(Colours(before, e.note)[right] + Colours(before, e.note)[wrong], 0);
    }
    // Without colour: the ring of a note played is filled, that of a note missed hollow, and
    // the wrong key's cross reaches above its bar.
    EXPECT_TRUE(RingCentreInked(image, 68, askedBlack));
    EXPECT_FALSE(RingCentreInked(image, 65, askedWhite));
    const piano::SRect face66 = Piano().Layout().Key(66 - Piano().GetLowNote()).Face();
    int redTop = face66.bottom;
    for (int y = face66.top; y < face66.bottom; ++y)
        for (int x = face66.left; x < face66.right; ++x)
            if ((image.pixel(x, y) | 0xFF000000u) == wrong)
                redTop = std::min(redTop, y);
    EXPECT_LT(redTop, face66.bottom - 12);

    // Another note colour (the learner's scheme) changes no mark.
    Window().Choices().SetNoteColor(piano::Rgb(0, 160, 0));
    Piano().update();
    EXPECT_EQ(Piano().grab().toImage(), image);
}

TEST_F(ComparisonInWindowTest, CompareSoundsTheAnswerThenTheQuestionLightingEachKey) {
    AskFG();
    Play({66, 67});
    Link("playAnswerLink").Activate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Session().IsQuestionOver(); }, 10000));
    Window().Tick();
    const std::uint32_t replays = Session().Replays();
    m_loopback->ClearSent();
    // The Compare key, on the window shown and active as its keys need.
    Window().show();
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QTest::keyClick(QApplication::focusWidget(), CKeyboardCommands::kCompare[0].key());
    // The first note sounds at once, its key lit.
    EXPECT_TRUE(Piano().Layout().Key(66 - Piano().GetLowNote()).IsOn());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Comparison().IsComparing(); }, 10000));
    EXPECT_EQ(Sent(), (std::vector<std::vector<int>>{{0x90, 66, 127},
                                                     {0x80, 66, 0},
                                                     {0x90, 67, 127},
                                                     {0x80, 67, 0},
                                                     {0x90, 65, 127},
                                                     {0x80, 65, 0},
                                                     {0x90, 67, 127},
                                                     {0x80, 67, 0}}));
    // Each note is held, and a pause parts the answer from the question: at least the period
    // the window gives its short lists (20 ms here), less a coarse timer's early margin. A
    // loaded machine only makes these longer.
    const auto sent = m_loopback->Sent();
    ASSERT_EQ(sent.size(), 8u);
    const auto gap = [&](std::size_t from) {
        return std::chrono::duration_cast<std::chrono::microseconds>(sent[from + 1].time -
                                                                     sent[from].time);
    };
    const std::chrono::microseconds atLeast(15000);
    for (std::size_t on : {0u, 2u, 4u, 6u})
        EXPECT_GE(gap(on), atLeast) << "note " << on / 2 << " held";
    EXPECT_GE(gap(3), atLeast) << "a pause between the answer and the question";
    EXPECT_FALSE(Piano().Layout().Key(65 - Piano().GetLowNote()).IsOn());
    EXPECT_EQ(Session().Replays(), replays) << "after the end a comparison is free";
    EXPECT_EQ(Session().Answer(), (quiz::Question{66, 67})) << "its notes answer nothing";
}

TEST_F(ComparisonInWindowTest, BeforeTheEndCompareCountsAsAReplayAndLightsOnlyTheAnswer) {
    AskFG();
    Play({66, 67});
    Window().Tick();
    ASSERT_EQ(Link("compareLink").LinkText(), "<a>Compare</a>");
    m_loopback->ClearSent();
    Link("compareLink").Activate();
    EXPECT_EQ(Session().Replays(), 1u);
    EXPECT_EQ(Session().Efficiency(), Session().EfficiencyEntries().back());
    EXPECT_LT(Session().EfficiencyEntries().back(), 1.0);
    bool questionLit = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            questionLit = questionLit || Piano().Layout().Key(65 - Piano().GetLowNote()).IsOn();
            return !Comparison().IsComparing();
        },
        10000));
    EXPECT_FALSE(questionLit) << "the question's keys would give it away";
    EXPECT_EQ(Sent().size(), 8u);
    EXPECT_FALSE(Session().IsQuestionOver());
    EXPECT_EQ(Marks({65, 66, 67}), (std::map<std::uint8_t, KeyMark>{
                                       {65, KeyMark::None}, {66, KeyMark::None}, {67, KeyMark::None}}));
}

TEST_F(ComparisonInWindowTest, AfterARightAnswerCompareSoundsTheQuestion) {
    AskFG();
    Play({65, 67});
    Link("submitLink").Activate();
    ASSERT_TRUE(TickUntil(SessionState::RightAnswer));
    Window().Tick();
    m_loopback->ClearSent();
    Link("compareLink").Activate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Comparison().IsComparing(); }, 10000));
    EXPECT_EQ(Sent(), (std::vector<std::vector<int>>{
                          {0x90, 65, 127}, {0x80, 65, 0}, {0x90, 67, 127}, {0x80, 67, 0}}));
    EXPECT_EQ(Session().Replays(), 0u);
}

TEST_F(ComparisonInWindowTest, TheLongestComparisonReadsInFull) {
    Put("QALevel", 3);
    Open();
    ASSERT_TRUE(AskFirstQuestion());
    // The widest five notes in both places, in every naming, the box as a comparison has it.
    const std::vector<std::uint8_t> five = {61, 63, 66, 68, 70};
    CSessionProbe(Session()).ReplaceCurrentQuestion(five);
    Play({37, 49, 66, 80, 94});
    Link("playAnswerLink").Activate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Session().IsQuestionOver(); }, 10000));
    Window().Tick();
    CAnswerText& label = *Find<CAnswerText>("answerText");
    const QRect box = label.contentsRect();
    for (int sa = -1; sa < 12; ++sa) {
        if (sa < 0) {
            Window().Choices().SetNaming(music::Naming::Western);
        } else {
            Window().Choices().SetNaming(music::Naming::Carnatic);
            Window().Choices().SetSa(sa);
        }
        const QString text = label.text();
        ASSERT_TRUE(text.startsWith("You played ")) << text.toStdString();
        const CAnswerText::SFit fit = label.FitFor(text);
        const QRect needed = QFontMetrics(fit.font).boundingRect(fit.area, fit.flags, text);
        EXPECT_TRUE(box.contains(needed)) << text.toStdString();
        EXPECT_GE(fit.font.pointSizeF(), 7.0) << text.toStdString();
    }
    // Clear of the links around it.
    for (const char* other : {"submitLink", "playAnswerLink", "compareLink", "replayQuestionLink",
                              "statusLine"})
        EXPECT_FALSE(label.geometry().intersects(Find<QWidget>(other)->geometry())) << other;
}

// The manual's picture of a comparison is the window as it is: set HARMOVO_MANUAL_SHOT to the
// manual's folder to take it again.
TEST_F(ComparisonInWindowTest, TheManualShowsTheComparison) {
    AskFG();
    Play({66, 67});
    Link("playAnswerLink").Activate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Session().IsQuestionOver(); }, 10000));
    Window().Tick();
    const QImage shot = Window().grab().toImage();
    ASSERT_FALSE(shot.isNull());
    if (const QString folder = qEnvironmentVariable("HARMOVO_MANUAL_SHOT"); !folder.isEmpty()) {
        ASSERT_TRUE(shot.save(folder + "/screenshots/comparison.png"));
    }
    QFile manual(HARMOVO_MANUAL_FOLDER "/UserManual.html");
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(manual.readAll()).contains("src=\"screenshots/comparison.png\""));
    const QImage shipped(HARMOVO_MANUAL_FOLDER "/screenshots/comparison.png");
    EXPECT_EQ(shipped.size(), shot.size()) << "the manual's picture is of this window";
}
