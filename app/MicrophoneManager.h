#pragma once
// The microphone over its life: opened at start-up as the settings name it, chosen again
// through "Microphone...", and each failure told once, in words, with what still answers: a
// device missing or busy at start, lost while capturing, or silent for 5 s while the quiz asks
// the learner to sing. None of them stops the quiz. Blocks go to the sink on the capture
// thread; everything else here is on the GUI thread.

#include "capture/Microphone.h"
#include "capture/SilenceWatch.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>

class QWidget;

class CMicrophoneManager : public QObject {
    Q_OBJECT
public:
    using Clock = capture::CSilenceWatch::Clock;
    using ClockSource = std::function<Clock::time_point()>;

    // window: the boxes' owner. clock: the time the silence watch reads (tests drive it).
    explicit CMicrophoneManager(QWidget& window, ClockSource clock = &Clock::now);
    ~CMicrophoneManager() override;
    CMicrophoneManager(const CMicrophoneManager&) = delete;
    CMicrophoneManager& operator=(const CMicrophoneManager&) = delete;

    // The start-up step: opens the stored device (empty: Off, nothing opened).
    void OpenStored(const QString& name);
    // The "Microphone..." command.
    void Choose();
    // The choice to remember: kept while its device is missing or lost, so the next start
    // tries it again; empty for Off.
    QString Name() const { return m_name; }
    bool IsCapturing() const { return m_microphone != nullptr; }
    // Samples per second of the blocks; 0 when not capturing.
    unsigned Rate() const;

    // Where the blocks go, on the capture thread; may be set or changed at any time.
    void SetSink(capture::BlockSink sink);
    // The quiz asks the learner to sing (true) or no longer does.
    void SetListeningWanted(bool wanted);
    // Looks for a silence; the manager's own timer calls it twice a second.
    void CheckSilence();

signals:
    // Capturing started or stopped (chosen, lost, turned off).
    void CapturingChanged(bool capturing);

private:
    // Opens name, telling the learner when it fails; true when it captures.
    bool Open(const QString& name);
    void Close();
    void OnLoss(const QString& reason);
    void Deliver(const float* samples, std::size_t count);

    QWidget& m_window;
    ClockSource m_clock;
    QString m_name;
    std::unique_ptr<capture::CMicrophone> m_microphone;
    capture::CSilenceWatch m_silence;
    bool m_listeningWanted = false;
    QTimer m_silenceTimer;
    std::mutex m_sinkMutex; // the sink, against the capture thread
    capture::BlockSink m_sink;
};
