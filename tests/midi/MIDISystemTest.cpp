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
        EXPECT_EQ(&CMIDISystem::Current(), &outer);
        EXPECT_EQ(midi::CMIDIOutDevice::GetDeviceCount(), 1u);
        EXPECT_EQ(midi::CMIDIInDevice::GetDeviceCount(), 1u);
    }
    EXPECT_NE(&CMIDISystem::Current(), &outer);
}

// Without an ALSA sequencer and without a JACK server (this test's environment names a
// server that does not exist) the MIDI system has no ports, and nothing reaches stderr.
TEST(RtMidiDriver, NoMIDISystemMeansNoPortsAndNoNoise) {
    ::setenv("JACK_DEFAULT_SERVER", "harmovo-no-such-server", 1);
    midi::CRtMidiDriver driver;
    testing::internal::CaptureStderr();
    const auto outputs = driver.GetOutputNames();
    const auto inputs = driver.GetInputNames();
    const std::string noise = testing::internal::GetCapturedStderr();
    ::unsetenv("JACK_DEFAULT_SERVER");
    if (::access("/dev/snd/seq", R_OK | W_OK) == 0)
        GTEST_SKIP() << "this machine has an ALSA sequencer; its ports are real";
    EXPECT_TRUE(outputs.empty());
    EXPECT_TRUE(inputs.empty());
    EXPECT_EQ(noise, "");
    EXPECT_THROW(driver.OpenOutput(0), midi::CMIDIOutException);
    EXPECT_THROW(driver.OpenInput(0), midi::CMIDIInException);
    EXPECT_STREQ(::getenv("JACK_NO_START_SERVER"), "1");
}
