// The answer text in the window's fixed layout: every answer a level allows reads in full, in
// Western and in Carnatic names from every Sa, measured with the window's own fonts, and a long
// answer played on the piano is painted whole, also after Submit.
#include "WindowFixture.h"

#include "app/AnswerText.h"
#include "app/LinkLabel.h"
#include "music/NoteNames.h"
#include "quiz/QuestionGenerator.h"
#include "tests/quiz/SessionProbe.h"

#include <QAction>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

using SNaming = music::Spelling;

std::vector<SNaming> Namings() {
    std::vector<SNaming> namings = {{music::Naming::Western, 0}};
    for (int sa = 0; sa < 12; ++sa)
        namings.push_back({music::Naming::Carnatic, sa});
    return namings;
}

QString Answer(const SNaming& naming, const std::vector<std::uint8_t>& notes) {
    return QString::fromStdString(music::AnswerText(naming, notes));
}

// The rectangle of the pixels that differ from the label's background.
QRect Ink(const QImage& image) {
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The foot of the first capital's left side (A, D, R ...: its baseline), in the image's
// rows; neighbouring glyphs may touch it, so only its two first columns count.
int FirstGlyphBaseline(const QImage& image) {
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    const auto inked = [&](int x, int y) { return image.pixel(x, y) != background; };
    for (int x = 0; x + 1 < image.width(); ++x) {
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            if (inked(x, y) || inked(x + 1, y))
                bottom = y;
        if (bottom >= 0)
            return bottom;
    }
    return -1;
}

class AnswerTextInWindowTest : public WindowFixture {
protected:
    // Where the first capital of a label stands on the window, and where "Answer:" stands.
    int Baseline(QLabel& label) { return label.y() + FirstGlyphBaseline(label.grab().toImage()); }
    int AnswerWordBaseline() { return Baseline(*Find<QLabel>("answerLabel")); }

    CAnswerText& Label() { return *Find<CAnswerText>("answerText"); }

    // Every answer of the level's largest size made of one note repeated (the learner may
    // press a key again and again), and the widest notes side by side in both orders.
    std::vector<std::vector<std::uint8_t>> LongestAnswers(int level, const SNaming& naming) {
        const std::size_t size = CQuestionGenerator::MostNotes(level);
        std::vector<std::pair<int, std::uint8_t>> widths;
        const QFontMetrics metrics(Label().font());
        std::vector<std::vector<std::uint8_t>> answers;
        for (int note = CPianoCtrl::kLowNote; note <= CPianoCtrl::kHighNote; ++note) {
            const auto n = static_cast<std::uint8_t>(note);
            answers.push_back(std::vector<std::uint8_t>(size, n));
            widths.emplace_back(metrics.horizontalAdvance(Answer(naming, {n})), n);
        }
        std::sort(widths.rbegin(), widths.rend());
        std::vector<std::uint8_t> widest;
        for (std::size_t i = 0; i < size; ++i)
            widest.push_back(widths[i].second);
        answers.push_back(widest);
        std::reverse(widest.begin(), widest.end());
        answers.push_back(widest);
        return answers;
    }
};

} // namespace

TEST_F(AnswerTextInWindowTest, TheLongestAnswerOfEveryLevelFitsInEitherNaming) {
    Open();
    CAnswerText& label = Label();
    // Its place in the fixed layout: where it always was, as high as the raga list that takes
    // the same place at the Scale / Raga level, and clear of every control around it.
    EXPECT_EQ(label.geometry(), QRect(231, 132, 130, 22));
    for (const char* other : {"answerLabel", "submitLink", "playAnswerLink", "statusLine",
                              "replayQuestionLink", "nextQuestionLink", "levelGroup"}) {
        ASSERT_NE(Find<QWidget>(other), nullptr) << other;
        EXPECT_FALSE(label.geometry().intersects(Find<QWidget>(other)->geometry())) << other;
    }
    // Two lines of the window's 8 pt face would not fit this box: a smaller face is needed,
    // and 7 pt is the least that still reads well.
    const QRect box = label.contentsRect();
    for (int level = 0; level <= 3; ++level) {
        ASSERT_GT(CQuestionGenerator::MostNotes(level), 0u);
        for (const SNaming& naming : Namings()) {
            for (const auto& notes : LongestAnswers(level, naming)) {
                const QString text = Answer(naming, notes);
                const CAnswerText::SFit fit = label.FitFor(text);
                const QRect needed = QFontMetrics(fit.font).boundingRect(fit.area, fit.flags, text);
                ASSERT_TRUE(box.contains(needed))
                    << text.toStdString() << " level " << level << " needs " << needed.width()
                    << "x" << needed.height() << " in " << box.width() << "x" << box.height();
                ASSERT_GE(fit.font.pointSizeF(), 7.0) << text.toStdString();
                // A single note, and so the whole of levels 0 and 1, keeps the window's face.
                if (notes.size() == 1) {
                    ASSERT_EQ(fit.font, label.font()) << text.toStdString();
                }
            }
        }
    }
}

TEST_F(AnswerTextInWindowTest, FiveNotesPlayedOnThePianoArePaintedWholeAlsoAfterSubmit) {
    Put("QALevel", 3);
    Put("WaitBeforeRetry", 1);
    Open();
    ASSERT_TRUE(AskFirstQuestion());
    // The question in hand becomes one of five notes, the largest of the level.
    const std::vector<std::uint8_t> five = {61, 63, 66, 68, 70};
    CSessionProbe(Session()).ReplaceCurrentQuestion(five);
    for (std::uint8_t note : {37, 49, 66, 80, 94})
        ClickKey(note);
    ASSERT_EQ(Session().Answer().size(), 5u);

    CAnswerText& label = Label();
    const auto expectWhole = [&](const char* when) {
        SCOPED_TRACE(when);
        const QString text = label.text();
        EXPECT_EQ(text.count('['), 5) << text.toStdString();
        const QImage image = label.grab().toImage();
        const QRect ink = Ink(image);
        ASSERT_FALSE(ink.isEmpty());
        // Nothing runs into the box's right edge or below it: nothing is cut off.
        EXPECT_LT(ink.right(), image.width() - 1) << text.toStdString();
        EXPECT_LT(ink.bottom(), image.height() - 1) << text.toStdString();
        // The fifth note is there: the four before it alone paint less.
        const QString four = text.left(text.lastIndexOf(' ', -2) + 1);
        label.setText(four);
        EXPECT_NE(label.grab().toImage(), image) << four.toStdString();
        label.setText(text);
    };
    expectWhole("Western");
    EXPECT_EQ(label.text(), "C#[1] C#[2] F#[3] G#[4] A#[5] ");

    Find<QAction>("actionCarnaticMode")->trigger();
    EXPECT_EQ(label.text(), "R1[1] R1[2] M2[3] D1[4] N2[5] ");
    expectWhole("Carnatic");
    // In a smaller face on one line, standing on the same line as "Answer:".
    EXPECT_NEAR(Baseline(label), AnswerWordBaseline(), 1);

    Find<CLinkLabel>("submitLink")->Activate();
    Window().Tick();
    Window().Tick();
    ASSERT_TRUE(InState(SessionState::WrongAnswer) || InState(SessionState::RetryCheck))
        << ToInt(Session().State());
    expectWhole("after Submit");
}

TEST_F(AnswerTextInWindowTest, ASingleNoteReadsOnTheFirstLineInTheWindowsFace) {
    Open();
    CAnswerText& label = Label();
    label.setText("D[3] "); // a capital as flat at its foot as the A of "Answer:"
    const QRect ink = Ink(label.grab().toImage());
    ASSERT_FALSE(ink.isEmpty());
    // On one line, standing on the same line as "Answer:" and as tall.
    EXPECT_LT(ink.bottom(), 13);
    EXPECT_NEAR(Baseline(label), AnswerWordBaseline(), 1);
    const QRect answerWord = Ink(Find<QLabel>("answerLabel")->grab().toImage());
    EXPECT_NEAR(label.y() + ink.top(), Find<QLabel>("answerLabel")->y() + answerWord.top(), 1);
}
