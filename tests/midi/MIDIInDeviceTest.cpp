#include "midi/MIDIInDevice.h"
#include "midi/LoopbackMIDI.h"
#include "midi/MIDIInException.h"
#include "midi/MIDIReceiver.h"
#include "midi/ScopedMIDISystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

using midi::CLoopbackMIDI;
using midi::CMIDIInDevice;
using midi::CMIDIInException;
using State = midi::CMIDIInDevice::State;

namespace {

// Writes each call as a line such as "short 7f3c90" or "long 3".
class CRecordingReceiver : public midi::CMIDIReceiver {
public:
    void ReceiveLongMsg(const std::uint8_t*, std::uint32_t count, std::uint32_t) override {
        Add("long " + std::to_string(count));
    }
    void ReceiveShortMsg(std::uint32_t msg, std::uint32_t) override { Add("short " + Hex(msg)); }
    void OnLongMsgError(const std::uint8_t*, std::uint32_t count, std::uint32_t) override {
        Add("long error " + std::to_string(count));
    }
    void OnShortMsgError(std::uint32_t msg, std::uint32_t) override {
        Add("short error " + Hex(msg));
    }

    std::vector<std::string> Calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    static std::string Hex(std::uint32_t value) {
        char text[16];
        std::snprintf(text, sizeof text, "%x", value);
        return text;
    }
    void Add(std::string call) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }

    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

class MIDIInDeviceTest : public ::testing::Test {
protected:
    MIDIInDeviceTest() {
        m_system = CLoopbackMIDI::CreateSystem({}, {"Keys", "Pads"}, m_loop);
        m_install = std::make_unique<midi::CScopedMIDISystem>(*m_system);
    }

    CLoopbackMIDI* m_loop = nullptr;
    std::unique_ptr<midi::CMIDISystem> m_system;
    std::unique_ptr<midi::CScopedMIDISystem> m_install;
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
        {{0xF8}, "short f8"},
        {{0xF0, 0x7E, 0x7F, 0xF7}, "long 4"},
        {{0xF0, 0x7E, 0x7F}, "long error 3"},
        {{60, 100}, "short error 643c"},           // no status byte
        {{0x90, 60}, "short error 3c90"},          // too short
        {{0xC0, 40, 0}, "short error 28c0"},       // too long
        {{0x90, 0x90, 100}, "short error 649090"}, // a status where a data byte belongs
        {{0xF7}, "short error f7"},
        {{0xF4}, "short error f4"},
        {{}, nullptr},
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

// Input arrives on its own thread while the GUI thread stops and restarts the device: once
// Stop has returned the receiver hears nothing until the next Start.
TEST_F(MIDIInDeviceTest, StopWaitsForADeliveryUnderWay) {
    CMIDIInDevice device;
    device.SetReceiver(m_receiver);
    device.Open(0);
    device.Start();
    std::atomic<bool> done{false};
    std::thread input([&] {
        while (!done.load())
            m_loop->Inject(0, {0x90, 60, 100});
    });
    for (int i = 0; i < 100; ++i) {
        device.Stop();
        const auto heard = m_receiver.Calls().size();
        std::this_thread::yield();
        EXPECT_EQ(m_receiver.Calls().size(), heard);
        device.Start();
    }
    done.store(true);
    input.join();
    device.Close();
}
