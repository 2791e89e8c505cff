/*
 * Checks CPianoCtrl offscreen: the fixture sizes and initializes the piano, then registers a
 * listener that appends one string per notification to a shared log, while CMessageBoxRecorder
 * collects any message boxes shown. Each test drives the piano through NoteOn and NoteOff or
 * through mouse events, then checks the log, the boxes, key state through Layout(), or pixels read
 * back from grab(). Layout() keys are indexed from note 36, the low note that Initialize sets, so
 * note 60 is key 24. Until Initialize runs there are no keys, so notes and presses reach nothing.
 */
#include "RecordingListener.h"

#include "piano/PianoCtrl.h"
#include "platform/MessageBoxRecorder.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using Log = std::vector<std::string>;

namespace {

// Splits the packed colour with the piano's own channel accessors, so an expected colour compares
// directly with a pixel read from grab().
QColor ColorOf(std::uint32_t color) {
    return QColor(piano::RedOf(color), piano::GreenOf(color), piano::BlueOf(color));
}

// Collects the areas the piano is asked to repaint.
class CPaintSpy : public QObject {
public:
    // Returning false passes the event on, so the piano still paints; only the requested region is
    // kept.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            m_regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
    std::vector<QRegion> m_regions;
};

// A move with no button down. QTest would move the real cursor for it, which an offscreen
// test cannot rely on, so the event is sent directly.
void HoverTo(QWidget& widget, QPoint point) {
    // Both buttons arguments are NoButton, so the piano sees a plain hover; the global position
    // comes from the widget's own mapping.
    QMouseEvent move(QEvent::MouseMove, point, widget.mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
}

class PianoCtrlTest : public ::testing::Test {
protected:
    // The size of the piano in the main window.
    void Initialize(int width = 579, int height = 83) {
        m_piano.resize(width, height);
        // A failed assertion here returns only from this helper; the calling test is already
        // marked failed but goes on running.
        ASSERT_TRUE(m_piano.Initialize());
        // Added after Initialize, so this listener is first in every later pass and its unprefixed
        // log entries lead.
        m_piano.AddListener(&m_listener);
    }
    // A point well inside a key: the middle of its lower part, or of a black key.
    QPoint PointOn(unsigned note) const {
        // The index is note minus 36, so this helper expects notes 36 to 100; a smaller note wraps
        // around as unsigned.
        const auto& key = m_piano.Layout().Key(note - 36);
        piano::SRect r;
        // Tries each key class in turn; the final cast is to a reference, so a key of none of the
        // four classes throws std::bad_cast rather than yielding a bad point.
        if (auto* black = dynamic_cast<const CPianoCtrl::CBlackKey*>(&key))
            r = black->Rect();
        else if (auto* left = dynamic_cast<const CPianoCtrl::CWhiteKeyLeft*>(&key))
            r = left->Lower();
        else if (auto* middle = dynamic_cast<const CPianoCtrl::CWhiteKeyMiddle*>(&key))
            r = middle->Lower();
        else
            r = dynamic_cast<const CPianoCtrl::CWhiteKeyRight&>(key).Lower();
        // Integer midpoint: for a rectangle from 0 to 9 this gives 4.
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // grab() renders the widget afresh on each call, so the pixel reflects every change made
    // before it.
    QColor PixelAt(QPoint point) { return m_piano.grab().toImage().pixelColor(point); }
    bool KeyOn(unsigned note) const { return m_piano.Layout().Key(note - 36).IsOn(); }

    // Members are built in declaration order and destroyed in reverse, so the recorder and the log
    // exist for the piano's whole lifetime, and m_log exists before the listener that holds it.
    platform::CMessageBoxRecorder m_boxes;
    Log m_log;
    CRecordingListener m_listener{m_log};
    CPianoCtrl m_piano;
};

// Skips Initialize on purpose: the piano is only sized and given a listener.
TEST_F(PianoCtrlTest, BeforeInitializeNotesAndPressesReachNoKey) {
    m_piano.resize(579, 83);
    m_piano.AddListener(&m_listener);
    m_piano.NoteOn(60, 0x123456);
    m_piano.NoteOff(60);
    QTest::mousePress(&m_piano, Qt::LeftButton, {}, {100, 40});
    QTest::mouseRelease(&m_piano, Qt::LeftButton, {}, {100, 40});
    EXPECT_TRUE(m_log.empty());
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(m_piano.Layout().KeyCount(), 0u);
    // A left press takes the capture even though there are no keys to play.
    EXPECT_TRUE(m_piano.IsMouseCaptured()); // the press still takes the capture
}

TEST_F(PianoCtrlTest, InitializeFixesRangeColourAndKeys) {
    m_piano.SetNoteColor(0x111111);
    Initialize();
    EXPECT_EQ(m_piano.GetLowNote(), 36);
    EXPECT_EQ(m_piano.GetHighNote(), 100);
    // The colour set before Initialize is not the one reported afterwards.
    EXPECT_EQ(m_piano.GetNoteColor(), 16422400u);
    // Notes 36 to 100 inclusive give 100 - 36 + 1 = 65 keys; the right edge is the width 579 minus
    // one.
    EXPECT_EQ(m_piano.Layout().KeyCount(), 65u);
    EXPECT_EQ(m_piano.Layout().RightEdge(), 578);
    EXPECT_EQ(m_piano.Layout().Height(), 83);
}

TEST_F(PianoCtrlTest, NotesOutsideTheRangeShowTheErrorBoxAndCallNoListener) {
    Initialize();
    // One below the low note and one above the high note: each shows one box.
    m_piano.NoteOn(35, 0x0000FF);
    m_piano.NoteOff(101);
    ASSERT_EQ(m_boxes.Boxes().size(), 2u);
    for (const auto& box : m_boxes.Boxes()) {
        EXPECT_EQ(box.text, "Note out of range.");
        EXPECT_EQ(box.title, "Error");
        EXPECT_EQ(box.icon, platform::MessageIcon::Error);
        EXPECT_EQ(box.owner, &m_piano);
    }
    EXPECT_TRUE(m_log.empty());

    m_piano.NoteOn(36, 0x0000FF);
    m_piano.NoteOn(100, 0x0000FF);
    EXPECT_TRUE(KeyOn(36));
    EXPECT_TRUE(KeyOn(100));
    EXPECT_EQ(m_log, (Log{"on 36", "on 100"}));
    // The in-range notes add no box, so the count is still the two from before.
    EXPECT_EQ(m_boxes.Boxes().size(), 2u);
}

TEST_F(PianoCtrlTest, TheFirstNoteOffEndsAKeyTurnedOnTwice) {
    Initialize();
    m_piano.NoteOn(60, 0x0000FF);
    // A second NoteOn for the same key, in another colour, is still reported to the listener.
    m_piano.NoteOn(60, 0x00FF00);
    m_piano.NoteOff(60);
    EXPECT_FALSE(KeyOn(60));
    EXPECT_EQ(m_log, (Log{"on 60", "on 60", "off 60"}));
}

TEST_F(PianoCtrlTest, ListenersAreCalledInTheOrderAdded) {
    Initialize();
    CRecordingListener a(m_log, "A");
    CRecordingListener b(m_log, "B");
    m_piano.AddListener(&a);
    m_piano.AddListener(&b);
    m_log.clear();
    m_piano.NoteOn(60, 1);
    m_piano.NotifyOctaveChanged(3);
    // Each notification passes through all listeners before the next notification starts.
    EXPECT_EQ(m_log, (Log{"on 60", "A:on 60", "B:on 60", "octave 3", "A:octave 3", "B:octave 3"}));
}

TEST_F(PianoCtrlTest, AListenerAddedDuringAPassIsSafe) {
    Initialize();
    struct CAdder : CRecordingListener {
        using CRecordingListener::CRecordingListener;
        void OnNoteOn(CPianoCtrl* sender, unsigned char note) override {
            CRecordingListener::OnNoteOn(sender, note);
            if (m_late)
                sender->AddListener(std::exchange(m_late, nullptr)); // re-enters the lock
        }
        CPianoCtrlListener* m_late = nullptr;
    };
    CRecordingListener late(m_log, "late");
    CAdder adder(m_log, "adder");
    adder.m_late = &late;
    m_piano.AddListener(&adder);
    m_piano.NoteOn(60, 1);
    m_piano.NoteOn(62, 1);
    // The late listener already hears the note during whose pass it was added.
    EXPECT_EQ(m_log,
              (Log{"on 60", "adder:on 60", "late:on 60", "on 62", "adder:on 62", "late:on 62"}));
}

TEST_F(PianoCtrlTest, PaintingShowsOnColoursAndOffColours) {
    Initialize(115, 100); // one unit per pixel
    const std::uint32_t red = piano::Rgb(220, 0, 0);
    const QColor white(250, 250, 250);
    QImage image = m_piano.grab().toImage();
    // At one unit per pixel, column 1 lies in key 36 and column 3 in black key 37.
    EXPECT_EQ(image.pixelColor(1, 80), white);       // 36, lower part
    EXPECT_EQ(image.pixelColor(3, 30), Qt::black);   // 37, black key fill
    EXPECT_EQ(image.pixelColor(3, 80), Qt::black);   // outline between 36 and 37's neighbour
    EXPECT_EQ(image.pixelColor(1, 99), Qt::black);   // bottom outline
    EXPECT_EQ(image.pixelColor(114, 80), Qt::black); // right edge outline

    m_piano.NoteOn(36, red);
    m_piano.NoteOn(37, red);
    image = m_piano.grab().toImage();
    // The fill leaves the rectangle's right column and bottom row to the outline.
    EXPECT_EQ(image.pixelColor(1, 80), ColorOf(red));
    EXPECT_EQ(image.pixelColor(2, 98), ColorOf(red));
    // Row 99 is the last row, left to the outline even when the key is lit.
    EXPECT_EQ(image.pixelColor(2, 99), Qt::black);
    EXPECT_EQ(image.pixelColor(3, 80), Qt::black);
    EXPECT_EQ(image.pixelColor(1, 30), ColorOf(red)); // 36, upper part
    EXPECT_EQ(image.pixelColor(3, 30), ColorOf(red)); // 37

    m_piano.NoteOff(36);
    m_piano.NoteOff(37);
    image = m_piano.grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 80), white);
    // After NoteOff both keys return to their unlit colours.
    EXPECT_EQ(image.pixelColor(3, 30), Qt::black);
}

// A note colour like a key's own (white on the white keys, black on the black ones, or nearly)
// still shows a press, whether the key is clicked or lit by a note; the chosen colour is
// kept as chosen, and an ordinary colour is painted exactly.
TEST_F(PianoCtrlTest, AKeyPressedInAColourLikeItsOwnStillShows) {
    // Brightness as the eye weighs it, 0..255.
    const auto luma = [](const QColor& c) {
        // Weights red, green and blue by the Rec. 709 luma coefficients.
        return 0.2126 * c.red() + 0.7152 * c.green() + 0.0722 * c.blue();
    };
    const struct {
        const char* what;
        std::uint32_t color;
        unsigned note;
    } cases[] = {
        {"white on a white key", piano::Rgb(255, 255, 255), 60},
        {"the key's own white", piano::Rgb(250, 250, 250), 62},
        {"pale yellow on a white key", piano::Rgb(255, 255, 224), 64},
        {"black on a black key", piano::Rgb(0, 0, 0), 61},
        {"near black on a black key", piano::Rgb(10, 20, 30), 63},
    };
    Initialize();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_piano.SetNoteColor(c.color);
        const QPoint point = PointOn(c.note);
        const QColor unpressed = PixelAt(point);
        QTest::mousePress(&m_piano, Qt::LeftButton, {}, point);
        ASSERT_TRUE(KeyOn(c.note));
        const QColor pressed = PixelAt(point);
        // A difference of at least 60 out of 255 counts as a visible press.
        EXPECT_GE(std::abs(luma(pressed) - luma(unpressed)), 60.0)
            << pressed.name().toStdString() << " against " << unpressed.name().toStdString();
        QTest::mouseRelease(&m_piano, Qt::LeftButton, {}, point);
        // Releasing restores exactly the unpressed pixel.
        EXPECT_EQ(PixelAt(point), unpressed);

        m_piano.NoteOn(static_cast<unsigned char>(c.note), c.color);
        EXPECT_EQ(PixelAt(point), pressed) << "a note lit in that colour looks the same";
        // The key keeps the colour as passed, whatever colour it is painted in.
        EXPECT_EQ(m_piano.Layout().Key(c.note - 36).Color(), c.color);
        m_piano.NoteOff(static_cast<unsigned char>(c.note));
        EXPECT_EQ(m_piano.GetNoteColor(), c.color) << "the choice is kept as made";
    }
    // Colours that show as they are are painted exactly, on either kind of key.
    for (const std::uint32_t color :
         {CPianoCtrl::kDefaultNoteColor, piano::Rgb(0, 0, 128), piano::Rgb(255, 255, 0)}) {
        // These colours are painted unchanged on a white key (60) and on a black key (61).
        m_piano.NoteOn(60, color);
        m_piano.NoteOn(61, color);
        EXPECT_EQ(PixelAt(PointOn(60)), ColorOf(color));
        EXPECT_EQ(PixelAt(PointOn(61)), ColorOf(color));
        m_piano.NoteOff(60);
        m_piano.NoteOff(61);
    }
}

TEST_F(PianoCtrlTest, ANewNoteColourAppliesOnlyToKeysTurnedOnAfterwards) {
    Initialize();
    const QPoint c4 = PointOn(60);
    const QPoint e4 = PointOn(64);
    // This press takes the default note colour, before the colour below is chosen.
    QTest::mousePress(&m_piano, Qt::LeftButton, {}, c4);
    m_piano.SetNoteColor(piano::Rgb(0, 200, 0));
    EXPECT_EQ(PixelAt(c4), ColorOf(CPianoCtrl::kDefaultNoteColor));
    // Only this key, turned on after the change, takes the new green.
    m_piano.NoteOn(64, m_piano.GetNoteColor());
    EXPECT_EQ(PixelAt(e4), QColor(0, 200, 0));
    EXPECT_EQ(PixelAt(c4), ColorOf(CPianoCtrl::kDefaultNoteColor));
    QTest::mouseRelease(&m_piano, Qt::LeftButton, {}, c4);
}

TEST_F(PianoCtrlTest, AChangedKeyRepaintsOnlyItsBounds) {
    Initialize(115, 100);
    m_piano.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_piano));
    CPaintSpy spy;
    m_piano.installEventFilter(&spy);
    // Lets the first paints from showing arrive, then forgets them, so only the repaint from
    // NoteOn is counted.
    QCoreApplication::processEvents();
    spy.m_regions.clear();

    m_piano.NoteOn(38, 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.m_regions.size(), 1u);
    // Key 38 spans x 3 to 6 and y 0 to 99; the repainted region leaves out its right column and
    // bottom row.
    EXPECT_EQ(spy.m_regions[0], QRegion(3, 0, 3, 99)); // (3, 0, 6, 99), right and bottom out
    m_piano.removeEventFilter(&spy);
}

TEST_F(PianoCtrlTest, PressAndReleaseOnOneKey) {
    Initialize();
    QTest::mousePress(&m_piano, Qt::LeftButton, {}, PointOn(60));
    EXPECT_TRUE(KeyOn(60));
    EXPECT_EQ(m_piano.Layout().Key(60 - 36).Color(), CPianoCtrl::kDefaultNoteColor);
    EXPECT_EQ(PixelAt(PointOn(60)), ColorOf(CPianoCtrl::kDefaultNoteColor));
    QTest::mouseRelease(&m_piano, Qt::LeftButton, {}, PointOn(60));
    EXPECT_FALSE(KeyOn(60));
    EXPECT_EQ(m_log, (Log{"on 60", "off 60"}));
    EXPECT_TRUE(m_piano.IsMouseCaptured()); // kept until the pointer leaves
    EXPECT_FALSE(m_piano.IsCursorConfined());
}

TEST_F(PianoCtrlTest, ASlideOverThreeKeysEndsEachBeforeTheNextStarts) {
    Initialize();
    QTest::mousePress(&m_piano, Qt::LeftButton, {}, PointOn(60));
    // A move that stays inside one key sends no notification.
    QTest::mouseMove(&m_piano, PointOn(60) + QPoint(1, 1)); // within the same key
    QTest::mouseMove(&m_piano, PointOn(61));
    QTest::mouseMove(&m_piano, PointOn(62));
    QTest::mouseRelease(&m_piano, Qt::LeftButton, {}, PointOn(62));
    EXPECT_EQ(m_log, (Log{"on 60", "off 60", "on 61", "off 61", "on 62", "off 62"}));
}

TEST_F(PianoCtrlTest, ADragPastTheEdgeKeepsTheEdgeKey) {
    Initialize();
    QTest::mousePress(&m_piano, Qt::LeftButton, {}, PointOn(98));
    // Far to the right at mid height, then far above: the pressed key stays the rightmost one,
    // here found by the point {573, 4}.
    QTest::mouseMove(&m_piano, {2000, 40});
    QTest::mouseMove(&m_piano, {2000, -300});
    EXPECT_EQ(m_piano.PressedKey(), m_piano.Layout().FindKey({573, 4}));
    EXPECT_TRUE(m_piano.IsMouseCaptured());
    // Below and to the left of the widget, the pressed key becomes key 0, note 36, which is the
    // last note ended on release.
    QTest::mouseMove(&m_piano, {-50, 500});
    EXPECT_EQ(m_piano.PressedKey(), 0);
    QTest::mouseRelease(&m_piano, Qt::LeftButton, {}, {-50, 500});
    EXPECT_EQ(m_log.front(), "on 98");
    EXPECT_EQ(m_log.back(), "off 36");
    EXPECT_EQ(m_log.size() % 2, 0u); // every note on has its note off
}

TEST_F(PianoCtrlTest, ThePointerSeenOutsideEndsTheCaptureWithoutANotification) {
    Initialize();
    // A click leaves the capture held, as PressAndReleaseOnOneKey shows.
    QTest::mouseClick(&m_piano, Qt::LeftButton, {}, PointOn(60));
    m_log.clear();
    HoverTo(m_piano, PointOn(70)); // no button: nothing happens
    EXPECT_TRUE(m_piano.IsMouseCaptured());
    // The first column, the right edge 578, the top row and row 83, one past the last row, each
    // count as outside.
    const QPoint outside[] = {{0, 40}, {578, 40}, {100, 0}, {100, 83}};
    for (const QPoint& point : outside) {
        // Each point first gets a fresh press and release to take the capture again; the log is
        // then cleared so only what the hover does is checked.
        QTest::mousePress(&m_piano, Qt::LeftButton, {}, PointOn(60));
        QTest::mouseRelease(&m_piano, Qt::LeftButton, {}, PointOn(60));
        m_log.clear();
        HoverTo(m_piano, point);
        EXPECT_FALSE(m_piano.IsMouseCaptured()) << point.x() << "," << point.y();
        EXPECT_TRUE(m_log.empty());
    }
}

TEST_F(PianoCtrlTest, LeavingWhileHoldingReleasesOnceWhenTheConfinementIsLifted) {
    Initialize();
    QTest::mousePress(&m_piano, Qt::LeftButton, {}, PointOn(60));
    ASSERT_TRUE(m_piano.IsCursorConfined());
    // The desktop lifts a confinement when another window becomes active.
    QEvent activation(QEvent::ActivationChange);
    // The event is sent directly to stand for another window becoming active.
    QCoreApplication::sendEvent(&m_piano, &activation);
    EXPECT_FALSE(m_piano.IsCursorConfined());

    // With the confinement lifted, leaving while the button is held drops the capture and ends
    // note 60; the later move and release add nothing.
    QTest::mouseMove(&m_piano, {-10, 40});
    EXPECT_FALSE(m_piano.IsMouseCaptured());
    QTest::mouseMove(&m_piano, {-20, 40});
    QTest::mouseRelease(&m_piano, Qt::LeftButton, {}, {-20, 40});
    EXPECT_EQ(m_log, (Log{"on 60", "off 60"}));
}

TEST_F(PianoCtrlTest, AMidiNoteOnTheHeldKeyIsEndedByTheReleaseAndAgainByTheMidiNoteOff) {
    Initialize();
    QTest::mousePress(&m_piano, Qt::LeftButton, {}, PointOn(60));
    m_piano.NoteOn(60, 0x0000FF);
    // The release ends the key even though a MIDI NoteOn lit it as well.
    QTest::mouseRelease(&m_piano, Qt::LeftButton, {}, PointOn(60));
    EXPECT_FALSE(KeyOn(60));
    // The key is already off, yet this NoteOff is still reported to the listener.
    m_piano.NoteOff(60);
    EXPECT_EQ(m_log, (Log{"on 60", "on 60", "off 60", "off 60"}));
}

TEST_F(PianoCtrlTest, OtherButtonsPlayNothing) {
    Initialize();
    // A right press and release neither plays a note nor takes the capture.
    QTest::mousePress(&m_piano, Qt::RightButton, {}, PointOn(60));
    QTest::mouseRelease(&m_piano, Qt::RightButton, {}, PointOn(60));
    EXPECT_TRUE(m_log.empty());
    EXPECT_FALSE(m_piano.IsMouseCaptured());
}

} // namespace
