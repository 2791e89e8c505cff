#pragma once
// The set of MIDI drivers the devices use. Device ids run through the drivers in order, so
// with the default set the built-in synthesizer is output 0 and the MIDI system's ports
// follow. The application installs one (CScopedMIDISystem); tests install their own.

#include "LossListeners.h"
#include "MIDIDriver.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace midi {

class CBuiltInSynthDriver;

class CMIDISystem {
public:
    explicit CMIDISystem(std::vector<std::unique_ptr<IMIDIDriver>> drivers = {});
    CMIDISystem(const CMIDISystem&) = delete;
    CMIDISystem& operator=(const CMIDISystem&) = delete;

    // The built-in synthesizer followed by the MIDI system's ports (ALSA's, then JACK's).
    static std::unique_ptr<CMIDISystem> CreateDefault();

    // The installed system, or an empty one (no devices) when none is installed.
    static CMIDISystem& Current();
    // Installs system (nullptr uninstalls); returns the one installed before.
    static CMIDISystem* Install(CMIDISystem* system);

    std::vector<std::string> GetOutputNames() const;
    std::vector<std::string> GetInputNames() const;
    // Ids out of range raise CMIDIOutException / CMIDIInException.
    std::unique_ptr<IMIDIOutBackend> OpenOutput(std::uint32_t id) const;
    std::unique_ptr<IMIDIInBackend> OpenInput(std::uint32_t id) const;

    // The built-in synthesizer among the drivers (for its own settings, such as just
    // intonation), or nullptr when this system has none.
    CBuiltInSynthDriver* BuiltInSynth() const;

    // Listeners hear, on any thread, that open ports were lost (see MIDILossNotifier).
    // Removing one waits for a call to it under way. The id is for RemoveLossListener.
    int AddLossListener(MIDILossNotifier listener);
    void RemoveLossListener(int id);

private:
    CLossListeners m_lossListeners; // before the drivers, which call it until they go
    std::vector<std::unique_ptr<IMIDIDriver>> m_drivers;
};

} // namespace midi
