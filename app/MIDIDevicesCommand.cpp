/*
 * Runs the MIDI devices dialog, seeded from the devices' current states, then closes and reopens
 * only an output or input whose choice changed, or one that is closed while the dialog has a
 * device selected, so OK retries a device that failed. An exception from the dialog or a device
 * ends the run with an error box. The result still says whether OK was pressed, and devices
 * reopened before the failure stay open.
 */
#include "MIDIDevicesCommand.h"

#include "midi/MIDIDevsDlg.h"
#include "midi/MIDIInDevice.h"
#include "midi/MIDIOutDevice.h"
#include "platform/AccessibleComboBox.h"
#include "platform/DialogRunner.h"
#include "platform/MessageBox.h"

#include <QComboBox>

#include <utility>

CMIDIDevicesCommand::CMIDIDevicesCommand(midi::CMIDIOutDevice& output, midi::CMIDIInDevice& input,
                                         std::function<void()> resendInstrument, bool noInput)
    : m_output(output), m_input(input), m_resendInstrument(std::move(resendInstrument)),
      m_noInput(noInput) {}

bool CMIDIDevicesCommand::Run(QWidget* owner) {
    using OutState = midi::CMIDIOutDevice::State;
    using InState = midi::CMIDIInDevice::State;
    bool accepted = false;
    try {
        midi::CMIDIDevsDlg dialog(owner);
        // A lost device reads Closed, as one that never opened.
        const bool outClosed = m_output.GetState() != OutState::Opened;
        const bool inClosed = m_input.GetState() == InState::Closed;
        if (!outClosed)
            dialog.m_OutDeviceId = m_output.GetDeviceId();
        if (!inClosed)
            dialog.m_InDeviceId = m_input.GetDeviceId();
        // None is preselected only while the input is both closed and closed by choice; an input
        // closed by a failure shows its device list instead.
        dialog.m_InDeviceNone = m_noInput && inClosed;
        dialog.Populate();
        // Each list read with its label and its choice.
        for (QComboBox* box : dialog.findChildren<QComboBox*>())
            platform::CAccessibleComboBox::Adopt(*box);
        if (platform::RunDialog(dialog) != QDialog::Accepted)
            return false;
        // Set before any reopening, so a throw below still returns true.
        accepted = true;

        if (dialog.m_OutDeviceChanged || (outClosed && dialog.IsOutDeviceSelected())) {
            m_output.Close();
            m_output.Open(dialog.m_OutDeviceId);
            // The newly opened output has not had the program change yet, so the instrument is
            // sent again.
            m_resendInstrument();
        }
        if (dialog.m_InDeviceChanged && dialog.m_InDeviceNone) {
            m_noInput = true;
            m_input.Close(); // stops it first when started
        } else if (dialog.m_InDeviceChanged ||
                   (inClosed && !m_noInput && dialog.IsInDeviceSelected())) {
            // An unchanged choice left closed by a failure is retried only when None was not the
            // learner's choice.
            m_noInput = false; // chosen, even if it fails to open now
            m_input.Close();   // stops it first when started
            m_input.Open(dialog.m_InDeviceId);
            m_input.Start();
        }
    } catch (const std::exception& e) {
        platform::ShowMessageBox(nullptr, e.what(), "Error", platform::MessageIcon::Error);
    }
    return accepted;
}
