#pragma once
// The benchmark's ears and fingers on JACK: for each target (a synthesizer under measurement)
// a MIDI output that plays notes at the start of a process cycle, and two audio inputs that
// record the target's output and note the frame of the first sample above a threshold.
// Two clients, "<prefix>-keys" and "<prefix>-ears": with one client the path out of ours
// through the target and back would be a loop in JACK's graph, and JACK would hand us the
// target's audio of the previous cycle. With two, a cycle runs keys, target, ears in order,
// and a frame number means the same moment on both sides.

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace bench {

class CJackNoteProbe {
public:
    static constexpr int kMaxTargets = 4;
    using Clock = std::chrono::steady_clock;

    // Opens and activates both clients; throws std::runtime_error when JACK refuses.
    CJackNoteProbe(const std::string& prefix, float threshold);
    ~CJackNoteProbe();
    CJackNoteProbe(const CJackNoteProbe&) = delete;
    CJackNoteProbe& operator=(const CJackNoteProbe&) = delete;

    // Registers one more target's ports: "<prefix>-keys:<name>" and
    // "<prefix>-ears:<name>-left/-right". Returns the target's index.
    int AddTarget(const std::string& name);
    std::string KeysPort(int target) const;

    // Waits until every named port exists. Throws when the deadline passes, when alive()
    // turns false (the program that should make them ended), or on Ctrl-C; the message lists
    // the ports that do exist, so a wrong name shows at once.
    void WaitForPorts(const std::vector<std::string>& names, Clock::time_point deadline,
                      const std::function<bool()>& alive, const std::string& what,
                      const std::string& hint = "");
    // Waits until none of the named ports exists (an ended client's are removed by the
    // server a little later); false at the deadline.
    bool WaitForPortsGone(const std::vector<std::string>& names, Clock::time_point deadline);
    // Our MIDI output to the target's MIDI input, the target's audio outputs to our inputs.
    // A connection that already exists is fine.
    void Connect(int target, const std::string& midiIn, const std::string& left,
                 const std::string& right);

    // Plays a note-on at frame 0 of the next cycle and returns that cycle's first frame;
    // the listening is armed from that frame on.
    jack_nframes_t NoteOn(int target, int note, int velocity);
    void NoteOff(int target, int note);
    // Plays the note again and again from the next cycle on: a note-on every `interval`
    // frames, its note-off `hold` frames later. Listening is armed from now on.
    void StartRepeating(int target, int note, int velocity, jack_nframes_t interval,
                        jack_nframes_t hold);
    void StopRepeating(int target);
    // Arms the listening from the current frame on.
    void Arm(int target);
    // The frame of the first sample above the threshold since the listening was armed.
    std::optional<jack_nframes_t> HeardAt(int target) const;
    // Frames since the last sample above the threshold (a large number when there was none).
    jack_nframes_t QuietFrames(int target) const;

    jack_nframes_t Rate() const;
    jack_nframes_t FrameNow() const;
    // JACK's microsecond clock (jack_get_time) at a frame.
    jack_time_t TimeOfFrame(jack_nframes_t frame) const;
    // jack_get_time() minus the steady clock, in microseconds, to place a steady-clock
    // moment on JACK's clock.
    static std::int64_t JackMinusSteadyMicros();
    // All the ports on the server, for messages.
    std::vector<std::string> AllPorts() const;
    bool ServerGone() const { return m_gone.load(); }
    // Cycles the server reported late (xruns) since the clients opened: a note lost in one
    // is the machine's doing, not the target's.
    int Xruns() const { return m_xruns.load(); }

private:
    struct STarget {
        std::string name;
        std::atomic<jack_port_t*> midiOut{nullptr};
        std::atomic<jack_port_t*> left{nullptr};
        std::atomic<jack_port_t*> right{nullptr};
        // Requests from the benchmark's thread to the keys callback.
        std::atomic<int> pendingOn{-1}; // note | velocity << 8
        std::atomic<int> pendingOff{-1};
        std::atomic<std::uint64_t> sentCount{0};
        std::atomic<jack_nframes_t> sentFrame{0};
        std::atomic<bool> repeatStart{false};
        std::atomic<bool> repeatStop{false};
        int repeatNote = 60;
        int repeatVelocity = 100;
        jack_nframes_t repeatInterval = 0;
        jack_nframes_t repeatHold = 0;
        // The keys callback's own repeat state.
        bool repeating = false;
        bool repeatSounding = false;
        jack_nframes_t nextOn = 0;
        jack_nframes_t nextOff = 0;
        // Listening: armed bit 63, generation in bits 32-62, first frame in bits 0-31; the
        // ears callback answers in `heard` with the same generation, so an answer for an
        // earlier arming never counts.
        std::atomic<std::uint64_t> armState{0};
        std::atomic<std::uint64_t> heard{0};
        std::atomic<jack_nframes_t> lastLoud{0};
        std::atomic<bool> everLoud{false};
    };

    static int KeysProcess(jack_nframes_t frames, void* self);
    static int EarsProcess(jack_nframes_t frames, void* self);
    static void OnPortRegistration(jack_port_id_t, int, void* self);
    static void OnShutdown(void* self);
    static int OnXrun(void* self);
    void PlayKeys(STarget& target, jack_nframes_t frames);
    void Listen(STarget& target, jack_nframes_t frames);
    void ArmFrom(STarget& target, jack_nframes_t frame);
    bool PortExists(const std::string& name) const;
    void WaitForChange(std::chrono::milliseconds slice);

    std::string m_prefix;
    float m_threshold;
    jack_client_t* m_keys = nullptr;
    jack_client_t* m_ears = nullptr;
    std::array<STarget, kMaxTargets> m_targets;
    std::atomic<int> m_targetCount{0};
    std::atomic<bool> m_gone{false};
    std::atomic<int> m_xruns{0};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::uint64_t m_changes = 0;
};

} // namespace bench
