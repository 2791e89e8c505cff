#pragma once
// The built-in synthesizer's sound engine: FluidSynth with one SoundFont, played by short
// MIDI messages exactly as a hardware synthesizer would take them. It renders either into
// an audio driver (CSynthAudioOutput) or offline into buffers.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace midi {

class CFluidSynthLibrary;

class CSynthEngine {
public:
    static constexpr double kSampleRate = 48000.0;
    static constexpr int kPolyphony = 64;

    // Raises CMIDIOutException when FluidSynth cannot be loaded.
    CSynthEngine();
    ~CSynthEngine();
    CSynthEngine(const CSynthEngine&) = delete;
    CSynthEngine& operator=(const CSynthEngine&) = delete;

    // Loads the SoundFont; false when FluidSynth cannot read it or it holds no instrument.
    // Safe beside HandleShortMsg on another thread: programs chosen before the load are
    // applied once it is done.
    bool LoadSoundFont(const std::string& path);

    // Renders at this rate from now on (an audio output that sets its own rate).
    void SetSampleRate(double rate);

    // Note on/off, key and channel pressure, controllers, program change, pitch bend and
    // system reset; anything else is ignored. Never refuses a message.
    void HandleShortMsg(std::uint32_t packed);

    // Tunes every key in just intonation above Sa pitch class sa (see CJustIntonation), or
    // back to equal temperament with nullopt; sounding notes follow at once, and a system
    // reset keeps the tuning. The percussion channel stays as it is: its keys are drums, not
    // pitches. False when FluidSynth refuses the tuning.
    bool SetJustIntonation(std::optional<int> sa);

    // Renders frames of stereo audio: the audio output's thread, or offline when no audio
    // output is attached. Once no voice sounds and the effects' tails have died away, it
    // writes zeros without asking FluidSynth (silence at rest costs next to nothing) until a
    // message comes; the call after it renders again, so the first note after a silence
    // sounds in the very next block.
    void Render(float* left, float* right, int frames);

    // For an audio output that asks for blocks at its own pace (PulseAudio, ALSA): while the
    // rendering is stopped and no message has come since, waits for one (or for Wake), so
    // silence wakes nobody; returns at once otherwise. The rendering thread only. The output
    // plays out what it holds and then has nothing to play, which it takes as silence.
    void WaitForSound();
    // Ends a WaitForSound under way, and any to come until the next silence: an output that
    // closes. Any thread.
    void Wake();

    // Calls of Render that ran FluidSynth, and calls that wrote silence without it.
    std::uint64_t RenderedBlocks() const { return m_renderedBlocks.load(); }
    std::uint64_t SkippedBlocks() const { return m_skippedBlocks.load(); }

    // A block whose samples all stay under this (-120 dB) is silence: a reverb tail that
    // dips below it can still swell a little, so it is well under what anyone hears.
    static constexpr float kSilence = 1e-6f;
    // Silence this long (with no voice) before the rendering stops: a reverb tail can pass
    // through a quiet instant.
    static constexpr double kQuietSeconds = 0.2;

    _fluid_hashtable_t* Settings() const { return m_settings; }
    _fluid_synth_t* Synth() const { return m_synth; }
    const CFluidSynthLibrary& Fluid() const { return m_fluid; }

private:
    void Handle(std::uint32_t packed);
    bool ApplyTuning(); // m_tuningMutex held

    const CFluidSynthLibrary& m_fluid;
    _fluid_hashtable_t* m_settings = nullptr;
    _fluid_synth_t* m_synth = nullptr;
    std::mutex m_programMutex;
    std::optional<std::uint8_t> m_programs[16];
    std::mutex m_tuningMutex;
    std::optional<int> m_justSa;

    // Messages handled so far; the renderer compares it with the count when it fell quiet.
    std::atomic<std::uint64_t> m_messages{0};
    // The renderer's own (one thread renders at a time).
    bool m_quiet = false;
    std::uint64_t m_messagesWhenQuiet = 0;
    std::int64_t m_silentFrames = 0;
    double m_rate = kSampleRate;
    std::atomic<std::uint64_t> m_renderedBlocks{0};
    std::atomic<std::uint64_t> m_skippedBlocks{0};
};

} // namespace midi
