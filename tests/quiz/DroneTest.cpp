// The drone on a loopback output, at a short period: its program and its cycle on its own
// channel at its velocity, exactly, message by message; Stop silences that channel only;
// a new Sa moves the notes; the question player beside it plays on untouched.
#include "quiz/Drone.h"
#include "midi/MIDIOutDevice.h"
#include "midi/ShortMsg.h"
#include "quiz/PlaybackLink.h"
#include "quiz/QuestionPlayer.h"
#include "tests/midi/InstalledLoopback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr auto kPeriod = 3ms;
constexpr auto kDroneHung = 20s; // only a hung drone takes this long
constexpr std::uint8_t kChannel = CDrone::kChannel;

using Packed = std::vector<std::uint32_t>;

std::uint32_t Pack(int status, int data1, int data2) {
    return std::uint32_t(status | data1 << 8 | data2 << 16);
}
std::uint32_t On(std::uint8_t note) {
    return Pack(0x90 | kChannel, note, CDrone::kVelocity);
}
std::uint32_t Off(std::uint8_t note) {
    return Pack(0x80 | kChannel, note, 0);
}
const std::uint32_t kProgramChange = Pack(0xC0 | kChannel, CDrone::kProgram, 0);
const std::uint32_t kAllNotesOff = Pack(0xB0 | kChannel, 123, 0);

using Cycle = std::array<std::uint8_t, 4>;

// The messages of `plucks` plucks of cycle from its start: the program at each cycle's
// start, each note ended as the next begins. The last one is left sounding.
Packed Plucks(const Cycle& cycle, std::size_t plucks) {
    Packed packed;
    for (std::size_t k = 0; k < plucks; ++k) {
        if (k > 0)
            packed.push_back(Off(cycle[(k - 1) % 4]));
        if (k % 4 == 0)
            packed.push_back(kProgramChange);
        packed.push_back(On(cycle[k % 4]));
    }
    return packed;
}

void Append(Packed& to, const Packed& more) {
    to.insert(to.end(), more.begin(), more.end());
}

bool IsNoteOnOf(std::uint32_t packed, const Cycle& cycle) {
    const std::uint8_t note = (packed >> 8) & 0x7F;
    return (packed & 0xFF) == (0x90 | kChannel) &&
           (note == cycle[0] || note == cycle[1] || note == cycle[3]);
}

class DroneTest : public ::testing::Test {
protected:
    DroneTest() {
        m_output = std::make_unique<midi::CMIDIOutDevice>(m_midi.System());
        m_output->Open(0);
        m_drone = std::make_unique<CDrone>(*m_output, kPeriod);
    }

    Packed Sent(int channel) const {
        Packed packed;
        for (const auto& sent : m_loop->Sent())
            if (int(sent.packed & 0x0F) == channel)
                packed.push_back(sent.packed);
        return packed;
    }
    std::size_t CountNoteOns(const Cycle& cycle) const {
        std::size_t count = 0;
        for (std::uint32_t packed : Sent(kChannel))
            count += IsNoteOnOf(packed, cycle) ? 1 : 0;
        return count;
    }
    static bool WaitUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kDroneHung;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    bool WaitForPlucks(const Cycle& cycle, std::size_t count) {
        return WaitUntil([&] { return CountNoteOns(cycle) >= count; });
    }

    CInstalledLoopback m_midi{{"Out"}, {}};
    midi::CLoopbackMIDI* m_loop = &m_midi.Loopback();
    std::unique_ptr<midi::CMIDIOutDevice> m_output;
    std::unique_ptr<CDrone> m_drone;
};

} // namespace

TEST_F(DroneTest, PlucksPaSaSaLowerSaAfterItsProgramOnItsOwnChannel) {
    EXPECT_NE(kChannel, 0) << "the question player's and the piano's channel";
    const std::pair<int, Cycle> cases[] = {
        {0, {43, 60, 60, 48}}, {2, {45, 62, 62, 50}}, {11, {54, 71, 71, 59}}};
    for (const auto& [sa, cycle] : cases) {
        m_loop->ClearSent();
        EXPECT_EQ(CDrone::Cycle(sa), cycle);
        m_drone->Start(sa);
        EXPECT_EQ(m_drone->Sa(), sa);
        ASSERT_TRUE(WaitForPlucks(cycle, 9));
        m_drone->Stop();
        EXPECT_FALSE(m_drone->IsRunning());

        const std::size_t plucks = CountNoteOns(cycle);
        Packed expected = Plucks(cycle, plucks);
        Append(expected, {Off(cycle[(plucks - 1) % 4]), kAllNotesOff});
        EXPECT_EQ(Sent(kChannel), expected) << "Sa " << sa;
        EXPECT_EQ(m_loop->Sent().size(), expected.size()) << "all on channel " << kChannel + 1;
    }
}

TEST_F(DroneTest, StopSilencesItsChannelOnlyAndSendsNothingMore) {
    m_drone->Stop(); // not running: nothing to silence
    EXPECT_TRUE(m_loop->Sent().empty());

    const Cycle cycle{43, 60, 60, 48};
    midi::CShortMsg(0x90, 64, 127).SendTo(*m_output); // a piano key held on channel 1
    m_drone->Start(0);
    ASSERT_TRUE(WaitForPlucks(cycle, 3));
    m_drone->Stop();
    const auto stopped = m_loop->Sent().size();
    const Packed drone = Sent(kChannel);
    ASSERT_GE(drone.size(), 2u);
    EXPECT_EQ(drone.back(), kAllNotesOff);
    const std::uint8_t last = (drone[drone.size() - 3] >> 8) & 0x7F;
    EXPECT_EQ(drone[drone.size() - 2], Off(last));
    EXPECT_EQ(Sent(0), Packed{Pack(0x90, 64, 127)}) << "the held key is left alone";

    std::this_thread::sleep_for(30 * kPeriod);
    EXPECT_EQ(m_loop->Sent().size(), stopped);

    // Started again, it begins afresh with its program and Pa.
    m_loop->ClearSent();
    m_drone->Start(0);
    ASSERT_TRUE(WaitForPlucks(cycle, 1));
    m_drone->Stop();
    const Packed again = Sent(kChannel);
    ASSERT_GE(again.size(), 2u);
    EXPECT_EQ(again[0], kProgramChange);
    EXPECT_EQ(again[1], On(43));
}

TEST_F(DroneTest, ANewSaEndsTheNoteSoundingAndBeginsTheCycleOnIt) {
    const Cycle onC{43, 60, 60, 48}, onD{45, 62, 62, 50};
    m_drone->Start(0);
    ASSERT_TRUE(WaitForPlucks(onC, 3));
    m_drone->SetSa(2);
    EXPECT_EQ(m_drone->Sa(), 2);
    ASSERT_TRUE(WaitForPlucks(onD, 6));
    m_drone->Stop();

    const std::size_t before = CountNoteOns(onC), after = CountNoteOns(onD);
    Packed expected = Plucks(onC, before);
    expected.push_back(Off(onC[(before - 1) % 4]));
    Append(expected, Plucks(onD, after));
    Append(expected, {Off(onD[(after - 1) % 4]), kAllNotesOff});
    EXPECT_EQ(Sent(kChannel), expected);
}

// Sharing the output, the two threads' messages interleave, but each keeps its own channel
// and its own order: the question's list arrives whole on channel 1.
TEST_F(DroneTest, TheQuestionPlayerPlaysOnUntouchedBesideIt) {
    CPlaybackLink link;
    CQuestionPlayer player(link, *m_output);
    std::mutex mutex;
    std::condition_variable ended;
    bool played = false;
    player.SetPlayedNotifier([&](std::uint64_t) {
        std::lock_guard lock(mutex);
        played = true;
        ended.notify_all();
    });
    CQuestionPlayer::STiming timing;
    timing.longListPeriod = 7ms;
    player.SetTiming(timing);
    player.Start();

    const Cycle cycle{45, 62, 62, 50};
    m_drone->Start(2);
    std::vector<std::uint8_t> notes;
    for (int k = 0; k < 30; ++k)
        notes.push_back(std::uint8_t(60 + k % 12));
    link.RequestPlay(notes);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(ended.wait_for(lock, kDroneHung, [&] { return played; }));
    }
    m_drone->Stop();
    player.Quit();

    Packed question;
    for (std::uint8_t note : notes)
        Append(question, {Pack(0x90, note, 127), Pack(0x80, note, 0)});
    EXPECT_EQ(Sent(0), question);
    const std::size_t plucks = CountNoteOns(cycle);
    Packed expected = Plucks(cycle, plucks);
    Append(expected, {Off(cycle[(plucks - 1) % 4]), kAllNotesOff});
    EXPECT_EQ(Sent(kChannel), expected);
    EXPECT_EQ(m_loop->Sent().size(), question.size() + expected.size());
}

TEST_F(DroneTest, ARefusingOutputIsToldOnceAndTheDronePlucksOn) {
    std::mutex mutex;
    std::vector<std::string> told;
    m_drone->SetSendErrorNotifier([&](const std::string& text) {
        std::lock_guard lock(mutex);
        told.push_back(text);
    });
    m_loop->SetSendError("The port refused the message.");
    m_drone->Start(0);
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(mutex);
        return !told.empty();
    }));
    std::this_thread::sleep_for(10 * kPeriod); // more refusals, told nothing more
    m_loop->SetSendError("");
    ASSERT_TRUE(WaitForPlucks({43, 60, 60, 48}, 2));
    m_drone->Stop();
    std::lock_guard lock(mutex);
    EXPECT_EQ(told, std::vector<std::string>{"The port refused the message."});
}

// A new velocity is heard from the next pluck on, on the drone's channel only; a velocity of 0
// (which would end the note instead) is taken as the softest pluck.
TEST_F(DroneTest, ANewVelocityIsHeardFromTheNextPluck) {
    const Cycle cycle{43, 60, 60, 48};
    EXPECT_EQ(m_drone->Velocity(), CDrone::kVelocity) << "the long-standing level by default";
    m_drone->SetVelocity(90);
    m_drone->Start(0);
    ASSERT_TRUE(WaitForPlucks(cycle, 2));
    m_drone->SetVelocity(0);
    EXPECT_EQ(m_drone->Velocity(), 1);
    const std::size_t before = CountNoteOns(cycle);
    ASSERT_TRUE(WaitForPlucks(cycle, before + 2));
    m_drone->Stop();

    std::vector<int> velocities;
    for (std::uint32_t packed : Sent(kChannel))
        if (IsNoteOnOf(packed, cycle))
            velocities.push_back(int(packed >> 16));
    // Some 90s, then only 1s: the two plucks waited for before the change, and the last one,
    // begun well after it.
    ASSERT_GE(velocities.size(), before + 2);
    const auto firstSoft = std::find(velocities.begin(), velocities.end(), 1);
    EXPECT_GE(firstSoft - velocities.begin(), 2);
    EXPECT_TRUE(std::all_of(velocities.begin(), firstSoft, [](int v) { return v == 90; }));
    EXPECT_TRUE(std::all_of(firstSoft, velocities.end(), [](int v) { return v == 1; }));
    EXPECT_EQ(velocities.back(), 1);
    EXPECT_EQ(Sent(0), Packed{}) << "nothing on the question's channel";
}
