#pragma once
// The dialog in which the learner picks the MIDI output and input devices. It lists the
// devices by name, preselects the current ones, and after OK tells which choice changed; it
// opens nothing itself.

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
    // m_InDeviceId; an id past its list leaves that list without selection. A device whose
    // name cannot be read raises CMIDIOutException or CMIDIInException.
    void Populate();

    // OK: takes the selections whose index differs from the preselected ids.
    void accept() override;
    // Whether a list had an entry selected at OK (m_OutDeviceId, m_InDeviceId is then it).
    bool IsOutDeviceSelected() const;
    bool IsInDeviceSelected() const;

    std::uint32_t m_OutDeviceId = 0;
    std::uint32_t m_InDeviceId = 0;
    bool m_OutDeviceChanged = false;
    bool m_InDeviceChanged = false;

private:
    std::unique_ptr<Ui::MIDIDevsDlg> m_ui;
};

} // namespace midi
