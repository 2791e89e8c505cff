/*
 * Ties the window to the MIDI devices that CDeviceManager opens or lets the learner choose. Notes
 * from the input are echoed to the output on the input thread. A queued call then hands them to
 * the GUI thread, which emits NotePlayed. SendNote skips notes during that hand-over, so an echoed
 * note does not sound twice. Output errors, input errors and a refused retune each show a box
 * guarded by its own flag. The just-intonation tuning of the built-in synthesizer is set again
 * whenever the output, the choice or the spelling changes.
 */
#include "SoundDesk.h"

#include "DeviceManager.h"
#include "Settings.h"
#include "midi/BuiltInSynthDriver.h"
#include "midi/MIDIOutException.h"
#include "midi/MIDIStatus.h"
#include "midi/MIDISystem.h"
#include "midi/ShortMsg.h"
#include "music/NoteRange.h"
#include "platform/MessageBox.h"
#include "platform/StartupTrace.h"

#include <QEvent>
#include <QWidget>

#include <optional>

namespace {

using midi::kNoteOn;
using midi::kNoteOff;
using midi::kProgramChange;
// Each echoed note-on uses this velocity, whatever velocity came in.
constexpr std::uint8_t kVelocity = midi::kFullVelocity;

using platform::ShowError;

} // namespace

// The device manager gets references to both devices and a callback that resends the chosen
// program.
CSoundDesk::CSoundDesk(QWidget& owner)
    : m_owner(owner), m_devices(std::make_unique<CDeviceManager>(owner, m_outDevice, m_inDevice,
                                                                 [this] { SendProgramChange(); })) {
}

// The drone is stopped before the devices it may use are closed.
CSoundDesk::~CSoundDesk() {
    m_drone.Stop();
    CloseDevices();
}

void CSoundDesk::OpenStored(const CSettings& stored) {
    m_devices->OpenStored(stored, *this);
}

// Keeps a copy of the settings and waits for the window to paint before opening anything.
void CSoundDesk::OpenStoredWhenShown(const CSettings& stored) {
    m_devicesToOpen = std::make_unique<CSettings>(stored);
    m_owner.installEventFilter(this);
}

// Each paint while settings are pending queues an OpenPending call. Only the first call does the
// work; the later ones find m_devicesToOpen empty.
bool CSoundDesk::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_owner && event->type() == QEvent::Paint && m_devicesToOpen) {
        platform::TraceStartup("window: first paint begins");
        // After this paint has reached the screen.
        QMetaObject::invokeMethod(this, &CSoundDesk::OpenPending, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

// The order matters. The output must be open before the program change is sent, and before
// ApplyTuning checks whether the output is open.
void CSoundDesk::OpenPending() {
    if (!m_devicesToOpen)
        return;
    m_owner.removeEventFilter(this);
    const std::unique_ptr<CSettings> stored = std::move(m_devicesToOpen);
    OpenStored(*stored);
    SendProgramChange();
    ApplyTuning();
}

// The choice may change the output's name or state, so the tuning offer is checked again.
void CSoundDesk::ChooseDevices() {
    m_devices->Choose();
    ApplyTuning();
}

void CSoundDesk::Store(CSettings& values) const {
    m_devices->Store(values);
}

QString CSoundDesk::OutputName() const {
    return m_devices->OutputName();
}

void CSoundDesk::CloseDevices() {
    m_inDevice.Close();
    m_outDevice.Close();
}

void CSoundDesk::SetProgram(int program) {
    m_program = program;
    SendProgramChange();
}

void CSoundDesk::SendProgramChange() {
    // A negative program means none has been chosen, so nothing is sent.
    if (m_program < 0)
        return;
    try {
        midi::CShortMsg(kProgramChange, static_cast<std::uint8_t>(m_program), 0)
            .SendTo(m_outDevice);
    } catch (const midi::CMIDIOutException& e) {
        ReportOutputError(e.what());
    }
}

void CSoundDesk::SendNote(std::uint8_t status, std::uint8_t note, std::uint8_t velocity) {
    if (m_handingOver)
        return;
    try {
        midi::CShortMsg(status, note, velocity).SendTo(m_outDevice);
        // A send that succeeds clears the flag, so the next failure shows a new box.
        m_outputErrorShown = false;
    } catch (const midi::CMIDIOutException& e) {
        ReportOutputError(e.what());
    }
}

void CSoundDesk::ReportOutputError(const QString& text) {
    // One box for a run of refused sends, not one per note.
    if (m_outputErrorShown)
        return;
    m_outputErrorShown = true;
    ShowError(&m_owner, text + "\nThe piano and the quiz go on, without sound until the MIDI "
                               "output works again (Preferences | MIDI Devices).");
}

// The notifier may be called from any thread. It copies the text and queues the report to this
// object's thread.
std::function<void(const std::string&)> CSoundDesk::OutputErrorNotifier() {
    return [this](const std::string& text) {
        QMetaObject::invokeMethod(
            this, [this, text] { ReportOutputError(QString::fromStdString(text)); },
            Qt::QueuedConnection);
    };
}

void CSoundDesk::SetDrone(bool on, int sa) {
    // The choice is remembered even when silenced. After Silence, this only records the choice and
    // keeps the drone stopped.
    m_droneChosen = on;
    if (m_droneChosen && !m_silenced)
        m_drone.Start(sa); // or moves a drone already sounding to the tonic
    else
        m_drone.Stop();
}

void CSoundDesk::Silence() {
    m_silenced = true;
    m_drone.Stop();
}

// A missing or closed built-in output is reported as NeedsBuiltIn even when the naming is not
// Carnatic.
CSoundDesk::TuningOffer CSoundDesk::JustIntonationOffer() const {
    const bool builtIn = OutputName() == midi::CBuiltInSynthDriver::kName &&
                         m_outDevice.GetState() == midi::CMIDIOutDevice::State::Opened;
    if (!builtIn)
        return TuningOffer::NeedsBuiltIn;
    return m_spelling.naming == music::Naming::Carnatic ? TuningOffer::Offered
                                                        : TuningOffer::NeedsCarnatic;
}

void CSoundDesk::SetJustIntonation(bool chosen, const music::Spelling& spelling) {
    m_justIntonationChosen = chosen;
    m_spelling = spelling;
    ApplyTuning();
}

// The offer is emitted even when there is no built-in synthesizer. The tuning is the tonic when
// the offer is made and chosen; nullopt otherwise. The error box shows at most once for each desk.
void CSoundDesk::ApplyTuning() {
    const TuningOffer offer = JustIntonationOffer();
    emit TuningOfferChanged(offer);
    midi::CBuiltInSynthDriver* synth = midi::CMIDISystem::Current().BuiltInSynth();
    if (synth == nullptr)
        return;
    const std::optional<int> tuning = offer == TuningOffer::Offered && m_justIntonationChosen
                                          ? std::optional<int>(m_spelling.sa)
                                          : std::nullopt;
    if (!synth->SetJustIntonation(tuning) && !m_tuningErrorShown) {
        m_tuningErrorShown = true;
        ShowError(&m_owner, "The built-in synthesizer refused to retune (just intonation). It "
                            "goes on sounding equal-tempered; everything else works as before.");
    }
}

// Long messages are ignored, and so are their errors.
void CSoundDesk::ReceiveLongMsg(const std::uint8_t*, std::uint32_t, std::uint32_t) {}

void CSoundDesk::OnLongMsgError(const std::uint8_t*, std::uint32_t, std::uint32_t) {}

// Masking the low nibble accepts note messages on any channel. Example: 0x403C90 gives command
// 0x90, note 0x3C and velocity 0x40. A note-on with velocity 0 counts as a note-off.
void CSoundDesk::ReceiveShortMsg(std::uint32_t msg, std::uint32_t /*timestamp*/) {
    const std::uint8_t command = msg & 0xF0;
    const std::uint8_t note = (msg >> 8) & 0xFF;
    const std::uint8_t velocity = (msg >> 16) & 0xFF;
    // Notes outside the piano are ignored, so they never raise the piano's own box.
    if ((command != kNoteOn && command != kNoteOff) || !music::kPianoRange.Contains(note))
        return;
    const bool on = command == kNoteOn && velocity > 0;
    // The echo sounds here, on the input thread, without waiting for the GUI thread; the
    // output device is safe to use from any thread. Only the key, the quiz and any error box
    // are handed over.
    QString refusal;
    try {
        midi::CShortMsg(on ? kNoteOn : kNoteOff, note, on ? kVelocity : 0).SendTo(m_outDevice);
    } catch (const midi::CMIDIOutException& e) {
        refusal = e.what();
    }
    QMetaObject::invokeMethod(
        this, [this, on, note, refusal] { HandOver(on, note, refusal); }, Qt::QueuedConnection);
}

// Called on the input thread, so the box is queued to the GUI thread.
void CSoundDesk::OnShortMsgError(std::uint32_t /*msg*/, std::uint32_t /*timestamp*/) {
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A stream of garbage shows one box at a time, not a pile of them.
            if (m_showingInputError)
                return;
            m_showingInputError = true;
            ShowError(&m_owner, "An illegal MIDI short message was received.");
            m_showingInputError = false;
        },
        Qt::QueuedConnection);
}

// An empty refusal means the echo was sent, which clears the output error flag. m_handingOver is
// set while NotePlayed is emitted, so a listener that calls SendNote sends nothing.
void CSoundDesk::HandOver(bool on, std::uint8_t note, const QString& refusal) {
    if (refusal.isEmpty())
        m_outputErrorShown = false;
    else
        ReportOutputError(refusal);
    // The piano's listener sends the note on: it sounded already.
    m_handingOver = true;
    emit NotePlayed(on, note);
    m_handingOver = false;
}
