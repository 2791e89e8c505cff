#pragma once
// The built-in synthesizer's sound engine: FluidSynth with one SoundFont, played by short
// MIDI messages exactly as a hardware synthesizer would take them. It renders either into
// an audio driver (CSynthAudioOutput) or offline into buffers.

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

    // Renders frames of stereo audio offline (no audio driver may be attached meanwhile).
    void Render(float* left, float* right, int frames);

    _fluid_hashtable_t* Settings() const { return m_settings; }
    _fluid_synth_t* Synth() const { return m_synth; }
    const CFluidSynthLibrary& Fluid() const { return m_fluid; }

private:
    bool ApplyTuning(); // m_tuningMutex held

    const CFluidSynthLibrary& m_fluid;
    _fluid_hashtable_t* m_settings = nullptr;
    _fluid_synth_t* m_synth = nullptr;
    std::mutex m_programMutex;
    std::optional<std::uint8_t> m_programs[16];
    std::mutex m_tuningMutex;
    std::optional<int> m_justSa;
};

} // namespace midi
