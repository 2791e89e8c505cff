#pragma once
// Deterministic signal parts the voice set is built of: a pitch contour made of notes,
// oscillators that follow it, noises, and mixing by level.

#include "VoiceItem.h"

#include <cstdint>
#include <vector>

// How a sung note moves: a glide into it, a vibrato or gamaka on it, and how far off its
// target it is sung.
struct SSungNote {
    int midiNote = 60;
    double start = 0.0;
    double length = 0.5;
    double centsOff = 0.0;
    double glideFromCents = 0.0; // starts this far from the note and slides in
    double glideSeconds = 0.0;
    double vibratoCents = 0.0; // ± depth on the stable part
    double vibratoHz = 5.5;
    // A gamaka before the held part: oscillation of ± this many cents about the svara.
    double gamakaCents = 0.0;
    double gamakaSeconds = 0.0;
    double gamakaHz = 5.0;
};

class CVoiceSignals {
public:
    enum class ETimbre { Sine, Saw, Voice, OctaveTrap };

    // A reproducible noise source (xorshift): the same seed, the same samples everywhere.
    class CNoise {
    public:
        explicit CNoise(std::uint64_t seed) : m_state(seed * 2654435761u + 1) {}
        double White(); // uniform in [-1, 1)
        double Pink();  // 1/f, about unit variance
    private:
        std::uint64_t m_state;
        double m_b[7] = {};
    };

    // Lays the notes' contour into item.truthHz (sized to the item's length) and its notes
    // into item.notes; gaps stay unvoiced.
    static void LayContour(SVoiceItem& item, const std::vector<SSungNote>& notes, double seconds);
    // Renders the contour with a timbre: attack and release of a few ms at each note's edges.
    static std::vector<float> Render(const SVoiceItem& item, ETimbre timbre, double amplitude);

    static double Rms(const std::vector<float>& audio);
    // Adds other scaled so its level is db under the level of audio (by RMS over the whole).
    static void MixBelow(std::vector<float>& audio, const std::vector<float>& other, double db);
    static std::vector<float> PinkNoise(std::size_t samples, std::uint64_t seed);
    // A short noise burst (a breath) at start, this long, at a peak amplitude.
    static void AddBreath(std::vector<float>& audio, double sampleRate, double start,
                          double seconds, double amplitude, std::uint64_t seed);
    static double MidiToHz(double midi);
};
