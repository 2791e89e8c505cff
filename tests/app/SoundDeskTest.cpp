// The sound desk on the loopback MIDI system, without a window: refused sends told once a
// run from every path that sends, a keyboard's notes echoed on their own thread and handed to
// the GUI thread once, garbage from the input told, and the drone kept quiet once the program
// is closing.
#include "app/SoundDesk.h"
#include "app/Settings.h"
#include "midi/ShortMsg.h"
#include "platform/MessageBoxRecorder.h"
#include "tests/midi/InstalledLoopback.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr auto kRunTail = "\nThe piano and the quiz go on, without sound until the MIDI output "
                          "works again (Preferences | MIDI Devices).";

class SoundDeskTest : public ::testing::Test {
protected:
    SoundDeskTest() {
        m_desk = std::make_unique<CSoundDesk>(m_owner);
        m_desk->OpenStored(CSettings());
        m_loopback->ClearSent();
    }

    // Messages sent to the loopback output as (status, data 1, data 2).
    std::vector<std::vector<int>> Sent() const {
        std::vector<std::vector<int>> sent;
        for (const auto& s : m_loopback->Sent()) {
            const midi::CShortMsg msg(s.packed);
            sent.push_back({msg.GetStatus(), msg.GetData1(), msg.GetData2()});
        }
        return sent;
    }
    // Bytes from the MIDI keyboard, on a thread of the keyboard's own.
    void Play(const std::vector<std::vector<std::uint8_t>>& messages) {
        std::thread keyboard([&] {
            for (const auto& bytes : messages)
                EXPECT_TRUE(m_loopback->Inject(0, bytes));
        });
        keyboard.join();
    }

    platform::CMessageBoxRecorder m_boxes;
    QWidget m_owner;
    CInstalledLoopback m_midi{{"Loopback Out A"}, {"Loopback In A"}};
    midi::CLoopbackMIDI* m_loopback = &m_midi.Loopback();
    std::unique_ptr<CSoundDesk> m_desk; // goes before the system it opened

};

} // namespace

// Every path that sends (the piano's notes, the instrument, the question player's thread, a
// keyboard note's echo) belongs to the same run of refusals: the first shows one box, with the
// refusal's own words; only a note that goes through, from the piano or echoed, ends the run.
TEST_F(SoundDeskTest, ARunOfRefusedSendsShowsOneBoxUntilANoteGoesThrough) {
    enum class Step { PianoNote, Program, Player, Echo };
    struct SCase {
        const char* what;
        const char* refusal; // empty: the output takes the message
        Step step;
        std::size_t boxes; // shown so far
    };
    const SCase cases[] = {
        {"a piano note refused", "Port gone.", Step::PianoNote, 1},
        {"another", "Port gone.", Step::PianoNote, 1},
        {"the instrument refused", "Port gone.", Step::Program, 1},
        {"the question refused", "Port gone.", Step::Player, 1},
        {"an echo refused", "Port gone.", Step::Echo, 1},
        {"a piano note goes through", "", Step::PianoNote, 1},
        {"the question refused again", "Port gone again.", Step::Player, 2},
        {"an echo goes through", "", Step::Echo, 2},
        {"an echo refused again", "Port gone at last.", Step::Echo, 3},
        {"then a piano note", "Port gone at last.", Step::PianoNote, 3},
    };
    const auto notifier = m_desk->OutputErrorNotifier();
    for (const SCase& c : cases) {
        m_loopback->SetSendError(c.refusal);
        switch (c.step) {
        case Step::PianoNote:
            m_desk->SendNote(0x90, 60, 127);
            break;
        case Step::Program:
            m_desk->SetProgram(5);
            break;
        case Step::Player:
            std::thread([&] { notifier(c.refusal); }).join();
            break;
        case Step::Echo:
            Play({{0x90, 62, 90}});
            break;
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(m_boxes.Boxes().size(), c.boxes) << c.what;
    }
    const char* const told[] = {"Port gone.", "Port gone again.", "Port gone at last."};
    for (std::size_t i = 0; i < 3; ++i) {
        const platform::SMessageBox& box = m_boxes.Boxes()[i];
        EXPECT_EQ(box.text, QString(told[i]) + kRunTail);
        EXPECT_EQ(box.title, "Error");
        EXPECT_EQ(box.owner, &m_owner);
    }
}

// A keyboard's note sounds on the input thread, before the GUI thread has run; the GUI thread
// then hears of it once, with the note sent back from there (as the piano's listener does)
// not sounded again. Messages that are not the piano's notes are neither echoed nor handed
// over; a note on of velocity 0 is a note off.
TEST_F(SoundDeskTest, AKeyboardNoteIsEchoedOnItsThreadAndReachesTheGUIThreadOnce) {
    struct SPlayed {
        bool on;
        int note;
        bool onGuiThread;
        bool operator==(const SPlayed&) const = default;
    };
    std::vector<SPlayed> played;
    QObject::connect(m_desk.get(), &CSoundDesk::NotePlayed, &m_owner, [&](bool on, quint8 note) {
        played.push_back({on, note, QThread::currentThread() == m_owner.thread()});
        m_desk->SendNote(on ? 0x90 : 0x80, note, on ? 127 : 0);
    });

    Play({{0x90, 64, 30},
          {0x90, 65, 0},
          {0x80, 66, 10},
          {0xB0, 64, 1},
          {0x90, 35, 100},
          {0x90, 101, 100},
          {0x91, 36, 5},
          {0x81, 100, 5}});
    const std::vector<std::vector<int>> echoed = {
        {0x90, 64, 127}, {0x80, 65, 0}, {0x80, 66, 0}, {0x90, 36, 127}, {0x80, 100, 0}};
    EXPECT_EQ(Sent(), echoed);
    EXPECT_TRUE(played.empty()) << "handed over, not called from the input thread";

    QCoreApplication::processEvents();
    EXPECT_EQ(played, (std::vector<SPlayed>{{true, 64, true},
                                            {false, 65, true},
                                            {false, 66, true},
                                            {true, 36, true},
                                            {false, 100, true}}));
    EXPECT_EQ(Sent(), echoed) << "sounded once";

    // Past the hand-over the piano's own notes sound again.
    m_desk->SendNote(0x90, 70, 127);
    EXPECT_EQ(Sent().back(), (std::vector<int>{0x90, 70, 127}));
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// A note handed over as the desk goes is dropped, not delivered to a desk that is gone.
TEST_F(SoundDeskTest, ANoteStillOnItsWayWhenTheDeskGoesIsDropped) {
    int played = 0;
    QObject::connect(m_desk.get(), &CSoundDesk::NotePlayed, &m_owner, [&] { ++played; });
    Play({{0x90, 64, 30}, {0xF8}, {0x40, 1, 2}});
    m_desk.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(played, 0);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_FALSE(m_loopback->Inject(0, {0x90, 64, 30})) << "the input was closed";
}

// Bytes that make no message are told in one box each, on the GUI thread, over the owner.
TEST_F(SoundDeskTest, GarbageFromTheKeyboardIsTold) {
    Play({{0x40, 1, 2}});
    EXPECT_TRUE(m_boxes.Boxes().empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "An illegal MIDI short message was received.");
    EXPECT_EQ(m_boxes.Boxes()[0].owner, &m_owner);
}

// The drone follows the choice and the tonic until the program starts to close; then it stays
// quiet whatever is chosen. The loopback output is not the built-in synthesizer, so just
// intonation is not on offer, and saying so is told to whoever listens.
TEST_F(SoundDeskTest, TheDroneStaysQuietOnceClosingAndTuningNeedsTheBuiltInSynthesizer) {
    m_desk->SetDrone(true, 2);
    EXPECT_TRUE(m_desk->Drone().IsRunning());
    EXPECT_EQ(m_desk->Drone().Sa(), 2);
    m_desk->SetDrone(true, 7);
    EXPECT_EQ(m_desk->Drone().Sa(), 7);
    m_desk->SetDrone(false, 7);
    EXPECT_FALSE(m_desk->Drone().IsRunning());
    m_desk->SetDrone(true, 7);
    m_desk->Silence();
    EXPECT_FALSE(m_desk->Drone().IsRunning());
    m_desk->SetDrone(true, 9);
    EXPECT_FALSE(m_desk->Drone().IsRunning());

    std::vector<CSoundDesk::TuningOffer> offers;
    QObject::connect(m_desk.get(), &CSoundDesk::TuningOfferChanged, &m_owner,
                     [&](CSoundDesk::TuningOffer offer) { offers.push_back(offer); });
    m_desk->SetJustIntonation(true, {music::Naming::Carnatic, 2});
    EXPECT_EQ(offers, std::vector<CSoundDesk::TuningOffer>{CSoundDesk::TuningOffer::NeedsBuiltIn});
    EXPECT_EQ(m_desk->JustIntonationOffer(), CSoundDesk::TuningOffer::NeedsBuiltIn);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}
