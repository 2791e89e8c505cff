#pragma once
// The dialog in which the learner picks the MIDI output and input devices. It lists the
// devices by name, preselects the current ones, and after OK tells which choice changed; it
// opens nothing itself. The input list ends with "None", no MIDI input; when the system has
// no input at all, a line says so and what still plays.

#include <QDialog>

#include <cstdint>
#include <memory>

namespace Ui {
class MIDIDevsDlg;
}

namespace midi {

class CMIDIDevsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMIDIDevsDlg(QWidget* parent = nullptr);
    ~CMIDIDevsDlg() override;

    // Fills both lists from the devices present now and preselects m_OutDeviceId and
    // m_InDeviceId (or "None" with m_InDeviceNone, or with no input at all); an id past its
    // list leaves that list without selection. A device whose
    // name cannot be read raises CMIDIOutException or CMIDIInException.
    void Populate();

    // OK: takes the selections whose index differs from the preselected ids; "None" and a
    // device after "None" are changes too. With no input listed, the input side is untouched.
    void accept() override;
    // Whether a list had a device selected at OK (m_OutDeviceId, m_InDeviceId is then it);
    // "None" is no device.
    bool IsOutDeviceSelected() const;
    bool IsInDeviceSelected() const;

    std::uint32_t m_OutDeviceId = 0;
    std::uint32_t m_InDeviceId = 0;
    bool m_OutDeviceChanged = false;
    bool m_InDeviceChanged = false;
    // Before showing: no MIDI input is the current choice. After OK: "None" is chosen.
    bool m_InDeviceNone = false;

private:
    void MakeRoomForNoInputLine();

    std::unique_ptr<Ui::MIDIDevsDlg> m_ui;
    int m_outDevices = 0; // listed by Populate
    int m_inDevices = 0;
};

} // namespace midi
