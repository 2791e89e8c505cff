// The desktop sound server's path, through a PulseAudio server of the test's own whose
// microphone is a FIFO the test sings a 440 Hz sine into: the source listed by name, short
// blocks at the source's rate carrying the sine, a missing source refused in words, and the
// server killed under a capturing microphone told once with no crash and no block after.

#include "capture/PulseMicrophone.h"
#include "BlockRecorder.h"
#include "SineFeeder.h"
#include "capture/CaptureException.h"
#include "capture/MicrophoneList.h"
#include "support/PulseServer.h"
#include "tests/midi/Eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using capture::CCaptureException;
using capture::CPulseMicrophone;

namespace {

class PulseMicrophone : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.IsReady()) << m_server.Error(); }

    void StartInto(CPulseMicrophone& microphone, CBlockRecorder& recorder) {
        microphone.Start([&](const float* s, std::size_t n) { recorder.Take(s, n); },
                         [&](const std::string& reason) { recorder.Lose(reason); });
    }

    CPulseServer m_server;
};

} // namespace

TEST_F(PulseMicrophone, ListsTheServersSourceByNameWithoutTheLoudspeakersMonitor) {
    const auto names = CPulseMicrophone::ListNames();
    EXPECT_NE(std::find(names.begin(), names.end(), m_server.SourceName()), names.end());
    for (const std::string& name : names)
        EXPECT_EQ(name.find("Monitor"), std::string::npos) << name;
    const auto all = capture::CMicrophoneList::Names();
    EXPECT_NE(std::find(all.begin(), all.end(), m_server.SourceName()), all.end());
}

TEST_F(PulseMicrophone, DeliversTheSungSineInShortBlocksAtTheSourcesRate) {
    CPulseMicrophone microphone(m_server.SourceName());
    EXPECT_EQ(microphone.Rate(), 48000u);
    EXPECT_LE(microphone.MaxBlock(), 960u); // 20 ms
    CBlockRecorder recorder;
    StartInto(microphone, recorder);
    CSineFeeder feeder(m_server, 440.0, 0.3);
    ASSERT_TRUE(Eventually([&] { return recorder.CrossingsPerSecond(48000, 1.0) >= 0; }));
    microphone.Stop();
    const double hz = recorder.CrossingsPerSecond(48000, 1.0);
    EXPECT_NEAR(hz, 440.0, 2.0);
    for (std::size_t size : recorder.Sizes()) {
        ASSERT_GT(size, 0u);
        ASSERT_LE(size, microphone.MaxBlock());
    }
    const auto samples = recorder.Samples();
    const float peak = *std::max_element(samples.begin(), samples.end());
    EXPECT_NEAR(peak, 0.3f, 0.01f); // the samples themselves, scaled to full scale 1
    EXPECT_TRUE(recorder.Losses().empty());
}

TEST_F(PulseMicrophone, NoBlockAfterStop) {
    CPulseMicrophone microphone(m_server.SourceName());
    CBlockRecorder recorder;
    StartInto(microphone, recorder);
    CSineFeeder feeder(m_server, 440.0, 0.3);
    ASSERT_TRUE(Eventually([&] { return recorder.BlockCount() > 5; }));
    microphone.Stop();
    const std::size_t stopped = recorder.BlockCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(recorder.BlockCount(), stopped);
}

TEST_F(PulseMicrophone, AMissingSourceIsRefusedInWords) {
    for (const std::string name : {"A microphone that is not there", "", "Null Output"}) {
        try {
            capture::CMicrophoneList::Open(name);
            ADD_FAILURE() << "opened " << name;
        } catch (const CCaptureException& e) {
            EXPECT_NE(std::string(e.what()).find("is not there"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

TEST_F(PulseMicrophone, TheServerKilledWhileCapturingIsToldOnceAndNothingFollows) {
    CBlockRecorder recorder;
    {
        CPulseMicrophone microphone(m_server.SourceName());
        StartInto(microphone, recorder);
        CSineFeeder feeder(m_server, 440.0, 0.3);
        ASSERT_TRUE(Eventually([&] { return recorder.BlockCount() > 5; }));
        m_server.Kill();
        ASSERT_TRUE(Eventually([&] { return !recorder.Losses().empty(); }));
        EXPECT_TRUE(microphone.IsLost());
        const std::size_t blocks = recorder.BlockCount();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Once told, no more (a failing read would otherwise hand on the last block again).
        EXPECT_EQ(recorder.BlockCount(), blocks);
        EXPECT_THROW(microphone.Start([](const float*, std::size_t) {}, {}), CCaptureException);
        microphone.Stop();
    } // closed without a hang or a crash
    const auto losses = recorder.Losses();
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_NE(losses[0].find(m_server.SourceName()), std::string::npos) << losses[0];
}

// In a process of its own: RtAudio keeps the sources it listed once for the life of the
// process, even after their server has gone.
TEST(PulseMicrophoneWithoutServerDeathTest, ListsNothingAndRefusesInWords) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CPulseServer::PointAtNothing();
            bool refused = false;
            try {
                CPulseMicrophone microphone("Unix FIFO source /tmp/none");
            } catch (const CCaptureException& e) {
                refused = std::string(e.what()).find("is not there") != std::string::npos;
            }
            std::_Exit(CPulseMicrophone::ListNames().empty() && refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
