// The JACK server stops under an open MIDI output, an open MIDI input and the built-in
// synthesizer playing on JACK: nothing hangs or crashes, the devices read Closed, the loss is
// told, and once a server runs again its ports are listed and open as before.
#include "Eventually.h"
#include "support/ChildProcess.h"
#include "support/JackServer.h"

#include "RecordingReceiver.h"
#include "midi/BuiltInSynthDriver.h"
#include "midi/JackClient.h"
#include "midi/JackMidiDriver.h"
#include "midi/MIDIInDevice.h"
#include "midi/MIDIOutDevice.h"
#include "midi/MIDISystem.h"
#include "midi/ShortMsg.h"

#include <gtest/gtest.h>

#include <jack/jack.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;
using midi::CMIDIInDevice;
using midi::CMIDIOutDevice;
using midi::CShortMsg;

namespace {

// SetUp skips the whole test when this file is absent, because the built-in synthesizer is given
// it as its sound font and loads it in the foreground.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// The input port of the jack_midi_dump client that StartServer names "harmovo_dump"; it is listed
// among the system's outputs, and what reaches it is printed to m_dumpFile.
constexpr const char* kDump = "harmovo_dump:input";
// The output port of the jack_midiseq client named "harmovo_seq"; it is listed among the system's
// inputs and sends to whatever input opens it.
constexpr const char* kSeq = "harmovo_seq:out";

// Finds a name's position as a device id, or ~0u (all bits set) when absent. For example,
// {"Built-in Synthesizer", "harmovo_dump:input"} gives 1 for kDump. Callers compare the result
// with ~0u.
std::uint32_t IdOf(const std::vector<std::string>& names, const std::string& name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? ~0u : std::uint32_t(it - names.begin());
}

// Counts the dump's lines that hold the bytes of CShortMsg(0x90, 60, 127) in hex (60 is 0x3c, 127
// is 0x7f). A file that does not exist yet counts 0, because getline fails at once.
std::size_t DumpedNotes(const std::string& path) {
    std::ifstream file(path);
    std::size_t notes = 0;
    for (std::string line; std::getline(file, line);)
        notes += line.find(": 90 3c 7f") != std::string::npos;
    return notes;
}

class JackServerLoss : public ::testing::Test {
protected:
    // The server has to be running before the system is built, so that the JACK MIDI driver and
    // the synth's "jack" audio driver find it. Loss reasons are collected under m_mutex and read
    // through Reasons().
    void SetUp() override {
        if (!std::filesystem::exists(kSoundFont))
            GTEST_SKIP() << "TimGM6mb.sf2 is not installed (apt-get install timgm6mb-soundfont)";
        StartServer();
        midi::CBuiltInSynthDriver::SOptions synth;
        synth.soundFont = kSoundFont;
        synth.audioDrivers = {"jack"};
        synth.loadInBackground = false;
        std::vector<std::unique_ptr<midi::IMIDIDriver>> drivers;
        // Driver order sets the device ids: the synth's port comes first, so it is output 0, and
        // after the loss it is the only output left.
        drivers.push_back(std::make_unique<midi::CBuiltInSynthDriver>(synth));
        drivers.push_back(std::make_unique<midi::CJackMidiDriver>());
        m_system = std::make_unique<midi::CMIDISystem>(std::move(drivers));
        m_system->AddLossListener([this](const std::string& reason) {
            std::lock_guard lock(m_mutex);
            m_reasons.push_back(reason);
        });
    }

    // Ends the clients and the server while m_system still exists; only then is the system
    // destroyed.
    void TearDown() override {
        StopServer();
        m_system.reset();
    }

    // Each call makes a new CJackServer under a new name and starts both clients again. An ASSERT
    // here returns only from this helper, so a caller in the test body goes on to its own next
    // check.
    void StartServer() {
        m_server = std::make_unique<CJackServer>();
        ASSERT_TRUE(m_server->IsReady()) << m_server->Error();
        m_dumpFile = testing::TempDir() + "harmovo-loss-dump-" + std::to_string(::getpid());
        CChildProcess::SOptions dump = CChildProcess::ForTest(m_dumpFile);
        dump.discardErrors = true;
        // stdbuf -oL makes the dump's stdout line-buffered, so each note appears in the file as
        // soon as it is printed.
        m_dump.Start({"stdbuf", "-oL", "jack_midi_dump", "harmovo_dump"}, dump);
        m_seq.Start({"jack_midiseq", "harmovo_seq", "24000", "0", "60", "2000"},
                    CChildProcess::ForTest());
        ASSERT_TRUE(m_dump.Pid() > 0 && m_seq.Pid() > 0);
    }
    // The clients end before the server, and resetting m_server ends jackd with TERM. The open
    // devices see that as a loss.
    void StopServer() {
        m_dump.End();
        m_seq.End();
        m_server.reset();
    }
    // Both ports must be listed. The clients register them some time after they start, so callers
    // poll this through Eventually.
    bool PortsListed() {
        return IdOf(m_system->GetOutputNames(), kDump) != ~0u &&
               IdOf(m_system->GetInputNames(), kSeq) != ~0u;
    }
    std::vector<std::string> Reasons() {
        std::lock_guard lock(m_mutex);
        return m_reasons;
    }
    // Our own client's ports, as another client sees them.
    static bool SynthPlaysOnJack() {
        // Passes only if our client exists and another client, opened with JackNoStartServer so
        // that it cannot start a server of its own, sees the synth's left port within Eventually's
        // limit. Each attempt closes its client.
        const auto client = midi::CJackClient::Get();
        return client && Eventually([] {
                   jack_status_t status{};
                   jack_client_t* other =
                       jack_client_open("harmovo-look", JackNoStartServer, &status);
                   if (other == nullptr)
                       return false;
                   const char** ports = jack_get_ports(other, "Harmovo:left", nullptr, 0);
                   const bool found = ports != nullptr;
                   jack_free(ports);
                   jack_client_close(other);
                   return found;
               });
    }

    std::unique_ptr<CJackServer> m_server;
    std::unique_ptr<midi::CMIDISystem> m_system;
    std::string m_dumpFile;
    CChildProcess m_dump;
    CChildProcess m_seq;
    std::mutex m_mutex;
    std::vector<std::string> m_reasons;
};

} // namespace

// Proves traffic in both directions, stops the server, checks the report, the device states, the
// sends and the shrunken lists, and closes every device. Then it starts a new server and proves
// traffic again.
TEST_F(JackServerLoss, DevicesSurviveTheServerStoppingAndOpenAgainWhenItIsBack) {
    ASSERT_TRUE(Eventually([&] { return PortsListed(); }));
    CMIDIOutDevice synth(*m_system), output(*m_system);
    CMIDIInDevice input(*m_system);
    CRecordingReceiver receiver;
    input.SetReceiver(receiver);
    synth.Open(0);
    ASSERT_TRUE(SynthPlaysOnJack());
    output.Open(IdOf(m_system->GetOutputNames(), kDump));
    input.Open(IdOf(m_system->GetInputNames(), kSeq));
    input.Start();
    CShortMsg(0x90, 60, 127).SendTo(output);
    CShortMsg(0x90, 60, 127).SendTo(synth);
    ASSERT_TRUE(Eventually([&] { return DumpedNotes(m_dumpFile) >= 1; }));
    // jack_midiseq sends on its own, so a call here proves the input delivers.
    ASSERT_TRUE(Eventually([&] { return !receiver.Calls().empty(); }));

    StopServer();
    // The loss is reported asynchronously, so the test polls for it.
    ASSERT_TRUE(Eventually([&] { return !Reasons().empty(); }));
    for (const std::string& reason : Reasons())
        EXPECT_EQ(reason.rfind("The JACK server has stopped", 0), 0u) << reason;
    // Two drivers are involved, the synth and JACK MIDI, so at most two reasons are expected.
    EXPECT_LE(Reasons().size(), 2u) << "told once by each driver at most";
    for (const CMIDIOutDevice* device : {&synth, &output}) {
        EXPECT_TRUE(device->IsLost());
        EXPECT_EQ(device->GetState(), CMIDIOutDevice::State::Closed);
    }
    EXPECT_EQ(input.GetState(), CMIDIInDevice::State::Closed);

    // Far more messages than any queue holds: each send returns at once, silently.
    for (int i = 0; i < 5000; ++i) {
        EXPECT_NO_THROW(CShortMsg(0x90, 60, 127).SendTo(output));
        EXPECT_NO_THROW(CShortMsg(0x80, 60, 0).SendTo(synth));
    }
    // Only the synth's port survives, and every JACK input is gone.
    EXPECT_EQ(m_system->GetOutputNames(), std::vector<std::string>{"Built-in Synthesizer"});
    EXPECT_TRUE(m_system->GetInputNames().empty());
    input.Close();
    output.Close();
    synth.Close();

    // The clients come back under the same names, so the same port names reappear. Ids are looked
    // up afresh because the lists were rebuilt.
    StartServer();
    ASSERT_TRUE(Eventually([&] { return PortsListed(); })) << "the new server's ports";
    synth.Open(0);
    EXPECT_TRUE(SynthPlaysOnJack());
    output.Open(IdOf(m_system->GetOutputNames(), kDump));
    CShortMsg(0x90, 60, 127).SendTo(output);
    EXPECT_TRUE(Eventually([&] { return DumpedNotes(m_dumpFile) >= 1; }));
    input.Open(IdOf(m_system->GetInputNames(), kSeq));
    // The receiver still holds the first server's calls, so only growth past this count proves the
    // new input delivers.
    const std::size_t heard = receiver.Calls().size();
    input.Start();
    EXPECT_TRUE(Eventually([&] { return receiver.Calls().size() > heard; }));
    input.Close();
    output.Close();
    synth.Close();
}
