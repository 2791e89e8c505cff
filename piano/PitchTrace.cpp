#include "PitchTrace.h"

#include <algorithm>
#include <cmath>

namespace piano {

namespace {

// Beyond these the tracker has nothing a voice could sing: treat it as not voiced.
constexpr double kLowestNote = 0.0;
constexpr double kHighestNote = 127.0;

std::optional<double> NoteOf(double hz) {
    if (!std::isfinite(hz) || hz <= 0.0)
        return std::nullopt;
    const double note = 69.0 + 12.0 * std::log2(hz / 440.0);
    if (!(note >= kLowestNote && note <= kHighestNote))
        return std::nullopt;
    return note;
}

} // namespace

void CPitchTrace::SetSeconds(double seconds) {
    m_seconds = std::isfinite(seconds) ? std::max(seconds, 0.1) : 4.0;
}

void CPitchTrace::SetBand(int semitones) {
    const int centre = m_low + m_band / 2;
    m_band = std::clamp(semitones, 5, 128);
    m_low = std::clamp(centre - m_band / 2, 0, 128 - m_band);
    if (const std::optional<double> current = Current())
        Follow(*current);
}

void CPitchTrace::Clear() {
    m_points.clear();
}

std::optional<double> CPitchTrace::Current() const {
    if (m_points.empty() || !m_points.back().voiced)
        return std::nullopt;
    return m_points.back().note;
}

void CPitchTrace::Add(std::span<const voice::SPitchFrame> frames) {
    for (const voice::SPitchFrame& frame : frames) {
        if (!std::isfinite(frame.time))
            continue;
        if (!m_points.empty() && frame.time < m_points.back().time)
            m_points.clear();
        SPoint point;
        point.time = frame.time;
        if (const std::optional<double> note = NoteOf(frame.hz)) {
            point.voiced = true;
            point.note = *note;
            point.joined = !m_points.empty() && m_points.back().voiced &&
                           frame.time - m_points.back().time <= kLongestJoin;
        }
        m_points.push_back(point);
    }
    // Keep one point left of the view, so a line enters from the edge.
    const double left = Now() - m_seconds;
    while (m_points.size() > 1 && m_points[1].time <= left)
        m_points.pop_front();
    if (const std::optional<double> current = Current())
        Follow(*current);
}

void CPitchTrace::Follow(double note) {
    // Re-centred only once the voice comes near an edge: a steady voice keeps a steady grid.
    const double margin = std::min(2.0, m_band / 4.0);
    const double low = m_low - 0.5 + margin;
    const double high = m_low + m_band - 0.5 - margin;
    if (note < low || note > high)
        m_low = static_cast<int>(std::lround(note)) - m_band / 2;
    m_low = std::clamp(m_low, 0, 128 - m_band);
}

} // namespace piano
