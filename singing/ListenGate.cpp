/*
 * Applies the gate's tests in order: the playback window, an unvoiced frame, drone likeness, and,
 * for drone-like frames only, the leak ceiling learnt from earlier frames. Leak levels are kept in
 * a deque whose levels fall from oldest to newest, so its front is the loudest level still within
 * the memory span. Filter turns every verdict but Voice into an unvoiced frame.
 */
#include "singing/ListenGate.h"

#include "music/NoteNames.h"
#include "singing/SungNote.h"

#include <algorithm>
#include <cmath>

namespace singing {

namespace {

// Sa and Pa above Sa, in cents.
constexpr double kDroneDegrees[] = {0.0, 700.0};

} // namespace

CListenGate::CListenGate(SGateOptions options) : m_options(options) {}

void CListenGate::PlaybackStarted(double time) {
    m_playbackStart = time;
    m_playbackEnd.reset();
}

void CListenGate::PlaybackEnded(double time) {
    // An end with no start is ignored; an end earlier than its start is moved to the start.
    if (m_playbackStart)
        m_playbackEnd = std::max(time, *m_playbackStart);
}

void CListenGate::SetDrone(std::optional<int> sa) {
    if (sa)
        sa = music::ValidSa(*sa);
    // The comparison follows ValidSa, so setting the same Sa again keeps the learnt leak.
    if (sa != m_droneSa)
        m_leaks.clear();
    m_droneSa = sa;
}

void CListenGate::ForgetLeak() {
    m_leaks.clear();
}

void CListenGate::SetLeakCeiling(double levelDb, double time) {
    m_leaks.clear();
    m_leaks.push_back({time, levelDb});
}

std::optional<double> CListenGate::LeakCeiling() const {
    if (m_leaks.empty())
        return std::nullopt;
    return m_leaks.front().levelDb; // the levels fall from the oldest on
}

bool CListenGate::IsClosedAt(double time) const {
    if (!m_playbackStart || time < *m_playbackStart)
        return false;
    // With an end of 2.0 and a tail of 0.3, the gate stays closed up to 2.3 inclusive; with no
    // end, it stays closed indefinitely.
    return !m_playbackEnd || time <= *m_playbackEnd + m_options.releaseTail;
}

bool CListenGate::IsDroneLike(double hz) const {
    if (!m_droneSa)
        return false;
    // Cents above the drone's Sa. remainder folds each difference into the range -600 to 600, so
    // 1900 cents (Pa an octave up) minus 700 gives 0 and matches.
    const double cents = PitchOfHz(hz) * 100.0 - 100.0 * *m_droneSa;
    for (double degree : kDroneDegrees) {
        const double off = std::remainder(cents - degree, 1200.0);
        if (std::abs(off) <= m_options.droneWindowCents)
            return true;
    }
    return false;
}

void CListenGate::Remember(double levelDb, double time) {
    if (const std::optional<double> ceiling = LeakCeiling()) {
        const double since = time - m_leaks.back().time;
        // A new level may exceed the ceiling only by the rise rate times the time since the newest
        // leak; 40 dB/s over 0.1 s allows 4 dB.
        levelDb = std::min(levelDb, *ceiling + m_options.leakRiseDbPerSecond * since);
    }
    // Only the loudest of the levels still to come matter: drop the quieter ones before.
    while (!m_leaks.empty() && m_leaks.back().levelDb <= levelDb)
        m_leaks.pop_back();
    m_leaks.push_back({time, levelDb});
}

Hearing CListenGate::Hear(const voice::SPitchFrame& frame) {
    if (IsClosedAt(frame.time))
        return Hearing::Playback;
    if (!(frame.hz > 0.0) || !std::isfinite(frame.hz))
        return Hearing::Unvoiced;
    if (!IsDroneLike(frame.hz))
        return Hearing::Voice;
    // The frames' own clock ages the levels remembered.
    while (!m_leaks.empty() && m_leaks.front().time < frame.time - m_options.leakMemory)
        m_leaks.pop_front();
    const std::optional<double> ceiling = LeakCeiling();
    // With no ceiling yet, a drone-like frame is always taken for leak and becomes the first
    // level.
    if (ceiling && frame.levelDb >= *ceiling + m_options.voiceMarginDb)
        return Hearing::Voice;
    Remember(frame.levelDb, frame.time);
    return Hearing::DroneLeak;
}

voice::SPitchFrame CListenGate::Filter(const voice::SPitchFrame& frame) {
    if (Hear(frame) == Hearing::Voice)
        return frame;
    voice::SPitchFrame unvoiced = frame;
    unvoiced.hz = 0.0;
    unvoiced.confidence = 0.0;
    return unvoiced;
}

} // namespace singing
