/*
 * Builds the fixed items of the test voice set from note lists. Synthetic lays a pitch contour
 * from SSungNote values into truthHz and notes through CVoiceSignals, then renders audio from that
 * truth with a timbre at kLevel. Sung renders through CVoiceSynth and scales its peak to kLevel.
 * The note builders place notes at fixed starts, lengths and gaps, and a few items then mix in
 * breaths, pink noise or a drone after rendering, leaving the truth as laid. All gathers the
 * synthetic items and keeps a FluidSynth item only when its audio is not empty.
 */
#include "VoiceSet.h"

#include "VoiceSignals.h"
#include "VoiceSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

using ETimbre = CVoiceSignals::ETimbre;

// Amplitude of a voice's peak: a singer well into the microphone, with headroom.
constexpr double kLevel = 0.3;

SVoiceItem Synthetic(const char* name, const char* group, const std::vector<SSungNote>& notes,
                     ETimbre timbre, double tail = 0.3) {
    SVoiceItem item;
    item.name = name;
    item.group = group;
    item.sampleRate = CVoiceSet::kRate;
    // The item lasts until the latest note end plus tail, so unvoiced samples follow the last
    // note; the sine ladder's 17 notes end at 10.3 s, giving 10.6 s.
    double seconds = 0.0;
    for (const SSungNote& note : notes)
        seconds = std::max(seconds, note.start + note.length);
    // LayContour must come first: Render reads only item.truthHz, so the audio follows the truth
    // sample for sample.
    CVoiceSignals::LayContour(item, notes, seconds + tail);
    item.audio = CVoiceSignals::Render(item, timbre, kLevel);
    return item;
}

// Out-of-tune offsets a ladder cycles through: most notes right, a few off by a verdict's
// worth (a sharp, a flat, one just inside ±30 and one just outside).
constexpr std::array<double, 8> kLadderOffsets{0.0, 0.0, 40.0, 0.0, -35.0, 0.0, 25.0, -45.0};

// Notes run from low upward by step while not above high, each length seconds long with gap
// seconds of silence after it, from 0.2 s on; 36 to 81 in steps of 3 gives 16 notes, the last
// exactly on 81.
std::vector<SSungNote> Ladder(int low, int high, int step, double length, double gap) {
    std::vector<SSungNote> notes;
    double at = 0.2;
    for (int note = low, i = 0; note <= high; note += step, ++i) {
        SSungNote sung;
        sung.midiNote = note;
        sung.start = at;
        sung.length = length;
        // The offset goes by note index, not pitch, so the pattern repeats every eight notes
        // whatever the range.
        sung.centsOff = kLadderOffsets[std::size_t(i) % kLadderOffsets.size()];
        notes.push_back(sung);
        at += length + gap;
    }
    return notes;
}

std::vector<SSungNote> VibratoNotes() {
    // Depth and rate pairs across the range singers use.
    struct SVibrato {
        int note;
        double cents;
        double hz;
    };
    constexpr std::array<SVibrato, 8> kVibratos{{{48, 30, 5.0},
                                                 {55, 45, 5.5},
                                                 {60, 60, 6.0},
                                                 {64, 40, 5.2},
                                                 {67, 50, 5.8},
                                                 {72, 35, 6.0},
                                                 {52, 60, 5.0},
                                                 {57, 55, 5.5}}};
    // Each note is held 1.2 s and the next starts 1.35 s later, leaving 0.15 s of silence; the
    // eighth ends at 10.85 s.
    std::vector<SSungNote> notes;
    double at = 0.2;
    for (const SVibrato& v : kVibratos) {
        SSungNote sung;
        sung.midiNote = v.note;
        sung.start = at;
        sung.length = 1.2;
        sung.vibratoCents = v.cents;
        sung.vibratoHz = v.hz;
        notes.push_back(sung);
        at += 1.35;
    }
    return notes;
}

std::vector<SSungNote> GlideNotes() {
    constexpr std::array<std::pair<int, double>, 8> kGlides{{{50, -150},
                                                             {57, -300},
                                                             {62, 200},
                                                             {55, -100},
                                                             {64, -250},
                                                             {69, 150},
                                                             {59, -200},
                                                             {66, 300}}};
    std::vector<SSungNote> notes;
    double at = 0.2;
    for (const auto& [note, from] : kGlides) {
        SSungNote sung;
        sung.midiNote = note;
        sung.start = at;
        sung.length = 0.8;
        sung.glideFromCents = from;
        // Wider glides take longer: 300 cents away gives 0.15 + 0.09 = 0.24 s and 100 cents gives
        // 0.18 s, all within the 0.8 s note.
        sung.glideSeconds = 0.15 + 0.0003 * std::abs(from);
        notes.push_back(sung);
        at += 0.95;
    }
    return notes;
}

// Svaras of Mayamalavagowla above Sa = D (MIDI 50 for a low voice, 62 above it): each
// approached through a gamaka about it, then held; a few with a slide from the previous one.
std::vector<SSungNote> CarnaticNotes(int sa) {
    struct SSvara {
        int semitones; // above Sa
        double gamakaCents;
        double gamakaSeconds;
        double held;
        bool slide; // a jaru from the previous svara: legato
    };
    constexpr std::array<SSvara, 10> kPhrase{{{0, 0, 0.0, 0.9, false},
                                              {1, 60, 0.4, 0.6, false},
                                              {4, 55, 0.5, 0.7, true},
                                              {5, 0, 0.0, 0.6, false},
                                              {7, 65, 0.45, 0.8, false},
                                              {8, 60, 0.4, 0.6, true},
                                              {11, 50, 0.4, 0.6, false},
                                              {12, 0, 0.0, 1.0, false},
                                              {7, 60, 0.5, 0.7, true},
                                              {0, 0, 0.0, 1.0, false}}};
    std::vector<SSungNote> notes;
    double at = 0.2;
    int previous = sa;
    for (const SSvara& svara : kPhrase) {
        SSungNote sung;
        sung.midiNote = sa + svara.semitones;
        sung.start = at;
        sung.gamakaCents = svara.gamakaCents;
        sung.gamakaSeconds = svara.gamakaSeconds;
        sung.gamakaHz = 5.0;
        if (svara.slide) {
            // The slide starts at the previous svara's pitch: from Sa + 1 to Sa + 4 it is 100 ×
            // (-3) = -300 cents, three semitones below.
            sung.glideFromCents = 100.0 * (previous - sung.midiNote);
            sung.glideSeconds = 0.2;
        }
        // A note's length covers slide, gamaka and held part, for the third svara 0.2 + 0.5 + 0.7
        // = 1.4 s, so LayContour's stable part starts after the first two.
        sung.length = sung.glideSeconds + sung.gamakaSeconds + svara.held;
        notes.push_back(sung);
        previous = sung.midiNote;
        // A slide follows straight on; otherwise a breath between phrases' svaras.
        at += sung.length + 0.12;
    }
    // A jaru is sung legato: the svara before it ends where the slide begins.
    for (std::size_t i = 1; i < notes.size(); ++i) {
        // Runs after all starts are fixed: a note followed by a slide is lengthened to end exactly
        // at the slide's start, removing the 0.12 s gap so the truth has no unvoiced samples
        // between them.
        if (notes[i].glideSeconds > 0.0)
            notes[i - 1].length = notes[i].start - notes[i - 1].start;
    }
    return notes;
}

std::vector<SSungNote> DroneSongNotes(int sa) {
    // Sa, Pa, Sa' and the notes between, sung over a tanpura on Sa.
    constexpr std::array<int, 8> kDegrees{0, 7, 12, 4, 5, 2, 9, 0};
    std::vector<SSungNote> notes;
    double at = 0.5;
    for (std::size_t i = 0; i < kDegrees.size(); ++i) {
        SSungNote sung;
        sung.midiNote = sa + kDegrees[i];
        sung.start = at;
        sung.length = 0.9;
        // The fourth and seventh notes are sung 40 cents sharp and flat, well outside the 10 cents
        // that LayContour counts as in tune.
        sung.centsOff = i == 3 ? 40.0 : i == 6 ? -40.0 : 0.0;
        notes.push_back(sung);
        at += 1.05;
    }
    return notes;
}

void AddDrone(SVoiceItem& item, int sa) {
    // The drone is made as long as the audio and mixed 10 dB under the voice's RMS over the whole
    // item; truthHz stays as laid, so the drone never counts as voice.
    const auto drone = CVoiceSynth::Drone(sa, item.sampleRate, item.audio.size());
    CVoiceSignals::MixBelow(item.audio, drone, 10.0);
}

SVoiceItem Sung(const char* name, const char* group, const std::vector<SSungNote>& notes,
                int program) {
    SVoiceItem item;
    item.name = name;
    item.group = group;
    item.sampleRate = CVoiceSet::kRate;
    // Without FluidSynth the item comes back with no audio and no notes, which All and
    // OohsOverDrone treat as absent.
    if (!CVoiceSynth::Available())
        return item;
    item.audio = CVoiceSynth::Sing(item, notes, program);
    // The SoundFont's samples differ in loudness: every program sings at one level.
    const double peak = [&] {
        float p = 0.0f;
        for (float s : item.audio)
            p = std::max(p, std::abs(s));
        return double(p);
    }();
    // A silent render has peak 0 and is left as it is; otherwise a peak of 0.6, say, scales every
    // sample by 0.5 to reach 0.3.
    if (peak > 0.0) {
        for (float& s : item.audio)
            s = float(s * kLevel / peak);
    }
    return item;
}

} // namespace

SVoiceItem CVoiceSet::SineLadder() {
    return Synthetic("sine ladder", "ladder", Ladder(36, 84, 3, 0.5, 0.1), ETimbre::Sine);
}

SVoiceItem CVoiceSet::SawLadder() {
    return Synthetic("sawtooth ladder", "ladder", Ladder(36, 81, 3, 0.5, 0.1), ETimbre::Saw);
}

SVoiceItem CVoiceSet::Vibrato() {
    return Synthetic("vibrato", "vibrato", VibratoNotes(), ETimbre::Voice);
}

SVoiceItem CVoiceSet::Glides() {
    return Synthetic("glides", "glide", GlideNotes(), ETimbre::Voice);
}

SVoiceItem CVoiceSet::Breathy() {
    SVoiceItem item =
        Synthetic("breathy onsets", "breathy", Ladder(45, 69, 4, 0.6, 0.25), ETimbre::Voice);
    // Each note's breath gets the next seed, so breaths differ from one another yet repeat on
    // every run; each starts 0.08 s before its onset and lasts 0.12 s, so it overlaps the note's
    // first 0.04 s.
    std::uint64_t seed = 11;
    for (const SVoiceNote& note : item.notes)
        CVoiceSignals::AddBreath(item.audio, item.sampleRate, note.start - 0.08, 0.12, 0.25,
                                 seed++);
    return item;
}

SVoiceItem CVoiceSet::PinkNoise() {
    SVoiceItem item =
        Synthetic("pink noise 20 dB", "noise", Ladder(40, 76, 4, 0.6, 0.1), ETimbre::Voice);
    // Mixed over the whole item, gaps included, 20 dB under the voice's RMS; seed 7 keeps the
    // noise the same on each run.
    CVoiceSignals::MixBelow(item.audio, CVoiceSignals::PinkNoise(item.audio.size(), 7), 20.0);
    return item;
}

SVoiceItem CVoiceSet::OctaveTrap() {
    // Low and middle voices, where a weak fundamental is most common; held long enough that
    // a method's slips show as jumps away from a stable note.
    std::vector<SSungNote> notes = Ladder(40, 64, 3, 0.8, 0.15);
    // Every note is put in tune so that errors here come from the timbre alone, not from a set
    // offset.
    for (SSungNote& note : notes)
        note.centsOff = 0.0;
    return Synthetic("octave trap", "octave trap", notes, ETimbre::OctaveTrap);
}

SVoiceItem CVoiceSet::NoiseOnly() {
    SVoiceItem item;
    item.name = "no voice";
    item.group = "unvoiced";
    item.sampleRate = kRate;
    // 3 s, or 144000 samples at 48 kHz, all marked unvoiced; the noise fills samples 48000 to
    // 95999 and the breath runs from 2.2 s to 2.7 s.
    const auto samples = std::size_t(3.0 * kRate);
    item.truthHz.assign(samples, SVoiceItem::kUnvoiced);
    item.audio.assign(samples, 0.0f);
    // 1 s of silence, 1 s of pink noise at a room's hiss level (-40 dB of full scale RMS),
    // then a breath.
    const auto noise = CVoiceSignals::PinkNoise(std::size_t(kRate), 3);
    // Dividing by the noise's own RMS sets it to exactly 0.01 whatever the seed gives.
    const double gain = 0.01 / CVoiceSignals::Rms(noise);
    for (std::size_t i = 0; i < noise.size(); ++i)
        item.audio[std::size_t(kRate) + i] = float(gain * noise[i]);
    CVoiceSignals::AddBreath(item.audio, kRate, 2.2, 0.5, 0.1, 5);
    return item;
}

SVoiceItem CVoiceSet::Carnatic() {
    return Synthetic("carnatic phrase", "carnatic", CarnaticNotes(50), ETimbre::Voice);
}

SVoiceItem CVoiceSet::DroneMix() {
    SVoiceItem item = Synthetic("voice over drone", "drone", DroneSongNotes(57), ETimbre::Voice);
    // The drone comes from CVoiceSynth too, so without FluidSynth the item is the voice alone; 57
    // % 12 = 9 passes Sa as a pitch class.
    if (CVoiceSynth::Available())
        AddDrone(item, 57 % 12);
    return item;
}

SVoiceItem CVoiceSet::ChoirAahs() {
    return Sung("Choir Aahs ladder", "fluidsynth", Ladder(48, 72, 2, 0.7, 0.15),
                CVoiceSynth::kChoirAahs);
}

SVoiceItem CVoiceSet::VoiceOohs() {
    return Sung("Voice Oohs vibrato", "vibrato", VibratoNotes(), CVoiceSynth::kVoiceOohs);
}

SVoiceItem CVoiceSet::SynthVoice() {
    return Sung("Synth Voice glides", "glide", GlideNotes(), CVoiceSynth::kSynthVoice);
}

SVoiceItem CVoiceSet::OohsOverDrone() {
    SVoiceItem item =
        Sung("Voice Oohs over drone", "drone", DroneSongNotes(57), CVoiceSynth::kVoiceOohs);
    if (!item.audio.empty())
        AddDrone(item, 57 % 12);
    return item;
}

SVoiceItem CVoiceSet::CarnaticOohs() {
    // Sa 62 sets the phrase an octave above the Sa of 50 that Carnatic uses.
    return Sung("Voice Oohs carnatic", "carnatic", CarnaticNotes(62), CVoiceSynth::kVoiceOohs);
}

std::vector<SVoiceItem> CVoiceSet::All() {
    std::vector<SVoiceItem> items{SineLadder(), SawLadder(),  Vibrato(),   Glides(),   Breathy(),
                                  PinkNoise(),  OctaveTrap(), NoiseOnly(), Carnatic(), DroneMix()};
    // Each item is taken by value from the list and moved into items only when its render produced
    // audio.
    for (SVoiceItem item :
         {ChoirAahs(), VoiceOohs(), SynthVoice(), OohsOverDrone(), CarnaticOohs()}) {
        if (!item.audio.empty())
            items.push_back(std::move(item));
    }
    return items;
}
