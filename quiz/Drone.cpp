/*
 * Plays a repeating four-note drone on its own MIDI channel from a background thread. Start
 * launches Run, which plucks one note each period and reads the Sa and velocity shared under
 * m_mutex. SetSa and Start bump a generation counter that makes Run begin a fresh cycle at once.
 * Stop sets a quit flag, wakes and joins the thread, and Run sends its closing note-off and
 * all-notes-off before it returns. m_controlMutex keeps Start and Stop from overlapping, so the
 * thread is never launched twice or joined while it is being launched.
 */
#include "Drone.h"

#include "midi/MIDIOutDevice.h"
#include "midi/MIDIStatus.h"
#include "midi/ShortMsg.h"

#include <algorithm>
#include <exception>

namespace {

using midi::kNoteOn;
using midi::kNoteOff;
using midi::kControlChange;
using midi::kProgramChange;
// The MIDI controller number for all notes off; sent with the drone's channel, so other channels
// keep sounding.
constexpr std::uint8_t kAllNotesOff = 123;

int PitchClass(int sa) {
    // Folds any int into 0..11, negatives included: -1 gives 11, 14 gives 2.
    return ((sa % 12) + 12) % 12;
}

} // namespace

std::array<std::uint8_t, 4> CDrone::Cycle(int sa) {
    // For sa 2: lower Sa 50, Sa' 62, Pa 45. Over all pitch classes the notes run from 43 (sa 0) to
    // 71 (sa 11).
    const auto lowerSa = std::uint8_t(48 + PitchClass(sa));
    const auto middleSa = std::uint8_t(lowerSa + 12);
    const auto pa = std::uint8_t(lowerSa - 5);
    return {pa, middleSa, middleSa, lowerSa};
}

CDrone::CDrone(midi::CMIDIOutDevice& output, std::chrono::milliseconds period)
    : m_output(output), m_period(period) {}

CDrone::~CDrone() {
    Stop();
}

void CDrone::SetSendErrorNotifier(std::function<void(const std::string&)> notifier) {
    m_sendErrorNotifier = std::move(notifier);
}

void CDrone::SetVelocity(std::uint8_t velocity) {
    std::lock_guard lock(m_mutex);
    m_velocity = std::clamp<std::uint8_t>(velocity, 1, 127);
}

std::uint8_t CDrone::Velocity() const {
    std::lock_guard lock(m_mutex);
    return m_velocity;
}

void CDrone::Start(int sa) {
    std::lock_guard control(m_controlMutex);
    {
        std::lock_guard lock(m_mutex);
        m_sa = PitchClass(sa);
        // Bumped even before the first start, so a newly launched thread sees a generation
        // different from its initial begun of 0.
        ++m_generation;
        if (m_running) {
            m_wake.notify_all();
            return;
        }
        m_running = true;
        m_quit = false;
    }
    // m_controlMutex is still held, so a Stop on another thread waits until m_thread has been
    // assigned.
    m_thread = std::thread([this] { Run(); });
}

void CDrone::SetSa(int sa) {
    std::lock_guard lock(m_mutex);
    m_sa = PitchClass(sa);
    ++m_generation;
    m_wake.notify_all();
}

void CDrone::Stop() {
    std::lock_guard control(m_controlMutex);
    {
        std::lock_guard lock(m_mutex);
        if (!m_running)
            return;
        m_quit = true;
        m_wake.notify_all();
    }
    // m_mutex was released before joining because Run needs it to see m_quit; m_controlMutex stays
    // held, so no Start can begin meanwhile.
    m_thread.join();
    std::lock_guard lock(m_mutex);
    m_running = false;
}

bool CDrone::IsRunning() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

std::optional<int> CDrone::Sa() const {
    std::lock_guard lock(m_mutex);
    if (!m_running)
        return std::nullopt;
    return m_sa;
}

void CDrone::Run() {
    using Clock = std::chrono::steady_clock;
    std::optional<std::uint8_t> sounding;
    std::array<std::uint8_t, 4> cycle{};
    std::size_t step = 0;
    std::uint64_t begun = 0; // the generation the cycle was begun on
    auto deadline = Clock::now();

    std::unique_lock lock(m_mutex);
    for (;;) {
        // Returns at the deadline or early on quit or a new Sa; a new Sa restarts the cycle at
        // step 0 with the deadline set to now, so its first pluck is immediate.
        m_wake.wait_until(lock, deadline, [&] { return m_quit || m_generation != begun; });
        if (m_quit)
            break;
        if (m_generation != begun) {
            begun = m_generation;
            cycle = Cycle(m_sa);
            step = 0;
            deadline = Clock::now();
        }
        const std::uint8_t note = cycle[step];
        const std::uint8_t velocity = m_velocity;
        // Unlocked for the sends, so the setters and Stop never wait on the device.
        lock.unlock();
        if (sounding)
            Send(kNoteOff, *sounding, 0);
        // Again at every cycle, so an output reopened meanwhile (another device, or the
        // synthesizer after a loss) has the drone's sound again within a cycle.
        if (step == 0)
            Send(kProgramChange, kProgram, 0);
        Send(kNoteOn, note, velocity);
        sounding = note;
        step = (step + 1) % cycle.size();
        // Absolute deadlines keep the pulse steady; after a long stall (a suspended machine)
        // the drone goes on from now rather than plucking to catch up.
        deadline += m_period;
        if (deadline < Clock::now())
            deadline = Clock::now() + m_period;
        lock.lock();
    }
    lock.unlock();
    if (sounding)
        Send(kNoteOff, *sounding, 0);
    Send(kControlChange, kAllNotesOff, 0);
}

void CDrone::Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    try {
        midi::CShortMsg(std::uint8_t(status | kChannel), data1, data2).SendTo(m_output);
        // A message that goes through re-arms the report, so the next failure after that is told
        // again.
        m_sendFailureReported = false;
    } catch (const std::exception& error) {
        // A refused pluck must not end the program; the learner hears of it once.
        if (!m_sendFailureReported && m_sendErrorNotifier)
            m_sendErrorNotifier(error.what());
        m_sendFailureReported = true;
    }
}
