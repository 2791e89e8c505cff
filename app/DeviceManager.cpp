/*
 * Opens, reopens and reports on the MIDI output and input, and keeps in m_out and m_in the id and
 * name of each device last seen open. OpenStored picks devices from the settings with Pick, and
 * Choose reruns the devices command; both end with Remember, which refreshes m_out and m_in from
 * the devices' states. A loss reported on the driver's thread is queued to the window and handled
 * in OnLoss. OnLoss closes the lost devices without calling Remember, so Store still writes their
 * names back.
 */
#include "DeviceManager.h"

#include "MIDIDevicesCommand.h"
#include "Settings.h"
#include "midi/BuiltInSynthDriver.h"
#include "midi/MIDIInDevice.h"
#include "midi/MIDIOutDevice.h"
#include "midi/MIDISystem.h"
#include "platform/MessageBox.h"
#include "platform/StartupTrace.h"

#include <QWidget>

namespace {

// What still works when a device fails at start-up.
const char* const kWithoutOutput = "\n\nHarmovo goes on without sound. Another output can be "
                                   "chosen in Preferences | MIDI Devices.";
const char* const kWithoutInput = "\n\nHarmovo goes on without this MIDI keyboard. Another "
                                  "input can be chosen in Preferences | MIDI Devices.";

using platform::ShowError;

// The device to open: the one of the stored name while it is listed; else the stored id, as
// older settings have no name; a device no longer there (a name not listed, an id at or past
// the count, a negative one too) means device 0.
std::uint32_t Pick(const std::vector<std::string>& names, const QString& storedName, int storedId) {
    // A stored name wins over the stored id; a name no longer listed gives device 0 rather than
    // falling back to the id.
    if (!storedName.isEmpty()) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (QString::fromStdString(names[i]) == storedName)
                return static_cast<std::uint32_t>(i);
        }
        return 0;
    }
    // The cast turns a negative id into a huge unsigned number, so -1 fails the count test just as
    // an id past the end does, and gives 0.
    return static_cast<std::uint32_t>(storedId) < names.size()
               ? static_cast<std::uint32_t>(storedId)
               : 0u;
}

} // namespace

CDeviceManager::CDeviceManager(QWidget& window, midi::CMIDIOutDevice& output,
                               midi::CMIDIInDevice& input, std::function<void()> resendInstrument)
    : m_window(window), m_output(output), m_input(input),
      m_resendInstrument(std::move(resendInstrument)), m_system(midi::CMIDISystem::Current()) {
    // Told on the driver's thread; the window's queue brings it to the GUI thread, and drops
    // it if the window has gone meanwhile.
    m_lossListener = m_system.AddLossListener([this](const std::string& reason) {
        // The reason is converted to a QString while still on the driver's thread, before the call
        // is queued.
        QMetaObject::invokeMethod(
            &m_window, [this, text = QString::fromStdString(reason)] { OnLoss(text); },
            Qt::QueuedConnection);
    });
}

CDeviceManager::~CDeviceManager() {
    m_system.RemoveLossListener(m_lossListener);
}

void CDeviceManager::OpenStored(const CSettings& stored, midi::CMIDIReceiver& receiver) {
    platform::TraceStartup("devices: opening");
    const auto outputs = m_system.GetOutputNames();
    // With no outputs at all, only a warning is shown and the output stays unopened, so Remember
    // leaves m_out empty.
    if (!outputs.empty()) {
        try {
            m_output.Open(Pick(outputs, stored.m_outputDeviceName, stored.m_nOutputDevice));
        } catch (const std::exception& e) {
            ShowError(nullptr, QString(e.what()) + kWithoutOutput);
        }
    } else {
        platform::ShowMessageBox(&m_window, "No MIDI output devices available.", "Warning",
                                 platform::MessageIcon::Warning);
    }

    // Attached even with no input now, so a keyboard chosen later in "MIDI Devices" plays.
    platform::TraceStartup("devices: output open");
    m_input.SetReceiver(receiver);
    m_noInput = stored.m_noInputDevice;
    const auto inputs = m_system.GetInputNames();
    // A learner who chose no input gets none opened, even when inputs are listed; m_noInput is
    // kept so Choose and Store see the same choice.
    if (!inputs.empty() && !m_noInput) {
        try {
            m_input.Open(Pick(inputs, stored.m_inputDeviceName, stored.m_nInputDevice));
            m_input.Start();
        } catch (const std::exception& e) {
            ShowError(nullptr, QString(e.what()) + kWithoutInput);
        }
    }
    platform::TraceStartup("devices: input open");
    Remember();
}

void CDeviceManager::Choose() {
    CMIDIDevicesCommand command(m_output, m_input, m_resendInstrument, m_noInput);
    if (command.Run(&m_window)) {
        m_noInput = command.NoInput();
        Remember();
    }
}

void CDeviceManager::Remember() {
    const auto remember = [](SRemembered& kept, bool open, std::uint32_t id,
                             const std::vector<std::string>& names) {
        // Cleared first, so a device that is not open, or whose id is no longer listed, is
        // remembered as id 0 with an empty name.
        kept = {};
        if (open && id < names.size())
            kept = {id, QString::fromStdString(names[id])};
    };
    const bool outOpen = m_output.GetState() == midi::CMIDIOutDevice::State::Opened;
    remember(m_out, outOpen, outOpen ? m_output.GetDeviceId() : 0, m_system.GetOutputNames());
    // Any input state other than Closed counts as open here, unlike the output, which must be
    // Opened.
    const bool inOpen = m_input.GetState() != midi::CMIDIInDevice::State::Closed;
    remember(m_in, inOpen, inOpen ? m_input.GetDeviceId() : 0, m_system.GetInputNames());
}

void CDeviceManager::OnLoss(const QString& reason) {
    const bool outputLost = m_output.IsLost();
    const bool inputLost = m_input.IsLost();
    if (!outputLost && !inputLost)
        return; // another driver's loss, or one already told
    QStringList closed;
    if (outputLost) {
        m_output.Close();
        // m_out still holds the lost device's name, since nothing on this path refreshes it.
        closed << QString("the MIDI output \"%1\"").arg(m_out.name);
    }
    if (inputLost) {
        m_input.Close();
        closed << QString("the MIDI input \"%1\"").arg(m_in.name);
    }

    QString stillWorks = "The quiz, the on-screen piano and the computer keyboard still work";
    // There are three cases: the output survived and still sounds; the remembered output was not
    // the built-in synthesizer, so that synthesizer is offered instead; or it was, and no
    // alternative is named.
    if (!outputLost && m_output.GetState() == midi::CMIDIOutDevice::State::Opened)
        stillWorks += QString(", and the notes still sound on \"%1\".").arg(m_out.name);
    else if (m_out.name != midi::CBuiltInSynthDriver::kName)
        stillWorks += ", without sound until another output is chosen in Preferences | MIDI "
                      "Devices (the Built-in Synthesizer is one).";
    else
        stillWorks += ", without sound for now.";
    ShowError(&m_window, reason + "\n\nClosed: " + closed.join(" and ") + ".\n\n" + stillWorks +
                             "\n\nOnce that is mended (a MIDI server running again, say), choose "
                             "them again in Preferences | MIDI Devices; the next start opens them "
                             "again by itself.");
}

void CDeviceManager::Store(CSettings& values) const {
    // Ids are written back as int from their unsigned form; a cleared device writes id 0 and an
    // empty name.
    values.m_nOutputDevice = static_cast<int>(m_out.id);
    values.m_outputDeviceName = m_out.name;
    values.m_nInputDevice = static_cast<int>(m_in.id);
    values.m_inputDeviceName = m_in.name;
    values.m_noInputDevice = m_noInput;
}
