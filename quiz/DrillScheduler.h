#pragma once
// The schedule of the "Drill Weak Notes" quiz: which item to ask next, learnt from every
// answer the learner gave. An item is one note (single-note levels) or an ordered pair of
// notes (multi-note levels: an interval). Qt-free; deterministic for a seed.
//
// Answers are fed in the order they were given: first the learner's history from the
// learning record, then each answer of the drill as it is judged. The schedule's clock counts
// questions (every answer fed with firstTry, and every Next), not wall-clock time, so a
// learner who comes back after a week starts where they left off.

#include "Question.h"
#include "RandomSource.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quiz {

using DrillItem = std::vector<Note>;

struct SDrillAnswer {
    DrillItem item;   // the notes asked
    DrillItem played; // the notes answered, position by position (may be shorter)
    bool right = false;
    bool firstTry = true; // retries of the same question also teach, but tick no clock
    std::optional<double> seconds; // from the end of the question to Submit
};

struct SDrillItemState {
    DrillItem item;
    int box = -1;           // -1: never asked; 0 (weakest) .. kBoxes - 1 (known)
    std::int64_t due = 0;   // the question count from which the item is due again
    int asked = 0;          // answers fed for it (first tries)
};

class CDrillScheduler {
public:
    static constexpr int kBoxes = 5;

    // The items a drill at this radio level asks: levels 0 and 2 the middle octave (60..71),
    // levels 1 and 3 the whole piano (36..100); single notes at 0 and 1, ordered pairs of
    // different notes at most an octave apart at 2 and 3.
    static std::vector<DrillItem> ItemsForLevel(int level);

    CDrillScheduler(std::vector<DrillItem> items, std::uint32_t seed);

    // Learns from one answer. Answers about items outside the drill's items still count as
    // confusions for the items played in their place when those are drill items.
    void Record(const SDrillAnswer& answer);

    // The next item to ask; moves the clock on by one question.
    DrillItem Next();

    // The plan: every item with its box and when it is due.
    const std::vector<SDrillItemState>& Items() const { return m_items; }
    // The items due now (box >= 0 and due <= clock), weakest first.
    std::vector<DrillItem> Due() const;
    std::int64_t Clock() const { return m_clock; }

private:
    std::vector<SDrillItemState> m_items;
    std::int64_t m_clock = 0;
    CRandomSource m_random;
};

} // namespace quiz
