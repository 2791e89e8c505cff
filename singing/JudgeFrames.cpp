/*
 * Replays recorded pitch frames through a fresh gate, detector and judge, collecting one verdict
 * for each reported note. Before each frame, every playback starting at or before that frame's
 * time is passed to the gate; the frame is then filtered and fed to the detector. Finish at the
 * last frame's time closes any note still open.
 */
#include "singing/JudgeFrames.h"

namespace singing {

std::vector<STimedVerdict> JudgeFrames(std::span<const voice::SPitchFrame> frames,
                                       const SFrameRun& run) {
    CListenGate gate;
    gate.SetDrone(run.droneSa);
    CSungNoteDetector detector(run.detector);
    const CSungNoteJudge judge(run.judge);
    std::vector<STimedVerdict> verdicts;
    std::size_t playback = 0;
    // A Reported event opens a verdict judged against the question; an Ended event fills in the
    // newest verdict's final note, and is dropped when nothing has been reported yet.
    auto take = [&](const std::vector<SSungNoteEvent>& events) {
        for (const SSungNoteEvent& e : events) {
            if (e.change == SungNoteChange::Reported) {
                verdicts.push_back({e.note, judge.Judge(e.note.pitch, run.question),
                                    e.note.reportTime - e.note.start, e.note});
            } else if (!verdicts.empty()) {
                verdicts.back().ended = e.note;
            }
        }
    };
    double last = 0.0;
    for (const voice::SPitchFrame& frame : frames) {
        // The gate hears of each playback when it starts, as the quiz would tell it.
        while (playback < run.playbacks.size() && run.playbacks[playback].start <= frame.time) {
            gate.PlaybackStarted(run.playbacks[playback].start);
            gate.PlaybackEnded(run.playbacks[playback].end);
            ++playback;
        }
        take(detector.Feed(gate.Filter(frame)));
        last = frame.time;
    }
    take(detector.Finish(last));
    return verdicts;
}

} // namespace singing
