/*
 * Drives `CKeyLayout` through its calls: `SetRange` accepts or refuses a note range, and
 * `CreateKeys` then builds one key per note from a width and height. Each key takes a shape from
 * its pitch class and its place at the ends: black, full white, or white notched on the left,
 * right or both sides. The tests check the rectangles, the hit testing by `FindKey`, the bounds
 * reported by `TurnOn` and `TurnOff`, and the fills and outlines a key sends to an `IKeyPainter`
 * that only records them. A refused range leaves `CreateKeys` with no keys.
 */
#include "piano/KeyLayout.h"
#include "piano/BlackKey.h"
#include "piano/WhiteKeyFull.h"
#include "piano/WhiteKeyLeft.h"
#include "piano/WhiteKeyMiddle.h"
#include "piano/WhiteKeyRight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace piano;

namespace {

enum class EKind { Black, Full, Left, Middle, Right };

// Tries the key classes one by one with `dynamic_cast`; a key matching none of the first four
// counts as Right.
EKind KindOf(const CPianoKey& key) {
    if (dynamic_cast<const CBlackKey*>(&key))
        return EKind::Black;
    if (dynamic_cast<const CWhiteKeyFull*>(&key))
        return EKind::Full;
    if (dynamic_cast<const CWhiteKeyLeft*>(&key))
        return EKind::Left;
    if (dynamic_cast<const CWhiteKeyMiddle*>(&key))
        return EKind::Middle;
    return EKind::Right;
}

// The one rectangle of a plain key, or the upper part of a notched one.
SRect UpperOf(const CPianoKey& key) {
    if (auto* k = dynamic_cast<const CBlackKey*>(&key))
        return k->Rect();
    if (auto* k = dynamic_cast<const CWhiteKeyFull*>(&key))
        return k->Rect();
    if (auto* k = dynamic_cast<const CWhiteKeyLeft*>(&key))
        return k->Upper();
    if (auto* k = dynamic_cast<const CWhiteKeyMiddle*>(&key))
        return k->Upper();
    // The reference cast throws `std::bad_cast` if the key is none of the five classes.
    return dynamic_cast<const CWhiteKeyRight&>(key).Upper();
}

// Only the three notched white shapes have a lower part; black and full keys give nullopt.
std::optional<SRect> LowerOf(const CPianoKey& key) {
    if (auto* k = dynamic_cast<const CWhiteKeyLeft*>(&key))
        return k->Lower();
    if (auto* k = dynamic_cast<const CWhiteKeyMiddle*>(&key))
        return k->Lower();
    if (auto* k = dynamic_cast<const CWhiteKeyRight*>(&key))
        return k->Lower();
    return std::nullopt;
}

// Records what keys paint, in order.
class CRecordingPainter : public IKeyPainter {
public:
    struct SFill {
        SRect rect;
        std::uint32_t color;
    };
    // Fills are kept in call order, so tests can check that the upper part is painted before the
    // lower.
    void FillRect(const SRect& rect, std::uint32_t color) override {
        m_fills.push_back({rect, color});
    }
    // Copies the points, since the span is only a view of the caller's storage.
    void DrawPolyline(std::span<const SPoint> points) override {
        m_outlines.emplace_back(points.begin(), points.end());
    }
    std::vector<SFill> m_fills;
    std::vector<std::vector<SPoint>> m_outlines;
};

class KeyLayoutTest : public ::testing::Test {
protected:
    // A client area of 115 x 100 pixels: one unit is exactly one pixel.
    void SetUp() override {
        // 36 to 100 gives 65 keys, 38 of them white; a width of 114 makes the unit 114 / 38 / 3 =
        // 1.0.
        ASSERT_TRUE(m_layout.SetRange(36, 100));
        m_layout.CreateKeys(114, 100);
    }
    // Keys are indexed from the low end of the range, so note 36 is index 0.
    CPianoKey& Key(unsigned note) { return m_layout.Key(note - 36); }
    // `FindKey` returns an index, or -1 when there are no keys; adding 36 turns the index back
    // into a note.
    int NoteAt(int x, int y) const { return 36 + m_layout.FindKey({x, y}); }

    CKeyLayout m_layout;
};

// 65 = 100 - 36 + 1.
TEST_F(KeyLayoutTest, RangeGivesSixtyFiveKeysThirtyEightWhiteAndUnitOne) {
    EXPECT_EQ(m_layout.KeyCount(), 65u);
    EXPECT_EQ(m_layout.CountWhiteKeys(), 38);
    EXPECT_DOUBLE_EQ(m_layout.Unit(), 1.0);
    int white = 0;
    for (std::size_t i = 0; i < m_layout.KeyCount(); ++i)
        white += KindOf(m_layout.Key(i)) != EKind::Black;
    EXPECT_EQ(white, 38);
}

// C and F are notched on the right (Left), D, G and A on both sides (Middle), and E and B on the
// left (Right); the range starts on C and ends on E.
TEST_F(KeyLayoutTest, EachNoteGetsTheShapeOfItsPitchClassAndPlace) {
    const struct {
        unsigned note;
        EKind kind;
    } cases[] = {
        {36, EKind::Left},   {37, EKind::Black},  {38, EKind::Middle}, {39, EKind::Black},
        {40, EKind::Right},  {41, EKind::Left},   {42, EKind::Black},  {43, EKind::Middle},
        {44, EKind::Black},  {45, EKind::Middle}, {46, EKind::Black},  {47, EKind::Right},
        {48, EKind::Left},   {59, EKind::Right},  {60, EKind::Left},   {62, EKind::Middle},
        {71, EKind::Right},  {72, EKind::Left},   {83, EKind::Right},  {84, EKind::Left},
        {95, EKind::Right},  {96, EKind::Left},   {98, EKind::Middle}, {99, EKind::Black},
        {100, EKind::Right},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindOf(Key(c.note)), c.kind) << "note " << c.note;
}

// A notch facing a black key outside the range is dropped. E at the bottom loses its only notch
// and becomes Full, and D becomes Left. At the top, C and F become Full, while B keeps its left
// notch.
TEST(KeyLayoutEnds, NotchesFacingBlackKeysOutsideTheRangeAreLeftOut) {
    const struct {
        unsigned char low, high;
        EKind first, last;
    } cases[] = {
        {40, 48, EKind::Full, EKind::Full},  // E at the bottom, C at the top
        {38, 53, EKind::Left, EKind::Full},  // D at the bottom, F at the top
        {43, 47, EKind::Left, EKind::Right}, // G at the bottom, B at the top
        {47, 50, EKind::Full, EKind::Right}, // B at the bottom, D at the top
    };
    for (const auto& c : cases) {
        CKeyLayout layout;
        ASSERT_TRUE(layout.SetRange(c.low, c.high));
        layout.CreateKeys(300, 50);
        // `c.high - c.low` is computed in int, and `+ 1u` makes the sum unsigned to match
        // `KeyCount`.
        ASSERT_EQ(layout.KeyCount(), c.high - c.low + 1u);
        EXPECT_EQ(KindOf(layout.Key(0)), c.first) << int(c.low);
        EXPECT_EQ(KindOf(layout.Key(layout.KeyCount() - 1)), c.last) << int(c.high);
    }
}

TEST(KeyLayoutRange, InvalidRangesAreRefused) {
    // Refused cases: equal ends, reversed ends, a low end of 61 and a high end of 73.
    const struct { unsigned char low, high; } cases[] = {{60, 60}, {72, 60}, {61, 72}, {60, 73}};
    for (const auto& c : cases) {
        CKeyLayout layout;
        EXPECT_FALSE(layout.SetRange(c.low, c.high)) << int(c.low) << ".." << int(c.high);
        // After a refusal, laying out still builds nothing, and hit testing finds no key.
        layout.CreateKeys(114, 100);
        EXPECT_EQ(layout.KeyCount(), 0u);
        EXPECT_EQ(layout.FindKey({5, 5}), -1);
    }
}

// Rectangles are {left, top, right, bottom}. Upper parts stop at 70 and lower parts at 99, and
// each white lower part is 3 units wide. Black key 37 spans 2 to 4, and C's upper part ends where
// it begins.
TEST_F(KeyLayoutTest, RectanglesAtOneUnitPerPixel) {
    const struct {
        unsigned note;
        SRect upper;
        std::optional<SRect> lower;
    } cases[] = {
        {36, {0, 0, 2, 70}, SRect{0, 70, 3, 99}},          {37, {2, 0, 4, 70}, std::nullopt},
        {38, {4, 0, 5, 70}, SRect{3, 70, 6, 99}},          {40, {7, 0, 9, 70}, SRect{6, 70, 9, 99}},
        {41, {9, 0, 11, 70}, SRect{9, 70, 12, 99}},        {99, {110, 0, 112, 70}, std::nullopt},
        {100, {112, 0, 114, 70}, SRect{111, 70, 114, 99}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpperOf(Key(c.note)), c.upper) << "note " << c.note;
        EXPECT_EQ(LowerOf(Key(c.note)), c.lower) << "note " << c.note;
    }
}

// x = 2 is both C's right edge and C sharp's left edge, and it goes to the lower note 36. At y =
// 70, the line between C's upper and lower parts, x = 3 still gives 36. A point outside every key,
// even at negative coordinates, gives the last note 100.
TEST_F(KeyLayoutTest, FindKeyGivesSharedBoundariesToTheLowerNoteAndFallsBackToTheLast) {
    const struct {
        int x, y;
        int note;
    } cases[] = {
        {2, 10, 36},   {3, 10, 37},    {3, 70, 36},     {4, 71, 38},   {0, 0, 36},
        {112, 50, 99}, {113, 50, 100}, {500, 500, 100}, {-5, -5, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoteAt(c.x, c.y), c.note) << "(" << c.x << ", " << c.y << ")";
}

// The bounds join the upper and lower parts: D's upper part 4 to 5 and lower part 3 to 6 give 3 to
// 6 across, 0 to 99 down.
TEST_F(KeyLayoutTest, TurnOnAndOffReportTheKeysBoundingRectangle) {
    const struct {
        unsigned note;
        SRect bounds;
    } cases[] = {{38, {3, 0, 6, 99}}, {37, {2, 0, 4, 70}}, {100, {111, 0, 114, 99}}};
    for (const auto& c : cases) {
        SRect on, off;
        Key(c.note).TurnOn(Rgb(1, 2, 3), on);
        EXPECT_TRUE(Key(c.note).IsOn());
        Key(c.note).TurnOff(off);
        EXPECT_FALSE(Key(c.note).IsOn());
        EXPECT_EQ(on, c.bounds) << "note " << c.note;
        EXPECT_EQ(off, c.bounds) << "note " << c.note;
    }
}

// After on then off, each key paints in its own off colour: black for 37 and 250, 250, 250 for
// both parts of D, so three fills in all.
TEST_F(KeyLayoutTest, PaintFillsInTheLastOnColourOrTheOffColourOfTheKey) {
    const std::uint32_t first = Rgb(200, 0, 0);
    const std::uint32_t second = Rgb(0, 200, 0);
    SRect bounds;
    for (unsigned note : {37u, 38u}) {
        Key(note).TurnOn(first, bounds);
        Key(note).TurnOff(bounds);
    }
    CRecordingPainter off;
    Key(37).Paint(off);
    Key(38).Paint(off);
    ASSERT_EQ(off.m_fills.size(), 3u);
    EXPECT_EQ(off.m_fills[0].color, Rgb(0, 0, 0));
    EXPECT_EQ(off.m_fills[1].color, Rgb(250, 250, 250));
    EXPECT_EQ(off.m_fills[2].color, Rgb(250, 250, 250));

    // Turning on again paints both of D's parts in the new colour, not in `first`.
    Key(38).TurnOn(second, bounds);
    CRecordingPainter on;
    Key(38).Paint(on);
    ASSERT_EQ(on.m_fills.size(), 2u);
    EXPECT_EQ(on.m_fills[0].rect, (SRect{4, 0, 5, 70})); // upper part first
    EXPECT_EQ(on.m_fills[0].color, second);
    EXPECT_EQ(on.m_fills[1].rect, (SRect{3, 70, 6, 99}));
    EXPECT_EQ(on.m_fills[1].color, second);
}

// Each outline starts at the key's top-left, runs down its left side and closes back on its first
// point.
TEST_F(KeyLayoutTest, OutlinesFollowEachShape) {
    CKeyLayout fullAtTop;
    ASSERT_TRUE(fullAtTop.SetRange(36, 48)); // 8 white keys: u = 1 at right edge 24
    fullAtTop.CreateKeys(24, 100);
    const struct {
        const CPianoKey* key;
        std::vector<SPoint> outline;
    } cases[] = {
        {&Key(36), {{0, 0}, {0, 99}, {3, 99}, {3, 70}, {2, 70}, {2, 0}, {0, 0}}},
        {&Key(37), {{2, 0}, {2, 70}, {4, 70}, {4, 0}, {2, 0}}},
        {&Key(38), {{4, 0}, {4, 70}, {3, 70}, {3, 99}, {6, 99}, {6, 70}, {5, 70}, {5, 0}, {4, 0}}},
        {&Key(40), {{7, 0}, {7, 70}, {6, 70}, {6, 99}, {9, 99}, {9, 0}, {7, 0}}},
        {&fullAtTop.Key(12), {{21, 0}, {21, 99}, {24, 99}, {24, 0}, {21, 0}}},
    };
    for (const auto& c : cases) {
        CRecordingPainter painter;
        c.key->Paint(painter);
        ASSERT_EQ(painter.m_outlines.size(), 1u);
        EXPECT_EQ(painter.m_outlines[0], c.outline);
    }
}

// Laying out again builds fresh keys, so a key that was on comes back off.
TEST_F(KeyLayoutTest, LayingOutAgainReplacesEveryKey) {
    SRect bounds;
    Key(60).TurnOn(Rgb(9, 9, 9), bounds);
    m_layout.CreateKeys(114, 100);
    EXPECT_EQ(m_layout.KeyCount(), 65u);
    EXPECT_FALSE(Key(60).IsOn());

    CRecordingPainter painter;
    m_layout.Paint(painter);
    EXPECT_EQ(painter.m_outlines.size(), 65u); // one outline per key, in table order
    EXPECT_EQ(painter.m_outlines.front().front(), (SPoint{0, 0}));
    // The last key, note 100, starts its upper part at x = 112.
    EXPECT_EQ(painter.m_outlines.back().front(), (SPoint{112, 0}));
}

// 1920 pixels: the unit is fractional, so truncation shows.
TEST(KeyLayoutWide, WhitePartsAreThreeUnitsWideAndTheLastEndsAtTheRightEdge) {
    CKeyLayout layout;
    ASSERT_TRUE(layout.SetRange(36, 100));
    // u = 1919 / 38 / 3, about 16.83, so black parts are 33 or 34 pixels wide and white parts 50
    // or 51.
    layout.CreateKeys(1919, 100);
    const double u = layout.Unit();
    EXPECT_DOUBLE_EQ(u, 1919.0 / 38 / 3.0);

    int previousRight = 0;
    int whiteCount = 0;
    for (std::size_t i = 0; i < layout.KeyCount(); ++i) {
        const CPianoKey& key = layout.Key(i);
        const SRect upper = UpperOf(key);
        if (KindOf(key) == EKind::Black) {
            EXPECT_GE(upper.right - upper.left, static_cast<int>(std::floor(2 * u)));
            EXPECT_LE(upper.right - upper.left, static_cast<int>(std::ceil(2 * u)));
            EXPECT_EQ(upper.bottom, 70);
            continue;
        }
        const SRect lower = LowerOf(key).value_or(upper);
        // White parts tile the width; the running position may truncate one pixel apart.
        EXPECT_LE(std::abs(lower.left - previousRight), 1) << "key " << i;
        EXPECT_GE(lower.right - lower.left, static_cast<int>(std::floor(3 * u))) << "key " << i;
        EXPECT_LE(lower.right - lower.left, static_cast<int>(std::ceil(3 * u))) << "key " << i;
        EXPECT_EQ(lower.bottom, 99);
        previousRight = lower.right;
        ++whiteCount;
    }
    EXPECT_EQ(whiteCount, 38);
    EXPECT_GE(previousRight, 1918); // the right edge, up to truncation
    EXPECT_LE(previousRight, 1919);
    // A point on the last pixel column and row falls in the last key, index 64; (1, 98) falls in
    // the first.
    EXPECT_EQ(layout.FindKey({1919, 99}), 64);
    EXPECT_EQ(layout.FindKey({1, 98}), 0);
}

} // namespace
