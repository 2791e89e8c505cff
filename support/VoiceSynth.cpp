/*
 * Renders audio offline through the program's synthesizer engine, building a new engine for each
 * call. Sing first lays the contour into the item. It then sets the voice's program, turns its
 * reverb and chorus sends to zero and widens the bend range. Next it walks the notes in order,
 * rendering the gaps, bending each block to the contour and marking release tails as don't-care.
 * Drone steps through the drone's note cycle, one note per period. Either call throws
 * std::runtime_error when the SoundFont is absent or unreadable.
 */
#include "VoiceSynth.h"

#include "midi/SynthEngine.h"
#include "quiz/Drone.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kBlock = 64; // FluidSynth's own block: a bend sent between blocks lands exactly
constexpr int kVoiceChannel = 0;
constexpr int kBendRangeSemitones = 12;
constexpr double kReleaseSeconds = 0.4;

// Packs a short MIDI message with the status in the low byte, so Msg(0x90, 60, 100) is 0x643C90.
std::uint32_t Msg(int status, int data1, int data2) {
    return std::uint32_t(status) | std::uint32_t(data1) << 8 | std::uint32_t(data2) << 16;
}

std::unique_ptr<midi::CSynthEngine> NewEngine(double sampleRate) {
    if (!std::filesystem::exists(CVoiceSynth::kSoundFont))
        throw std::runtime_error(std::string("No SoundFont at ") + CVoiceSynth::kSoundFont);
    auto engine = std::make_unique<midi::CSynthEngine>();
    engine->SetSampleRate(sampleRate);
    if (!engine->LoadSoundFont(CVoiceSynth::kSoundFont))
        throw std::runtime_error(std::string("FluidSynth cannot read ") + CVoiceSynth::kSoundFont);
    return engine;
}

// Renders [from, to) of out, mono.
void RenderInto(midi::CSynthEngine& engine, std::vector<float>& out, std::size_t from,
                std::size_t to) {
    float left[kBlock];
    float right[kBlock];
    while (from < to) {
        // The last block may be shorter, so a span of 100 frames renders as 64 then 36, and an
        // empty span renders nothing.
        const int frames = int(std::min<std::size_t>(kBlock, to - from));
        engine.Render(left, right, frames);
        for (int i = 0; i < frames; ++i)
            out[from + std::size_t(i)] = 0.5f * (left[i] + right[i]);
        from += std::size_t(frames);
    }
}

} // namespace

// Builds an engine and throws it away; any exception from loading counts as unavailable.
bool CVoiceSynth::Available() {
    try {
        NewEngine(48000.0);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<float> CVoiceSynth::Sing(SVoiceItem& item, const std::vector<SSungNote>& notes,
                                     int program) {
    // The item lasts until the latest note's end plus a release; a note at 1.0 s lasting 0.5 s
    // gives 1.9 s.
    double seconds = 0.0;
    for (const SSungNote& note : notes)
        seconds = std::max(seconds, note.start + note.length + kReleaseSeconds);
    CVoiceSignals::LayContour(item, notes, seconds);
    auto engine = NewEngine(item.sampleRate);
    const int cc = 0xB0 | kVoiceChannel;
    engine->HandleShortMsg(Msg(0xC0 | kVoiceChannel, program, 0));
    engine->HandleShortMsg(Msg(cc, 91, 0)); // reverb send
    engine->HandleShortMsg(Msg(cc, 93, 0)); // chorus send
    // Pitch bend range (registered parameter 0) wide enough for any glide of the set.
    engine->HandleShortMsg(Msg(cc, 101, 0));
    engine->HandleShortMsg(Msg(cc, 100, 0));
    // Data entry comes after the parameter select (101, 100) and sets 12 semitones and 0 cents.
    engine->HandleShortMsg(Msg(cc, 6, kBendRangeSemitones));
    engine->HandleShortMsg(Msg(cc, 38, 0));

    std::vector<float> audio(item.truthHz.size(), 0.0f);
    const double rate = item.sampleRate;
    std::size_t at = 0;
    for (std::size_t n = 0; n < notes.size(); ++n) {
        const SSungNote& note = notes[n];
        const auto first = std::size_t(note.start * rate);
        const auto last = std::min(audio.size(), std::size_t((note.start + note.length) * rate));
        // Renders the gap before this note, which still carries the previous note's release.
        RenderInto(*engine, audio, at, first);
        at = first;
        const double keyHz = CVoiceSignals::MidiToHz(note.midiNote);
        bool on = false;
        while (at < last) {
            // One bend per block, read from the contour at the block's middle sample and kept
            // inside the note.
            const std::size_t mid = std::min(last - 1, at + kBlock / 2);
            const double cents = 1200.0 * std::log2(double(item.truthHz[mid]) / keyHz);
            // Maps cents onto the 14-bit bend around its centre 8192, with 1200 cents per 8192
            // steps: 50 cents sharp gives 8192 + 341 = 8533.
            const int bend = std::clamp(
                int(std::lround(8192.0 + cents / (kBendRangeSemitones * 100.0) * 8192.0)), 0,
                16383);
            // The bend goes out as 7-bit low and high data bytes.
            engine->HandleShortMsg(Msg(0xE0 | kVoiceChannel, bend & 0x7F, bend >> 7));
            // The first bend is sent before note-on, so the note starts at its contour's pitch.
            if (!on) {
                engine->HandleShortMsg(Msg(0x90 | kVoiceChannel, note.midiNote, 100));
                on = true;
            }
            const std::size_t to = std::min(last, at + kBlock);
            RenderInto(*engine, audio, at, to);
            at = to;
        }
        engine->HandleShortMsg(Msg(0x80 | kVoiceChannel, note.midiNote, 0));
        // The release still sounds the note's pitch: not a note, not silence either.
        const auto tailEnd = std::min(audio.size(), last + std::size_t(kReleaseSeconds * rate));
        // Stops at the first voiced sample, so a following note's contour is kept.
        for (std::size_t i = last; i < tailEnd && item.truthHz[i] == SVoiceItem::kUnvoiced; ++i)
            item.truthHz[i] = SVoiceItem::kNoCare;
    }
    // Renders everything after the last note's end, including its release.
    RenderInto(*engine, audio, at, audio.size());
    return audio;
}

std::vector<float> CVoiceSynth::Drone(int sa, double sampleRate, std::size_t samples) {
    auto engine = NewEngine(sampleRate);
    const int channel = CDrone::kChannel;
    engine->HandleShortMsg(Msg(0xC0 | channel, CDrone::kProgram, 0));
    const auto cycle = CDrone::Cycle(sa);
    const auto period =
        std::size_t(std::chrono::duration<double>(CDrone::kPeriod).count() * sampleRate);
    std::vector<float> audio(samples, 0.0f);
    int sounding = -1;
    std::size_t step = 0;
    // Each period stops the sounding note and starts the next one of the cycle, wrapping around;
    // the last period is cut at samples.
    for (std::size_t at = 0; at < samples; at += period) {
        if (sounding >= 0)
            engine->HandleShortMsg(Msg(0x80 | channel, sounding, 0));
        sounding = cycle[step];
        engine->HandleShortMsg(Msg(0x90 | channel, sounding, CDrone::kVelocity));
        step = (step + 1) % cycle.size();
        RenderInto(*engine, audio, at, std::min(samples, at + period));
    }
    return audio;
}
