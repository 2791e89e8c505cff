// The pitch line, offscreen: where the sung pitch is drawn is read back from grab()'s pixels
// against the note lines drawn beside it, so the height of a known frequency, the breaks where
// no voice is heard, the question's lines and the grid's names are checked as the learner sees
// them.
#include "piano/PitchLine.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int kWidth = 579;
constexpr int kHeight = 144;    // twelve rows of 12 px
constexpr double kRate = 100.0; // frames a second

using Frames = std::vector<voice::SPitchFrame>;

// Frames from one time to another, at the tracker's rate, with a pitch given by the time.
Frames Sung(double from, double to, const std::function<double(double)>& hz) {
    Frames frames;
    for (int i = 0; from + i / kRate < to - 1e-9; ++i) {
        const double t = from + (i + 1) / kRate;
        frames.push_back({t, hz(t), 0.9, -20.0});
    }
    return frames;
}
Frames Steady(double from, double to, double hz) {
    return Sung(from, to, [hz](double) { return hz; });
}
Frames operator+(Frames a, const Frames& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
double Cents(double hz, double cents) {
    return hz * std::pow(2.0, cents / 1200.0);
}

// The trace's ink in one pixel: how much bluer than red it is (the grid is grey, the
// background neutral, the question's lines orange).
int Ink(QRgb pixel) {
    return std::max(0, qBlue(pixel) - qRed(pixel) - 8);
}

// The middle of the trace's ink in a column, in pixel coordinates; nothing without ink.
std::optional<double> TraceY(const QImage& image, int x) {
    double sum = 0, weighted = 0;
    for (int y = 0; y < image.height(); ++y) {
        const int ink = Ink(image.pixel(x, y));
        sum += ink;
        weighted += ink * (y + 0.5);
    }
    if (sum < 100)
        return std::nullopt;
    return weighted / sum;
}

// The middles of the rows drawn in a colour across a column.
std::vector<double> RowsOf(const QImage& image, int x, QRgb colour) {
    std::vector<double> rows;
    for (int y = 0; y < image.height(); ++y)
        if ((image.pixel(x, y) | 0xFF000000u) == (colour | 0xFF000000u))
            rows.push_back(y + 0.5);
    return rows;
}

// The column at which a time is drawn, with the latest frame at the right edge.
int ColumnAt(double time, double now, double seconds = 4.0) {
    const double plot = kWidth - CPitchLine::kLabelWidth;
    return int(kWidth - (now - time) / seconds * plot);
}

class PitchLineTest : public ::testing::Test {
protected:
    PitchLineTest() { m_line.resize(kWidth, kHeight); }
    void Add(const Frames& frames) { m_line.AddFrames(frames); }
    QImage Grab() { return m_line.grab().toImage(); }
    // The tonic's line (C, or Sa), in a column left of the singing.
    double TonicRow(const QImage& image) {
        const std::vector<double> rows =
            RowsOf(image, CPitchLine::kLabelWidth + 4, CPitchLine::kTonicColor);
        EXPECT_EQ(rows.size(), 1u) << "one tonic line in twelve semitones";
        return rows.empty() ? -1000 : rows.front();
    }
    CPitchLine m_line;
};

} // namespace

TEST_F(PitchLineTest, AKnownFrequencyIsDrawnAtItsNotesHeight) {
    struct SCase {
        const char* name;
        double hz;
        double note; // its fractional note number
        int sa;      // Carnatic from this Sa, or Western when -1
        const char* readout;
    };
    const SCase cases[] = {
        {"A 440", 440.0, 69.0, -1, "A[3] +0"},
        {"a semitone up", Cents(440.0, 100), 70.0, -1, "A#[3] +0"},
        {"40 cents sharp of A", Cents(440.0, 40), 69.4, -1, "A[3] +40"},
        {"12 cents sharp of G", Cents(392.0, 12), 67.12, -1, "G[3] +12"},
        {"30 cents flat of the C above", Cents(523.2511, -30), 71.7, -1, "C[4] -30"},
        {"a low voice, D below middle C", 146.8324, 50.0, -1, "D[2] +0"},
        {"Pa above Sa D", 440.0, 69.0, 2, "P[3] +0"},
        {"Sa D itself", 293.6648, 62.0, 2, "S[3] +0"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPitchLine line;
        line.resize(kWidth, kHeight);
        if (c.sa >= 0)
            line.SetSpelling({music::Naming::Carnatic, c.sa});
        // Two seconds of silence, then two of the note: the left half shows the grid alone.
        line.AddFrames(Steady(0, 2, 0.0) + Steady(2, 4, c.hz));
        const QImage image = line.grab().toImage();
        const std::vector<double> tonic =
            RowsOf(image, CPitchLine::kLabelWidth + 4, CPitchLine::kTonicColor);
        ASSERT_EQ(tonic.size(), 1u);
        const double row = double(kHeight) / 12;
        const int tonicClass = c.sa >= 0 ? c.sa : 0;
        for (double t : {2.5, 3.0, 3.5}) {
            const std::optional<double> y = TraceY(image, ColumnAt(t, 4.0));
            ASSERT_TRUE(y) << "at " << t << " s";
            // Semitones above the tonic's line, read from the pixels: the note's own distance
            // above a tonic, within a pixel.
            const double above = (tonic.front() - *y) / row;
            const double expected = std::fmod(c.note - tonicClass + 120.0, 12.0);
            const double difference = std::remainder(above - expected, 12.0);
            EXPECT_NEAR(difference, 0.0, 1.0 / row) << "at " << t << " s, y " << *y;
        }
        EXPECT_EQ(line.Readout(), c.readout);
        // The readout is drawn: the top right corner has ink of text in it.
        int dark = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = kWidth - 70; x < kWidth; ++x)
                dark += qGray(image.pixel(x, y)) < 80;
        EXPECT_GT(dark, 20);
    }
}

TEST_F(PitchLineTest, TheLineBreaksWhereNoVoiceIsHeard) {
    struct SCase {
        const char* name;
        Frames frames;
    };
    // In every case the voice is heard before 1.5 s and after 2.5 s, and not in between.
    const SCase cases[] = {
        {"unvoiced frames", Steady(0, 1.5, 440) + Steady(1.5, 2.5, 0) + Steady(2.5, 4, 440)},
        {"frames lost", Steady(0, 1.5, 440) + Steady(2.5, 4, 440)},
        {"a pitch no voice has", Steady(0, 1.5, 440) + Steady(1.5, 1.8, std::nan("")) +
                                     Steady(1.8, 2.0, -440) + Steady(2.0, 2.2, 1e9) +
                                     Steady(2.2, 2.5, HUGE_VAL) + Steady(2.5, 4, 440)},
        {"a pitch no voice has, after a glide",
         Sung(0, 1.5, [](double t) { return 330 + 70 * t; }) + Steady(1.5, 2.5, 3.0) +
             Steady(2.5, 4, 440)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPitchLine line;
        line.resize(kWidth, kHeight);
        line.AddFrames(c.frames);
        const QImage image = line.grab().toImage();
        for (double t = 0.2; t < 4.0; t += 0.1) {
            const bool heard = t < 1.45 || t > 2.55;
            const bool silent = t > 1.55 && t < 2.45;
            if (heard || silent) {
                EXPECT_EQ(TraceY(image, ColumnAt(t, 4.0)).has_value(), heard) << "at " << t;
            }
        }
        EXPECT_EQ(line.Readout(), "A[3] +0");
    }
}

TEST_F(PitchLineTest, TheQuestionsLinesShowOnlyOnceAsked) {
    Add(Steady(0, 2, 0.0) + Steady(2, 4, 440));
    const int x = CPitchLine::kLabelWidth + 20; // left of the singing
    const QImage before = Grab();
    EXPECT_TRUE(RowsOf(before, x, CPitchLine::kQuestionColor).empty());
    const double c = TonicRow(before);

    // A[3] and E[3]: 3 and 8 rows below the C line in view (C[4], the voice being at A[3]).
    const std::uint8_t question[] = {69, 64};
    m_line.ShowQuestion(question);
    const QImage shown = Grab();
    const std::vector<double> rows = RowsOf(shown, x, CPitchLine::kQuestionColor);
    ASSERT_FALSE(rows.empty());
    for (double below : {3.0, 8.0}) {
        const double expected = c + below * 12;
        const bool found =
            std::ranges::any_of(rows, [&](double y) { return std::abs(y - expected) <= 1.5; });
        EXPECT_TRUE(found) << below << " rows below C";
    }
    for (double y : rows) {
        const double fromC = (y - c) / 12;
        EXPECT_TRUE(std::abs(fromC - 3) <= 0.15 || std::abs(fromC - 8) <= 0.15) << y;
    }
    // The voice is drawn over them: the learner sees how near it came.
    EXPECT_TRUE(TraceY(shown, ColumnAt(3.0, 4.0)));

    m_line.HideQuestion();
    EXPECT_EQ(Grab(), before);
}

TEST_F(PitchLineTest, TheGridIsNamedAsTheLearnerNamesNotes) {
    struct SCase {
        music::Spelling spelling;
        std::vector<std::pair<int, QString>> lines;
        int tonic; // the note of the emphasised line
    };
    // No voice yet: the twelve lines from F#[2] to F[3], around middle C.
    const SCase cases[] = {
        {{music::Naming::Western, 0},
         {{54, "F#"},
          {55, "G"},
          {56, "G#"},
          {57, "A"},
          {58, "A#"},
          {59, "B"},
          {60, "C[3]"},
          {61, "C#"},
          {62, "D"},
          {63, "D#"},
          {64, "E"},
          {65, "F"}},
         60},
        {{music::Naming::Carnatic, 0},
         {{54, "M2"},
          {55, "P"},
          {56, "D1"},
          {57, "D2"},
          {58, "N2"},
          {59, "N3"},
          {60, "S[3]"},
          {61, "R1"},
          {62, "R2"},
          {63, "G2"},
          {64, "G3"},
          {65, "M1"}},
         60},
        {{music::Naming::Carnatic, 2},
         {{54, "G3"},
          {55, "M1"},
          {56, "M2"},
          {57, "P"},
          {58, "D1"},
          {59, "D2"},
          {60, "N2"},
          {61, "N3"},
          {62, "S[3]"},
          {63, "R1"},
          {64, "R2"},
          {65, "G2"}},
         62},
    };
    std::vector<QImage> labels;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.tonic + 100 * int(c.spelling.naming) + 1000 * c.spelling.sa);
        m_line.SetSpelling(c.spelling);
        EXPECT_EQ(m_line.GridLines(), c.lines);
        const QImage image = Grab();
        // The emphasised line is the tonic's: C[3] or Sa, (tonic - 54) rows up from the bottom.
        EXPECT_NEAR(TonicRow(image), kHeight - (c.tonic - 54 + 0.5) * 12, 1.0);
        EXPECT_EQ(RowsOf(image, kWidth - 100, CPitchLine::kGridColor).size(), 11u);
        labels.push_back(image.copy(0, 0, CPitchLine::kLabelWidth, kHeight));
    }
    // The names are drawn: each naming's labels differ from the others'.
    EXPECT_NE(labels[0], labels[1]);
    EXPECT_NE(labels[1], labels[2]);
    for (const QImage& image : labels) {
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) < 160;
        EXPECT_GT(ink, 12 * 8) << "a name on each line";
    }
}

TEST_F(PitchLineTest, TheViewFollowsTheVoiceButHoldsStillThroughVibrato) {
    // Vibrato of 60 cents either way at 5.5 Hz around A[3], in chunks as capture hands them
    // over: the grid does not move, and the line stays inside.
    Add(Steady(0, 0.5, 440));
    const double tonic = TonicRow(Grab());
    for (int chunk = 0; chunk < 40; ++chunk) {
        const double from = 0.5 + chunk * 0.1;
        Add(Sung(from, from + 0.1,
                 [](double t) { return Cents(440.0, 60 * std::sin(2 * M_PI * 5.5 * t)); }));
        const QImage image = Grab();
        ASSERT_EQ(TonicRow(image), tonic) << "chunk " << chunk;
    }
    // Two octaves down: the view comes after the voice at once.
    Add(Steady(4.5, 5.0, 110));
    const QImage low = Grab();
    const std::optional<double> y = TraceY(low, ColumnAt(4.9, 5.0));
    ASSERT_TRUE(y);
    EXPECT_GT(*y, 12);
    EXPECT_LT(*y, kHeight - 12);
    EXPECT_EQ(m_line.Readout(), "A[1] +0");
    // What was sung before the jump is now above the view.
    EXPECT_FALSE(TraceY(low, ColumnAt(4.0, 5.0)));
}

TEST_F(PitchLineTest, ANewCaptureStartsAFreshLine) {
    Add(Steady(0, 4, 440));
    EXPECT_TRUE(TraceY(Grab(), ColumnAt(1.0, 4.0)));
    // Capture began again: its clock starts at zero. A semitone lower, in the same view.
    Add(Steady(0, 0.5, Cents(440, -100)));
    const QImage image = Grab();
    const int x = ColumnAt(0.3, 0.5);
    ASSERT_TRUE(TraceY(image, x));
    int top = kHeight, bottom = -1;
    for (int y = 0; y < kHeight; ++y)
        if (Ink(image.pixel(x, y)) > 20) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    EXPECT_LE(bottom - top, 4) << "one line, the old singing gone";
    EXPECT_EQ(m_line.Readout(), "G#[3] +0");
    // Frames without a usable time are dropped, and the rest still drawn.
    Add({{std::nan(""), 440, 1, -20}, {0.51, 220, 1, -20}});
    EXPECT_EQ(m_line.Trace().Now(), 0.51);
    m_line.Clear();
    EXPECT_EQ(m_line.Readout(), "");
    EXPECT_FALSE(TraceY(Grab(), ColumnAt(0.3, 0.5)));
}

TEST_F(PitchLineTest, APitchNoVoiceHasNeitherMovesTheViewNorReadsAsANote) {
    struct SCase {
        const char* name;
        double hz;
    };
    const SCase cases[] = {
        {"silence", 0.0},       {"a negative pitch", -440.0}, {"not a number", std::nan("")},
        {"infinite", HUGE_VAL}, {"below every note", 3.0},    {"above every note", 1e9},
    };
    double now = 0.5;
    Add(Steady(0, now, 440));
    const QImage steady = Grab();
    const double tonic = TonicRow(steady);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Add(Steady(now, now + 0.3, c.hz));
        now += 0.3;
        EXPECT_EQ(m_line.Readout(), "");
        EXPECT_EQ(TonicRow(Grab()), tonic) << "the view stays where the voice was";
        Add(Steady(now, now + 0.1, 440));
        now += 0.1;
        EXPECT_EQ(m_line.Readout(), "A[3] +0");
    }
}

TEST_F(PitchLineTest, RedrawsWhileFramesArriveAndIdlesAfter) {
    // Hidden, it does not redraw at all.
    Add(Steady(0, 0.1, 440));
    EXPECT_FALSE(m_line.IsRedrawing());

    m_line.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_line));
    struct SPaints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            count += event->type() == QEvent::Paint;
            return false;
        }
    } paints;
    m_line.installEventFilter(&paints);
    double now = 0.1;
    for (int batch = 0; batch < 5; ++batch) {
        const int before = paints.count;
        Add(Steady(now, now + 0.02, 440));
        now += 0.02;
        EXPECT_TRUE(m_line.IsRedrawing());
        ASSERT_TRUE(QTest::qWaitFor([&] { return paints.count > before; }, 5000))
            << "batch " << batch;
    }
    // No more frames: the timer stops, and nothing is painted for nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_line.IsRedrawing(); }, 10000));
    const int settled = paints.count;
    QTest::qWait(3 * int(CPitchLine::kRedrawPeriod.count()));
    EXPECT_EQ(paints.count, settled);
    m_line.removeEventFilter(&paints);
}
