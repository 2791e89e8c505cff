// Painting cost of the piano at a full-HD width, and the delay from a computer-keyboard press
// to the listener's note-on.
#include "piano/MIDIKeyboard.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920;
constexpr int kHeight = 100;

// Stamps the time of each note-on so a press can be timed up to the moment the listener hears it.
class CTimingListener : public CPianoCtrlListener {
public:
    void OnNoteOn(CPianoCtrl*, unsigned char) override { m_noteOnAt = Clock::now(); }
    void OnNoteOff(CPianoCtrl*, unsigned char) override {}
    Clock::time_point m_noteOnAt;
};

// Sizes the control to the full-HD strip before Initialize, and holds six notes so painting
// includes coloured keys.
void LayOut(CPianoCtrl& piano) {
    piano.resize(kWidth, kHeight);
    piano.Initialize();
    for (unsigned char note : {48, 60, 61, 64, 67, 70})
        piano.NoteOn(note, CPianoCtrl::kDefaultNoteColor);
}

void BM_FullRepaint(benchmark::State& state) {
    CPianoCtrl piano;
    LayOut(piano);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // An empty QRegion makes render paint the whole widget, so each iteration is a full
        // repaint.
        piano.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

// A note switched on or off, then only the bounds of its key painted, as the control asks.
void BM_OneKeyChange(benchmark::State& state) {
    CPianoCtrl piano;
    LayOut(piano);
    // The layout's keys start at note 36, so note 62 is index 26; the dynamic_cast throws
    // std::bad_cast if that key is not a CWhiteKeyMiddle.
    const auto& key = dynamic_cast<const CPianoCtrl::CWhiteKeyMiddle&>(piano.Layout().Key(62 - 36));
    const piano::SRect& lower = key.Lower();
    // The repainted area spans the key's lower part from left to right and from the top down to
    // its bottom.
    const QRegion bounds(lower.left, 0, lower.right - lower.left, lower.bottom);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    bool on = false;
    // Toggling alternates note-on and note-off, so every iteration changes the key's look.
    for (auto _ : state) {
        on = !on;
        if (on)
            piano.NoteOn(62, CPianoCtrl::kDefaultNoteColor);
        else
            piano.NoteOff(62);
        piano.render(&image, QPoint(), bounds, QWidget::RenderFlags());
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_OneKeyChange)->Unit(benchmark::kMicrosecond);

void BM_KeyPressToNoteOn(benchmark::State& state) {
    CMIDIKeyboard keyboard;
    LayOut(keyboard);
    CTimingListener listener;
    keyboard.AddListener(&listener);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        const Clock::time_point start = Clock::now();
        QCoreApplication::sendEvent(&keyboard, &press);
        // sendEvent delivers synchronously, so a note-on raised by the press is stamped before
        // this line; the manual time runs from just before the send to that stamp.
        state.SetIterationTime(std::chrono::duration<double>(listener.m_noteOnAt - start).count());
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        QCoreApplication::sendEvent(&keyboard, &release);
        keyboard.FinishPendingReleases(); // else the next press would be a repeat
    }
}
BENCHMARK(BM_KeyPressToNoteOn)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Offscreen lets the widgets paint without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Unknown arguments end the run with status 1 before any benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
