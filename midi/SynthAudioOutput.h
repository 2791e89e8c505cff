#pragma once
// Plays a CSynthEngine through the system's audio: PulseAudio (which PipeWire answers),
// then ALSA, then JACK when a JACK server runs. Buffers are small because the learner
// plays the synthesizer live: 3 periods of 128 frames at 48 kHz, 8 ms.

#include <string>

struct _fluid_audio_driver_t;

namespace midi {

class CSynthEngine;

class CSynthAudioOutput {
public:
    static constexpr int kPeriodFrames = 128;
    static constexpr int kPeriods = 3;

    // Raises CMIDIOutException, saying what is missing, when no audio output can be had.
    explicit CSynthAudioOutput(CSynthEngine& engine);
    ~CSynthAudioOutput();
    CSynthAudioOutput(const CSynthAudioOutput&) = delete;
    CSynthAudioOutput& operator=(const CSynthAudioOutput&) = delete;

    // "pulseaudio", "alsa" or "jack".
    const std::string& DriverName() const { return m_driverName; }

private:
    _fluid_audio_driver_t* m_driver = nullptr;
    std::string m_driverName;
};

} // namespace midi
