#pragma once
// The plan of the weak-notes drill as the Statistics window shows it: each item of the level's
// range with its box and when it is due, counted in questions.

#include <QString>

#include <cstdint>
#include <vector>

namespace stats {

struct SDrillPlanEntry {
    QString item;           // "F#[3]", or "C[3] - G[3]" for an interval
    int box = -1;           // -1: not asked yet; 0 (weakest) .. 4
    std::int64_t dueIn = 0; // questions until it is due; 0 or less: due now
};

struct SDrillPlan {
    QString level; // the level whose range it drills
    // False at a level the drill does not ask (Scale / Raga): there is no plan to show.
    bool drillable = true;
    std::vector<SDrillPlanEntry> entries;
};

} // namespace stats
