// A learner for the end-to-end test: listens on a JACK MIDI input for the notes of a
// question and, once the question has been quiet for a while, plays the same notes back on
// its JACK MIDI output. Its own notes come back as the application's echo; those are not
// taken for a new question. Prints one line per step for the test's log. Ends on TERM.
// With --ear it only listens: it names what it hears and plays nothing. With --wrong it plays
// each note it heard a semitone higher: a learner who answers wrong every time.
#include <RtMidi.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::atomic<bool> g_running{true};

void OnTerm(int) {
    g_running = false;
}

// Long enough for the quiz to be awaiting the answer after the question's last note.
constexpr auto kQuietBeforeAnswer = 1500ms;
constexpr auto kEchoWindow = 1000ms;

} // namespace

int main(int argc, char** argv) {
    const bool earOnly = argc > 1 && std::string(argv[1]) == "--ear";
    const int shift = argc > 1 && std::string(argv[1]) == "--wrong" ? 1 : 0;
    std::signal(SIGTERM, OnTerm);
    std::signal(SIGINT, OnTerm);
    try {
        RtMidiIn in(RtMidi::UNIX_JACK, "Learner In");
        RtMidiOut out(RtMidi::UNIX_JACK, "Learner Out");
        in.openVirtualPort("in");
        out.openVirtualPort("out");
        std::printf("ready\n");
        std::fflush(stdout);

        std::vector<unsigned char> heard;
        std::vector<unsigned char> message;
        Clock::time_point lastHeard{};
        Clock::time_point ignoreUntil{};
        while (g_running) {
            in.getMessage(&message);
            const auto now = Clock::now();
            if (message.size() == 3 && now >= ignoreUntil) {
                const int command = message[0] & 0xF0;
                if (command == 0x90 && message[2] > 0) {
                    heard.push_back(message[1]);
                    std::printf("heard %d\n", message[1]);
                    std::fflush(stdout);
                }
                lastHeard = now;
                continue;
            }
            if (earOnly)
                heard.clear();
            if (!heard.empty() && now - lastHeard > kQuietBeforeAnswer) {
                for (unsigned char heardNote : heard) {
                    const auto note = static_cast<unsigned char>(heardNote + shift);
                    const std::vector<unsigned char> on{0x90, note, 100};
                    const std::vector<unsigned char> off{0x80, note, 0};
                    out.sendMessage(&on);
                    std::this_thread::sleep_for(100ms);
                    out.sendMessage(&off);
                    std::this_thread::sleep_for(50ms);
                    std::printf("played %d\n", note);
                    std::fflush(stdout);
                }
                heard.clear();
                ignoreUntil = Clock::now() + kEchoWindow;
            }
            std::this_thread::sleep_for(2ms);
        }
    } catch (const RtMidiError& error) {
        std::printf("error %s\n", error.getMessage().c_str());
        return 1;
    }
    return 0;
}
