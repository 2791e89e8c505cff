#include "VoiceScore.h"

#include <algorithm>
#include <cmath>

namespace {

// A note's first this many seconds are its onset, timed by the delay rather than scored.
constexpr double kOnsetSeconds = 0.03;
// Frames whose window spans more than this are at a step between notes, not on one.
constexpr double kStepCents = 100.0;
constexpr int kProbes = 9;        // truth read this many times across a window
constexpr int kSettledFrames = 3; // a delay ends once the pitch holds this many frames

double Rms(const std::vector<double>& values) {
    if (values.empty())
        return 0.0;
    double mean = 0.0;
    for (double v : values)
        mean += v;
    mean /= double(values.size());
    double sum = 0.0;
    for (double v : values)
        sum += (v - mean) * (v - mean);
    return std::sqrt(sum / double(values.size()));
}

} // namespace

void SVoiceScore::Add(const SVoiceScore& other) {
    scored += other.scored;
    within50 += other.within50;
    within25 += other.within25;
    octaveErrors += other.octaveErrors;
    missed += other.missed;
    unvoicedTruth += other.unvoicedTruth;
    falseVoiced += other.falseVoiced;
    depthRatioSum += other.depthRatioSum;
    depthNotes += other.depthNotes;
    delays.insert(delays.end(), other.delays.begin(), other.delays.end());
    centsErrors.insert(centsErrors.end(), other.centsErrors.begin(), other.centsErrors.end());
}

double SVoiceScore::MedianDelay() const {
    if (delays.empty())
        return 0.0;
    std::vector<double> sorted = delays;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
}

double CVoiceScorer::Cents(double hz, double reference) {
    return 1200.0 * std::log2(hz / reference);
}

SVoiceScore CVoiceScorer::Score(const SVoiceItem& item,
                                const std::vector<voice::SPitchFrame>& frames, double window,
                                double lag) {
    SVoiceScore score;
    struct SNoteFrames {
        std::vector<double> tracked;
        std::vector<double> truth;
    };
    std::vector<SNoteFrames> perNote(item.notes.size());

    for (const voice::SPitchFrame& frame : frames) {
        const double centre = frame.time - window / 2.0 - lag;
        const double from = centre - window / 2.0;
        const double to = centre + window / 2.0;
        bool allVoiced = true;
        bool noneVoiced = true;
        float low = 1e9f;
        float high = 0.0f;
        for (int p = 0; p < kProbes; ++p) {
            const float truth = item.TruthAt(from + (to - from) * p / (kProbes - 1));
            allVoiced = allVoiced && truth > 0.0f;
            noneVoiced = noneVoiced && truth == SVoiceItem::kUnvoiced;
            if (truth > 0.0f) {
                low = std::min(low, truth);
                high = std::max(high, truth);
            }
        }
        if (noneVoiced) {
            ++score.unvoicedTruth;
            if (frame.hz > 0.0)
                ++score.falseVoiced;
            continue;
        }
        const bool settled = item.TruthAt(from - kOnsetSeconds) > 0.0f;
        if (!allVoiced || !settled || Cents(high, low) > kStepCents)
            continue;
        const double truth = item.TruthAt(centre);
        ++score.scored;
        if (frame.hz <= 0.0) {
            ++score.missed;
            continue;
        }
        const double cents = Cents(frame.hz, truth);
        score.centsErrors.push_back(cents);
        if (std::fabs(cents) <= 50.0)
            ++score.within50;
        if (std::fabs(cents) <= 25.0)
            ++score.within25;
        const double octaves = std::fabs(cents) / 1200.0;
        if (std::round(octaves) >= 1.0 &&
            std::fabs(octaves - std::round(octaves)) <= 100.0 / 1200.0)
            ++score.octaveErrors;
        for (std::size_t n = 0; n < item.notes.size(); ++n) {
            const SVoiceNote& note = item.notes[n];
            if (note.vibratoCents > 0.0 && from >= note.stableStart && to <= note.end) {
                perNote[n].tracked.push_back(Cents(frame.hz, note.sungHz));
                perNote[n].truth.push_back(Cents(truth, note.sungHz));
            }
        }
    }
    for (const SNoteFrames& note : perNote) {
        const double trueDepth = Rms(note.truth);
        if (note.truth.size() < 20 || trueDepth <= 0.0)
            continue;
        score.depthRatioSum += Rms(note.tracked) / trueDepth;
        ++score.depthNotes;
    }

    // Delay: from a note's first sound to the first of kSettledFrames frames in a row that
    // are within 50 cents of what sounds at their own time (the frame stamped when all of
    // its audio had arrived). Notes that begin with a glide or gamaka have no such moment.
    for (const SVoiceNote& note : item.notes) {
        if (note.stableStart > note.start)
            continue;
        int run = 0;
        double first = 0.0;
        for (const voice::SPitchFrame& frame : frames) {
            if (frame.time < note.start)
                continue;
            if (frame.time > note.end)
                break;
            const float truth = item.TruthAt(frame.time - 1e-6);
            const bool right =
                frame.hz > 0.0 && truth > 0.0f && std::fabs(Cents(frame.hz, truth)) <= 50.0;
            if (!right) {
                run = 0;
                continue;
            }
            if (run++ == 0)
                first = frame.time;
            if (run == kSettledFrames) {
                score.delays.push_back(first - note.start);
                break;
            }
        }
    }
    return score;
}
