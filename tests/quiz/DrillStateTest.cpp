// A drill schedule kept as bytes and resumed: resuming from what was kept and then learning
// the rest must give the very schedule that learning everything gives, and bytes that cannot
// be a state of the schedule's items are refused without touching it.
#include "quiz/DrillScheduler.h"
#include "quiz/DrillStateCodec.h"
#include "quiz/RandomSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using quiz::CDrillScheduler;
using quiz::CDrillStateCodec;
using quiz::DrillItem;
using quiz::SDrillAnswer;

namespace {

// A learner's history at a level: first tries and retries, right and wrong (often a
// neighbour of the item), quick, slow and untimed, some about items outside the level.
std::vector<SDrillAnswer> History(int level, int answers, std::uint32_t seed) {
    // Answers pick items by taking the value modulo items.size(), so the level must have at least
    // one item.
    const std::vector<DrillItem> items = CDrillScheduler::ItemsForLevel(level);
    CRandomSource random(seed);
    std::vector<SDrillAnswer> history;
    for (int i = 0; i < answers; ++i) {
        SDrillAnswer answer;
        // Only the seed decides the history, so every run of a case replays the same answers.
        answer.item = items[static_cast<std::size_t>(random.Next()) % items.size()];
        // About one answer in ten replaces its last note with one from 20 to 29.
        if (random.Next() % 10 == 0)
            answer.item.back() = static_cast<quiz::Note>(20 + random.Next() % 10); // outside
        // About two answers in three are right. A wrong answer plays the last note one semitone
        // higher, which is often another item of the level.
        answer.right = random.Next() % 3 != 0;
        answer.played = answer.item;
        if (!answer.right)
            answer.played.back() = static_cast<quiz::Note>(answer.played.back() + 1);
        // About one answer in four is a retry rather than a first try.
        answer.firstTry = random.Next() % 4 != 0;
        // About four answers in five get a time from 0.5 to 6.4 s, spanning quick and slow
        // answers. The rest keep the default-built answer's seconds.
        if (random.Next() % 5 != 0)
            answer.seconds = 0.5 + (random.Next() % 60) / 10.0;
        history.push_back(answer);
    }
    return history;
}

void ExpectSame(const CDrillScheduler& expected, const CDrillScheduler& actual,
                const std::string& what) {
    // Items are compared position by position, so both schedules must list them in the same order.
    // An ASSERT stops the comparison at the first item or size mismatch, since later indices would
    // then be meaningless.
    ASSERT_EQ(expected.Items().size(), actual.Items().size()) << what;
    EXPECT_EQ(expected.Clock(), actual.Clock()) << what;
    for (std::size_t i = 0; i < expected.Items().size(); ++i) {
        const auto& e = expected.Items()[i];
        const auto& a = actual.Items()[i];
        ASSERT_EQ(e.item, a.item) << what;
        EXPECT_EQ(e.box, a.box) << what << " item " << i;
        EXPECT_EQ(e.due, a.due) << what << " item " << i;
        EXPECT_EQ(e.asked, a.asked) << what << " item " << i;
        // lastAsked is compared as well, so a kept state must restore when each item was last
        // asked, not only its box and due time.
        EXPECT_EQ(e.lastAsked, a.lastAsked) << what << " item " << i;
        EXPECT_EQ(e.errorRate, a.errorRate) << what << " item " << i;
    }
    // The due lists must match in content and order, since Due orders by weakness.
    EXPECT_EQ(expected.Due(), actual.Due()) << what;
}

// The next questions of a drill, each answered wrong every third time.
std::vector<DrillItem> Drill(CDrillScheduler& schedule, int questions) {
    std::vector<DrillItem> asked;
    for (int q = 0; q < questions; ++q) {
        DrillItem item = schedule.Next();
        DrillItem played = item;
        // Every third question, starting with the first, is answered wrong by playing the last
        // note one higher.
        if (q % 3 == 0)
            played.back() = static_cast<quiz::Note>(played.back() + 1);
        // The fields are item, played notes, right, first try and time. The time of 1.5 s keeps
        // every right answer quick.
        schedule.Record({item, played, q % 3 != 0, true, 1.5});
        asked.push_back(item);
    }
    return asked;
}

TEST(DrillState, ResumingFromAKeptStateGivesWhatLearningEverythingGives) {
    struct SCase {
        int level;
        int answers;
        int keptAfter; // answers learnt before the state was kept
    };
    const std::vector<SCase> cases = {
        {0, 400, 0},     {0, 400, 1},    {0, 400, 250},   {0, 400, 400},
        {1, 2000, 1999}, {2, 1500, 700}, {3, 5000, 2500},
    };
    for (const SCase& c : cases) {
        const std::string what = "level " + std::to_string(c.level) + ", kept after " +
                                 std::to_string(c.keptAfter) + " of " + std::to_string(c.answers);
        const std::vector<SDrillAnswer> history = History(c.level, c.answers, 7u + c.level);
        const std::uint32_t seed = 42;

        CDrillScheduler whole(CDrillScheduler::ItemsForLevel(c.level), seed);
        for (const SDrillAnswer& answer : history)
            whole.Record(answer);

        std::string kept;
        {
            // Another run, with another seed, kept its state.
            CDrillScheduler before(CDrillScheduler::ItemsForLevel(c.level), 999);
            for (int i = 0; i < c.keptAfter; ++i)
                before.Record(history[static_cast<std::size_t>(i)]);
            kept = CDrillStateCodec::Encode(before);
        }
        CDrillScheduler resumed(CDrillScheduler::ItemsForLevel(c.level), seed);
        // Decoding into a schedule built with the same items must succeed before the rest of the
        // history is recorded.
        ASSERT_TRUE(CDrillStateCodec::Decode(kept, resumed)) << what;
        for (std::size_t i = static_cast<std::size_t>(c.keptAfter); i < history.size(); ++i)
            resumed.Record(history[i]);

        ExpectSame(whole, resumed, what);
        // The same 60 questions with the same answers then have to keep the two schedules equal
        // field by field.
        EXPECT_EQ(Drill(whole, 60), Drill(resumed, 60)) << what;
        ExpectSame(whole, resumed, what + ", after a drill");
    }
}

TEST(DrillState, AScheduleMidQuestionComesBackAsItWas) {
    CDrillScheduler schedule(CDrillScheduler::ItemsForLevel(2), 5);
    for (const SDrillAnswer& answer : History(2, 300, 3))
        schedule.Record(answer);
    Drill(schedule, 10);
    // Next hands out a question that is still unanswered when the schedule is encoded, so the
    // handed-out question must survive the round trip.
    const DrillItem asked = schedule.Next(); // handed out, not yet answered
    CDrillScheduler copy(CDrillScheduler::ItemsForLevel(2), 5);
    ASSERT_TRUE(CDrillStateCodec::Decode(CDrillStateCodec::Encode(schedule), copy));
    ExpectSame(schedule, copy, "mid question");
    // Its first try does not count a second question.
    schedule.Record({asked, asked, true, true, 1.0});
    copy.Record({asked, asked, true, true, 1.0});
    ExpectSame(schedule, copy, "answered");
}

TEST(DrillState, BytesThatAreNotAStateOfTheItemsAreRefused) {
    CDrillScheduler source(CDrillScheduler::ItemsForLevel(0), 1);
    for (const SDrillAnswer& answer : History(0, 200, 11))
        source.Record(answer);
    const std::string good = CDrillStateCodec::Encode(source);
    std::string flipped = good;
    // Flips one bit of the middle byte, so the length and the leading bytes are unchanged.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
    std::string otherMark = good;
    // Changes the fourth byte, one of the four leading bytes that the "cut to the mark" case
    // keeps.
    otherMark[3] = '2';
    // Level 2 holds note pairs, so its encoded state cannot describe level 0's single notes.
    CDrillScheduler pairs(CDrillScheduler::ItemsForLevel(2), 1);
    struct SCase {
        std::string name;
        std::string bytes;
    };
    const std::vector<SCase> cases = {
        {"nothing", ""},
        {"garbage", std::string(good.size(), 'x')},
        {"cut short", good.substr(0, good.size() - 9)},
        {"cut to the mark", good.substr(0, 4)},
        {"a byte more", good + '\0'},
        {"a bit flipped", flipped},
        {"another layout", otherMark},
        {"another level's items", CDrillStateCodec::Encode(pairs)},
        {"the whole piano's items",
         CDrillStateCodec::Encode(CDrillScheduler(CDrillScheduler::ItemsForLevel(1), 1))},
    };
    for (const SCase& c : cases) {
        CDrillScheduler target(CDrillScheduler::ItemsForLevel(0), 1);
        // A copy taken before each decode, so a refused decode can be checked to have left target
        // unchanged.
        const CDrillScheduler untouched = target;
        EXPECT_FALSE(CDrillStateCodec::Decode(c.bytes, target)) << c.name;
        ExpectSame(untouched, target, c.name);
    }
    // The unchanged good bytes must still decode into a fresh target and reproduce the source
    // exactly.
    CDrillScheduler target(CDrillScheduler::ItemsForLevel(0), 1);
    EXPECT_TRUE(CDrillStateCodec::Decode(good, target));
    ExpectSame(source, target, "the good bytes");
}

} // namespace
