// JACK's path: a plain libjack client of the test sings a 440 Hz sine from its output port
// into our one client's "voice" input. The port is listed by name, the sine arrives in blocks
// of at most 10 ms at the server's rate, and the singer's port going, or the server stopping,
// is told once without a crash.

#include "capture/JackMicrophone.h"
#include "BlockRecorder.h"
#include "capture/CaptureException.h"
#include "capture/MicrophoneList.h"
#include "midi/JackClient.h"
#include "support/JackServer.h"
#include "tests/midi/Eventually.h"

#include <gtest/gtest.h>

#include <jack/jack.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

using capture::CJackMicrophone;

namespace {

// The full port name is the client name given to jack_client_open in CSinger followed by its port
// "out". The listing test looks for this name, and Open hands it to the microphone.
constexpr const char* kSinger = "harmovo_singer:out";

// A JACK client with one audio output that sings a steady sine.
class CSinger {
public:
    explicit CSinger(double hz) : m_hz(hz) {
        // JackNoStartServer opens only against the fixture's already running server. On failure
        // the constructor returns early with m_active still false, so SetUp's IsActive assertion
        // ends the test instead of the test using a null client.
        m_client = jack_client_open("harmovo_singer", JackNoStartServer, nullptr);
        if (m_client == nullptr)
            return;
        // The server's real rate replaces the 48000 default, so the sine's phase is computed at
        // the rate the frames are actually played.
        m_rate = jack_get_sample_rate(m_client);
        m_port = jack_port_register(m_client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        // The process callback is installed before jack_activate so that the first cycle already
        // finds it. It runs on JACK's thread, with this singer as its argument.
        jack_set_process_callback(m_client, &CSinger::OnProcess, this);
        // The singer counts as active only when the port was registered and activation returned 0.
        m_active = m_port != nullptr && jack_activate(m_client) == 0;
    }
    ~CSinger() {
        // A client whose server went is abandoned: libjack crashes closing it.
        if (m_client != nullptr && !m_abandoned)
            jack_client_close(m_client);
    }
    CSinger(const CSinger&) = delete;
    CSinger& operator=(const CSinger&) = delete;

    bool IsActive() const { return m_active; }
    // m_port is cleared before the port is unregistered. A process cycle that starts after that
    // point reads null and returns without touching the port's buffer.
    void UnregisterPort() {
        jack_port_t* port = m_port;
        m_port = nullptr;
        jack_port_unregister(m_client, port);
    }
    void Abandon() { m_abandoned = true; }

private:
    // Each frame gets 0.3·sin(2π·hz·frame/rate), with m_frame counting frames across cycles so the
    // wave continues without a jump. At 440 Hz and 48000 Hz, frame 48000 ends exactly 440 whole
    // cycles.
    static int OnProcess(jack_nframes_t frames, void* self) {
        auto* singer = static_cast<CSinger*>(self);
        jack_port_t* port = singer->m_port;
        if (port == nullptr)
            return 0;
        auto* out = static_cast<float*>(jack_port_get_buffer(port, frames));
        for (jack_nframes_t i = 0; i < frames; ++i, ++singer->m_frame)
            out[i] = 0.3f * static_cast<float>(std::sin(2 * std::numbers::pi * singer->m_hz *
                                                        double(singer->m_frame) / singer->m_rate));
        return 0;
    }

    double m_hz;
    double m_rate = 48000;
    long m_frame = 0;
    jack_client_t* m_client = nullptr;
    // This field is atomic because the test thread writes it in UnregisterPort while JACK's
    // process thread reads it in OnProcess.
    std::atomic<jack_port_t*> m_port{nullptr};
    bool m_active = false;
    bool m_abandoned = false;
};

class JackMicrophone : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server->IsReady()) << m_server->Error();
        m_singer = std::make_unique<CSinger>(440.0);
        ASSERT_TRUE(m_singer->IsActive());
    }
    // The microphone is released before the singer, so it is gone before the client whose port it
    // reads closes.
    void TearDown() override {
        m_microphone.reset();
        m_singer.reset();
    }
    // Starts capture from kSinger, with each block going to m_recorder.Take and each loss reason
    // going to m_recorder.Lose.
    void Open() {
        m_microphone = std::make_unique<CJackMicrophone>(kSinger);
        m_microphone->Start([this](const float* s, std::size_t n) { m_recorder.Take(s, n); },
                            [this](const std::string& reason) { m_recorder.Lose(reason); });
    }

    // m_server is declared first, so it is built before the other members, and it is still running
    // when SetUp creates the singer.
    std::unique_ptr<CJackServer> m_server = std::make_unique<CJackServer>();
    std::unique_ptr<CSinger> m_singer;
    std::unique_ptr<CJackMicrophone> m_microphone;
    CBlockRecorder m_recorder;
};

} // namespace

// rfind(prefix, 0) == 0 tests whether a name starts with "Harmovo", so any port of our own client
// that shows up in the list fails the test.
TEST_F(JackMicrophone, ListsOtherClientsAudioOutputsByName) {
    const auto names = capture::CMicrophoneList::Names();
    EXPECT_NE(std::find(names.begin(), names.end(), kSinger), names.end());
    for (const std::string& name : names)
        EXPECT_NE(name.rfind("Harmovo", 0), 0u) << "our own port listed: " << name;
}

TEST_F(JackMicrophone, DeliversTheSungSineInBlocksOfAtMost10ms) {
    Open();
    // The microphone reports the rate of the server, not a fixed value.
    EXPECT_EQ(m_microphone->Rate(), static_cast<unsigned>(m_server->Rate()));
    ASSERT_TRUE(Eventually([&] { return m_recorder.CrossingsPerSecond(48000, 1.0) >= 0; }));
    m_microphone->Stop();
    // This checks against the same 440 Hz that the singer was built with, to within 2 Hz.
    EXPECT_NEAR(m_recorder.CrossingsPerSecond(48000, 1.0), 440.0, 2.0);
    // The test server's period is 512 frames (10.7 ms): each comes in two halves.
    for (std::size_t size : m_recorder.Sizes())
        ASSERT_EQ(size, 256u);
    const auto samples = m_recorder.Samples();
    // The peak matches the 0.3 amplitude in OnProcess, so the samples arrive without rescaling.
    EXPECT_NEAR(*std::max_element(samples.begin(), samples.end()), 0.3f, 0.01f);
    EXPECT_TRUE(m_recorder.Losses().empty());
}

TEST_F(JackMicrophone, TheSingersPortGoingIsToldOnce) {
    Open();
    // More than four blocks show that capture is running before the port is taken away.
    ASSERT_TRUE(Eventually([&] { return m_recorder.BlockCount() > 4; }));
    m_singer->UnregisterPort();
    ASSERT_TRUE(Eventually([&] { return !m_recorder.Losses().empty(); }));
    EXPECT_TRUE(m_microphone->IsLost());
    // Many cycles later, still told once.
    const std::size_t blocks = m_recorder.BlockCount();
    // At 512 frames per period, 200 ms spans about 18 periods, none of which may deliver a block
    // or a second loss.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(m_recorder.BlockCount(), blocks);
    const auto losses = m_recorder.Losses();
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_NE(losses[0].find(kSinger), std::string::npos) << losses[0];
    // Once the microphone is lost, restarting it throws.
    EXPECT_THROW(m_microphone->Start([](const float*, std::size_t) {}, {}),
                 capture::CCaptureException);
}

TEST_F(JackMicrophone, TheServerStoppingIsToldOnceAndClosingThenIsSafe) {
    Open();
    ASSERT_TRUE(Eventually([&] { return m_recorder.BlockCount() > 4; }));
    // Abandon is called before Stop so that the singer's destructor skips closing a client whose
    // server is gone.
    m_singer->Abandon();
    m_server->Stop();
    ASSERT_TRUE(Eventually([&] { return !m_recorder.Losses().empty(); }));
    m_microphone->Stop();
    m_microphone.reset(); // on a dead client: no crash
    EXPECT_EQ(m_recorder.Losses().size(), 1u);
    EXPECT_NE(m_recorder.Losses()[0].find("JACK server"), std::string::npos)
        << m_recorder.Losses()[0];
}

TEST_F(JackMicrophone, AMissingPortIsRefusedInWords) {
    try {
        // Constructing the microphone on an absent port throws, and the message quotes the port
        // name.
        CJackMicrophone microphone("nobody:out");
        ADD_FAILURE() << "opened";
    } catch (const capture::CCaptureException& e) {
        EXPECT_NE(std::string(e.what()).find("\"nobody:out\" is not there"), std::string::npos)
            << e.what();
    }
}
