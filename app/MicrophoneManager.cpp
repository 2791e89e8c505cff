/*
 * Owns the open microphone and the chosen name, and turns each failure into a message box rather
 * than stopping anything. Open starts capture with two callbacks. Blocks go through Deliver, on
 * the capture thread, to the silence watch and, under the mutex, to the sink. A loss is posted to
 * the GUI thread as OnLoss. A timer, running only while a device is open, asks the silence watch
 * twice a second whether to warn. m_name survives failures, so Choose and the next start retry it.
 */
#include "MicrophoneManager.h"

#include "capture/CaptureException.h"
#include "capture/MicrophoneDlg.h"
#include "capture/MicrophoneList.h"
#include "platform/DialogRunner.h"
#include "platform/MessageBox.h"

#include <QWidget>

namespace {

const char* const kStillAnswers =
    "Singing is off; the piano, the computer keyboard and MIDI still answer.";
const char* const kChooseAgain = "\n\nA microphone can be chosen in Preferences | Microphone.";
constexpr int kSilenceCheckMs = 500;

} // namespace

CMicrophoneManager::CMicrophoneManager(QWidget& window, ClockSource clock)
    : m_window(window), m_clock(std::move(clock)) {
    m_silenceTimer.setInterval(kSilenceCheckMs);
    connect(&m_silenceTimer, &QTimer::timeout, this, &CMicrophoneManager::CheckSilence);
}

CMicrophoneManager::~CMicrophoneManager() {
    // Stops and releases the device and the timer before the members go.
    Close();
}

unsigned CMicrophoneManager::Rate() const {
    return m_microphone ? m_microphone->Rate() : 0;
}

void CMicrophoneManager::OpenStored(const QString& name) {
    // Kept even when Open fails below, so the name stays the remembered choice.
    m_name = name;
    if (!name.isEmpty())
        Open(name);
}

void CMicrophoneManager::Choose() {
    const auto names = capture::CMicrophoneList::Names();
    capture::CMicrophoneDlg dialog(&m_window, names, m_name);
    if (platform::RunDialog(dialog) != QDialog::Accepted)
        return;
    const QString chosen = dialog.Chosen();
    // The same device still capturing stays as it is; anything else is opened afresh, so a
    // lost or missing one can be retried.
    if (chosen == m_name && (IsCapturing() || chosen.isEmpty()))
        return;
    // Closes the old device before the name changes, so a failed Open leaves nothing capturing.
    Close();
    m_name = chosen;
    if (!chosen.isEmpty())
        Open(chosen);
}

bool CMicrophoneManager::Open(const QString& name) {
    try {
        auto microphone = capture::CMicrophoneList::Open(name.toStdString());
        microphone->Start(
            [this](const float* samples, std::size_t count) { Deliver(samples, count); },
            [this](const std::string& reason) {
                // Told on a device thread; dropped if we have gone meanwhile.
                QMetaObject::invokeMethod(
                    this, [this, text = QString::fromStdString(reason)] { OnLoss(text); },
                    Qt::QueuedConnection);
            });
        // Stored only after Start returns; if Open or Start throws, the local unique_ptr releases
        // the device.
        m_microphone = std::move(microphone);
    } catch (const capture::CCaptureException& e) {
        platform::ShowError(&m_window, QString("%1 %2%3").arg(QString::fromStdString(e.what()),
                                                              kStillAnswers, kChooseAgain));
        return false;
    }
    // Set off first, then to the wanted state, both at the moment the device opened, so wanted
    // listening begins anew with this device.
    m_silence.SetListeningWanted(false, m_clock());
    m_silence.SetListeningWanted(m_listeningWanted, m_clock());
    m_silenceTimer.start();
    emit CapturingChanged(true);
    return true;
}

void CMicrophoneManager::Close() {
    m_silenceTimer.stop();
    if (!m_microphone)
        return;
    m_microphone->Stop();
    m_microphone.reset();
    emit CapturingChanged(false);
}

void CMicrophoneManager::OnLoss(const QString& reason) {
    // A queued loss may arrive after a Close or after another device was opened; only a current
    // device that reports itself lost is closed.
    if (!m_microphone || !m_microphone->IsLost())
        return; // a device closed meanwhile
    Close();
    platform::ShowError(&m_window, QString("%1 %2\n\nOnce it is back, choose it again in "
                                           "Preferences | Microphone; the next start opens it "
                                           "again by itself.")
                                       .arg(reason, kStillAnswers));
}

void CMicrophoneManager::SetSink(capture::BlockSink sink) {
    std::lock_guard lock(m_sinkMutex);
    m_sink = std::move(sink);
}

void CMicrophoneManager::SetListeningWanted(bool wanted) {
    m_listeningWanted = wanted;
    m_silence.SetListeningWanted(wanted, m_clock());
}

void CMicrophoneManager::CheckSilence() {
    // Without a device there is nothing to hear; Check decides, from the clock, whether the
    // warning is due now.
    if (!m_microphone || !m_silence.Check(m_clock()))
        return;
    platform::ShowMessageBox(
        &m_window,
        QString("The microphone \"%1\" has heard nothing for 5 seconds: is it plugged in, "
                "switched on and not muted? Meanwhile the piano, the computer keyboard and MIDI "
                "still answer.")
            .arg(m_name),
        "Warning", platform::MessageIcon::Warning);
}

void CMicrophoneManager::Deliver(const float* samples, std::size_t count) {
    m_silence.Hear(samples, count);
    // SetSink may replace the sink on the GUI thread while a block is being delivered here; the
    // lock keeps the two apart.
    std::lock_guard lock(m_sinkMutex);
    if (m_sink)
        m_sink(samples, count);
}
