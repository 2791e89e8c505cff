#pragma once
// The pitch line: the last few seconds of the learner's sung pitch, scrolling with time, on a
// grid of note lines named as the learner names notes (the twelve notes in Western naming, the
// svaras above Sa in Carnatic naming), with the current note and its offset in cents. Once the
// question is over it also shows lines at the question's notes; before, the grid alone, so it
// gives nothing away. Frames come in on the GUI thread; the line redraws on a timer while they
// arrive and idles when they stop. The grid is drawn once into a pixmap and reused.

#include "music/Naming.h"
#include "piano/PitchTrace.h"
#include "voice/PitchFrame.h"

#include <QPixmap>
#include <QRgb>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class CPitchLine : public QWidget {
    Q_OBJECT
public:
    // 40 redraws a second while frames arrive.
    static constexpr std::chrono::milliseconds kRedrawPeriod{25};
    // Redraws stop after this many periods without a frame.
    static constexpr int kIdlePeriods = 8;
    // The height of one semitone's row, from which the number of lines in view follows.
    static constexpr int kRowHeight = 12;
    static constexpr int kLabelWidth = 36;

    static constexpr QRgb kBackground = qRgb(250, 250, 246);
    static constexpr QRgb kGridColor = qRgb(208, 208, 208);
    static constexpr QRgb kTonicColor = qRgb(128, 128, 128); // C, or Sa
    static constexpr QRgb kTraceColor = qRgb(20, 90, 220);
    static constexpr QRgb kQuestionColor = qRgb(235, 120, 0);

    explicit CPitchLine(QWidget* parent = nullptr);

    // How the grid and the readout name notes.
    void SetSpelling(music::Spelling spelling);
    // The seconds of singing in view (4 by default).
    void SetSeconds(double seconds);

    void AddFrames(std::span<const voice::SPitchFrame> frames);
    // Forgets the singing shown (e.g. when the microphone is turned off).
    void Clear();

    // Lines at the question's notes, once its answer may be seen.
    void ShowQuestion(std::span<const std::uint8_t> notes);
    void HideQuestion();

    // The current note and its offset in cents, "G[3] +12"; empty while the voice is not heard.
    QString Readout() const;
    // The note lines in view, low to high, each with the name it is labelled with.
    std::vector<std::pair<int, QString>> GridLines() const;
    bool IsRedrawing() const { return m_redraw.isActive(); }
    const piano::CPitchTrace& Trace() const {
        FitBand();
        return m_trace;
    }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The lines in view follow the height. Done when asked rather than on resize: a hidden
    // widget gets its resize event only once it is shown.
    void FitBand() const;
    double YOf(double note) const;
    double XOf(double time) const;
    QString LineName(int note) const;
    bool IsTonic(int note) const;
    void DrawGrid();
    void DrawQuestion(QPainter& painter) const;
    void DrawTrace(QPainter& painter) const;
    void DrawReadout(QPainter& painter) const;
    void OnRedrawTick();

    mutable piano::CPitchTrace m_trace;
    music::Spelling m_spelling;
    std::vector<std::uint8_t> m_question;
    QPixmap m_grid;
    // What the cached grid was drawn for.
    struct SGridKey {
        QSize size;
        qreal ratio = 0;
        int low = 0;
        int band = 0;
        music::Spelling spelling;
        bool operator==(const SGridKey&) const = default;
    } m_gridKey;
    QTimer m_redraw;
    bool m_dirty = false;
    int m_idle = 0;
};
