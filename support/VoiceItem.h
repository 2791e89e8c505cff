#pragma once
// One item of the test voice set: its audio and the truth it was made from.

#include <cstddef>
#include <string>
#include <vector>

struct SVoiceNote {
    double start = 0.0;       // seconds: the note begins (its glide or gamaka with it)
    double stableStart = 0.0; // its stable part begins
    double end = 0.0;
    int midiNote = 60;         // the note it means, equal-tempered at A = 440 Hz
    double targetHz = 0.0;     // that note's frequency
    double sungHz = 0.0;       // the centre actually sung (off the target when out of tune)
    double centsOff = 0.0;     // sung against target
    bool inTune = true;        // within 10 cents of the target
    double vibratoCents = 0.0; // ± depth of its vibrato on the stable part
};

struct SVoiceItem {
    // Per-sample truth values that are not a pitch.
    static constexpr float kUnvoiced = 0.0f;
    static constexpr float kNoCare = -1.0f; // a release tail: pitched, but no one's note

    std::string name;
    std::string group; // what it tries: "ladder", "vibrato", "octave trap", ...
    double sampleRate = 48000.0;
    std::vector<float> audio;
    std::vector<float> truthHz; // per sample: the fundamental, kUnvoiced or kNoCare
    std::vector<SVoiceNote> notes;
    double vibratoCents = 0.0; // the depth (± cents) of the item's vibrato, if any

    double Seconds() const { return double(audio.size()) / sampleRate; }
    // The truth at a time (kUnvoiced outside the item).
    float TruthAt(double seconds) const {
        const double index = seconds * sampleRate;
        if (index < 0.0 || index >= double(truthHz.size()))
            return kUnvoiced;
        return truthHz[std::size_t(index)];
    }
};
