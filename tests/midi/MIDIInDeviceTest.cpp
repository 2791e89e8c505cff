#include "midi/MIDIInDevice.h"
#include "RecordingReceiver.h"
#include "midi/LoopbackMIDI.h"
#include "midi/MIDIInException.h"
#include "midi/MIDIReceiver.h"
#include "tests/midi/InstalledLoopback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using midi::CLoopbackMIDI;
using midi::CMIDIInDevice;
using midi::CMIDIInException;
using State = midi::CMIDIInDevice::State;

namespace {

class MIDIInDeviceTest : public ::testing::Test {
protected:
    CInstalledLoopback m_midi{{}, {"Keys", "Pads"}};
    CLoopbackMIDI* m_loop = &m_midi.Loopback();
    CRecordingReceiver m_receiver;
};

} // namespace

TEST_F(MIDIInDeviceTest, CountAndNames) {
    EXPECT_EQ(CMIDIInDevice::GetDeviceCount(), 2u);
    midi::SMIDIDevCaps caps;
    CMIDIInDevice::GetDeviceCaps(1, caps);
    EXPECT_EQ(caps.name, "Pads");
    EXPECT_THROW(CMIDIInDevice::GetDeviceCaps(2, caps), CMIDIInException);
}

TEST_F(MIDIInDeviceTest, StateTransitionsAndTheirOrder) {
    CMIDIInDevice device;
    device.SetReceiver(m_receiver);
    EXPECT_EQ(device.GetState(), State::Closed);
    device.Start(); // nothing from Closed
    device.Stop();
    device.Close();
    EXPECT_EQ(device.GetState(), State::Closed);
    EXPECT_THROW(device.GetDeviceId(), CMIDIInException);
    EXPECT_TRUE(m_loop->Calls().empty());

    device.Open(1);
    EXPECT_EQ(device.GetState(), State::Opened);
    EXPECT_EQ(device.GetDeviceId(), 1u);
    device.Stop(); // nothing from Opened
    device.Start();
    EXPECT_EQ(device.GetState(), State::Started);
    device.Start(); // nothing from Started
    device.Stop();
    EXPECT_EQ(device.GetState(), State::Opened);
    device.Start();
    device.Open(0); // stops, closes, opens
    EXPECT_EQ(device.GetState(), State::Opened);
    device.Start();
    device.Close(); // stops first
    EXPECT_EQ(device.GetState(), State::Closed);
    EXPECT_EQ(m_loop->Calls(),
              (std::vector<std::string>{"open in 1", "start in 1", "stop in 1", "start in 1",
                                        "stop in 1", "close in 1", "open in 0", "start in 0",
                                        "stop in 0", "close in 0"}));
}

TEST_F(MIDIInDeviceTest, RefusedOpenAndStart) {
    CMIDIInDevice device;
    device.SetReceiver(m_receiver);
    m_loop->SetOpenError("No such port.");
    EXPECT_THROW(device.Open(0), CMIDIInException);
    EXPECT_EQ(device.GetState(), State::Closed);

    m_loop->SetOpenError("");
    device.Open(0);
    m_loop->SetStartError("The port is in use.");
    try {
        device.Start();
        FAIL() << "Start should have failed";
    } catch (const CMIDIInException& error) {
        EXPECT_STREQ(error.what(), "The port is in use.");
    }
    EXPECT_EQ(device.GetState(), State::Opened);
    EXPECT_FALSE(m_loop->Inject(0, {0x90, 60, 100}));
    EXPECT_TRUE(m_receiver.Calls().empty());
}

// What the receiver is told for each kind of incoming bytes, garbage included.
TEST_F(MIDIInDeviceTest, DispatchByKindOfMessage) {
    struct SCase {
        std::vector<std::uint8_t> bytes;
        const char* call; // nullptr: nothing reaches the receiver
    };
    const SCase cases[] = {
        {{0x90, 60, 100}, "short 643c90"},
        {{0x89, 60, 0}, "short 3c89"},
        {{0x99, 36, 0}, "short 2499"},
        {{0xB0, 7, 100}, "short 6407b0"},
        {{0xC0, 40}, "short 28c0"},
        {{0xE0, 0, 64}, "short 4000e0"},
        {{0xF8}, nullptr}, // clock, as drivers leave it out
        {{0xFA}, "short fa"},
        {{0xF0, 0x7E, 0x7F, 0xF7}, "long 4"},
        {{60, 100}, "short error 643c"},           // no status byte
        {{0x90, 60}, "short error 3c90"},          // too short
        {{0xC0, 40, 0}, "short error 28c0"},       // too long
        {{0x90, 0x90, 100}, "short error 649090"}, // a status where a data byte belongs
        {{0xF7}, "short error f7"},
        {{0xF4}, "short error f4"},
        {{}, nullptr},
        {{0xF0, 0x7E, 0x7F}, nullptr},     // a SysEx cut short ...
        {{0x90, 61, 100}, "long error 3"}, // ... is dropped when the next message comes,
    };
    CMIDIInDevice device;
    device.SetReceiver(m_receiver);
    device.Open(0);
    device.Start();
    std::vector<std::string> expected;
    for (const SCase& c : cases) {
        EXPECT_TRUE(m_loop->Inject(0, c.bytes));
        if (c.call)
            expected.push_back(c.call);
    }
    expected.push_back("short 643d90"); // ... which flows at once
    EXPECT_EQ(m_receiver.Calls(), expected);
}

TEST_F(MIDIInDeviceTest, NothingReachesAMissingReceiverOrAStoppedDevice) {
    CMIDIInDevice device;
    device.Open(0);
    device.Start();
    EXPECT_TRUE(m_loop->Inject(0, {0x90, 60, 100})); // no receiver: dropped
    device.SetReceiver(m_receiver);
    EXPECT_TRUE(m_loop->Inject(0, {0x90, 61, 100}));
    device.Stop();
    EXPECT_FALSE(m_loop->Inject(0, {0x90, 62, 100}));
    EXPECT_EQ(m_receiver.Calls(), (std::vector<std::string>{"short 643d90"}));
}

// A receiver that holds the input thread inside its first call until released.
class CGateReceiver : public CRecordingReceiver {
public:
    void ReceiveShortMsg(std::uint32_t msg, std::uint32_t timestamp) override {
        std::unique_lock lock(m_mutex);
        m_inside = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
        lock.unlock();
        CRecordingReceiver::ReceiveShortMsg(msg, timestamp);
    }
    void WaitUntilInside() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_inside; });
    }
    void Release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_inside = false;
    bool m_released = false;
};

// The drivers' own Stop does not wait for a delivery under way (JACK's cannot); the device
// does: Stop returns only once the receiver's call has ended, and nothing reaches the
// receiver after that.
TEST_F(MIDIInDeviceTest, StopWaitsForADeliveryUnderWay) {
    CGateReceiver receiver;
    CMIDIInDevice device;
    device.SetReceiver(receiver);
    device.Open(0);
    device.Start();
    std::thread input([&] { m_loop->Inject(0, {0x90, 60, 100}); });
    receiver.WaitUntilInside();

    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        device.Stop();
        stopped.store(true);
    });
    // Generous: only a Stop that does not wait returns in this time.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(stopped.load()) << "Stop returned while the receiver was still being called";
    receiver.Release();
    stopper.join();
    input.join();
    EXPECT_EQ(receiver.Calls(), (std::vector<std::string>{"short 643c90"}));
    EXPECT_FALSE(m_loop->Inject(0, {0x90, 61, 100}));
    EXPECT_EQ(receiver.Calls().size(), 1u);
    device.Close();
}
