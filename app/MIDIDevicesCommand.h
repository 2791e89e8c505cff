#pragma once
// "MIDI Devices": lets the learner pick the devices and reopens those whose choice changed,
// sending the instrument again to a new output; OK also opens the chosen device where the
// device is closed (it failed at start-up, or its server stopped), so it can be retried. A
// device that fails is reported; the devices already reopened stay as they are. "None" for
// the input closes it and keeps it closed until a device is chosen again.

#include <functional>

class QWidget;

namespace midi {
class CMIDIInDevice;
class CMIDIOutDevice;
} // namespace midi

class CMIDIDevicesCommand {
public:
    // resendInstrument sends the selected instrument's program change to the output.
    // noInput: the learner's choice so far is no MIDI input.
    CMIDIDevicesCommand(midi::CMIDIOutDevice& output, midi::CMIDIInDevice& input,
                        std::function<void()> resendInstrument, bool noInput = false);

    // True when the learner chose OK (the devices may have changed).
    bool Run(QWidget* owner);
    // The choice of no MIDI input after Run.
    bool NoInput() const { return m_noInput; }

private:
    midi::CMIDIOutDevice& m_output;
    midi::CMIDIInDevice& m_input;
    std::function<void()> m_resendInstrument;
    bool m_noInput;
};
