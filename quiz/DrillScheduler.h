#pragma once
// The schedule of the "Drill Weak Notes" quiz: which item to ask next, learnt from every
// answer the learner gave. An item is one note (single-note levels) or an ordered pair of
// notes (multi-note levels: an interval). Qt-free; deterministic for a seed.
//
// Answers are fed in the order they were given: first the learner's history from the
// learning record, then each answer of the drill as it is judged. The schedule's clock counts
// questions, not wall-clock time, so a learner who comes back after a week starts where they
// left off: every Next is one question, and so is every answer fed with firstTry, except the
// first try at the item the last Next handed out (that question is already counted).

#include "Practice.h"
#include "Question.h"
#include "RandomSource.h"
#include "music/Level.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quiz {

using DrillItem = std::vector<Note>;

struct SDrillAnswer {
    DrillItem item;   // the notes asked
    DrillItem played; // the notes answered, position by position (may be shorter)
    bool right = false;
    bool firstTry = true;          // retries of the same question also teach, but tick no clock
    std::optional<double> seconds; // from the end of the question to Submit
};

struct SDrillItemState {
    DrillItem item;
    int box = -1;                // -1: never asked; 0 (weakest) .. kBoxes - 1 (known)
    std::int64_t due = 0;        // the question count from which the item is due again
    int asked = 0;               // answers fed for it (first tries)
    std::int64_t lastAsked = -1; // the clock when last handed out or answered; -1 never
    double errorRate = 0.0;      // recent share of wrong first tries, each new one weighing 10%
};

class CDrillScheduler {
public:
    static constexpr int kBoxes = 5;

    // The items a drill at this level asks, in the level's drill range (the middle octave or
    // the whole piano): single notes, or ordered pairs of different notes at most an octave
    // apart; none at a level the drill does not ask.
    static std::vector<DrillItem> ItemsForLevel(music::Level level);

    CDrillScheduler(std::vector<DrillItem> items, std::uint32_t seed);

    // Learns from one answer. Answers about items outside the drill's items still count as
    // confusions for the items played in their place when those are drill items.
    void Record(const SDrillAnswer& answer);

    // The next item to ask, among the items allowed; moves the clock on by one question. Empty
    // when no item is allowed.
    DrillItem Next();

    // Asks from here on only the items whose notes are all among these pitch classes. The
    // others keep their state, untouched, for when they are allowed again; nothing of this is
    // kept with the state.
    void Allow(PitchClasses notes) { m_allowed = notes; }
    bool Allows(const DrillItem& item) const { return AllNotesAmong(item, m_allowed); }
    static bool AllNotesAmong(const DrillItem& item, PitchClasses notes);
    // How many items are allowed.
    std::size_t AllowedCount() const;

    // The plan: every item with its box and when it is due.
    const std::vector<SDrillItemState>& Items() const { return m_items; }
    // The allowed items due now (box >= 0 and due <= clock), weakest first.
    std::vector<DrillItem> Due() const;
    std::int64_t Clock() const { return m_clock; }

    // Questions answered right and no slower than this move an item up a box.
    static constexpr double kQuickSeconds = 3.0;
    // Questions an item waits in each box before it is due again.
    static std::int64_t Interval(int box);

private:
    friend class CDrillStateCodec; // keeps and restores the state below
    using Index = std::size_t;
    std::optional<Index> Find(const DrillItem& item) const;
    void Confuse(const SDrillAnswer& answer);
    Index Choose();
    // The candidate with the smallest key, ties drawn at random; nullopt when none qualifies.
    template <class Qualifies, class Key>
    std::optional<Index> Pick(Qualifies&& qualifies, Key&& key);

    std::vector<SDrillItemState> m_items;
    std::map<std::string, Index> m_index; // by the item's notes as bytes
    std::int64_t m_clock = 0;
    std::optional<Index> m_pending; // handed out by Next, its first try not yet fed
    std::optional<Index> m_last;    // the item of the last question, never asked twice in a row
    CRandomSource m_random;
    PitchClasses m_allowed = PitchClasses().set();
};

} // namespace quiz
