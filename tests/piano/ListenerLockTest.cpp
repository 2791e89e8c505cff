// Notifications arrive from the GUI thread and from the MIDI input thread at once: each pass
// must reach every listener before another pass starts, and adding a listener must not race
// a pass.
#include "piano/PianoCtrl.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct SCall {
    int listener;
    unsigned char note;
};

// Deliberately unsynchronized: only the control's lock keeps the log consistent.
class CLoggingListener : public CPianoCtrlListener {
public:
    CLoggingListener(std::vector<SCall>& log, int id) : m_log(log), m_id(id) {}
    void OnNoteOn(CPianoCtrl*, unsigned char note) override { m_log.push_back({m_id, note}); }
    void OnNoteOff(CPianoCtrl*, unsigned char note) override { m_log.push_back({m_id, note}); }

private:
    std::vector<SCall>& m_log;
    int m_id;
};

TEST(PianoListenerLock, PassesFromTwoThreadsNeverInterleave) {
    CPianoCtrl piano; // no window needed: notifications touch no widget
    std::vector<SCall> log;
    CLoggingListener first(log, 0);
    CLoggingListener second(log, 1);
    piano.AddListener(&first);
    piano.AddListener(&second);

    constexpr int kPasses = 2000;
    CLoggingListener late(log, 2);
    std::thread midi([&] {
        for (int i = 0; i < kPasses; ++i)
            piano.NotifyNoteOn(61);
    });
    std::thread adder([&] { piano.AddListener(&late); });
    for (int i = 0; i < kPasses; ++i)
        piano.NotifyNoteOff(60);
    midi.join();
    adder.join();

    // Every pass is a run of consecutive calls with one note: listener 0, 1, then perhaps 2.
    std::size_t i = 0;
    int passes = 0;
    while (i < log.size()) {
        const unsigned char note = log[i].note;
        ASSERT_EQ(log[i].listener, 0) << "at " << i;
        ASSERT_LT(i + 1, log.size());
        ASSERT_EQ(log[i + 1].listener, 1) << "at " << i;
        ASSERT_EQ(log[i + 1].note, note);
        i += 2;
        if (i < log.size() && log[i].listener == 2) {
            ASSERT_EQ(log[i].note, note);
            ++i;
        }
        ++passes;
    }
    EXPECT_EQ(passes, 2 * kPasses);
}

} // namespace
