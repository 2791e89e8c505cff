// How "Drill Weak Notes" chooses its questions: Leitner boxes, with time counted in questions.
//
// Every item (a note, or an ordered pair of notes) sits in one of five boxes. The box says how
// well the learner knows the item, and how many questions pass before it is asked again; each
// box waits about two and a half times as long as the one before:
//
//     box        0   1   2   3   4
//     due after  2   5  12  30  75  questions
//
// An item nobody has asked yet sits in no box. After each answer (its first try):
// - wrong: the item goes to box 0, so it comes back after one other question;
// - right within kQuickSeconds (3 s), or with no time known: up one box (an item asked for
//   the first time lands in box 1); box 4 stays box 4;
// - right but slower: the learner still had to think, so the item moves up only from box 0
//   to box 1 and otherwise stays in its box (its wait starts again);
// - a confusion, i.e. a wrong answer that is itself another item (the note played instead of
//   the note asked; for pairs, the pair played), also moves that other item down one box and
//   brings it forward to that box's wait: the two are not yet told apart. An item never asked
//   stays unasked; it will be introduced anyway.
// Each item also keeps its recent error rate: the share of its first tries that were wrong,
// each new answer weighing 10% (so roughly the last ten answers count).
// A retry of the same question does not move the clock, a right retry does not promote, and a
// wrong retry keeps the item in box 0.
//
// The next question is, in this order:
// 1. every 8th question, a look round the whole range: an item never asked if there is one,
//    else the one asked longest ago, so known items are revisited and the drill never works
//    from a stale picture of the learner;
// 2. a new item while fewer than 3 items sit in boxes 0 and 1: new items come in a few at a
//    time, so a fresh drill starts like a shuffled quiz of the range and soon finds the weak
//    items, while a learner struggling with several items is not buried under more;
// 3. the most urgent due item: the lowest box first, then the one due longest;
// 4. a new item, when nothing is due;
// 5. otherwise, with nothing due and nothing new, practice ahead of time on the item with the
//    highest error rate (then the lowest box, then the earliest due) among the items ever
//    missed that were not asked in the last 3 questions: the notes missed most, not the ones
//    already known, and not one weak note over and over once the learner hears it right;
// 6. failing that, a review of the item asked longest ago.
// Only the items allowed (all of whose notes are among the notes chosen to practise) take
// part in any of these steps; the others wait, untouched, until they are allowed again.
// The item just asked is never asked again straight away unless it is the only item. Ties are
// drawn from the scheduler's own seeded random source, so a seed always gives the same drill.
//
// The intervals, the error weight and the order above were tuned on simulated learners (see
// the drill benchmark), keeping the visits to known items.

#include "DrillScheduler.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

namespace quiz {

namespace {

constexpr std::array<std::int64_t, CDrillScheduler::kBoxes> kIntervals = {2, 5, 12, 30, 75};
constexpr std::int64_t kSurveyEvery = 8;
constexpr int kNewWhileFewerLearning = 3; // items in boxes 0 and 1
constexpr int kLearningBoxes = 2;
constexpr double kErrorWeight = 0.1;
constexpr std::int64_t kRest = 3; // questions before practice ahead takes an item again

std::vector<DrillItem> Singles(music::NoteRange range) {
    std::vector<DrillItem> items;
    for (int note = range.lowest; note <= range.highest; ++note)
        items.push_back({static_cast<Note>(note)});
    return items;
}

// Ordered pairs of different notes at most an octave apart, by first note then second.
std::vector<DrillItem> Pairs(music::NoteRange range) {
    std::vector<DrillItem> items;
    for (int first = range.lowest; first <= range.highest; ++first)
        for (int second = std::max(range.lowest, first - 12);
             second <= std::min(range.highest, first + 12); ++second)
            if (second != first)
                items.push_back({static_cast<Note>(first), static_cast<Note>(second)});
    return items;
}

// A map key for an item. (GCC 12 warns wrongly about a map keyed by byte vectors.)
std::string Key(const DrillItem& item) {
    return std::string(item.begin(), item.end());
}

} // namespace

std::vector<DrillItem> CDrillScheduler::ItemsForLevel(music::Level level) {
    const std::optional<music::NoteRange> range = level.DrillRange();
    if (!range)
        return {};
    switch (level.DrillItems()) {
    case music::ItemSize::Single:
        return Singles(*range);
    case music::ItemSize::Pairs:
        return Pairs(*range);
    default:
        return {};
    }
}

std::int64_t CDrillScheduler::Interval(int box) {
    return kIntervals[static_cast<std::size_t>(std::clamp(box, 0, kBoxes - 1))];
}

CDrillScheduler::CDrillScheduler(std::vector<DrillItem> items, std::uint32_t seed)
    : m_random(seed) {
    for (DrillItem& item : items) {
        if (!m_index.emplace(Key(item), m_items.size()).second)
            continue;
        m_items.push_back({std::move(item)});
    }
}

std::optional<CDrillScheduler::Index> CDrillScheduler::Find(const DrillItem& item) const {
    const auto found = m_index.find(Key(item));
    if (found == m_index.end())
        return std::nullopt;
    return found->second;
}

void CDrillScheduler::Record(const SDrillAnswer& answer) {
    const std::optional<Index> asked = Find(answer.item);
    if (answer.firstTry) {
        if (!m_pending || m_pending != asked)
            ++m_clock;
        m_pending.reset();
    }

    if (asked) {
        SDrillItemState& state = m_items[*asked];
        if (answer.firstTry) {
            ++state.asked;
            state.lastAsked = m_clock;
            state.errorRate += kErrorWeight * ((answer.right ? 0.0 : 1.0) - state.errorRate);
            m_last = asked;
            const bool quick = !answer.seconds || *answer.seconds <= kQuickSeconds;
            if (!answer.right)
                state.box = 0;
            else if (quick)
                state.box = std::min(std::max(state.box, 0) + 1, kBoxes - 1);
            else
                state.box = std::max(state.box, 1);
            state.due = m_clock + Interval(state.box);
        } else if (!answer.right) {
            // Its first try may predate the record: then it has no wait to keep.
            const std::int64_t soon = m_clock + Interval(0);
            state.due = state.box < 0 ? soon : std::min(state.due, soon);
            state.box = 0;
        }
    }

    if (answer.firstTry && !answer.right)
        Confuse(answer);
}

void CDrillScheduler::Confuse(const SDrillAnswer& answer) {
    if (answer.played.size() < answer.item.size())
        return;
    const DrillItem played(answer.played.begin(),
                           answer.played.begin() + static_cast<std::ptrdiff_t>(answer.item.size()));
    if (played == answer.item)
        return;
    const std::optional<Index> other = Find(played);
    if (!other || m_items[*other].box < 0)
        return;
    SDrillItemState& state = m_items[*other];
    state.box = std::max(state.box - 1, 0);
    state.due = std::min(state.due, m_clock + Interval(state.box));
}

template <class Qualifies, class Key>
std::optional<CDrillScheduler::Index> CDrillScheduler::Pick(Qualifies&& qualifies, Key&& key) {
    std::vector<Index> best;
    std::optional<decltype(key(m_items.front()))> bestKey;
    const bool several = AllowedCount() > 1;
    for (Index i = 0; i < m_items.size(); ++i) {
        if (!Allows(m_items[i].item) || !qualifies(m_items[i]) || (m_last == i && several))
            continue;
        const auto k = key(m_items[i]);
        if (!bestKey || k < *bestKey) {
            bestKey = k;
            best.clear();
        }
        if (k == *bestKey)
            best.push_back(i);
    }
    if (best.empty())
        return std::nullopt;
    if (best.size() == 1)
        return best.front();
    return best[static_cast<std::size_t>(m_random.Next()) % best.size()];
}

CDrillScheduler::Index CDrillScheduler::Choose() {
    const auto isNew = [](const SDrillItemState& s) { return s.box < 0; };
    const auto any = [](const SDrillItemState&) { return true; };
    const auto isDue = [this](const SDrillItemState& s) { return s.box >= 0 && s.due <= m_clock; };
    // Items never handed out first (-1), then those handed out longest ago.
    const auto longestAgo = [](const SDrillItemState& s) { return s.lastAsked; };
    const auto urgency = [](const SDrillItemState& s) { return std::make_pair(s.box, s.due); };
    const auto weakest = [](const SDrillItemState& s) {
        return std::make_tuple(-s.errorRate, s.box, s.due);
    };

    if (m_clock % kSurveyEvery == 0) {
        if (const auto item = Pick(isNew, longestAgo))
            return *item;
        if (const auto item = Pick(any, longestAgo))
            return *item;
    }
    const auto learning = std::count_if(m_items.begin(), m_items.end(), [this](const auto& s) {
        return s.box >= 0 && s.box < kLearningBoxes && Allows(s.item);
    });
    if (learning < kNewWhileFewerLearning) {
        if (const auto item = Pick(isNew, longestAgo))
            return *item;
    }
    if (const auto item = Pick(isDue, urgency))
        return *item;
    if (const auto item = Pick(isNew, longestAgo))
        return *item;
    // Practice ahead spreads over the weak items: one not asked in the last few questions
    // first, so a single weak note does not fill the drill once the learner hears it right.
    const auto restedWeak = [this](const SDrillItemState& s) {
        return s.box >= 0 && s.errorRate > 0.0 &&
               (s.lastAsked < 0 || m_clock - s.lastAsked >= kRest);
    };
    if (const auto item = Pick(restedWeak, weakest))
        return *item;
    // Else a review of the item asked longest ago.
    return *Pick(any, longestAgo);
}

DrillItem CDrillScheduler::Next() {
    ++m_clock;
    m_pending.reset();
    if (AllowedCount() == 0)
        return {};
    const Index chosen = Choose();
    m_pending = chosen;
    m_last = chosen;
    m_items[chosen].lastAsked = m_clock;
    return m_items[chosen].item;
}

std::vector<DrillItem> CDrillScheduler::Due() const {
    std::vector<const SDrillItemState*> due;
    for (const SDrillItemState& state : m_items)
        if (state.box >= 0 && state.due <= m_clock && Allows(state.item))
            due.push_back(&state);
    std::stable_sort(due.begin(), due.end(), [](const auto* a, const auto* b) {
        return std::tie(a->box, a->due) < std::tie(b->box, b->due);
    });
    std::vector<DrillItem> items;
    for (const SDrillItemState* state : due)
        items.push_back(state->item);
    return items;
}

bool CDrillScheduler::AllNotesAmong(const DrillItem& item, PitchClasses notes) {
    return std::all_of(item.begin(), item.end(),
                       [&notes](Note note) { return notes.test(note % 12); });
}

std::size_t CDrillScheduler::AllowedCount() const {
    if (m_allowed.all())
        return m_items.size();
    return static_cast<std::size_t>(std::count_if(
        m_items.begin(), m_items.end(), [this](const auto& s) { return Allows(s.item); }));
}

} // namespace quiz
