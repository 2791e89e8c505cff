#include "VoiceFilter.h"

#include <algorithm>
#include <cmath>

namespace voice {

namespace {

// Semitones above A440's octave base: the filter works on a log scale, where an octave is
// always 12 and a median of pitches is the median of their cents.
double ToSemitones(double hz) {
    return 12.0 * std::log2(hz / 440.0);
}

double ToHz(double semitones) {
    return 440.0 * std::exp2(semitones / 12.0);
}

// How far from a whole octave a jump may be and still count as one: a voice that truly
// moves by a seventh or a ninth is not folded.
constexpr double kOctaveSlack = 0.75;
// The neighbourhood is stable when its frames lie within this span (a vibrato's ±60 cents
// and a little glide fit in it).
constexpr double kStableSpan = 3.0;

} // namespace

CVoiceFilter::CVoiceFilter(const SPitchTrackerOptions& options, double hopSeconds)
    : m_options(options), m_holdFrames(std::max<std::size_t>(
                              1, std::size_t(std::ceil(options.octaveHoldSeconds / hopSeconds)))),
      m_forgetFrames(std::max<std::size_t>(1, std::size_t(std::ceil(kForgetSeconds / hopSeconds)))),
      m_medianFrames(std::clamp<std::size_t>(options.medianFrames | 1, 1, kMaxMedian)) {}

void CVoiceFilter::Reset() {
    m_recentCount = m_recentNext = 0;
    m_pendingOctaves = 0;
    m_pendingFrames = 0;
    m_unvoicedFrames = 0;
    m_windowCount = m_windowNext = 0;
}

bool CVoiceFilter::IsVoiced(const SPitchFrame& raw) const {
    if (raw.hz <= 0.0 || !std::isfinite(raw.hz))
        return false;
    if (!m_options.voicingGate)
        return true;
    if (raw.levelDb < m_options.gateDb)
        return false;
    if (HasConfidence(m_options.method) && raw.confidence < m_options.minConfidence)
        return false;
    return raw.hz >= m_options.lowestHz && raw.hz <= m_options.highestHz;
}

SPitchFrame CVoiceFilter::Filter(const SPitchFrame& raw) {
    SPitchFrame out = raw;
    if (!IsVoiced(raw)) {
        out.hz = 0.0;
        // A gap breaks the median (the next note must not be smoothed with the last) and, if
        // long, the octave guard's memory.
        m_windowCount = m_windowNext = 0;
        if (++m_unvoicedFrames >= m_forgetFrames) {
            m_recentCount = m_recentNext = 0;
            m_pendingOctaves = 0;
            m_pendingFrames = 0;
        }
        return out;
    }
    m_unvoicedFrames = 0;
    double semitones = ToSemitones(raw.hz);
    if (m_options.octaveGuard)
        semitones = GuardOctave(semitones);
    out.hz = ToHz(Median(semitones));
    return out;
}

bool CVoiceFilter::Reference(double& reference) const {
    // Half the neighbourhood is enough to trust: the guard starts within a few frames.
    if (m_recentCount < (kNeighbourhood + 1) / 2)
        return false;
    std::array<double, kNeighbourhood> sorted{};
    std::copy_n(m_recent.begin(), m_recentCount, sorted.begin());
    std::sort(sorted.begin(), sorted.begin() + long(m_recentCount));
    if (sorted[m_recentCount - 1] - sorted[0] > kStableSpan)
        return false;
    reference = sorted[m_recentCount / 2];
    return true;
}

double CVoiceFilter::GuardOctave(double semitones) {
    double reference = 0.0;
    int octaves = 0;
    if (Reference(reference)) {
        const double distance = semitones - reference;
        const double whole = std::round(distance / 12.0);
        if (whole != 0.0 && std::fabs(distance - 12.0 * whole) <= kOctaveSlack)
            octaves = int(whole);
    }
    double accepted = semitones;
    if (octaves == 0) {
        m_pendingOctaves = 0;
        m_pendingFrames = 0;
    } else {
        m_pendingFrames = octaves == m_pendingOctaves ? m_pendingFrames + 1 : 1;
        m_pendingOctaves = octaves;
        if (m_pendingFrames < m_holdFrames) {
            // Folded back: a frame or two in the wrong octave is the method's slip.
            accepted = semitones - 12.0 * octaves;
        } else {
            // The new octave held: the singer leapt. The old neighbourhood no longer counts.
            m_recentCount = m_recentNext = 0;
            m_windowCount = m_windowNext = 0;
            m_pendingOctaves = 0;
            m_pendingFrames = 0;
        }
    }
    m_recent[m_recentNext] = accepted;
    m_recentNext = (m_recentNext + 1) % kNeighbourhood;
    m_recentCount = std::min(m_recentCount + 1, kNeighbourhood);
    return accepted;
}

double CVoiceFilter::Median(double semitones) {
    m_window[m_windowNext] = semitones;
    m_windowNext = (m_windowNext + 1) % m_medianFrames;
    m_windowCount = std::min(m_windowCount + 1, m_medianFrames);
    // Until the window fills at a note's start, the newest frame stands alone: an even count
    // has no middle, and the note's first frames are its freshest news.
    if (m_windowCount < m_medianFrames)
        return semitones;
    std::array<double, kMaxMedian> sorted{};
    std::copy_n(m_window.begin(), m_windowCount, sorted.begin());
    std::nth_element(sorted.begin(), sorted.begin() + long(m_windowCount / 2),
                     sorted.begin() + long(m_windowCount));
    return sorted[m_windowCount / 2];
}

} // namespace voice
