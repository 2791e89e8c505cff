// The built-in synthesizer at rest and at start-up: silence is not rendered once the last
// note and its reverb have died away, yet the next note sounds in the very next block, as it
// would have; and a port opened ahead (while the window maps) is the one the device gets,
// with the same failures as an opening on the spot.
#include "midi/BuiltInSynthDriver.h"
#include "midi/MIDIOutDevice.h"
#include "midi/MIDIOutException.h"
#include "midi/ShortMsg.h"
#include "midi/SynthEngine.h"
#include "tests/midi/DamagedSoundFont.h"
#include "tests/midi/Eventually.h"
#include "tests/midi/SynthFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using midi::CBuiltInSynthDriver;
using midi::CMIDIOutDevice;
using midi::CShortMsg;
using midi::CSynthEngine;

using namespace synth_test;

namespace {

constexpr int kBlock = 128;
constexpr std::uint32_t kActiveSensing = 0xFE; // handled as a message, changes nothing
// The engine's sound against the reference's: the effects' slow modulation runs on in the
// reference through the silence the engine skips, so the two differ, but by less than -80 dB
// (a note skipped or late would differ by the note itself).
constexpr float kSameSound = 1e-4f;

// The ids of this process's threads, as the system lists them.
std::set<std::string> Threads() {
    std::set<std::string> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(task.path().filename().string());
    return ids;
}

std::uint32_t Pack(int status, int data1 = 0, int data2 = 0) {
    return static_cast<std::uint32_t>(status | data1 << 8 | data2 << 16);
}

// The engine under test and a reference fed the same messages at the same blocks, woken
// before every block so that it always renders: what the engine plays must be what the
// reference plays, to within the silence threshold.
class SynthAtRestTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kSoundFont))
            GTEST_SKIP() << "TimGM6mb.sf2 is not installed (apt-get install timgm6mb-soundfont)";
        ASSERT_TRUE(m_engine.LoadSoundFont(kSoundFont));
        ASSERT_TRUE(m_reference.LoadSoundFont(kSoundFont));
        Send(Pack(0xC0, kOcarina)); // near-sinusoidal: a clean pitch
    }

    void Send(std::uint32_t packed) {
        m_engine.HandleShortMsg(packed);
        m_reference.HandleShortMsg(packed);
    }

    // One block of both; returns the engine's left channel and checks it against the
    // reference's.
    std::vector<float> Block() {
        std::vector<float> left(kBlock), right(kBlock), refLeft(kBlock), refRight(kBlock);
        m_engine.Render(left.data(), right.data(), kBlock);
        m_reference.HandleShortMsg(kActiveSensing);
        m_reference.Render(refLeft.data(), refRight.data(), kBlock);
        for (int i = 0; i < kBlock; ++i) {
            m_maxDifference = std::max(m_maxDifference, std::fabs(left[i] - refLeft[i]));
            m_maxDifference = std::max(m_maxDifference, std::fabs(right[i] - refRight[i]));
        }
        return left;
    }

    // Blocks until the engine stops rendering; the count of blocks, or -1 past `limit`.
    int BlocksUntilQuiet(int limit) {
        for (int block = 1; block <= limit; ++block) {
            const auto skipped = m_engine.SkippedBlocks();
            Block();
            if (m_engine.SkippedBlocks() > skipped)
                return block;
        }
        return -1;
    }

    CSynthEngine m_engine;
    CSynthEngine m_reference;
    float m_maxDifference = 0.0f;
};

} // namespace

TEST_F(SynthAtRestTest, SilenceIsNotRenderedAndTheNextNoteSoundsInTheNextBlock) {
    const int perSecond = int(kRate) / kBlock;
    // Fresh: nothing sounds, so the rendering stops after the quiet spell.
    ASSERT_GT(BlocksUntilQuiet(2 * perSecond), 0);

    // A note, held, then released: rendered all through its release and reverb tail.
    Send(Pack(0x90, 60, 127));
    for (int i = 0; i < perSecond / 2; ++i)
        Block();
    Send(Pack(0x80, 60));
    const auto renderedAtRelease = m_engine.RenderedBlocks();
    const int tail = BlocksUntilQuiet(20 * perSecond);
    ASSERT_GT(tail, 0) << "the rendering never stopped after the note ended";
    EXPECT_GE(m_engine.RenderedBlocks() - renderedAtRelease,
              std::uint64_t(CSynthEngine::kQuietSeconds * kRate / kBlock));

    // At rest: ten seconds of blocks, none rendered, all silent.
    const auto rendered = m_engine.RenderedBlocks();
    const auto skipped = m_engine.SkippedBlocks();
    for (int i = 0; i < 10 * perSecond; ++i) {
        const auto block = Block();
        ASSERT_TRUE(std::all_of(block.begin(), block.end(), [](float s) { return s == 0.0f; }));
    }
    EXPECT_EQ(m_engine.RenderedBlocks(), rendered);
    EXPECT_EQ(m_engine.SkippedBlocks() - skipped, std::uint64_t(10 * perSecond));

    // The next note: sounding in the very next block, at its pitch, as the reference plays it.
    Send(Pack(0x90, 69, 127));
    const auto first = Block();
    EXPECT_EQ(m_engine.RenderedBlocks(), rendered + 1);
    EXPECT_GT(Rms(first, 0, first.size()), 1e-4);
    std::vector<float> held;
    for (int i = 0; i < perSecond / 2; ++i) {
        const auto block = Block();
        held.insert(held.end(), block.begin(), block.end());
    }
    EXPECT_NEAR(Pitch(std::vector<float>(held.begin() + held.size() / 4, held.end())), 440.0,
                440.0 * 0.01);
    EXPECT_LE(m_maxDifference, kSameSound);
}

// A message of any kind (a controller, a program change) wakes the rendering, so a state
// change is never left unrendered; so does the first note after the SoundFont loads.
TEST_F(SynthAtRestTest, AnyMessageWakesTheRendering) {
    const int perSecond = int(kRate) / kBlock;
    for (std::uint32_t message : {Pack(0xB0, 7, 100), Pack(0xC0, kOcarina), Pack(0xE0, 0, 64)}) {
        ASSERT_GT(BlocksUntilQuiet(2 * perSecond), 0);
        const auto rendered = m_engine.RenderedBlocks();
        Send(message);
        Block();
        EXPECT_EQ(m_engine.RenderedBlocks(), rendered + 1) << std::hex << message;
    }
    EXPECT_LE(m_maxDifference, kSameSound);
}

// An output that asks for blocks at its own pace (PulseAudio, ALSA) runs WaitForSound before
// each: at rest its thread sleeps, asking for nothing, and the first note after the silence
// is in the very block that the wake-up renders. Wake gives one block and lets a closing
// output go.
TEST_F(SynthAtRestTest, APulledOutputSleepsAtRestAndWakesWithTheNote) {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::vector<float>> blocks; // what the output thread rendered, in order
    bool closing = false;
    std::thread output([&] {
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (closing)
                    return;
            }
            m_engine.WaitForSound();
            std::vector<float> left(kBlock), right(kBlock);
            m_engine.Render(left.data(), right.data(), kBlock);
            std::lock_guard lock(mutex);
            blocks.push_back(std::move(left));
            changed.notify_all();
        }
    });
    // Lets the thread go however the test ends.
    const std::unique_ptr<void, std::function<void(void*)>> stop(&output, [&](void*) {
        {
            std::lock_guard lock(mutex);
            closing = true;
        }
        m_engine.Wake(); // whether it sleeps by now or not
        output.join();
    });
    const auto waitForBlocks = [&](std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60),
                                [&] { return blocks.size() >= count; });
    };
    // Asleep: nothing more is asked for, however long the rest (an output that went on would
    // ask for a block every 2.7 ms). A slow machine cannot make this fail, only a busy loop.
    const auto staysAsleepAt = [&](std::size_t count) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::lock_guard lock(mutex);
        return blocks.size() == count;
    };

    // Fresh and silent: the quiet spell is rendered, then the thread sleeps.
    const auto quiet = std::size_t(std::ceil(CSynthEngine::kQuietSeconds * kRate / kBlock));
    ASSERT_TRUE(waitForBlocks(quiet));
    EXPECT_TRUE(staysAsleepAt(quiet));
    EXPECT_EQ(m_engine.SkippedBlocks(), 0u) << "at rest the pulled output renders no silence";

    // Wake: one silent block, and asleep again.
    m_engine.Wake();
    ASSERT_TRUE(waitForBlocks(quiet + 1));
    EXPECT_TRUE(staysAsleepAt(quiet + 1));

    // A note wakes it, and the very next block sounds it.
    m_engine.HandleShortMsg(Pack(0x90, 69, 127));
    ASSERT_TRUE(waitForBlocks(quiet + 2));
    {
        std::lock_guard lock(mutex);
        EXPECT_GT(Rms(blocks[quiet + 1], 0, kBlock), 1e-4);
    }
}

namespace {

std::unique_ptr<midi::CMIDISystem> SystemOf(const CBuiltInSynthDriver::SOptions& options,
                                            CBuiltInSynthDriver*& driver) {
    auto owned = std::make_unique<CBuiltInSynthDriver>(options);
    driver = owned.get();
    std::vector<std::unique_ptr<midi::IMIDIDriver>> drivers;
    drivers.push_back(std::move(owned));
    return std::make_unique<midi::CMIDISystem>(std::move(drivers));
}

std::string OpenFailure(CMIDIOutDevice& device) {
    try {
        device.Open(0);
    } catch (const midi::CMIDIOutException& error) {
        return error.what();
    }
    return {};
}

} // namespace

// The port opened ahead is the one the device takes, and it plays; a second opening is a
// fresh one.
TEST(BuiltInSynthPrepared, TheDeviceTakesThePortOpenedAhead) {
    if (!std::filesystem::exists(kSoundFont))
        GTEST_SKIP() << "TimGM6mb.sf2 is not installed (apt-get install timgm6mb-soundfont)";
    CBuiltInSynthDriver::SOptions options;
    options.soundFont = kSoundFont;
    options.audio = false;
    options.loadInBackground = false;
    CBuiltInSynthDriver* driver = nullptr;
    const auto system = SystemOf(options, driver);
    driver->SetJustIntonation(std::nullopt);
    driver->PrepareOutput();
    driver->PrepareOutput();                    // once is enough
    EXPECT_EQ(driver->OpenedEngine(), nullptr); // not the device's until it opens

    CMIDIOutDevice device(*system);
    device.Open(0);
    const auto engine = driver->OpenedEngine();
    ASSERT_NE(engine, nullptr);
    CShortMsg(0xC0, kOcarina, 0).SendTo(device);
    CShortMsg(0x90, 69, 127).SendTo(device);
    std::vector<float> left(std::size_t(kRate / 2)), right(left.size());
    engine->Render(left.data(), right.data(), int(left.size()));
    EXPECT_NEAR(Pitch(std::vector<float>(left.begin() + left.size() / 4, left.end())), 440.0, 4.4);
    device.Close();

    device.Open(0);
    EXPECT_NE(driver->OpenedEngine(), engine);
}

// An opening ahead that fails says so when the device opens, in the same words as an opening
// on the spot; the next opening tries again.
TEST(BuiltInSynthPrepared, AFailureAheadIsRaisedWhenTheDeviceOpens) {
    CBuiltInSynthDriver::SOptions options;
    options.soundFontFolder = testing::TempDir() + "harmovo-prepared-no-soundfonts";
    std::filesystem::create_directories(options.soundFontFolder);
    options.audio = false;
    CBuiltInSynthDriver* driver = nullptr;
    const auto system = SystemOf(options, driver);
    CMIDIOutDevice device(*system);
    const std::string onTheSpot = OpenFailure(device);
    ASSERT_NE(onTheSpot.find("no SoundFont found"), std::string::npos) << onTheSpot;

    driver->PrepareOutput();
    EXPECT_EQ(OpenFailure(device), onTheSpot);
    EXPECT_EQ(device.GetState(), CMIDIOutDevice::State::Closed);
    EXPECT_EQ(OpenFailure(device), onTheSpot);
}

// A SoundFont that fails in its background load while the port is opened ahead: the loss is
// told once the device has the port (nobody listens before), once, and the device is lost.
TEST(BuiltInSynthPrepared, ALossAheadIsToldOnceTheDeviceHasThePort) {
    if (!std::filesystem::exists(kSoundFont))
        GTEST_SKIP() << "TimGM6mb.sf2 is not installed (apt-get install timgm6mb-soundfont)";
    const CDamagedSoundFont soundFont(kSoundFont,
                                      testing::TempDir() + "harmovo-prepared-damaged.sf2");
    const std::string& damaged = soundFont.Path();
    CBuiltInSynthDriver::SOptions options;
    options.soundFont = damaged;
    options.audio = false;
    CBuiltInSynthDriver* driver = nullptr;
    const auto system = SystemOf(options, driver);
    std::mutex mutex;
    std::condition_variable told;
    std::vector<std::string> reasons;
    bool opened = false;
    bool toldBeforeOpen = false;
    system->AddLossListener([&](const std::string& reason) {
        std::lock_guard lock(mutex);
        toldBeforeOpen = toldBeforeOpen || !opened;
        reasons.push_back(reason);
        told.notify_all();
    });

    const std::set<std::string> before = Threads();
    driver->PrepareOutput();
    // The opening ahead and its SoundFont load each run on a thread of their own, and the
    // loss is kept before the later of them ends: once both have, the load has failed ahead
    // of the device, which must hear of it all the same.
    ASSERT_TRUE(Eventually([&] { return std::ranges::includes(before, Threads()); },
                           std::chrono::seconds(30)));
    CMIDIOutDevice device(*system);
    {
        std::lock_guard lock(mutex);
        opened = true;
    }
    device.Open(0);
    std::unique_lock lock(mutex);
    ASSERT_TRUE(told.wait_for(lock, std::chrono::seconds(30), [&] { return !reasons.empty(); }));
    EXPECT_FALSE(toldBeforeOpen);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_NE(reasons[0].find("the SoundFont " + damaged + " cannot be loaded"), std::string::npos)
        << reasons[0];
    lock.unlock();
    EXPECT_TRUE(device.IsLost());
}
