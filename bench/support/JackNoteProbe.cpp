/*
 * Plays MIDI notes into targets and times when their audio comes back, through two JACK clients:
 * "-keys" owns a MIDI output per target and "-ears" a left and right audio input. The control
 * thread only writes atomics in each STarget (pending notes, repeat flags, an arm state). The keys
 * callback consumes them at frame 0 of each cycle, and the ears callback marks the first frame
 * above the threshold after arming, tagged with the arming's generation. Port registrations and a
 * shutdown bump a counter that wakes the waits. Targets are added and connected first, then
 * played.
 */
#include "JackNoteProbe.h"

#include "support/InterruptGuard.h"

#include <jack/midiport.h>

#include <cerrno>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace bench {

namespace {

using namespace std::chrono_literals;

// armState and heard share a layout: bit 63 is set once armed, bits 32 to 62 hold a 31-bit
// generation, and the low 32 bits hold a frame.
constexpr std::uint64_t kArmed = 1ULL << 63;
constexpr std::uint64_t kGenerationMask = 0x7FFFFFFFULL;

std::uint64_t Generation(std::uint64_t state) {
    return (state >> 32) & kGenerationMask;
}

// Frames compare by their signed difference: the counter wraps after a day at 48 kHz.
bool AtOrAfter(jack_nframes_t frame, jack_nframes_t reference) {
    // E.g. frame 5 against reference 0xFFFFFFF0: the unsigned difference 21 is positive as a
    // signed value, so 5 counts as after.
    return static_cast<std::int32_t>(frame - reference) >= 0;
}

jack_client_t* OpenClient(const std::string& name) {
    jack_status_t status{};
    jack_client_t* client = jack_client_open(
        name.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
    if (client == nullptr)
        throw std::runtime_error("the JACK client " + name + " could not be opened (status 0x" +
                                 std::to_string(static_cast<int>(status)) + ")");
    return client;
}

void WriteMidi(void* buffer, unsigned char status, int data1, int data2) {
    const jack_midi_data_t bytes[3] = {status, static_cast<jack_midi_data_t>(data1 & 0x7F),
                                       static_cast<jack_midi_data_t>(data2 & 0x7F)};
    // At offset 0 of the cycle: all events land on its first frame.
    jack_midi_event_write(buffer, 0, bytes, sizeof bytes);
}

} // namespace

CJackNoteProbe::CJackNoteProbe(const std::string& prefix, float threshold)
    : m_prefix(prefix), m_threshold(threshold) {
    m_keys = OpenClient(prefix + "-keys");
    try {
        m_ears = OpenClient(prefix + "-ears");
    } catch (...) {
        jack_client_close(m_keys);
        throw;
    }
    jack_set_process_callback(m_keys, KeysProcess, this);
    jack_set_process_callback(m_ears, EarsProcess, this);
    // Registered on the keys client only; JACK tells a client of port registrations anywhere on
    // the server.
    jack_set_port_registration_callback(m_keys, OnPortRegistration, this);
    jack_set_xrun_callback(m_keys, OnXrun, this);
    jack_on_shutdown(m_keys, OnShutdown, this);
    jack_on_shutdown(m_ears, OnShutdown, this);
    if (jack_activate(m_keys) != 0 || jack_activate(m_ears) != 0) {
        jack_client_close(m_ears);
        jack_client_close(m_keys);
        throw std::runtime_error("the benchmark's JACK clients could not be activated");
    }
}

CJackNoteProbe::~CJackNoteProbe() {
    // A client of a server that died must not be closed: libjack crashes on it.
    if (m_gone.load())
        return;
    jack_deactivate(m_keys);
    jack_deactivate(m_ears);
    jack_client_close(m_ears);
    jack_client_close(m_keys);
}

int CJackNoteProbe::AddTarget(const std::string& name) {
    // The count is published last, so both process callbacks only see a target once its three
    // ports are stored.
    const int index = m_targetCount.load();
    if (index >= kMaxTargets)
        throw std::logic_error("too many targets");
    STarget& target = m_targets[index];
    target.name = name;
    jack_port_t* out =
        jack_port_register(m_keys, name.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_port_t* left = jack_port_register(m_ears, (name + "-left").c_str(),
                                           JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_port_t* right = jack_port_register(m_ears, (name + "-right").c_str(),
                                            JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (out == nullptr || left == nullptr || right == nullptr)
        throw std::runtime_error("the benchmark's ports for " + name + " could not be made");
    target.midiOut.store(out);
    target.left.store(left);
    target.right.store(right);
    m_targetCount.store(index + 1);
    return index;
}

std::string CJackNoteProbe::KeysPort(int target) const {
    return m_prefix + "-keys:" + m_targets.at(target).name;
}

bool CJackNoteProbe::PortExists(const std::string& name) const {
    // Looks the name up on the whole server, so it sees other programs' ports too.
    return jack_port_by_name(m_keys, name.c_str()) != nullptr;
}

std::vector<std::string> CJackNoteProbe::AllPorts() const {
    std::vector<std::string> names;
    if (const char** ports = jack_get_ports(m_keys, nullptr, nullptr, 0)) {
        for (const char** port = ports; *port != nullptr; ++port)
            names.emplace_back(*port);
        jack_free(ports);
    }
    return names;
}

void CJackNoteProbe::WaitForChange(std::chrono::milliseconds slice) {
    std::unique_lock lock(m_mutex);
    // The counter is read under the lock, so a registration after this point wakes the wait; one
    // just before it is only noticed after the slice.
    const std::uint64_t seen = m_changes;
    m_changed.wait_for(lock, slice, [&] { return m_changes != seen; });
}

void CJackNoteProbe::WaitForPorts(const std::vector<std::string>& names, Clock::time_point deadline,
                                  const std::function<bool()>& alive, const std::string& what,
                                  const std::string& hint) {
    for (;;) {
        CInterruptGuard::Check();
        if (m_gone.load())
            throw std::runtime_error("the JACK server went away");
        bool all = true;
        // An empty list returns at once.
        for (const std::string& name : names)
            all = all && PortExists(name);
        if (all)
            return;
        std::string problem;
        // The program's end is tested before the deadline, so an ended program is named as such
        // even when time is also up.
        if (!alive())
            problem = what + " ended before its ports appeared";
        else if (Clock::now() > deadline)
            problem = what + "'s ports did not appear in time";
        if (!problem.empty()) {
            problem += ".\n  Waited for:";
            for (const std::string& name : names)
                problem += " '" + name + "'" + (PortExists(name) ? " (there)" : " (missing)");
            problem += "\n  Ports on the server:";
            for (const std::string& name : AllPorts())
                problem += " '" + name + "'";
            throw std::runtime_error(problem + (hint.empty() ? "" : "\n  " + hint));
        }
        // Woken by each port registration; the slice only bounds the checks above.
        WaitForChange(20ms);
    }
}

bool CJackNoteProbe::WaitForPortsGone(const std::vector<std::string>& names,
                                      Clock::time_point deadline) {
    for (;;) {
        CInterruptGuard::Check();
        bool any = false;
        for (const std::string& name : names)
            any = any || PortExists(name);
        // A server that went away took the ports with it, so that counts as gone.
        if (!any || m_gone.load())
            return true;
        if (Clock::now() > deadline)
            return false;
        WaitForChange(20ms);
    }
}

void CJackNoteProbe::Connect(int target, const std::string& midiIn, const std::string& left,
                             const std::string& right) {
    const STarget& t = m_targets.at(target);
    const std::string ours = m_prefix + "-ears:" + t.name;
    const std::pair<std::string, std::string> links[] = {
        {KeysPort(target), midiIn}, {left, ours + "-left"}, {right, ours + "-right"}};
    for (const auto& [from, to] : links) {
        const int result = jack_connect(m_keys, from.c_str(), to.c_str());
        // EEXIST is an existing link, so Connect can be called again for the same target.
        if (result != 0 && result != EEXIST)
            throw std::runtime_error("JACK could not connect " + from + " to " + to);
    }
}

jack_nframes_t CJackNoteProbe::NoteOn(int target, int note, int velocity) {
    STarget& t = m_targets.at(target);
    const std::uint64_t before = t.sentCount.load();
    // Note in bits 0 to 6, velocity from bit 8: note 60 at velocity 100 gives 60 + 25600 = 25660.
    // A value of -1 means nothing is pending.
    t.pendingOn.store((note & 0x7F) | (velocity & 0x7F) << 8);
    // Sent within a cycle or two; the bound allows for a starved machine.
    const auto deadline = Clock::now() + 5s;
    // The callback raises sentCount after storing sentFrame, so once the count moves the frame is
    // the first frame of the cycle the note went out in; that cycle also armed the target.
    while (t.sentCount.load() == before) {
        CInterruptGuard::Check();
        if (m_gone.load() || Clock::now() > deadline)
            throw std::runtime_error("the benchmark's JACK client stopped running");
        std::this_thread::sleep_for(200us);
    }
    return t.sentFrame.load();
}

void CJackNoteProbe::NoteOff(int target, int note) {
    // Sent at the next cycle; a second call before it replaces the first note.
    m_targets.at(target).pendingOff.store(note & 0x7F);
}

void CJackNoteProbe::StartRepeating(int target, int note, int velocity, jack_nframes_t interval,
                                    jack_nframes_t hold) {
    STarget& t = m_targets.at(target);
    // Plain fields: written before the atomic store below and read by the callback only after it
    // takes repeatStart.
    t.repeatNote = note;
    t.repeatVelocity = velocity;
    t.repeatInterval = interval;
    t.repeatHold = hold;
    // Armed now, so HeardAt gives the first sound at or after this frame.
    Arm(target);
    t.repeatStart.store(true); // publishes the fields above to the keys callback
}

void CJackNoteProbe::StopRepeating(int target) {
    m_targets.at(target).repeatStop.store(true);
}

void CJackNoteProbe::Arm(int target) {
    ArmFrom(m_targets.at(target), FrameNow());
}

void CJackNoteProbe::ArmFrom(STarget& target, jack_nframes_t frame) {
    // The generation wraps within 31 bits, e.g. 0x7FFFFFFF + 1 gives 0, so it never reaches the
    // armed bit.
    const std::uint64_t generation = (Generation(target.armState.load()) + 1) & kGenerationMask;
    target.armState.store(kArmed | generation << 32 | frame);
}

std::optional<jack_nframes_t> CJackNoteProbe::HeardAt(int target) const {
    const STarget& t = m_targets.at(target);
    const std::uint64_t armed = t.armState.load();
    const std::uint64_t heard = t.heard.load();
    // A heard value from an earlier arming has another generation and is ignored.
    if ((heard & kArmed) == 0 || Generation(heard) != Generation(armed))
        return std::nullopt;
    return static_cast<jack_nframes_t>(heard & 0xFFFFFFFFULL);
}

jack_nframes_t CJackNoteProbe::QuietFrames(int target) const {
    const STarget& t = m_targets.at(target);
    if (!t.everLoud.load())
        return 0x7FFFFFFF;
    const auto quiet = static_cast<std::int32_t>(FrameNow() - t.lastLoud.load());
    // lastLoud comes from a cycle's frames while FrameNow is an estimate of the current frame, so
    // a negative difference is clamped to 0.
    return quiet < 0 ? 0 : static_cast<jack_nframes_t>(quiet);
}

jack_nframes_t CJackNoteProbe::Rate() const {
    return jack_get_sample_rate(m_keys);
}

jack_nframes_t CJackNoteProbe::FrameNow() const {
    return jack_frame_time(m_keys);
}

jack_time_t CJackNoteProbe::TimeOfFrame(jack_nframes_t frame) const {
    return jack_frames_to_time(m_ears, frame);
}

std::int64_t CJackNoteProbe::JackMinusSteadyMicros() {
    // The closest of a few readings: a preemption between two clock reads only widens one.
    std::int64_t best = 0;
    std::int64_t bestSpread = INT64_MAX;
    for (int i = 0; i < 5; ++i) {
        const auto before = Clock::now();
        const auto jack = static_cast<std::int64_t>(jack_get_time());
        const auto after = Clock::now();
        const std::int64_t spread =
            std::chrono::duration_cast<std::chrono::microseconds>(after - before).count();
        // The reading with the smallest spread wins, and JACK's time is compared with the middle
        // of its two steady-clock reads: reads at 100 and 104 µs put the middle at 102.
        if (spread < bestSpread) {
            bestSpread = spread;
            const auto middle = std::chrono::duration_cast<std::chrono::microseconds>(
                (before + (after - before) / 2).time_since_epoch());
            best = jack - middle.count();
        }
    }
    return best;
}

int CJackNoteProbe::KeysProcess(jack_nframes_t frames, void* self) {
    auto* probe = static_cast<CJackNoteProbe*>(self);
    // Read once per cycle; a target being added appears from a later cycle.
    const int count = probe->m_targetCount.load();
    for (int i = 0; i < count; ++i)
        probe->PlayKeys(probe->m_targets[i], frames);
    return 0;
}

void CJackNoteProbe::PlayKeys(STarget& target, jack_nframes_t frames) {
    jack_port_t* port = target.midiOut.load();
    if (port == nullptr)
        return;
    void* buffer = jack_port_get_buffer(port, frames);
    // JACK output MIDI buffers must be cleared each cycle before events are written.
    jack_midi_clear_buffer(buffer);
    // The first frame of this cycle, the time every event below is sent at.
    const jack_nframes_t now = jack_last_frame_time(m_keys);

    // Events at frame 0 of this cycle, the note-offs first.
    const int off = target.pendingOff.exchange(-1);
    if (off >= 0)
        WriteMidi(buffer, 0x80, off, 0);
    if (target.repeatStop.exchange(false)) {
        if (target.repeatSounding)
            WriteMidi(buffer, 0x80, target.repeatNote, 0);
        target.repeating = false;
        target.repeatSounding = false;
    }
    if (target.repeatStart.exchange(false)) {
        target.repeating = true;
        target.repeatSounding = false;
        // nextOn = now plays the first note in this very cycle.
        target.nextOn = now;
    }
    if (target.repeating) {
        // Times are checked only at cycle starts: with hold 12000 and period 128 from frame 0, the
        // off goes out at frame 12032, the first cycle start at or after 12000.
        if (target.repeatSounding && AtOrAfter(now, target.nextOff)) {
            WriteMidi(buffer, 0x80, target.repeatNote, 0);
            target.repeatSounding = false;
        }
        // Checked after the off, so a hold as long as the interval or longer ends the note and
        // restarts it in the same cycle.
        if (!target.repeatSounding && AtOrAfter(now, target.nextOn)) {
            WriteMidi(buffer, 0x90, target.repeatNote, target.repeatVelocity);
            target.repeatSounding = true;
            target.nextOff = now + target.repeatHold;
            target.nextOn = now + target.repeatInterval;
        }
    }
    const int on = target.pendingOn.exchange(-1);
    if (on >= 0) {
        WriteMidi(buffer, 0x90, on & 0x7F, on >> 8);
        // Armed from this cycle's first frame, the frame the note was written at, so sound in this
        // cycle counts.
        ArmFrom(target, now);
        target.sentFrame.store(now);
        target.sentCount.fetch_add(1);
    }
}

int CJackNoteProbe::EarsProcess(jack_nframes_t frames, void* self) {
    auto* probe = static_cast<CJackNoteProbe*>(self);
    const int count = probe->m_targetCount.load();
    for (int i = 0; i < count; ++i)
        probe->Listen(probe->m_targets[i], frames);
    return 0;
}

void CJackNoteProbe::Listen(STarget& target, jack_nframes_t frames) {
    jack_port_t* leftPort = target.left.load();
    jack_port_t* rightPort = target.right.load();
    if (leftPort == nullptr || rightPort == nullptr)
        return;
    const auto* left = static_cast<const float*>(jack_port_get_buffer(leftPort, frames));
    const auto* right = static_cast<const float*>(jack_port_get_buffer(rightPort, frames));
    // The first frame of this cycle, which gives each sample its absolute frame.
    const jack_nframes_t first = jack_last_frame_time(m_ears);

    const std::uint64_t armed = target.armState.load();
    const std::uint64_t heard = target.heard.load();
    // Still listening while armed and nothing has been heard for this arming's generation.
    const bool listening =
        (armed & kArmed) != 0 && ((heard & kArmed) == 0 || Generation(heard) != Generation(armed));
    const auto from = static_cast<jack_nframes_t>(armed & 0xFFFFFFFFULL);

    bool loud = false;
    bool found = false;
    jack_nframes_t lastLoud = 0;
    for (jack_nframes_t i = 0; i < frames; ++i) {
        if (std::fabs(left[i]) <= m_threshold && std::fabs(right[i]) <= m_threshold)
            continue;
        const jack_nframes_t frame = first + i;
        // Only the first loud frame at or after the arming frame is stored, once per cycle; later
        // cycles stop listening once the generations match.
        if (!found && listening && AtOrAfter(frame, from)) {
            // Keeps armState's generation with the frame, which HeardAt checks.
            target.heard.store(kArmed | (armed & (kGenerationMask << 32)) | frame);
            found = true;
        }
        loud = true;
        lastLoud = frame;
    }
    if (loud) {
        target.lastLoud.store(lastLoud);
        target.everLoud.store(true);
    }
}

void CJackNoteProbe::OnPortRegistration(jack_port_id_t, int, void* self) {
    auto* probe = static_cast<CJackNoteProbe*>(self);
    {
        std::lock_guard lock(probe->m_mutex);
        // Raised under the mutex that WaitForChange holds while checking, so no wake-up falls
        // between its check and its wait.
        ++probe->m_changes;
    }
    probe->m_changed.notify_all();
}

int CJackNoteProbe::OnXrun(void* self) {
    static_cast<CJackNoteProbe*>(self)->m_xruns.fetch_add(1);
    return 0;
}

void CJackNoteProbe::OnShutdown(void* self) {
    auto* probe = static_cast<CJackNoteProbe*>(self);
    probe->m_gone.store(true);
    // Wakes the waits so they see m_gone without waiting out their slice.
    OnPortRegistration(0, 0, self);
}

} // namespace bench
