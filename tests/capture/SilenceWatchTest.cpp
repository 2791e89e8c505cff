// The silence watch on a clock the test drives: told once per silence of 5 s while listening
// is wanted, never while it is not, and sound or a new request starts the count again.

#include "capture/SilenceWatch.h"

#include <gtest/gtest.h>

#include <vector>

using capture::CSilenceWatch;
using std::chrono::milliseconds;

namespace {

// Want and Unwant set listening at a time. Loud and Quiet feed samples with no time of their own.
// Check asks whether to tell at a time.
enum class Step { Want, Unwant, Loud, Quiet, Check };

struct SStep {
    int atMs;
    Step step;
    // This field is read only by Check steps. Other steps leave it false.
    bool told = false; // for Check: expected answer
};

struct SSilenceCase {
    const char* name;
    std::vector<SStep> steps;
};

} // namespace

TEST(SilenceWatch, TellsOncePerSilenceWhileListeningIsWanted) {
    const std::vector<SSilenceCase> cases = {
        {"silent 5 s while wanted",
         {{0, Step::Want}, {4999, Step::Check, false}, {5000, Step::Check, true}}},
        {"told once only",
         {{0, Step::Want},
          {5000, Step::Check, true},
          {9000, Step::Check, false},
          {20000, Step::Check, false}}},
        {"not wanted: never", {{0, Step::Quiet}, {60000, Step::Check, false}}},
        {"wanted then not before 5 s",
         {{0, Step::Want}, {3000, Step::Unwant}, {9000, Step::Check, false}}},
        {"quiet blocks are silence",
         {{0, Step::Want},
          {1000, Step::Quiet},
          {3000, Step::Check, false},
          {4000, Step::Quiet},
          {5000, Step::Check, true}}},
        {"a loud block starts the count again",
         {{0, Step::Want},
          {4000, Step::Loud},
          {4500, Step::Check, false},
          {9000, Step::Check, false},
          {9500, Step::Check, true}}},
        {"sound after the telling, then silence again: told again",
         {{0, Step::Want},
          {5000, Step::Check, true},
          {6000, Step::Loud},
          {6000, Step::Check, false},
          {11000, Step::Check, true}}},
        {"a new request starts the count",
         {{0, Step::Want},
          {4000, Step::Unwant},
          {4500, Step::Want},
          {9000, Step::Check, false},
          {9500, Step::Check, true}}},
        {"a request while wanted already does not restart it",
         {{0, Step::Want}, {4000, Step::Want}, {5000, Step::Check, true}}},
        {"sound heard before listening is not counted",
         {{0, Step::Loud},
          {1000, Step::Want},
          {5999, Step::Check, false},
          {6000, Step::Check, true}}},
    };
    // The loud block reaches a magnitude of 0.3. The 480 quiet samples of 0.002 count as silence,
    // as the "quiet blocks are silence" case expects.
    const std::vector<float> loud = {0.0f, 0.2f, -0.3f, 0.0f};
    const std::vector<float> quiet(480, 0.002f);
    for (const auto& c : cases) {
        CSilenceWatch watch;
        // All step times are offsets from the clock's epoch.
        const CSilenceWatch::Clock::time_point start{};
        for (const SStep& s : c.steps) {
            const auto now = start + milliseconds(s.atMs);
            switch (s.step) {
            case Step::Want:
                watch.SetListeningWanted(true, now);
                break;
            case Step::Unwant:
                watch.SetListeningWanted(false, now);
                break;
            case Step::Loud:
                // Hear carries no time, so the count restarts at the next Check. A loud block at
                // 4000 with a Check at 4500 gives false at 9000 and true at 9500. Sound heard
                // before Want is ignored, so Want at 1000 tells at 6000.
                watch.Hear(loud.data(), loud.size());
                break;
            case Step::Quiet:
                watch.Hear(quiet.data(), quiet.size());
                break;
            case Step::Check:
                // A failure names the case and the step's time.
                EXPECT_EQ(watch.Check(now), s.told) << c.name << " at " << s.atMs << " ms";
                break;
            }
        }
    }
}
