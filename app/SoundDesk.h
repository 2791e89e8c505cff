#pragma once
// Everything Harmovo sounds through, in one place: the MIDI output and input over their life,
// the instrument's program change, the piano's notes, the drone, the built-in synthesizer's
// tuning, and one box per run of refused sends. It is the MIDI input's receiver: a keyboard's
// note is echoed to the output on the input thread itself, and handed to the GUI thread as
// NotePlayed. It takes the learner's choices as values and keeps none of its own. GUI thread
// only, but for the receiver's calls and OutputErrorNotifier's.

#include "midi/MIDIInDevice.h"
#include "midi/MIDIOutDevice.h"
#include "midi/MIDIReceiver.h"
#include "music/Naming.h"
#include "quiz/Drone.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CDeviceManager;
class CSettings;
class QWidget;

class CSoundDesk : public QObject, public midi::CMIDIReceiver {
    Q_OBJECT
public:
    // Why just intonation is or is not on offer.
    enum class TuningOffer {
        Offered,       // Carnatic mode on the built-in synthesizer
        NeedsCarnatic, // on the built-in synthesizer, but the notes are named Western
        NeedsBuiltIn,  // another output (or none) cannot be retuned
    };

    // owner: the window that the desk's boxes belong to. The device loss is listened for on
    // the installed MIDI system from now until destruction.
    explicit CSoundDesk(QWidget& owner);
    // Closes the input, then the output.
    ~CSoundDesk() override;
    CSoundDesk(const CSoundDesk&) = delete;
    CSoundDesk& operator=(const CSoundDesk&) = delete;

    midi::CMIDIOutDevice& OutDevice() { return m_outDevice; }
    midi::CMIDIInDevice& InDevice() { return m_inDevice; }
    CDrone& Drone() { return m_drone; }

    // The stored devices, opened now (a device that fails is reported, the rest goes on).
    void OpenStored(const CSettings& stored);
    // The stored devices, opened once the owner has been painted (after that paint reached the
    // screen), so the window shows at once and a slow device brings its box over it; then the
    // output hears the instrument and the tuning.
    void OpenStoredWhenShown(const CSettings& stored);
    // The "MIDI Devices" command; the tuning follows the output chosen.
    void ChooseDevices();
    // The device ids and names to remember.
    void Store(CSettings& values) const;
    // The output in use, or the one last used; empty when none was opened.
    QString OutputName() const;
    // Ends input and output; nothing reaches the receiver afterwards. The owner calls it
    // before the objects that the hand-overs reach go.
    void CloseDevices();

    // The instrument (a General MIDI program, 0-based; negative: none), sent at once and again
    // to every output opened later.
    void SetProgram(int program);
    void SendProgramChange();

    // A note of the piano's (mouse or computer keyboard). Nothing while a note from the MIDI
    // input is being handed over: that one sounded already.
    void SendNote(std::uint8_t status, std::uint8_t note, std::uint8_t velocity);
    // A refused send, as from the question player: the first of a run shows a box, the rest
    // of the run none; a send that goes through ends the run.
    void ReportOutputError(const QString& text);
    // ReportOutputError from any thread: the box comes on the GUI thread.
    std::function<void(const std::string&)> OutputErrorNotifier();

    // The drone sounds while it is chosen, on the tonic sa; never after Silence.
    void SetDrone(bool on, int sa);
    // Just intonation is offered in Carnatic mode on the built-in synthesizer, and applied
    // there when chosen; otherwise the synthesizer is equal-tempered. Applied again whenever
    // the output changes.
    void SetJustIntonation(bool chosen, const music::Spelling& spelling);
    TuningOffer JustIntonationOffer() const;

    // The program is closing: the drone stops and stays stopped.
    void Silence();

    // MIDI receiver: called on the input thread.
    void ReceiveLongMsg(const std::uint8_t* data, std::uint32_t byteCount,
                        std::uint32_t timestamp) override;
    void ReceiveShortMsg(std::uint32_t msg, std::uint32_t timestamp) override;
    void OnLongMsgError(const std::uint8_t* data, std::uint32_t byteCount,
                        std::uint32_t timestamp) override;
    void OnShortMsgError(std::uint32_t msg, std::uint32_t timestamp) override;

signals:
    // A note from the MIDI input, sounded already, on the GUI thread. Connect directly: a
    // piano note sent back from the slot is not sounded a second time.
    void NotePlayed(bool on, quint8 note);
    // The tuning was applied; the offer may have changed.
    void TuningOfferChanged(CSoundDesk::TuningOffer offer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenPending();
    void ApplyTuning();
    // On the GUI thread: the echo's outcome, then the note for the piano and the quiz.
    void HandOver(bool on, std::uint8_t note, const QString& refusal);

    QWidget& m_owner;
    midi::CMIDIOutDevice m_outDevice;
    midi::CMIDIInDevice m_inDevice;
    CDrone m_drone{m_outDevice};
    std::unique_ptr<CDeviceManager> m_devices;
    std::unique_ptr<CSettings> m_devicesToOpen; // stored devices waiting for the first paint
    int m_program = -1;
    bool m_droneChosen = false;
    bool m_silenced = false;
    bool m_justIntonationChosen = false;
    music::Spelling m_spelling;
    bool m_tuningErrorShown = false;
    bool m_outputErrorShown = false; // one box per run of refused sends
    bool m_showingInputError = false;
    bool m_handingOver = false; // the note being handed over sounded already
};
