#include "quiz/DrillScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using quiz::CDrillScheduler;
using quiz::DrillItem;
using quiz::SDrillAnswer;
using quiz::SDrillItemState;

namespace {

DrillItem Item(std::initializer_list<int> notes) {
    DrillItem item;
    for (int note : notes)
        item.push_back(static_cast<quiz::Note>(note));
    return item;
}

// A first try, right when the notes played are the notes asked, answered in a second.
SDrillAnswer First(DrillItem asked, DrillItem played, std::optional<double> seconds = 1.0) {
    const bool right = asked == played;
    return {std::move(asked), std::move(played), right, true, seconds};
}

SDrillAnswer Retry(DrillItem asked, DrillItem played) {
    SDrillAnswer answer = First(std::move(asked), std::move(played));
    answer.firstTry = false;
    return answer;
}

SDrillAnswer Right(int note, std::optional<double> seconds = 1.0) {
    return First(Item({note}), Item({note}), seconds);
}

SDrillAnswer Wrong(int asked, int played) {
    return First(Item({asked}), Item({played}));
}

const SDrillItemState& State(const CDrillScheduler& drill, const DrillItem& item) {
    const auto& items = drill.Items();
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const SDrillItemState& s) { return s.item == item; });
    EXPECT_NE(found, items.end());
    return *found;
}

// Runs a drill of level 0 with a learner who misses the notes in `missed` (answering a
// semitone up) and knows the others; returns the notes asked.
std::vector<int> Drill(std::uint32_t seed, int questions, const std::set<int>& missed,
                       std::vector<DrillItem> items = CDrillScheduler::ItemsForLevel(0)) {
    CDrillScheduler drill(std::move(items), seed);
    std::vector<int> asked;
    for (int q = 0; q < questions; ++q) {
        const DrillItem item = drill.Next();
        asked.push_back(item.front());
        drill.Record(missed.contains(item.front()) ? Wrong(item.front(), item.front() + 1)
                                                   : Right(item.front()));
    }
    return asked;
}

} // namespace

TEST(DrillScheduler, AnswersMoveItemsBetweenBoxes) {
    struct SCase {
        std::string name;
        int level;
        std::vector<SDrillAnswer> answers;
        DrillItem probe;
        int box;
        std::int64_t due;
        std::int64_t clock;
        int asked;
    };
    const DrillItem c = Item({60}), cSharp = Item({61});
    const std::vector<SCase> cases = {
        {"a new item answered right lands in box 1", 0, {Right(60)}, c, 1, 1 + 5, 1, 1},
        {"a new item answered wrong lands in box 0", 0, {Wrong(60, 61)}, c, 0, 1 + 2, 1, 1},
        {"quick rights climb a box each", 0, {Right(60), Right(60), Right(60)}, c, 3, 3 + 30, 3, 3},
        {"the top box holds",
         0,
         {Right(60), Right(60), Right(60), Right(60), Right(60), Right(60)},
         c,
         4,
         6 + 75,
         6,
         6},
        {"a wrong answer drops to box 0",
         0,
         {Right(60), Right(60), Wrong(60, 62)},
         c,
         0,
         3 + 2,
         3,
         3},
        {"a slow right stays in its box",
         0,
         {Right(60), Right(60), Right(60, 4.0)},
         c,
         2,
         3 + 12,
         3,
         3},
        {"a slow right still leaves box 0", 0, {Wrong(60, 61), Right(60, 9.0)}, c, 1, 2 + 5, 2, 2},
        {"three seconds is still quick", 0, {Right(60, 3.0), Right(60, 3.0)}, c, 2, 2 + 12, 2, 2},
        {"just over three seconds is slow",
         0,
         {Right(60, 3.01), Right(60, 3.01)},
         c,
         1,
         2 + 5,
         2,
         2},
        {"an unknown time counts as quick",
         0,
         {Right(60, std::nullopt), Right(60, std::nullopt)},
         c,
         2,
         2 + 12,
         2,
         2},
        {"a right retry neither promotes nor ticks",
         0,
         {Wrong(60, 61), Retry(c, c)},
         c,
         0,
         1 + 2,
         1,
         1},
        {"a wrong retry puts the item in box 0 and ticks nothing",
         0,
         {Right(60), Right(60), Retry(c, cSharp)},
         c,
         0,
         2 + 2,
         2,
         2},
        {"a wrong retry whose first try is not on record waits like box 0",
         0,
         {Right(61), Retry(c, cSharp)},
         c,
         0,
         1 + 2,
         1,
         0},
        {"a confusion moves the played item back a box",
         0,
         {Right(61), Right(61), Right(61), Wrong(60, 61)},
         cSharp,
         2,
         4 + 12,
         4,
         3},
        {"a confusion never puts the played item off",
         0,
         {Right(61), Right(62), Right(62), Right(62), Wrong(60, 61)},
         cSharp,
         0,
         1 + 5,
         5,
         1},
        {"a question outside the drill still confuses the item played",
         0,
         {Right(61), Right(61), Wrong(59, 61)},
         cSharp,
         1,
         3 + 5,
         3,
         2},
        {"a confusion leaves an item never asked unasked", 0, {Wrong(60, 61)}, cSharp, -1, 0, 1, 0},
        {"a retry's wrong note is no confusion",
         0,
         {Right(61), Right(61), Wrong(60, 62), Retry(c, cSharp)},
         cSharp,
         2,
         2 + 12,
         3,
         2},
        {"a pair played for another pair is confused with it",
         2,
         {First(Item({60, 64}), Item({60, 64})), First(Item({60, 64}), Item({60, 64})),
          First(Item({60, 65}), Item({60, 64}))},
         Item({60, 64}),
         1,
         3 + 5,
         3,
         2},
        {"a pair answered with one note confuses nothing",
         2,
         {First(Item({60, 64}), Item({60, 64})), First(Item({60, 65}), Item({60}))},
         Item({60, 64}),
         1,
         1 + 5,
         2,
         1},
    };
    for (const SCase& test : cases) {
        CDrillScheduler drill(CDrillScheduler::ItemsForLevel(test.level), 1);
        for (const SDrillAnswer& answer : test.answers)
            drill.Record(answer);
        const SDrillItemState& state = State(drill, test.probe);
        EXPECT_EQ(state.box, test.box) << test.name;
        EXPECT_EQ(state.due, test.due) << test.name;
        EXPECT_EQ(drill.Clock(), test.clock) << test.name;
        EXPECT_EQ(state.asked, test.asked) << test.name;
    }
}

TEST(DrillScheduler, AQuestionAndItsAnswerCountOnce) {
    CDrillScheduler drill(CDrillScheduler::ItemsForLevel(0), 3);
    const DrillItem first = drill.Next();
    drill.Record(First(first, first));
    EXPECT_EQ(drill.Clock(), 1);
    EXPECT_EQ(State(drill, first).due, 1 + 5);

    // An answer from the history is a question of its own, even right after a Next.
    const DrillItem second = drill.Next();
    const DrillItem other = second == Item({60}) ? Item({61}) : Item({60});
    drill.Record(First(other, other));
    EXPECT_EQ(drill.Clock(), 3);
    drill.Record(First(second, second)); // no longer the question just handed out
    EXPECT_EQ(drill.Clock(), 4);
}

TEST(DrillScheduler, DueListsTheWeakestFirst) {
    CDrillScheduler drill(CDrillScheduler::ItemsForLevel(0), 1);
    drill.Record(Right(60)); // box 1, due 6
    for (int i = 0; i < 4; ++i)
        drill.Record(Right(63));
    drill.Record(Wrong(62, 70)); // box 0, due 8
    drill.Record(Wrong(61, 70)); // box 0, due 9
    drill.Record(Right(63));
    drill.Record(Right(63)); // box 4, not due for long
    ASSERT_EQ(drill.Clock(), 9);
    EXPECT_EQ(drill.Due(), (std::vector<DrillItem>{Item({62}), Item({61}), Item({60})}));
}

TEST(DrillScheduler, ItemsForEachLevel) {
    struct SCase {
        int level;
        std::size_t count;
        DrillItem first;
        DrillItem last;
    };
    for (const SCase& test :
         {SCase{0, 12, Item({60}), Item({71})}, SCase{1, 65, Item({36}), Item({100})},
          SCase{2, 12 * 11, Item({60, 61}), Item({71, 70})},
          SCase{3, 65 * 24 - 2 * 78, Item({36, 37}), Item({100, 99})}, SCase{4, 0, {}, {}},
          SCase{-1, 0, {}, {}}}) {
        const std::vector<DrillItem> items = CDrillScheduler::ItemsForLevel(test.level);
        ASSERT_EQ(items.size(), test.count) << test.level;
        if (items.empty())
            continue;
        EXPECT_EQ(items.front(), test.first) << test.level;
        EXPECT_EQ(items.back(), test.last) << test.level;
        // (Strings as keys: GCC 12 warns wrongly about sets of byte vectors.)
        std::set<std::string> distinct;
        for (const DrillItem& item : items)
            distinct.emplace(item.begin(), item.end());
        EXPECT_EQ(distinct.size(), items.size());
        for (const DrillItem& item : items)
            if (item.size() == 2) {
                EXPECT_NE(item[0], item[1]);
                EXPECT_LE(std::abs(item[0] - item[1]), 12);
            }
    }
}

TEST(DrillScheduler, NewItemsComeInAFewAtATime) {
    // A learner who misses everything: the drill works on three items until the look round
    // the range on question 8.
    const std::vector<int> missing = Drill(5, 7, {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71});
    EXPECT_EQ(std::set<int>(missing.begin(), missing.end()).size(), 3u);

    // A learner who knows everything meets the whole range within its first 24 questions (new
    // items go on coming in while the first ones climb out of boxes 0 and 1).
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        const std::vector<int> knowing = Drill(seed, 24, {});
        EXPECT_EQ(std::set<int>(knowing.begin(), knowing.end()).size(), 12u) << seed;
    }
}

TEST(DrillScheduler, EveryItemComesUpRegularly) {
    // Three notes always missed would keep box 0 busy for ever; the look round every 8th
    // question still reaches every item, the one asked longest ago first.
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        const std::vector<int> asked = Drill(seed, 1000, {62, 65, 69});
        std::map<int, int> lastSeen;
        int longestGap = 0;
        for (int q = 0; q < static_cast<int>(asked.size()); ++q) {
            longestGap = std::max(longestGap, q - lastSeen.try_emplace(asked[q], -1).first->second);
            lastSeen[asked[q]] = q;
        }
        EXPECT_EQ(lastSeen.size(), 12u);
        for (const auto& [note, last] : lastSeen)
            longestGap = std::max(longestGap, static_cast<int>(asked.size()) - last);
        EXPECT_LE(longestGap, 8 * 12) << seed;
    }
}

TEST(DrillScheduler, PracticesTheItemMissedMostWhenNothingIsDue) {
    CDrillScheduler drill({Item({60}), Item({61}), Item({62})}, 1);
    for (int i = 0; i < 4; ++i)
        drill.Record(Right(60)); // box 4, due 4 + 75: the earliest due
    drill.Record(Wrong(62, 63));
    for (int i = 0; i < 4; ++i)
        drill.Record(Right(62)); // box 4, due 9 + 75, but missed once
    for (int i = 0; i < 4; ++i)
        drill.Record(Right(61)); // box 4, due 13 + 75
    ASSERT_TRUE(drill.Due().empty());
    EXPECT_EQ(drill.Next(), Item({62}));
}

// Once a weak item is heard right, practice ahead rests it for three questions and reviews
// the others meanwhile, rather than asking it every other question.
TEST(DrillScheduler, PracticeAheadRestsAWeakItemHeardRight) {
    CDrillScheduler drill({Item({60}), Item({61}), Item({62}), Item({63})}, 1);
    drill.Record(Wrong(62, 63));
    for (int note : {60, 61, 62, 63})
        for (int i = 0; i < 4; ++i)
            drill.Record(Right(note)); // box 4 each, 62 missed once
    ASSERT_TRUE(drill.Due().empty());
    std::vector<int> asked;
    for (int q = 0; q < 12; ++q) {
        asked.push_back(drill.Next().front());
        drill.Record(Right(asked.back()));
    }
    std::vector<int> weak;
    for (int q = 0; q < 12; ++q)
        if (asked[std::size_t(q)] == 62)
            weak.push_back(q);
    ASSERT_GE(weak.size(), 2u) << "the weak item is still practised";
    for (std::size_t i = 1; i < weak.size(); ++i)
        EXPECT_GE(weak[i] - weak[i - 1], 3) << "rested for three questions";
    for (int note : {60, 61, 63})
        EXPECT_NE(std::find(asked.begin(), asked.end(), note), asked.end()) << note;
}

TEST(DrillScheduler, NeverTheSameItemTwiceInARow) {
    // A note always missed is due again soon and missed most: still not straight after itself.
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        const std::vector<int> asked = Drill(seed, 500, {64});
        EXPECT_EQ(std::adjacent_find(asked.begin(), asked.end()), asked.end()) << seed;
        EXPECT_GE(std::count(asked.begin(), asked.end(), 64), 150) << seed;
    }
    // With a single item there is no other choice.
    EXPECT_EQ(Drill(1, 3, {64}, {Item({64})}), (std::vector<int>{64, 64, 64}));
}

TEST(DrillScheduler, NoItemsAskNothing) {
    CDrillScheduler drill({}, 1);
    EXPECT_TRUE(drill.Next().empty());
    EXPECT_EQ(drill.Clock(), 1);
}

TEST(DrillScheduler, ASeedAlwaysGivesTheSameDrill) {
    const std::set<int> missed = {61, 66};
    EXPECT_EQ(Drill(42, 300, missed), Drill(42, 300, missed));
    EXPECT_NE(Drill(42, 300, missed), Drill(43, 300, missed));
}

TEST(DrillScheduler, AsksOnlyTheAllowedNotesAndKeepsTheRestAsTheyWere) {
    // D major from Sa = D: no C, F or G#, say. A learner who always misses C (outside it).
    quiz::PitchClasses dMajor;
    for (int pc : {2, 4, 6, 7, 9, 11, 1})
        dMajor.set(static_cast<std::size_t>(pc));
    for (int level = 0; level <= 3; ++level) {
        SCOPED_TRACE(level);
        const std::vector<DrillItem> items = CDrillScheduler::ItemsForLevel(level);
        CDrillScheduler drill(items, 7);
        // Some history first, missed, all of it on items the choice leaves out: the weakest
        // items, which the drill would otherwise ask first.
        int missed = 0;
        for (const DrillItem& item : items)
            if (!CDrillScheduler::AllNotesAmong(item, dMajor) && missed++ < 6)
                drill.Record(First(item, DrillItem(item.size(), 0)));
        const std::vector<SDrillItemState> before = drill.Items();
        drill.Allow(dMajor);
        ASSERT_GT(drill.AllowedCount(), 0u);
        EXPECT_LT(drill.AllowedCount(), before.size());
        for (int q = 0; q < 150; ++q) {
            const DrillItem item = drill.Next();
            ASSERT_FALSE(item.empty());
            for (quiz::Note note : item)
                ASSERT_TRUE(dMajor.test(note % 12)) << int(note) << " at question " << q;
            drill.Record(First(item, q % 3 == 0 ? Item({0}) : item));
        }
        for (const DrillItem& due : drill.Due())
            EXPECT_TRUE(drill.Allows(due));
        // The items left out kept their state, so choosing all twelve again brings it back.
        for (const SDrillItemState& old : before) {
            if (drill.Allows(old.item))
                continue;
            const SDrillItemState& now = State(drill, old.item);
            EXPECT_EQ(now.box, old.box);
            EXPECT_EQ(now.due, old.due);
            EXPECT_EQ(now.asked, old.asked);
            EXPECT_EQ(now.errorRate, old.errorRate);
        }
        drill.Allow(quiz::PitchClasses().set());
        EXPECT_EQ(drill.AllowedCount(), before.size());
    }
}

TEST(DrillScheduler, OneAllowedItemIsAskedAgainAndNoneAsksNothing) {
    // Only C allowed at level 0 (the middle octave): a single item, asked each time even
    // though the last question was another one.
    CDrillScheduler drill(CDrillScheduler::ItemsForLevel(0), 3);
    drill.Next();
    drill.Allow(quiz::PitchClasses().set(0));
    for (int q = 0; q < 3; ++q)
        EXPECT_EQ(drill.Next(), Item({60})) << q;
    drill.Allow(quiz::PitchClasses());
    EXPECT_EQ(drill.AllowedCount(), 0u);
    EXPECT_TRUE(drill.Next().empty());
}
