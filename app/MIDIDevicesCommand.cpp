#include "MIDIDevicesCommand.h"

#include "midi/MIDIDevsDlg.h"
#include "midi/MIDIInDevice.h"
#include "midi/MIDIOutDevice.h"
#include "platform/DialogRunner.h"
#include "platform/MessageBox.h"

#include <utility>

CMIDIDevicesCommand::CMIDIDevicesCommand(midi::CMIDIOutDevice& output, midi::CMIDIInDevice& input,
                                         std::function<void()> resendInstrument)
    : m_output(output), m_input(input), m_resendInstrument(std::move(resendInstrument)) {}

void CMIDIDevicesCommand::Run(QWidget* owner) {
    using OutState = midi::CMIDIOutDevice::State;
    using InState = midi::CMIDIInDevice::State;
    try {
        midi::CMIDIDevsDlg dialog(owner);
        if (m_output.GetState() == OutState::Opened)
            dialog.m_OutDeviceId = m_output.GetDeviceId();
        if (m_input.GetState() != InState::Closed)
            dialog.m_InDeviceId = m_input.GetDeviceId();
        dialog.Populate();
        if (platform::RunDialog(dialog) != QDialog::Accepted)
            return;

        if (dialog.m_OutDeviceChanged) {
            m_output.Close();
            m_output.Open(dialog.m_OutDeviceId);
            m_resendInstrument();
        }
        if (dialog.m_InDeviceChanged) {
            m_input.Close(); // stops it first when started
            m_input.Open(dialog.m_InDeviceId);
            m_input.Start();
        }
    } catch (const std::exception& e) {
        platform::ShowMessageBox(nullptr, e.what(), "Error", platform::MessageIcon::Error);
    }
}
