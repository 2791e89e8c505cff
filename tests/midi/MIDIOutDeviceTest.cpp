/*
 * Tests CMIDIOutDevice against a CMIDISystem of two loopback drivers. The system is installed
 * through CScopedMIDISystem, which the static functions and the devices built without a system
 * use. Device ids run through the drivers in order: 0 is "Synth A", 1 "Port B" and 2 "Port C". The
 * loopbacks record the driver calls and the packed messages sent, and they can be told to refuse
 * opens and sends.
 */
#include "midi/MIDIOutDevice.h"
#include "midi/LoopbackMIDI.h"
#include "midi/MIDIOutException.h"
#include "midi/ScopedMIDISystem.h"
#include "midi/ShortMsg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using midi::CLoopbackMIDI;
using midi::CMIDIOutDevice;
using midi::CMIDIOutException;
using midi::CShortMsg;

namespace {

class MIDIOutDeviceTest : public ::testing::Test {
protected:
    // The raw pointers are taken before ownership moves into the system, and they stay valid while
    // m_system lives.
    MIDIOutDeviceTest() {
        auto first = std::make_unique<CLoopbackMIDI>(std::vector<std::string>{"Synth A"},
                                                     std::vector<std::string>{});
        auto second = std::make_unique<CLoopbackMIDI>(std::vector<std::string>{"Port B", "Port C"},
                                                      std::vector<std::string>{});
        m_first = first.get();
        m_second = second.get();
        std::vector<std::unique_ptr<midi::IMIDIDriver>> drivers;
        drivers.push_back(std::move(first));
        drivers.push_back(std::move(second));
        m_system = std::make_unique<midi::CMIDISystem>(std::move(drivers));
        m_install = std::make_unique<midi::CScopedMIDISystem>(*m_system);
    }

    CLoopbackMIDI* m_first = nullptr;
    CLoopbackMIDI* m_second = nullptr;
    std::unique_ptr<midi::CMIDISystem> m_system;
    // Declared last, so it is destroyed first and the system is uninstalled before it is
    // destroyed.
    std::unique_ptr<midi::CScopedMIDISystem> m_install;
};

} // namespace

TEST_F(MIDIOutDeviceTest, CountAndNamesRunThroughTheDriversInOrder) {
    EXPECT_EQ(CMIDIOutDevice::GetDeviceCount(), 3u);
    const char* names[] = {"Synth A", "Port B", "Port C"};
    for (std::uint32_t id = 0; id < 3; ++id) {
        midi::SMIDIDevCaps caps;
        CMIDIOutDevice::GetDeviceCaps(id, caps);
        EXPECT_EQ(caps.name, names[id]);
    }
    midi::SMIDIDevCaps caps;
    EXPECT_THROW(CMIDIOutDevice::GetDeviceCaps(3, caps), CMIDIOutException);

    // Device 2 is the second driver's second port.
    CMIDIOutDevice device;
    // Id 2 minus the first driver's one port gives port index 1 on the second driver.
    device.Open(2);
    CShortMsg(0x90, 60, 127).SendTo(device);
    ASSERT_EQ(m_second->Sent().size(), 1u);
    EXPECT_EQ(m_second->Sent()[0].port, 1u);
    EXPECT_EQ(device.GetDeviceId(), 2u);
}

TEST_F(MIDIOutDeviceTest, ANeverOpenedDeviceIsSilent) {
    CMIDIOutDevice device;
    EXPECT_EQ(device.GetState(), CMIDIOutDevice::State::Closed);
    EXPECT_NO_THROW(CShortMsg(0x90, 60, 127).SendTo(device));
    EXPECT_NO_THROW(device.Close());
    EXPECT_THROW(device.GetDeviceId(), CMIDIOutException);
    EXPECT_TRUE(m_first->Sent().empty());
    EXPECT_TRUE(m_first->Calls().empty());
}

TEST_F(MIDIOutDeviceTest, SendsReachThePortPackedAsBuilt) {
    CMIDIOutDevice device;
    device.Open(0);
    EXPECT_EQ(device.GetState(), CMIDIOutDevice::State::Opened);
    CShortMsg(0xC0, 40, 0).SendTo(device);
    CShortMsg(0x90, 60, 127).SendTo(device);
    CShortMsg(0x80, 60, 0).SendTo(device);
    const auto sent = m_first->Sent();
    ASSERT_EQ(sent.size(), 3u);
    // The status byte is lowest: 0xC0 with 40 (0x28) packs as 0x28C0. A program change has no
    // third byte.
    EXPECT_EQ(sent[0].packed, 0x28C0u);
    EXPECT_EQ(sent[1].packed, 0x7F3C90u);
    EXPECT_EQ(sent[2].packed, 0x3C80u);
}

TEST_F(MIDIOutDeviceTest, OpenOnAnOpenDeviceClosesAndReopens) {
    CMIDIOutDevice device;
    device.Open(0);
    // A reopen closes first, even on the same id. The second Close finds the device closed and
    // calls nothing, so four calls are made.
    device.Open(0);
    EXPECT_EQ(device.GetState(), CMIDIOutDevice::State::Opened);
    EXPECT_EQ(m_first->Calls(),
              (std::vector<std::string>{"open out 0", "close out 0", "open out 0"}));
    device.Close();
    device.Close();
    EXPECT_EQ(device.GetState(), CMIDIOutDevice::State::Closed);
    EXPECT_EQ(m_first->Calls().back(), "close out 0");
    EXPECT_EQ(m_first->Calls().size(), 4u);
}

TEST_F(MIDIOutDeviceTest, FailedOpenLeavesClosedAndLaterSendsSilent) {
    CMIDIOutDevice device;
    // Id 1 is the second driver's port 0. The failing Open(2) closes it before throwing.
    device.Open(1);
    m_second->SetOpenError("The port is busy.");
    try {
        device.Open(2);
        FAIL() << "Open should have failed";
    } catch (const CMIDIOutException& error) {
        EXPECT_STREQ(error.what(), "The port is busy.");
    }
    EXPECT_EQ(device.GetState(), CMIDIOutDevice::State::Closed);
    EXPECT_NO_THROW(CShortMsg(0x90, 60, 127).SendTo(device));
    EXPECT_TRUE(m_second->Sent().empty());
    // The port open before the failed attempt was closed first.
    EXPECT_EQ(m_second->Calls(), (std::vector<std::string>{"open out 0", "close out 0"}));

    // Only three devices exist, so id 7 is refused and the device stays Closed.
    EXPECT_THROW(device.Open(7), CMIDIOutException); // no such device
    EXPECT_EQ(device.GetState(), CMIDIOutDevice::State::Closed);
}

TEST_F(MIDIOutDeviceTest, ARefusedSendRaisesWithThePortsText) {
    CMIDIOutDevice device;
    device.Open(0);
    m_first->SetSendError("The device was unplugged.");
    try {
        CShortMsg(0x90, 60, 127).SendTo(device);
        FAIL() << "the send should have raised";
    } catch (const CMIDIOutException& error) {
        EXPECT_STREQ(error.what(), "The device was unplugged.");
    }
    // A refused send raises but does not close the device.
    EXPECT_EQ(device.GetState(), CMIDIOutDevice::State::Opened);
}

// Senders on other threads race the GUI thread reopening and closing the device: each send
// either reaches an open port whole or is dropped, never touches a closed one.
TEST_F(MIDIOutDeviceTest, SendsRacingReopenAndClose) {
    CMIDIOutDevice device;
    device.Open(0);
    std::atomic<bool> done{false};
    std::vector<std::thread> senders;
    for (int t = 0; t < 2; ++t) {
        senders.emplace_back([&] {
            while (!done.load())
                CShortMsg(0x90, 60, 127).SendTo(device);
        });
    }
    // Ids cycle 0, 1, 2, and every fifth round closes. The last open on the first driver is at i =
    // 198; i = 199 moves to id 1, which closes it, so the first driver's calls pair up evenly.
    for (int i = 0; i < 200; ++i) {
        device.Open(static_cast<std::uint32_t>(i % 3));
        if (i % 5 == 0)
            device.Close();
    }
    done.store(true);
    for (auto& sender : senders)
        sender.join();
    // Any send that reached the first driver must be the whole note-on.
    for (const auto& sent : m_first->Sent())
        EXPECT_EQ(sent.packed, 0x7F3C90u);
    EXPECT_EQ(m_first->Calls().size() % 2, 0u); // every open was closed again or is open
}
