#pragma once
// The test voice set: voices made by our own code, the same samples on every run, each with
// the truth it was made from (the fundamental per sample, its notes, in tune or not).
// Rendered at run time in well under a second of work per item.

#include "VoiceItem.h"

#include <vector>

class CVoiceSet {
public:
    static constexpr double kRate = 48000.0;

    static SVoiceItem SineLadder(); // C2..C6 in steps of three semitones, some out of tune
    static SVoiceItem SawLadder();
    static SVoiceItem Vibrato();    // held notes, 5..6 Hz at ±30..±60 cents
    static SVoiceItem Glides();     // slides into notes from up to three semitones away
    static SVoiceItem Breathy();    // a breath of noise before each onset
    static SVoiceItem PinkNoise();  // a voice with pink noise 20 dB under it
    static SVoiceItem OctaveTrap(); // a weak fundamental under a strong second harmonic
    static SVoiceItem NoiseOnly();  // silence, then pink noise, then a breath: no voice
    static SVoiceItem Carnatic();   // svaras held after gamakas of about ±60 cents
    static SVoiceItem DroneMix();   // a voice over the program's drone at -10 dB

    // FluidSynth's voice programs (empty when FluidSynth cannot render).
    static SVoiceItem ChoirAahs();
    static SVoiceItem VoiceOohs();  // with vibrato
    static SVoiceItem SynthVoice(); // with glides
    static SVoiceItem OohsOverDrone();
    static SVoiceItem CarnaticOohs();

    // Every item (the FluidSynth ones when FluidSynth can render).
    static std::vector<SVoiceItem> All();
};
