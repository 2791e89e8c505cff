/*
 * Turns a stream of mono float samples into pitch frames with aubio. The constructor checks the
 * rate, scales the 48 kHz sizes to it and opens one or two aubio pitch objects. Feed copies
 * cleaned samples into a one-hop buffer that persists between calls, and runs AnalyseHop each time
 * it fills. AnalyseHop measures the level over the window's hops, runs the methods, stamps the
 * frame, passes it through CVoiceFilter and hands the result to the sink. Reset clears every piece
 * of this state in place.
 */
#include "PitchTracker.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace voice {

struct CPitchTracker::SAubio {
    aubio_pitch_t* pitch = nullptr;
    aubio_pitch_t* second = nullptr;
    fvec_t* in = nullptr;  // one hop, filled across blocks
    // Both methods write into this one-value vector, so each result is read before the next method
    // runs.
    fvec_t* out = nullptr; // aubio's one-value answer

    SAubio() = default;
    SAubio(const SAubio&) = delete;
    SAubio& operator=(const SAubio&) = delete;
    // The null checks let a partly opened set be freed when the constructor throws halfway, for
    // example when the second method is refused.
    ~SAubio() {
        if (out != nullptr)
            del_fvec(out);
        if (in != nullptr)
            del_fvec(in);
        if (pitch != nullptr)
            del_aubio_pitch(pitch);
        if (second != nullptr)
            del_aubio_pitch(second);
    }
};

namespace {

constexpr double kReferenceRate = 48000.0;

double ValidRate(double sampleRate) {
    // The test is negated so that NaN, which fails every comparison, is refused too.
    if (!(sampleRate >= 8000.0 && sampleRate <= 384000.0))
        throw std::runtime_error("The pitch tracker cannot work at a sample rate of " +
                                 std::to_string(sampleRate) + " Hz.");
    return sampleRate;
}

std::size_t ScaledSize(double sampleRate, std::size_t sizeAt48k) {
    const double wanted = double(sizeAt48k) * sampleRate / kReferenceRate;
    // Rounds to the nearest power of two in log terms, with a floor of 16. For example, 2048 at
    // 44100 Hz gives 1881.6, whose log2 is about 10.88, which rounds to 11, giving 2048. A size of
    // 0 becomes 16.
    const double power = std::round(std::log2(std::max(wanted, 16.0)));
    return std::size_t(1) << std::size_t(power);
}

} // namespace

std::size_t CPitchTracker::ScaledFor(double sampleRate, std::size_t sizeAt48k) {
    return ScaledSize(sampleRate, sizeAt48k);
}

// Members initialise in their header order, so m_bufferSize and m_hopSize are set before
// m_hopEnergy uses them. Because the hop is capped at the buffer size, the ring holds at least one
// hop: 2048 / 512 gives 4.
CPitchTracker::CPitchTracker(double sampleRate, Sink sink, const SPitchTrackerOptions& options)
    : m_rate(ValidRate(sampleRate)), m_options(options),
      m_bufferSize(ScaledSize(m_rate, options.bufferSize)),
      m_hopSize(std::min(ScaledSize(m_rate, options.hopSize), m_bufferSize)),
      m_sink(std::move(sink)), m_hopEnergy(m_bufferSize / m_hopSize, 0.0),
      m_filter(options, double(m_hopSize) / sampleRate) {
    m_aubio = std::make_unique<SAubio>();
    const auto open = [&](EPitchMethod which) {
        const std::string method(PitchMethodName(which));
        // aubio takes an integer rate, so the rate is rounded here. Frame times still use the
        // exact m_rate.
        aubio_pitch_t* pitch = new_aubio_pitch(method.c_str(), uint_t(m_bufferSize),
                                               uint_t(m_hopSize), uint_t(std::lround(sampleRate)));
        if (pitch == nullptr)
            throw std::runtime_error("aubio refused the pitch method \"" + method + "\".");
        aubio_pitch_set_unit(pitch, "Hz");
        aubio_pitch_set_silence(pitch, smpl_t(options.silenceDb));
        return pitch;
    };
    m_aubio->pitch = open(options.method);
    if (options.secondMethod)
        m_aubio->second = open(*options.secondMethod);
    m_aubio->in = new_fvec(uint_t(m_hopSize));
    m_aubio->out = new_fvec(1);
}

CPitchTracker::~CPitchTracker() = default;

void CPitchTracker::Reset() {
    // aubio keeps its window inside; zeros push the old sound out of it without a new object
    // (and so without allocating).
    std::fill(m_aubio->in->data, m_aubio->in->data + m_hopSize, smpl_t(0));
    // One zero hop per hop in the window, so 4 with the defaults. The sink is not called, because
    // aubio is driven directly rather than through AnalyseHop.
    for (std::size_t i = 0; i < m_bufferSize / m_hopSize; ++i) {
        aubio_pitch_do(m_aubio->pitch, m_aubio->in, m_aubio->out);
        if (m_aubio->second != nullptr)
            aubio_pitch_do(m_aubio->second, m_aubio->in, m_aubio->out);
    }
    std::fill(m_hopEnergy.begin(), m_hopEnergy.end(), 0.0);
    m_windowEnergy = 0.0;
    m_hopIndex = 0;
    m_filled = 0;
    m_hops = 0;
    m_filter.Reset();
}

void CPitchTracker::Feed(const float* samples, std::size_t count) {
    while (count > 0) {
        // Takes no more than the space left in the current hop. A partial hop stays in m_aubio->in
        // until a later call completes it.
        const std::size_t take = std::min(count, m_hopSize - m_filled);
        // Garbage from a device (NaN, infinities, overs) would poison the level's running sum
        // and aubio's window for good: it becomes silence or full scale.
        smpl_t* to = m_aubio->in->data + m_filled;
        for (std::size_t i = 0; i < take; ++i) {
            const float sample = samples[i];
            to[i] = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
        }
        m_filled += take;
        samples += take;
        count -= take;
        if (m_filled == m_hopSize) {
            AnalyseHop();
            m_filled = 0;
        }
    }
}

// Runs once per full hop. The hop's energy goes into a ring of buffer/hop slots, so the level
// covers about one analysis window. Until the ring fills, the empty slots count as zero energy.
void CPitchTracker::AnalyseHop() {
    double energy = 0.0;
    for (std::size_t i = 0; i < m_hopSize; ++i)
        energy += double(m_aubio->in->data[i]) * double(m_aubio->in->data[i]);
    m_hopEnergy[m_hopIndex] = energy;
    m_hopIndex = (m_hopIndex + 1) % m_hopEnergy.size();
    // Summed afresh (a handful of hops): a running sum would drift by rounding over an hour
    // of listening, and silence would no longer read as silence.
    m_windowEnergy = 0.0;
    for (double hop : m_hopEnergy)
        m_windowEnergy += hop;

    aubio_pitch_do(m_aubio->pitch, m_aubio->in, m_aubio->out);
    ++m_hops;

    SPitchFrame raw;
    // The frame's end, in seconds. The first frame at 48 kHz lands at 512/48000 ≈ 10.7 ms.
    raw.time = double(m_hops * m_hopSize) / m_rate;
    raw.hz = double(m_aubio->out->data[0]);
    // The confidence is read from the first method before the second one runs. It is the value
    // that decides the switch below, and the filter's voicing gate uses it too.
    raw.confidence = std::clamp(double(aubio_pitch_get_confidence(m_aubio->pitch)), 0.0, 1.0);
    if (m_aubio->second != nullptr) {
        // The second method runs on every hop, used or not, so its internal window keeps up with
        // the sound.
        aubio_pitch_do(m_aubio->second, m_aubio->in, m_aubio->out);
        const double second = double(m_aubio->out->data[0]);
        // The second pitch replaces the first only when the first is unsure (for example,
        // confidence 0.9 < 0.97) and the second found a pitch above 0.
        if (raw.confidence < m_options.secondBelow && second > 0.0)
            raw.hz = second;
    }
    // Mean square over the window's samples, in dB of full scale. A sine of amplitude 0.3 gives
    // 0.045, about -13.5 dB. Anything under 1e-12 reads as the -120 dB floor.
    const double meanSquare = m_windowEnergy / double(m_bufferSize);
    raw.levelDb = meanSquare > 1e-12 ? 10.0 * std::log10(meanSquare) : -120.0;
    const SPitchFrame frame = m_filter.Filter(raw);
    // An empty sink is allowed, and the frame is then dropped.
    if (m_sink)
        m_sink(frame);
}

} // namespace voice
