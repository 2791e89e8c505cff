// The built-in synthesizer, driven through the output device as the quiz drives it and
// rendered offline: the notes come out at their pitch, a program change changes the sound,
// a note off ends it.
#include "midi/BuiltInSynthDriver.h"
#include "midi/MIDIOutDevice.h"
#include "midi/MIDIOutException.h"
#include "midi/ScopedMIDISystem.h"
#include "midi/ShortMsg.h"
#include "midi/SynthEngine.h"
#include "tests/midi/DamagedSoundFont.h"
#include "tests/midi/SynthFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numbers>
#include <vector>

using midi::CBuiltInSynthDriver;
using midi::CMIDIOutDevice;
using midi::CShortMsg;

using namespace synth_test;

namespace {

// Strength of the partials 2 to 6 against the fundamental f.
double OvertoneRatio(const std::vector<float>& x, double f) {
    auto magnitude = [&](double freq) {
        double re = 0, im = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double phase = 2 * std::numbers::pi * freq * double(i) / kRate;
            re += x[i] * std::cos(phase);
            im += x[i] * std::sin(phase);
        }
        return std::hypot(re, im);
    };
    double overtones = 0;
    for (int k = 2; k <= 6; ++k)
        overtones += magnitude(k * f);
    return overtones / magnitude(f);
}

} // namespace

TEST_F(SynthTest, NotesSoundAtTheirPitch) {
    CShortMsg(0xC0, kOcarina, 0).SendTo(*m_device);
    const std::pair<std::uint8_t, double> cases[] = {{60, 261.63}, {69, 440.0}, {81, 880.0}};
    for (const auto& [note, frequency] : cases) {
        const double pitch = Pitch(Note(note, 0.5));
        // Within 20 cents of f (the octave above is accepted: a timbre may favour it).
        const double cents = 1200 * std::log2(pitch / frequency);
        const double offOctave = std::abs(cents - 1200);
        EXPECT_TRUE(std::abs(cents) < 20 || offOctave < 20)
            << "note " << int(note) << " sounded at " << pitch << " Hz";
    }
}

TEST_F(SynthTest, ProgramChangeChangesTheTimbre) {
    CShortMsg(0xC0, kOcarina, 0).SendTo(*m_device);
    const double ocarina = OvertoneRatio(Note(69, 0.25), 440.0);
    CShortMsg(0xC0, 0, 0).SendTo(*m_device); // Acoustic Grand Piano
    const double piano = OvertoneRatio(Note(69, 0.25), 440.0);
    EXPECT_GT(piano, 3 * ocarina) << "piano " << piano << ", ocarina " << ocarina;
}

TEST_F(SynthTest, NoteOffEndsTheSound) {
    CShortMsg(0xC0, kOcarina, 0).SendTo(*m_device);
    EXPECT_LT(Rms(Render(0.2), 0, std::size_t(0.2 * kRate)), 1e-6) << "silent before any note";
    CShortMsg(0x90, 60, 127).SendTo(*m_device);
    const auto held = Render(1.0);
    const double playing = Rms(held, held.size() / 2, held.size());
    EXPECT_GT(playing, 0.01);
    CShortMsg(0x80, 60, 0).SendTo(*m_device);
    const auto after = Render(3.0);
    EXPECT_LT(Rms(after, after.size() - std::size_t(0.2 * kRate), after.size()), playing / 100);
    // A note on with velocity 0 is a note off too.
    CShortMsg(0x90, 64, 127).SendTo(*m_device);
    Render(0.5);
    CShortMsg(0x90, 64, 0).SendTo(*m_device);
    const auto released = Render(3.0);
    EXPECT_LT(Rms(released, released.size() - std::size_t(0.2 * kRate), released.size()),
              playing / 100);
}

TEST(BuiltInSynthDriver, NamesItselfAndSaysWhatIsMissing) {
    CBuiltInSynthDriver::SOptions options;
    options.soundFontFolder = testing::TempDir() + "harmovo-no-soundfonts";
    std::filesystem::create_directories(options.soundFontFolder);
    auto driver = std::make_unique<CBuiltInSynthDriver>(options);
    std::vector<std::unique_ptr<midi::IMIDIDriver>> drivers;
    drivers.push_back(std::move(driver));
    midi::CMIDISystem system(std::move(drivers));
    midi::CScopedMIDISystem install(system);

    ASSERT_EQ(CMIDIOutDevice::GetDeviceCount(), 1u);
    midi::SMIDIDevCaps caps;
    CMIDIOutDevice::GetDeviceCaps(0, caps);
    EXPECT_EQ(caps.name, "Built-in Synthesizer");

    CMIDIOutDevice device;
    try {
        device.Open(0);
        FAIL() << "Open should have failed";
    } catch (const midi::CMIDIOutException& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("no SoundFont found in " + options.soundFontFolder), std::string::npos)
            << text;
        EXPECT_NE(text.find("install the package timgm6mb-soundfont"), std::string::npos) << text;
    }
    EXPECT_EQ(device.GetState(), CMIDIOutDevice::State::Closed);
    EXPECT_NO_THROW(CShortMsg(0x90, 60, 127).SendTo(device));
}

// With real audio the device opens or says that no audio output could be had; either way
// nothing is printed on stderr.
TEST(BuiltInSynthDriver, OpensOnTheSystemsAudioOrSaysItCannot) {
    if (!std::filesystem::exists(kSoundFont))
        GTEST_SKIP() << "TimGM6mb.sf2 is not installed (apt-get install timgm6mb-soundfont)";
    CBuiltInSynthDriver::SOptions options;
    options.soundFont = kSoundFont;
    std::vector<std::unique_ptr<midi::IMIDIDriver>> drivers;
    drivers.push_back(std::make_unique<CBuiltInSynthDriver>(options));
    midi::CMIDISystem system(std::move(drivers));
    CMIDIOutDevice device(system);
    testing::internal::CaptureStderr();
    try {
        device.Open(0);
        CShortMsg(0x90, 60, 127).SendTo(device);
        CShortMsg(0x80, 60, 0).SendTo(device);
        device.Close();
    } catch (const midi::CMIDIOutException& error) {
        EXPECT_NE(std::string(error.what()).find("no audio output"), std::string::npos)
            << error.what();
        EXPECT_EQ(device.GetState(), CMIDIOutDevice::State::Closed);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A SoundFont whose header is sound but whose body is cut off loads in the background and
// fails there: the learner hears of it as of a missing one, and the synthesizer's port is
// lost instead of playing silence.
TEST(BuiltInSynthDriver, ADamagedSoundFontIsReportedWhenItsBackgroundLoadFails) {
    if (!std::filesystem::exists(kSoundFont))
        GTEST_SKIP() << "TimGM6mb.sf2 is not installed (apt-get install timgm6mb-soundfont)";
    const CDamagedSoundFont soundFont(kSoundFont, testing::TempDir() + "harmovo-damaged.sf2");
    const std::string& damaged = soundFont.Path();
    CBuiltInSynthDriver::SOptions options;
    options.soundFont = damaged;
    options.audio = false;
    std::vector<std::unique_ptr<midi::IMIDIDriver>> drivers;
    drivers.push_back(std::make_unique<CBuiltInSynthDriver>(options));
    midi::CMIDISystem system(std::move(drivers));
    std::mutex mutex;
    std::condition_variable told;
    std::vector<std::string> reasons;
    system.AddLossListener([&](const std::string& reason) {
        std::lock_guard lock(mutex);
        reasons.push_back(reason);
        told.notify_all();
    });

    CMIDIOutDevice device(system);
    device.Open(0); // the load goes on in the background
    std::unique_lock lock(mutex);
    ASSERT_TRUE(told.wait_for(lock, std::chrono::seconds(30), [&] { return !reasons.empty(); }));
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_NE(reasons[0].find("the SoundFont " + damaged + " cannot be loaded"), std::string::npos)
        << reasons[0];
    EXPECT_NE(reasons[0].find("reinstall the package timgm6mb-soundfont"), std::string::npos);
    lock.unlock();
    EXPECT_TRUE(device.IsLost());
    EXPECT_EQ(device.GetState(), CMIDIOutDevice::State::Closed);
    EXPECT_NO_THROW(CShortMsg(0x90, 60, 127).SendTo(device));
}
