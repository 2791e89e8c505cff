#pragma once
// The sound desk's MIDI devices over their life: opened at start-up as the settings name them
// (by name first, so a port that moved in the list is still found), reopened through "MIDI
// Devices", closed with one box when their MIDI server stops under them, and written back to
// the settings at close. GUI thread only; the loss is handed over from the driver's thread.

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class CSettings;
class QWidget;

namespace midi {
class CMIDIInDevice;
class CMIDIOutDevice;
class CMIDIReceiver;
class CMIDISystem;
} // namespace midi

class CDeviceManager {
public:
    // window: the boxes' owner, and what the loss is handed over through. resendInstrument
    // sends the selected instrument's program change to the output. Loss is listened for on
    // the installed MIDI system from now until destruction.
    CDeviceManager(QWidget& window, midi::CMIDIOutDevice& output, midi::CMIDIInDevice& input,
                   std::function<void()> resendInstrument);
    ~CDeviceManager();
    CDeviceManager(const CDeviceManager&) = delete;
    CDeviceManager& operator=(const CDeviceManager&) = delete;

    // The start-up step: opens the stored output, then opens and starts the stored input with
    // receiver attached (none when the learner chose no input). A device that fails is
    // reported; the rest goes on.
    void OpenStored(const CSettings& stored, midi::CMIDIReceiver& receiver);
    // The "MIDI Devices" command.
    void Choose();
    // Closes the devices whose port was lost and tells the learner, once, what was lost and
    // what still works. Nothing when no open device was lost.
    void OnLoss(const QString& reason);
    // The device ids and names to remember. A device lost to its server stays remembered, so
    // it is opened again at the next start when its server runs.
    void Store(CSettings& values) const;
    // The output in use, or the one last used; empty when none was opened.
    QString OutputName() const { return m_out.name; }

private:
    struct SRemembered {
        std::uint32_t id = 0;
        QString name; // empty: nothing to remember
    };
    void Remember();

    QWidget& m_window;
    midi::CMIDIOutDevice& m_output;
    midi::CMIDIInDevice& m_input;
    std::function<void()> m_resendInstrument;
    midi::CMIDISystem& m_system;
    int m_lossListener = 0;
    SRemembered m_out;
    SRemembered m_in;
    bool m_noInput = false; // the learner chose no MIDI input
};
