#pragma once
// The MIDI system's ports through RtMidi: the ALSA sequencer's on Linux, asked only when it is
// there (no ALSA sequencer device: no ports, and nothing printed), and the platform's own
// elsewhere. JACK's ports are CJackMidiDriver's. Our own clients ("Harmovo In", "Harmovo
// Out") are left out of the lists, so our output can never be wired to our own input.

#include "MIDIDriver.h"

namespace midi {

class CRtMidiDriver : public IMIDIDriver {
public:
    CRtMidiDriver();

    std::vector<std::string> GetOutputNames() override;
    std::vector<std::string> GetInputNames() override;
    std::unique_ptr<IMIDIOutBackend> OpenOutput(std::size_t index) override;
    std::unique_ptr<IMIDIInBackend> OpenInput(std::size_t index) override;
};

} // namespace midi
