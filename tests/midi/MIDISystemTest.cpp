/*
 * Tests the MIDI system that owns the drivers and is installed as the current one. With none
 * installed there are no devices, a scoped install puts back whichever system was current before
 * it, and the RtMidi and JACK drivers report no ports and print nothing when no sequencer or
 * server is reachable.
 */
#include "midi/JackMidiDriver.h"
#include "midi/LoopbackMIDI.h"
#include "midi/MIDIInDevice.h"
#include "midi/MIDIInException.h"
#include "midi/MIDIOutDevice.h"
#include "midi/MIDIOutException.h"
#include "midi/RtMidiDriver.h"
#include "midi/ScopedMIDISystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

using midi::CMIDISystem;

TEST(MIDISystem, NothingInstalledMeansNoDevices) {
    // With no system installed no driver is reachable, so both counts are zero and opening port 0
    // throws instead of opening anything.
    ASSERT_EQ(CMIDISystem::Install(nullptr), nullptr);
    EXPECT_EQ(midi::CMIDIOutDevice::GetDeviceCount(), 0u);
    EXPECT_EQ(midi::CMIDIInDevice::GetDeviceCount(), 0u);
    midi::CMIDIOutDevice device;
    EXPECT_THROW(device.Open(0), midi::CMIDIOutException);
}

TEST(MIDISystem, ScopedInstallRestoresThePreviousSystem) {
    std::vector<std::unique_ptr<midi::IMIDIDriver>> drivers;
    drivers.push_back(std::make_unique<midi::CLoopbackMIDI>(std::vector<std::string>{"A"},
                                                            std::vector<std::string>{"B"}));
    CMIDISystem outer(std::move(drivers));
    CMIDISystem inner;
    {
        midi::CScopedMIDISystem installOuter(outer);
        {
            midi::CScopedMIDISystem installInner(inner);
            EXPECT_EQ(&CMIDISystem::Current(), &inner);
        }
        // Leaving the inner scope brings back the outer system with its one loopback port in each
        // direction.
        EXPECT_EQ(&CMIDISystem::Current(), &outer);
        EXPECT_EQ(midi::CMIDIOutDevice::GetDeviceCount(), 1u);
        EXPECT_EQ(midi::CMIDIInDevice::GetDeviceCount(), 1u);
    }
    // Once both scopes end, the system that was current before the test is back, not the outer
    // one.
    EXPECT_NE(&CMIDISystem::Current(), &outer);
}

// Without an ALSA sequencer and without a JACK server (this test's environment names a
// server that does not exist) the MIDI system's drivers have no ports, and nothing reaches
// stderr; none of them starts a JACK server of its own.
TEST(MIDISystem, NoMIDIServerMeansNoPortsAndNoNoise) {
    ::setenv("JACK_DEFAULT_SERVER", "harmovo-no-such-server", 1);
    // With a usable ALSA sequencer the RtMidi driver would list real ports, so it is tested only
    // when this device node cannot be both read and written.
    const bool alsa = ::access("/dev/snd/seq", R_OK | W_OK) == 0;
    std::vector<std::pair<const char*, std::unique_ptr<midi::IMIDIDriver>>> drivers;
    if (!alsa) // a machine with an ALSA sequencer has real ports
        drivers.emplace_back("RtMidi", std::make_unique<midi::CRtMidiDriver>());
    drivers.emplace_back("JACK", std::make_unique<midi::CJackMidiDriver>());
    for (auto& [name, driver] : drivers) {
        // Capture starts before the first query, so anything a driver prints while looking for a
        // server or sequencer is caught.
        testing::internal::CaptureStderr();
        const auto outputs = driver->GetOutputNames();
        const auto inputs = driver->GetInputNames();
        EXPECT_THROW(driver->OpenOutput(0), midi::CMIDIOutException) << name;
        EXPECT_THROW(driver->OpenInput(0), midi::CMIDIInException) << name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
        EXPECT_TRUE(outputs.empty()) << name;
        EXPECT_TRUE(inputs.empty()) << name;
    }
    ::unsetenv("JACK_DEFAULT_SERVER");
    // The JACK client library reads this variable to decide whether to launch a server; the test
    // expects it to be 1 in this process once the drivers have run.
    EXPECT_STREQ(::getenv("JACK_NO_START_SERVER"), "1");
}
