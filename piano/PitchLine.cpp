/*
 * Draws a scrolling pitch graph: frames handed to AddFrames go into a pitch trace whose lowest
 * note and band of rows decide what is shown, and paintEvent turns its points into a line over a
 * grid of named note rows, with the asked notes and a readout of the latest pitch on top. The grid
 * is painted once into a pixmap and redrawn only when size, pixel ratio, band or spelling change.
 * Repaints from incoming frames are paced by a precise timer that stops after a run of idle ticks
 * and is restarted by the next frames. FitBand runs before the band is read, since the band
 * follows the widget's height.
 */
#include "PitchLine.h"

#include "music/NoteNames.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <cstdlib>

namespace {

constexpr qreal kTraceWidth = 2.0;
constexpr qreal kQuestionWidth = 2.0;
constexpr qreal kLabelPoints = 7.0;
constexpr qreal kReadoutPoints = 9.0;
constexpr QRgb kLabelColor = qRgb(90, 90, 90);
constexpr QRgb kReadoutColor = qRgb(20, 20, 20);

} // namespace

CPitchLine::CPitchLine(QWidget* parent) : QWidget(parent) {
    setObjectName("pitchLine");
    setAccessibleName("Pitch line");
    // The cached grid covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_redraw.setTimerType(Qt::PreciseTimer);
    m_redraw.setInterval(kRedrawPeriod);
    connect(&m_redraw, &QTimer::timeout, this, &CPitchLine::OnRedrawTick);
}

void CPitchLine::FitBand() const {
    // A widget too short for five rows still shows five, squeezed.
    const int band = std::max(height() / kRowHeight, 5);
    if (band != m_trace.Band())
        m_trace.SetBand(band);
}

QSize CPitchLine::sizeHint() const {
    return {579, piano::CPitchTrace::kDefaultBand * kRowHeight};
}

QSize CPitchLine::minimumSizeHint() const {
    return {kLabelWidth + 100, 5 * kRowHeight};
}

void CPitchLine::SetSpelling(music::Spelling spelling) {
    spelling.sa = music::ValidSa(spelling.sa);
    if (spelling == m_spelling)
        return;
    m_spelling = spelling;
    update();
}

void CPitchLine::SetSeconds(double seconds) {
    m_trace.SetSeconds(seconds);
    update();
}

void CPitchLine::AddFrames(std::span<const voice::SPitchFrame> frames) {
    if (frames.empty())
        return;
    FitBand();
    m_trace.Add(frames);
    m_dirty = true;
    // The first frames after a pause show at once; later ones at the timer's pace.
    if (isVisible() && !m_redraw.isActive()) {
        OnRedrawTick();
        m_redraw.start();
    }
}

void CPitchLine::OnRedrawTick() {
    if (m_dirty) {
        m_dirty = false;
        m_idle = 0;
        update();
    } else if (++m_idle >= kIdlePeriods) {
        m_redraw.stop();
    }
}

void CPitchLine::Clear() {
    m_trace.Clear();
    update();
}

void CPitchLine::ShowQuestion(std::span<const std::uint8_t> notes) {
    m_question.assign(notes.begin(), notes.end());
    update();
}

void CPitchLine::HideQuestion() {
    m_question.clear();
    update();
}

QString CPitchLine::Readout() const {
    const std::optional<double> note = m_trace.Current();
    if (!note)
        return {};
    const long nearest = std::lround(*note);
    // A pitch of 60.27 gives 60 and +27 cents, "C[3] +27" in Western letters; 59.6 rounds to 60
    // with -40 cents.
    const long cents = std::lround((*note - double(nearest)) * 100.0);
    return QString("%1 %2%3")
        .arg(QString::fromStdString(music::NoteText(m_spelling, int(nearest))))
        .arg(cents < 0 ? '-' : '+')
        .arg(std::labs(cents));
}

bool CPitchLine::IsTonic(int note) const {
    // The +120 keeps the left side from going negative for low notes. With Sa at 2, note 62 gives
    // 180, a tonic; in Western letters every C is a tonic as well.
    return (note - m_spelling.sa + 120) % 12 == 0 ||
           (m_spelling.naming == music::Naming::Western && note % 12 == 0);
}

QString CPitchLine::LineName(int note) const {
    // The tonic's line carries the octave; the others the name alone.
    if (IsTonic(note))
        return QString::fromStdString(music::NoteText(m_spelling, note));
    const std::string_view name = music::PitchName(m_spelling, note);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

std::vector<std::pair<int, QString>> CPitchLine::GridLines() const {
    FitBand();
    std::vector<std::pair<int, QString>> lines;
    for (int note = m_trace.Low(); note < m_trace.Low() + m_trace.Band(); ++note)
        lines.emplace_back(note, LineName(note));
    return lines;
}

double CPitchLine::YOf(double note) const {
    const double row = double(height()) / m_trace.Band();
    // Rows are stacked from the bottom, and each note sits in its row's middle: with a height of
    // 200 and a band of 20, the lowest note lies at y 195.
    return height() - (note - m_trace.Low() + 0.5) * row;
}

double CPitchLine::XOf(double time) const {
    const double plot = width() - kLabelWidth;
    // The newest time lands on the right edge and a time Seconds() older on the label column's
    // edge.
    return width() - (m_trace.Now() - time) / m_trace.Seconds() * plot;
}

void CPitchLine::DrawGrid() {
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels, so the grid stays sharp on high-density screens.
    m_grid = QPixmap(size() * ratio);
    m_grid.setDevicePixelRatio(ratio);
    m_grid.fill(QColor(kBackground));
    QPainter painter(&m_grid);
    QFont labels = font();
    labels.setPointSizeF(kLabelPoints);
    painter.setFont(labels);
    const double row = double(height()) / m_trace.Band();
    for (const auto& [note, name] : GridLines()) {
        const int y = int(std::floor(YOf(note)));
        painter.setPen(QColor(IsTonic(note) ? kTonicColor : kGridColor));
        painter.drawLine(kLabelWidth, y, width() - 1, y);
        // Every line is named while there is room; a crowded grid names the tonic only.
        if (row >= 9.0 || IsTonic(note)) {
            painter.setPen(QColor(kLabelColor));
            const QRectF box(0, y - row / 2, kLabelWidth - 3, row);
            painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, name);
        }
    }
}

void CPitchLine::DrawQuestion(QPainter& painter) const {
    // Each note in its own octave, and dashed in the others: the octave sung need not count.
    QPen pen{QColor(kQuestionColor), kQuestionWidth};
    for (std::uint8_t asked : m_question) {
        // Every octave of each asked note is walked from its lowest, and only the rows inside the
        // band are drawn.
        for (int note = asked % 12; note < 128; note += 12) {
            if (note < m_trace.Low() || note >= m_trace.Low() + m_trace.Band())
                continue;
            pen.setStyle(note == asked ? Qt::SolidLine : Qt::DashLine);
            painter.setPen(pen);
            const int y = int(std::floor(YOf(note)));
            // The half pixel centres the two-pixel pen on the grid line's row.
            painter.drawLine(QPointF(kLabelWidth, y + 0.5), QPointF(width(), y + 0.5));
        }
    }
}

void CPitchLine::DrawTrace(QPainter& painter) const {
    painter.save();
    // The trace may not run over the note labels.
    painter.setClipRect(kLabelWidth, 0, width() - kLabelWidth, height());
    painter.setRenderHint(QPainter::Antialiasing);
    // Two hairlines a pixel apart make the line two pixels thick: hairlines take the raster
    // engine's fast path, where a wide pen is stroked as an outline, several times slower.
    painter.setPen(QPen(QColor(kTraceColor), 0));
    QPolygonF run;
    const auto flush = [&] {
        // Offsets of a quarter of the width each way put the two hairlines one pixel apart.
        for (const qreal dy : {-kTraceWidth / 4, kTraceWidth / 4}) {
            const QPolygonF shifted = run.translated(0, dy);
            // A lone voiced point has no segment, so it is drawn as a dot.
            if (run.size() == 1)
                painter.drawPoint(shifted.front());
            else if (run.size() > 1)
                painter.drawPolyline(shifted);
        }
        run.clear();
    };
    for (const piano::CPitchTrace::SPoint& point : m_trace.Points()) {
        // An unvoiced point, or one not joined to the one before, ends the current run, so gaps in
        // the voice are not bridged.
        if (!point.voiced || !point.joined)
            flush();
        if (point.voiced)
            run << QPointF(XOf(point.time), YOf(point.note));
    }
    flush();
    painter.restore();
}

void CPitchLine::DrawReadout(QPainter& painter) const {
    const QString text = Readout();
    if (text.isEmpty())
        return;
    QFont readout = font();
    readout.setPointSizeF(kReadoutPoints);
    readout.setBold(true);
    painter.setFont(readout);
    const QRect box =
        painter.fontMetrics().boundingRect(text).adjusted(-4, -2, 4, 2).translated(0, 0);
    // The readout sits two pixels from the top right corner, on a patch of background so the trace
    // does not show through it.
    const QRect placed(width() - box.width() - 2, 2, box.width(), box.height());
    painter.fillRect(placed, QColor(kBackground));
    painter.setPen(QColor(kReadoutColor));
    painter.drawText(placed, Qt::AlignCenter, text);
}

void CPitchLine::paintEvent(QPaintEvent*) {
    FitBand();
    const SGridKey key{size(), devicePixelRatioF(), m_trace.Low(), m_trace.Band(), m_spelling};
    // The grid is redrawn only when something it depends on changed, or on the first paint.
    if (!(key == m_gridKey) || m_grid.isNull()) {
        DrawGrid();
        m_gridKey = key;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_grid);
    DrawQuestion(painter);
    DrawTrace(painter);
    DrawReadout(painter);
}
