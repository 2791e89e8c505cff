#pragma once
// Plays a CSynthEngine through the system's audio: PulseAudio (which PipeWire answers),
// then ALSA, then a running JACK server. Buffers are small because the learner plays the
// synthesizer live: 3 periods of 128 frames at 48 kHz, 8 ms; on JACK, the server's period.
// PulseAudio and ALSA pull their blocks through the engine, which stops asking for them
// while nothing sounds, so the synthesizer at rest costs no CPU; JACK calls us every period
// whatever we do, and the engine then writes zeros without FluidSynth.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

struct _fluid_audio_driver_t;

namespace midi {

class CFluidSynthLibrary;
class CJackClient;
class CSynthEngine;
class CSynthJackOutput;

class CSynthAudioOutput {
public:
    static constexpr int kPeriodFrames = 128;
    static constexpr int kPeriods = 3;

    // The outputs tried, in order: "pulseaudio", "alsa", "jack".
    static std::vector<std::string> DefaultDrivers();

    // Raises CMIDIOutException, saying what is missing, when no audio output can be had.
    CSynthAudioOutput(CSynthEngine& engine, const std::vector<std::string>& drivers);
    ~CSynthAudioOutput();
    CSynthAudioOutput(const CSynthAudioOutput&) = delete;
    CSynthAudioOutput& operator=(const CSynthAudioOutput&) = delete;

    // "pulseaudio", "alsa" or "jack".
    const std::string& DriverName() const { return m_driverName; }
    // True once the output is gone for good (its JACK server stopped).
    bool IsLost() const;
    // The JACK client played through; nullptr on another output.
    std::shared_ptr<CJackClient> JackClient() const;

    // False for an output that cannot answer here, so it is not tried: no PulseAudio server
    // socket (nor a server named in the environment), no sound card and no ALSA
    // configuration of the user's or the system's. Trying costs tens of milliseconds before
    // the first note.
    static bool MightAnswer(const std::string& driver);

private:
    // FluidSynth's audio thread asks for a block.
    static int OnAudio(void* self, int frames, int effects, float* effectBuffers[], int outputs,
                       float* outputBuffers[]);

    CSynthEngine& m_engine;
    std::atomic<bool> m_closing{false};
    const CFluidSynthLibrary* m_fluid = nullptr;
    _fluid_audio_driver_t* m_driver = nullptr;
    std::unique_ptr<CSynthJackOutput> m_jack;
    std::string m_driverName;
};

} // namespace midi
