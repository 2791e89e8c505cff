// Our MIDI devices on real JACK ports: a stock tool plays into our input, another records
// what our output sends.
#include "Eventually.h"
#include "support/ChildProcess.h"
#include "support/JackServer.h"

#include "midi/BuiltInSynthDriver.h"
#include "midi/JackClient.h"
#include "midi/JackMidiDriver.h"
#include "midi/MIDIInDevice.h"
#include "midi/MIDIOutDevice.h"
#include "midi/MIDIReceiver.h"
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
#include <sstream>
#include <thread>

using Bytes = std::vector<int>;
using namespace std::chrono_literals;

namespace {

// jack_midi_dump writes "  <time>: 90 3c 7f note on ...": the hex bytes after the colon.
std::vector<Bytes> ReadDump(const std::string& path) {
    std::vector<Bytes> messages;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::istringstream words(line.substr(colon + 1));
        Bytes bytes;
        std::string word;
        while (words >> word && word.size() == 2 && std::isxdigit(word[0]) &&
               std::isxdigit(word[1]))
            bytes.push_back(std::stoi(word, nullptr, 16));
        if (!bytes.empty())
            messages.push_back(bytes);
    }
    return messages;
}

int IndexOf(const std::vector<std::string>& names, const std::string& name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : int(it - names.begin());
}

// Echoes each note to the output as the main window does, and keeps (command, note).
class CEchoReceiver : public midi::CMIDIReceiver {
public:
    explicit CEchoReceiver(midi::CMIDIOutDevice& output) : m_output(output) {}
    void ReceiveShortMsg(std::uint32_t msg, std::uint32_t) override {
        const midi::CShortMsg received(msg);
        const std::uint8_t command = received.GetCommand();
        {
            std::lock_guard lock(m_mutex);
            m_notes.push_back({command, received.GetData1()});
        }
        midi::CShortMsg(command, received.GetData1(), command == 0x90 ? 127 : 0).SendTo(m_output);
    }
    void ReceiveLongMsg(const std::uint8_t*, std::uint32_t, std::uint32_t) override {}
    void OnLongMsgError(const std::uint8_t*, std::uint32_t, std::uint32_t) override {}
    void OnShortMsgError(std::uint32_t, std::uint32_t) override {}

    std::vector<Bytes> Notes() const {
        std::lock_guard lock(m_mutex);
        return m_notes;
    }

private:
    midi::CMIDIOutDevice& m_output;
    mutable std::mutex m_mutex;
    std::vector<Bytes> m_notes;
};

// From the first note on of 60: on 60, off 60, on 64, off 64, over and over.
void ExpectLoopInOrder(const std::vector<Bytes>& notes, const char* where) {
    const auto first = std::find(notes.begin(), notes.end(), Bytes{0x90, 60});
    ASSERT_NE(first, notes.end()) << where;
    const Bytes cycle[] = {{0x90, 60}, {0x80, 60}, {0x90, 64}, {0x80, 64}};
    std::size_t k = 0;
    for (auto it = first; it != notes.end(); ++it, ++k)
        EXPECT_EQ(*it, cycle[k % 4]) << where << ", message " << k;
    EXPECT_GE(k, 4u) << where;
}

class JackEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = std::make_unique<CJackServer>(); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override {
        if (!s_server->IsReady())
            GTEST_FAIL() << "no JACK server: " << s_server->Error();
        std::vector<std::unique_ptr<midi::IMIDIDriver>> drivers;
        drivers.push_back(std::make_unique<midi::CJackMidiDriver>());
        m_system = std::make_unique<midi::CMIDISystem>(std::move(drivers));
        m_dumpFile = testing::TempDir() + "harmovo-dump-" + std::to_string(::getpid()) + ".txt";
        CChildProcess::SOptions dump = CChildProcess::ForTest(m_dumpFile);
        dump.discardErrors = true;
        m_dump.Start({"stdbuf", "-oL", "jack_midi_dump", "harmovo_dump"}, dump);
        ASSERT_GT(m_dump.Pid(), 0) << "jack_midi_dump could not be started";
        ASSERT_TRUE(Eventually([&] { return OutputId("harmovo_dump:input") >= 0; }));
    }

    void TearDown() override {
        m_seq.End();
        m_dump.End();
        // The server drops an ended client's ports a little later: the next test's dump,
        // named alike, must not be taken for one still listed.
        EXPECT_TRUE(Eventually([&] { return OutputId("harmovo_dump:input") < 0; }));
    }

    int OutputId(const std::string& port) const {
        return IndexOf(m_system->GetOutputNames(), port);
    }

    static std::unique_ptr<CJackServer> s_server;
    std::unique_ptr<midi::CMIDISystem> m_system;
    std::string m_dumpFile;
    CChildProcess m_dump;
    CChildProcess m_seq;
};

std::unique_ptr<CJackServer> JackEndToEnd::s_server;

} // namespace

TEST_F(JackEndToEnd, OutputReachesAJackPortInOrder) {
    midi::CMIDIOutDevice output(*m_system);
    output.Open(std::uint32_t(OutputId("harmovo_dump:input")));
    // The dump's port is listed before its client is active, and what reaches a client not
    // yet active is lost: knock (reset all controllers) until the dump hears it.
    const Bytes knock = {0xB0, 121, 0};
    ASSERT_TRUE(Eventually([&] {
        midi::CShortMsg(knock[0], knock[1], knock[2]).SendTo(output);
        return !ReadDump(m_dumpFile).empty();
    }));
    const auto heard = [&] {
        std::vector<Bytes> messages = ReadDump(m_dumpFile);
        std::erase(messages, knock);
        return messages;
    };
    midi::CShortMsg(0xC0, 40, 0).SendTo(output);
    midi::CShortMsg(0x90, 60, 127).SendTo(output);
    midi::CShortMsg(0x80, 60, 0).SendTo(output);
    midi::CShortMsg(0x90, 64, 127).SendTo(output);
    midi::CShortMsg(0x80, 64, 0).SendTo(output);
    const std::vector<Bytes> expected = {
        {0xC0, 40}, {0x90, 60, 127}, {0x80, 60, 0}, {0x90, 64, 127}, {0x80, 64, 0}};
    EXPECT_TRUE(Eventually([&] { return heard().size() >= expected.size(); }));
    EXPECT_EQ(heard(), expected);
}

TEST_F(JackEndToEnd, InputFromAJackToolIsHeardAndEchoedInOrder) {
    // Half a second's loop at 48 kHz: note 60 at its start, note 64 a quarter second in.
    m_seq.Start({"jack_midiseq", "harmovo_seq", "24000", "0", "60", "2000", "12000", "64", "2000"},
                CChildProcess::ForTest());
    ASSERT_GT(m_seq.Pid(), 0) << "jack_midiseq could not be started";
    ASSERT_TRUE(
        Eventually([&] { return IndexOf(m_system->GetInputNames(), "harmovo_seq:out") >= 0; }));
    // Our own ports are never offered as devices.
    for (const auto& name : m_system->GetInputNames())
        EXPECT_EQ(name.rfind("Harmovo ", 0), std::string::npos) << name;

    midi::CMIDIOutDevice output(*m_system);
    output.Open(std::uint32_t(OutputId("harmovo_dump:input")));
    CEchoReceiver receiver(output);
    midi::CMIDIInDevice input(*m_system);
    input.SetReceiver(receiver);
    input.Open(std::uint32_t(IndexOf(m_system->GetInputNames(), "harmovo_seq:out")));
    input.Start();
    EXPECT_TRUE(Eventually([&] { return receiver.Notes().size() >= 9; }));
    input.Close();
    ExpectLoopInOrder(receiver.Notes(), "heard");

    std::vector<Bytes> echoed;
    for (const Bytes& message : ReadDump(m_dumpFile))
        echoed.push_back({message[0], message[1]});
    ExpectLoopInOrder(echoed, "echoed");
    for (const Bytes& message : ReadDump(m_dumpFile))
        EXPECT_EQ(message[2], message[0] == 0x90 ? 127 : 0);
}

// The window lists and opens MIDI ports while the built-in synthesizer registers its audio
// ports on another thread, all on our one client: libjack aborted the program when a listing
// met a port half registered.
TEST_F(JackEndToEnd, PortsAreMadeAndListedFromTwoThreadsAtOnce) {
    const auto client = midi::CJackClient::Get();
    ASSERT_NE(client, nullptr);
    constexpr int kRounds = 150;
    std::thread synth([&] {
        for (int i = 0; i < kRounds; ++i) {
            jack_port_t* left =
                client->RegisterPort("left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
            jack_port_t* right =
                client->RegisterPort("right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
            client->UnregisterPort(left);
            client->UnregisterPort(right);
        }
    });
    int listed = 0;
    for (int i = 0; i < kRounds; ++i) {
        listed += int(m_system->GetOutputNames().size());
        jack_port_t* in = client->RegisterPort("in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
        EXPECT_NE(in, nullptr) << "round " << i;
        if (in == nullptr)
            continue;
        EXPECT_FALSE(client->PortName(in).empty());
        client->UnregisterPort(in);
    }
    synth.join();
    EXPECT_GE(listed, kRounds); // jack_midi_dump's input all along
    EXPECT_TRUE(client->IsAlive());
}

// Our own ports are left out of the lists by our client's name; a client whose name only
// begins like ours is another program (a second Harmovo is renamed "Harmovo-01") and listed.
TEST_F(JackEndToEnd, ListsLeaveOutOurOwnPortsOnly) {
    const auto client = midi::CJackClient::Get();
    ASSERT_NE(client, nullptr);
    jack_port_t* in = client->RegisterPort("in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
    ASSERT_NE(in, nullptr);
    const std::string ours = client->PortName(in);
    const std::string ourClient = ours.substr(0, ours.find(':'));
    const std::string twin = ourClient + "-01";
    CChildProcess::SOptions quiet = CChildProcess::ForTest("/dev/null");
    quiet.discardErrors = true;
    m_seq.Start({"jack_midi_dump", twin}, quiet);
    ASSERT_TRUE(Eventually([&] { return OutputId(twin + ":input") >= 0; }))
        << "a client named " << twin << " is not ours";
    const auto outputs = m_system->GetOutputNames();
    EXPECT_EQ(IndexOf(outputs, ours), -1) << "our own input offered as an output";
    EXPECT_GE(IndexOf(outputs, "harmovo_dump:input"), 0);
    client->UnregisterPort(in);
}

// The synthesizer plays into the server's speakers: its ports are connected to the playback
// ports, as another client sees them, also though the connecting no longer holds up the
// opening.
TEST_F(JackEndToEnd, TheSynthesizerIsConnectedToTheSpeakers) {
    constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!std::filesystem::exists(kSoundFont))
        GTEST_SKIP() << "TimGM6mb.sf2 is not installed (apt-get install timgm6mb-soundfont)";
    midi::CBuiltInSynthDriver::SOptions options;
    options.soundFont = kSoundFont;
    options.audioDrivers = {"jack"};
    midi::CBuiltInSynthDriver driver(options);
    const auto port = driver.OpenOutput(0);
    const auto client = midi::CJackClient::Get();
    ASSERT_NE(client, nullptr);
    jack_status_t status{};
    jack_client_t* other = jack_client_open("harmovo-look", JackNoStartServer, &status);
    ASSERT_NE(other, nullptr);
    const auto connected = [&](const char* side, const char* speaker) {
        jack_port_t* ours = jack_port_by_name(other, (client->Name() + ":" + side).c_str());
        return ours != nullptr && jack_port_connected_to(ours, speaker) != 0;
    };
    EXPECT_TRUE(Eventually([&] { return connected("left", "system:playback_1"); }));
    EXPECT_TRUE(Eventually([&] { return connected("right", "system:playback_2"); }));
    jack_client_close(other);
}
