#pragma once
// The voice set's FluidSynth parts, rendered offline by the program's own synthesizer engine:
// General MIDI's voice programs singing a contour (bent to it note by note), and the
// program's drone as it plays it.

#include "VoiceItem.h"
#include "VoiceSignals.h"

#include <vector>

class CVoiceSynth {
public:
    static constexpr const char* kSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";
    static constexpr int kChoirAahs = 52; // General MIDI's programs, counted from 0
    static constexpr int kVoiceOohs = 53;
    static constexpr int kSynthVoice = 54;

    // Whether FluidSynth and the SoundFont are there to render with.
    static bool Available();

    // Sings item's contour (laid from notes) with a program, dry (no reverb or chorus: a
    // close microphone). The release after each note is marked kNoCare in item.truthHz.
    // Throws std::runtime_error when FluidSynth or the SoundFont cannot be had.
    static std::vector<float> Sing(SVoiceItem& item, const std::vector<SSungNote>& notes,
                                   int program);
    // The drone on Sa pitch class sa as the program plays it: its program, channel, notes,
    // velocity and period.
    static std::vector<float> Drone(int sa, double sampleRate, std::size_t samples);
};
