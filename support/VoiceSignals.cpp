#include "VoiceSignals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

double Smoothstep(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

// The note's offset from its target at t seconds into it, in cents.
double ContourCents(const SSungNote& note, double t) {
    double cents = note.centsOff;
    if (t < note.glideSeconds)
        return cents + note.glideFromCents * (1.0 - Smoothstep(t / note.glideSeconds));
    t -= note.glideSeconds;
    if (t < note.gamakaSeconds)
        return cents + note.gamakaCents * std::sin(kTwoPi * note.gamakaHz * t);
    t -= note.gamakaSeconds;
    // The vibrato starts at its rest point, so the held part's start has no jump.
    return cents + note.vibratoCents * std::sin(kTwoPi * note.vibratoHz * t);
}

// A voice's spectrum: harmonics falling off with number, lifted near two formants of an
// open vowel.
double VoiceHarmonicGain(double hz, int harmonic) {
    const auto formant = [hz](double centre, double width) {
        const double d = (hz - centre) / width;
        return std::exp(-0.5 * d * d);
    };
    return (1.0 / harmonic) * (0.35 + formant(700.0, 200.0) + 0.6 * formant(1200.0, 250.0));
}

constexpr std::array<double, 6> kTrapHarmonics{0.12, 1.0, 0.3, 0.5, 0.15, 0.25};

} // namespace

double CVoiceSignals::CNoise::White() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 7;
    m_state ^= m_state << 17;
    return double(m_state >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

double CVoiceSignals::CNoise::Pink() {
    // Paul Kellet's refined filter of white noise: within 0.05 dB of 1/f above 9 Hz at 44.1 kHz.
    const double white = White() * 0.5;
    m_b[0] = 0.99886 * m_b[0] + white * 0.0555179;
    m_b[1] = 0.99332 * m_b[1] + white * 0.0750759;
    m_b[2] = 0.96900 * m_b[2] + white * 0.1538520;
    m_b[3] = 0.86650 * m_b[3] + white * 0.3104856;
    m_b[4] = 0.55000 * m_b[4] + white * 0.5329522;
    m_b[5] = -0.7616 * m_b[5] - white * 0.0168980;
    const double pink =
        m_b[0] + m_b[1] + m_b[2] + m_b[3] + m_b[4] + m_b[5] + m_b[6] + white * 0.5362;
    m_b[6] = white * 0.115926;
    return pink * 0.2;
}

double CVoiceSignals::MidiToHz(double midi) {
    return 440.0 * std::exp2((midi - 69.0) / 12.0);
}

void CVoiceSignals::LayContour(SVoiceItem& item, const std::vector<SSungNote>& notes,
                               double seconds) {
    const auto samples = std::size_t(seconds * item.sampleRate);
    item.truthHz.assign(samples, SVoiceItem::kUnvoiced);
    for (const SSungNote& note : notes) {
        const auto first = std::size_t(note.start * item.sampleRate);
        const auto last =
            std::min(samples, std::size_t((note.start + note.length) * item.sampleRate));
        for (std::size_t i = first; i < last; ++i) {
            const double t = double(i) / item.sampleRate - note.start;
            item.truthHz[i] = float(MidiToHz(note.midiNote + ContourCents(note, t) / 100.0));
        }
        SVoiceNote truth;
        truth.start = note.start;
        truth.stableStart = note.start + note.glideSeconds + note.gamakaSeconds;
        truth.end = note.start + note.length;
        truth.midiNote = note.midiNote;
        truth.targetHz = MidiToHz(note.midiNote);
        truth.sungHz = MidiToHz(note.midiNote + note.centsOff / 100.0);
        truth.centsOff = note.centsOff;
        truth.inTune = std::fabs(note.centsOff) <= 10.0;
        truth.vibratoCents = note.vibratoCents;
        item.notes.push_back(truth);
        item.vibratoCents = std::max(item.vibratoCents, note.vibratoCents);
    }
}

std::vector<float> CVoiceSignals::Render(const SVoiceItem& item, ETimbre timbre, double amplitude) {
    std::vector<float> audio(item.truthHz.size(), 0.0f);
    const double rate = item.sampleRate;
    // 4 ms edges: no click, and no pitched tail to speak of.
    const double edge = 1.0 - std::exp(-1.0 / (0.004 * rate));
    double envelope = 0.0;
    double phase = 0.0; // in cycles
    double hz = 220.0;
    std::size_t noteStart = 0;
    for (std::size_t i = 0; i < audio.size(); ++i) {
        const bool voiced = item.truthHz[i] > 0.0f;
        if (voiced && (i == 0 || item.truthHz[i - 1] <= 0.0f))
            noteStart = i;
        if (voiced)
            hz = item.truthHz[i];
        envelope += edge * ((voiced ? 1.0 : 0.0) - envelope);
        if (envelope < 1e-5)
            continue;
        phase += hz / rate;
        phase -= std::floor(phase);
        double value = 0.0;
        switch (timbre) {
        case ETimbre::Sine:
            value = std::sin(kTwoPi * phase);
            break;
        case ETimbre::Saw: {
            // PolyBLEP: a sawtooth whose step is smoothed over one sample, so the harmonics
            // above Nyquist do not fold back as false partials.
            const double dt = hz / rate;
            value = 2.0 * phase - 1.0;
            if (phase < dt) {
                const double x = phase / dt;
                value -= x + x - x * x - 1.0;
            } else if (phase > 1.0 - dt) {
                const double x = (phase - 1.0) / dt;
                value -= x * x + x + x + 1.0;
            }
            value *= 0.6;
            break;
        }
        case ETimbre::Voice: {
            const int harmonics = std::min(40, int(5000.0 / hz));
            for (int h = 1; h <= harmonics; ++h)
                value += VoiceHarmonicGain(hz * h, h) * std::sin(kTwoPi * phase * h);
            value *= 0.5;
            break;
        }
        case ETimbre::OctaveTrap: {
            // The odd harmonics, already weak, all but vanish for 40 ms four times a second
            // once the note is under way: then only the octave above is periodic enough for
            // a method to see. (A slip in a note's very first frames has no neighbourhood to
            // be told by, and is not what this item tries.)
            const double t = double(i - noteStart) / rate - 0.15;
            const double cycle = t < 0.0 ? 1.0 : std::fmod(t, 0.25);
            const double dip = cycle < 0.04 ? std::sin(std::numbers::pi * cycle / 0.04) : 0.0;
            const double odd = 1.0 - 0.97 * dip * dip;
            for (std::size_t h = 0; h < kTrapHarmonics.size(); ++h) {
                const double gain = h % 2 == 0 ? odd : 1.0; // h = 0 is the fundamental
                value += gain * kTrapHarmonics[h] * std::sin(kTwoPi * phase * double(h + 1));
            }
            value *= 0.45;
            break;
        }
        }
        audio[i] = float(amplitude * envelope * value);
    }
    return audio;
}

double CVoiceSignals::Rms(const std::vector<float>& audio) {
    double sum = 0.0;
    for (float sample : audio)
        sum += double(sample) * sample;
    return audio.empty() ? 0.0 : std::sqrt(sum / double(audio.size()));
}

void CVoiceSignals::MixBelow(std::vector<float>& audio, const std::vector<float>& other,
                             double db) {
    const double otherRms = Rms(other);
    if (otherRms <= 0.0)
        return;
    const double gain = Rms(audio) * std::pow(10.0, -db / 20.0) / otherRms;
    const std::size_t n = std::min(audio.size(), other.size());
    for (std::size_t i = 0; i < n; ++i)
        audio[i] += float(gain * other[i]);
}

std::vector<float> CVoiceSignals::PinkNoise(std::size_t samples, std::uint64_t seed) {
    CNoise noise(seed);
    std::vector<float> audio(samples);
    for (float& sample : audio)
        sample = float(noise.Pink());
    return audio;
}

void CVoiceSignals::AddBreath(std::vector<float>& audio, double sampleRate, double start,
                              double seconds, double amplitude, std::uint64_t seed) {
    CNoise noise(seed);
    const auto first = std::size_t(std::max(0.0, start) * sampleRate);
    const auto count = std::size_t(seconds * sampleRate);
    double low = 0.0; // a breath is noise with its top taken off
    for (std::size_t i = 0; i < count && first + i < audio.size(); ++i) {
        low += 0.3 * (noise.White() - low);
        const double shape = std::sin(std::numbers::pi * double(i) / double(count));
        audio[first + i] += float(amplitude * shape * low * 2.0);
    }
}
