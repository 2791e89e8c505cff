// Everything our JACK MIDI output accepts is heard by a JACK client that is not ours, in the
// order each sender sent it, while the program's senders run at once: question playbacks
// from a player thread, the echo of a MIDI keyboard on the input's thread, piano notes from
// another thread. The ear and the keyboard are plain libjack clients of the test.
#include "Eventually.h"
#include "support/JackServer.h"

#include "midi/JackMidiDriver.h"
#include "midi/MIDIInDevice.h"
#include "midi/MIDIOutDevice.h"
#include "midi/MIDIOutException.h"
#include "midi/MIDIReceiver.h"
#include "midi/MIDISystem.h"
#include "midi/ShortMsg.h"

#include <gtest/gtest.h>

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// Senders by channel.
constexpr int kPlayer = 0;
constexpr int kKeyboard = 1;
constexpr int kPiano = 2;
constexpr int kSenders = 3;

constexpr int kNotesPerPlayback = 4;
constexpr std::array<int, kSenders> kPlaybacks = {120, 60, 60};
// A message not heard this many of the ear's cycles after its send is taken as lost.
constexpr long kCyclesToHear = 4;

std::uint32_t Pack(int status, int note, int velocity) {
    return std::uint32_t(status) | std::uint32_t(note) << 8 | std::uint32_t(velocity) << 16;
}

// The notes of one playback: on, off, on, off ... as the question player sends them.
std::vector<std::uint32_t> Playback(int channel, int number) {
    std::vector<std::uint32_t> messages;
    for (int k = 0; k < kNotesPerPlayback; ++k) {
        const int note = 36 + (number * 7 + k * 11 + channel * 3) % 60;
        messages.push_back(Pack(0x90 | channel, note, 127));
        messages.push_back(Pack(0x80 | channel, note, 0));
    }
    return messages;
}

// A JACK client with one MIDI input that keeps every event with its frame time.
class CEar {
public:
    struct SEvent {
        std::uint32_t frame;
        std::uint32_t message;
    };

    CEar() : m_events(1 << 16) {
        m_client = jack_client_open("harmovo_ear", JackNoStartServer, nullptr);
        if (m_client == nullptr)
            return;
        m_port = jack_port_register(m_client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(m_client, &CEar::OnProcess, this);
        m_active = m_port != nullptr && jack_activate(m_client) == 0;
    }
    ~CEar() {
        if (m_client != nullptr)
            jack_client_close(m_client);
    }
    CEar(const CEar&) = delete;
    CEar& operator=(const CEar&) = delete;

    bool IsActive() const { return m_active; }
    long Cycles() const { return m_cycles.load(); }
    int Heard(int channel) const { return m_heard[channel].load(); }
    // Only once the senders have stopped and a few cycles have passed.
    std::vector<SEvent> Events() const {
        return {m_events.begin(), m_events.begin() + long(m_count.load())};
    }

private:
    static int OnProcess(jack_nframes_t frames, void* self) {
        static_cast<CEar*>(self)->Process(frames);
        return 0;
    }
    void Process(jack_nframes_t frames) {
        void* buffer = jack_port_get_buffer(m_port, frames);
        const std::uint32_t start = jack_last_frame_time(m_client);
        const std::uint32_t count = jack_midi_get_event_count(buffer);
        std::size_t stored = m_count.load(std::memory_order_relaxed);
        for (std::uint32_t i = 0; i < count && stored < m_events.size(); ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0)
                continue;
            std::uint32_t message = 0;
            for (std::size_t b = 0; b < event.size && b < 3; ++b)
                message |= std::uint32_t(event.buffer[b]) << (8 * b);
            m_events[stored++] = {start + event.time, message};
            const int channel = event.buffer[0] & 0x0F;
            if (channel < kSenders)
                m_heard[channel].fetch_add(1);
        }
        m_count.store(stored);
        m_cycles.fetch_add(1);
    }

    jack_client_t* m_client = nullptr;
    jack_port_t* m_port = nullptr;
    bool m_active = false;
    std::vector<SEvent> m_events;
    std::atomic<std::size_t> m_count{0};
    std::array<std::atomic<int>, kSenders> m_heard{};
    std::atomic<long> m_cycles{0};
};

// A MIDI keyboard on JACK: what the test queues goes out in the next cycle.
class CKeyboard {
public:
    CKeyboard() : m_ring(jack_ringbuffer_create(1 << 14)) {
        m_client = jack_client_open("harmovo_keys", JackNoStartServer, nullptr);
        if (m_client == nullptr)
            return;
        m_port = jack_port_register(m_client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(m_client, &CKeyboard::OnProcess, this);
        m_active = m_port != nullptr && jack_activate(m_client) == 0;
    }
    ~CKeyboard() {
        if (m_client != nullptr)
            jack_client_close(m_client);
        jack_ringbuffer_free(m_ring);
    }
    CKeyboard(const CKeyboard&) = delete;
    CKeyboard& operator=(const CKeyboard&) = delete;

    bool IsActive() const { return m_active; }
    // One thread only. False when the ring is full.
    bool Play(std::uint32_t message) {
        if (jack_ringbuffer_write_space(m_ring) < sizeof message)
            return false;
        jack_ringbuffer_write(m_ring, reinterpret_cast<const char*>(&message), sizeof message);
        return true;
    }

private:
    static int OnProcess(jack_nframes_t frames, void* self) {
        auto* keyboard = static_cast<CKeyboard*>(self);
        void* buffer = jack_port_get_buffer(keyboard->m_port, frames);
        jack_midi_clear_buffer(buffer);
        std::uint32_t message = 0;
        while (jack_ringbuffer_read_space(keyboard->m_ring) >= sizeof message) {
            jack_ringbuffer_peek(keyboard->m_ring, reinterpret_cast<char*>(&message),
                                 sizeof message);
            const std::uint8_t bytes[3] = {std::uint8_t(message), std::uint8_t(message >> 8),
                                           std::uint8_t(message >> 16)};
            if (jack_midi_event_write(buffer, 0, bytes, 3) != 0)
                break;
            jack_ringbuffer_read_advance(keyboard->m_ring, sizeof message);
        }
        return 0;
    }

    jack_ringbuffer_t* m_ring;
    jack_client_t* m_client = nullptr;
    jack_port_t* m_port = nullptr;
    bool m_active = false;
};

// The main window's echo: each incoming note goes straight back out, on the input's thread.
class CEcho : public midi::CMIDIReceiver {
public:
    explicit CEcho(midi::CMIDIOutDevice& output) : m_output(output) {}
    void ReceiveShortMsg(std::uint32_t msg, std::uint32_t) override {
        try {
            midi::CShortMsg(msg).SendTo(m_output);
        } catch (const midi::CMIDIOutException&) {
            m_refused.fetch_add(1);
        }
    }
    void ReceiveLongMsg(const std::uint8_t*, std::uint32_t, std::uint32_t) override {}
    void OnLongMsgError(const std::uint8_t*, std::uint32_t, std::uint32_t) override {}
    void OnShortMsgError(std::uint32_t, std::uint32_t) override {}
    int Refused() const { return m_refused.load(); }

private:
    midi::CMIDIOutDevice& m_output;
    std::atomic<int> m_refused{0};
};

std::uint32_t IdOf(const std::vector<std::string>& names, const std::string& name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? ~0u : std::uint32_t(it - names.begin());
}

// What went missing or came extra, as a learner would notice it.
std::string Difference(const std::vector<std::uint32_t>& sent,
                       const std::vector<std::uint32_t>& heard) {
    std::map<std::uint32_t, int> balance;
    for (std::uint32_t m : sent)
        ++balance[m];
    for (std::uint32_t m : heard)
        --balance[m];
    int lostOn = 0, lostOff = 0, extra = 0;
    for (const auto& [message, count] : balance) {
        if (count > 0)
            ((message & 0xF0) == 0x90 ? lostOn : lostOff) += count;
        else
            extra -= count;
    }
    std::ostringstream text;
    text << sent.size() << " sent, " << heard.size() << " heard: " << lostOn
         << " note-ons and " << lostOff << " note-offs lost, " << extra << " extra";
    return text.str();
}

} // namespace

// The server waits for every client: one that skips late clients (its default) drops MIDI
// between any two clients on a loaded machine without real-time scheduling, ours or not, and
// the test would measure the machine. Senders that do not take turns lose messages here, and
// ThreadSanitizer sees them race.
TEST(JackOutputDelivery, EverySendOfConcurrentSendersIsHeardInOrder) {
    CJackServer server(CJackServer::Cycles::WaitForEveryClient);
    ASSERT_TRUE(server.IsReady()) << server.Error();
    CEar ear;
    CKeyboard keyboard;
    ASSERT_TRUE(ear.IsActive() && keyboard.IsActive());

    std::vector<std::unique_ptr<midi::IMIDIDriver>> drivers;
    drivers.push_back(std::make_unique<midi::CJackMidiDriver>());
    midi::CMIDISystem system(std::move(drivers));
    midi::CMIDIOutDevice output(system);
    output.Open(IdOf(system.GetOutputNames(), "harmovo_ear:in"));
    CEcho echo(output);
    midi::CMIDIInDevice input(system);
    input.SetReceiver(echo);
    input.Open(IdOf(system.GetInputNames(), "harmovo_keys:out"));
    input.Start();

    std::array<std::vector<std::uint32_t>, kSenders> accepted;
    std::array<int, kSenders> refused{};
    // Each sender lets the ear hear a message (or a few cycles pass) before it sends the next,
    // as the question player's notes come a while apart; the senders' messages meet in cycles.
    const auto sender = [&](int channel) {
        for (int number = 0; number < kPlaybacks[channel]; ++number) {
            for (std::uint32_t message : Playback(channel, number)) {
                bool taken = false;
                if (channel == kKeyboard) {
                    taken = keyboard.Play(message);
                } else {
                    try {
                        output.SendShortMsg(message);
                        taken = true;
                    } catch (const midi::CMIDIOutException&) {
                    }
                }
                if (!taken) {
                    ++refused[channel];
                    continue;
                }
                accepted[channel].push_back(message);
                const long sentAt = ear.Cycles();
                const int expected = int(accepted[channel].size());
                Eventually([&] {
                    return ear.Heard(channel) >= expected || ear.Cycles() - sentAt >= kCyclesToHear;
                });
            }
        }
    };
    std::vector<std::thread> senders;
    for (int channel = 0; channel < kSenders; ++channel)
        senders.emplace_back(sender, channel);
    for (std::thread& thread : senders)
        thread.join();
    const long endAt = ear.Cycles();
    Eventually([&] { return ear.Cycles() - endAt >= kCyclesToHear; });
    input.Close();
    output.Close();

    std::array<std::vector<std::uint32_t>, kSenders> heard;
    std::uint32_t lastFrame = 0;
    for (const CEar::SEvent& event : ear.Events()) {
        EXPECT_GE(event.frame, lastFrame) << "events out of time order";
        lastFrame = event.frame;
        const int channel = event.message & 0x0F;
        ASSERT_LT(channel, kSenders);
        heard[channel].push_back(event.message);
    }
    const char* names[kSenders] = {"question player", "keyboard echo", "piano"};
    for (int channel = 0; channel < kSenders; ++channel) {
        EXPECT_EQ(refused[channel], 0) << names[channel];
        EXPECT_EQ(int(accepted[channel].size()), kPlaybacks[channel] * kNotesPerPlayback * 2);
        EXPECT_TRUE(heard[channel] == accepted[channel])
            << names[channel] << ": " << Difference(accepted[channel], heard[channel]);
    }
    EXPECT_EQ(echo.Refused(), 0);
}
