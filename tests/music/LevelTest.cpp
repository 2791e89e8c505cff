/*
 * Checks what each stored level number reports about itself: validity, whether it is answered on
 * the piano, question and drill item sizes, note ranges, radio index and name. It also checks how
 * `Level::OfRadio` turns a radio index back into a level under each naming, how a naming is stored
 * as a number, and how a colour is packed into a `Color` and read back.
 */
#include "music/Level.h"
#include "music/Color.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

using music::ItemSize;
using music::Level;
using music::Naming;
using music::NoteRange;

namespace {

// One octave of twelve notes, 60 to 71.
constexpr NoteRange kMiddle{60, 71};
// 65 notes, 36 to 100.
constexpr NoteRange kPiano{36, 100};

} // namespace

// Every level number the stores may hold, with all the level says of itself.
TEST(Level, EachNumberAnswersWhatItIs) {
    // One row per number; -1 and 6 sit just outside the valid 0 to 5 and report nothing: no
    // ranges, size None, radio -1, empty name.
    struct SCase {
        int number;
        bool piano;
        bool scaleOrRaga;
        ItemSize questions;
        std::optional<NoteRange> range;
        ItemSize drillItems;
        std::optional<NoteRange> drillRange;
        int radio;
        std::string_view name;
    } cases[] = {
        {0, true, false, ItemSize::Single, kMiddle, ItemSize::Single, kMiddle, 0,
         "Single Note - Mid Octave"},
        {1, true, false, ItemSize::Single, kPiano, ItemSize::Single, kPiano, 1,
         "Single Note - Anywhere"},
        {2, true, false, ItemSize::Multi, NoteRange{55, 79}, ItemSize::Pairs, kMiddle, 2,
         "Multi Note - Mid Octave"},
        {3, true, false, ItemSize::Multi, kPiano, ItemSize::Pairs, kPiano, 3,
         "Multi Note - Anywhere"},
        {4, false, true, ItemSize::Scale, std::nullopt, ItemSize::None, std::nullopt, 4,
         "Scale / Raga"},
        {5, false, true, ItemSize::Scale, std::nullopt, ItemSize::None, std::nullopt, 4,
         "Scale / Raga"},
        {-1, false, false, ItemSize::None, std::nullopt, ItemSize::None, std::nullopt, -1, ""},
        {6, false, false, ItemSize::None, std::nullopt, ItemSize::None, std::nullopt, -1, ""},
    };
    for (const SCase& c : cases) {
        const Level level(c.number);
        SCOPED_TRACE(c.number);
        // Validity is exactly the closed span 0 to 5, so -1 and 6 probe both ends.
        EXPECT_EQ(level.IsValid(), c.number >= 0 && c.number <= 5);
        EXPECT_EQ(level.AnsweredOnPiano(), c.piano);
        // Drillable matches answered on piano for every row, so only levels 0 to 3 drill.
        EXPECT_EQ(level.IsDrillable(), c.piano);
        EXPECT_EQ(level.IsScaleOrRaga(), c.scaleOrRaga);
        EXPECT_EQ(level.Questions(), c.questions);
        EXPECT_EQ(level.Range(), c.range);
        EXPECT_EQ(level.DrillItems(), c.drillItems);
        // The expected count comes from the drill item size: Pairs gives 2, Single 1, None 0;
        // level 2 with Pairs expects 2u.
        EXPECT_EQ(level.DrillItemNotes(), c.drillItems == ItemSize::Pairs    ? 2u
                                          : c.drillItems == ItemSize::Single ? 1u
                                                                             : 0u);
        EXPECT_EQ(level.DrillRange(), c.drillRange);
        EXPECT_EQ(level.Radio(), c.radio);
        EXPECT_EQ(level.Name(), c.name);
        // Level 2 asks over 55 to 79, wider than `kMiddle`, yet still counts as mid octave, and
        // its drills keep to `kMiddle`.
        EXPECT_EQ(level.IsMidOctave(), c.number == 0 || c.number == 2);
    }
}

// The Scale / Raga radio asks ragas in Carnatic naming and scales in Western.
TEST(Level, TheScaleRagaRadioFollowsTheNaming) {
    // Both levels 4 and 5 report radio 4, so naming picks the level: Carnatic gives raga level 4,
    // Western gives scale level 5.
    EXPECT_EQ(Level::OfRadio(4, Naming::Carnatic), Level(4));
    EXPECT_EQ(Level::OfRadio(4, Naming::Western), Level(5));
    EXPECT_TRUE(Level(4).IsRaga());
    EXPECT_TRUE(Level(5).IsScale());
    // Radios 0 to 3 give the level of the same number under either naming.
    for (int radio = 0; radio < 4; ++radio) {
        EXPECT_EQ(Level::OfRadio(radio, Naming::Carnatic), Level(radio));
        EXPECT_EQ(Level::OfRadio(radio, Naming::Western), Level(radio));
    }
}

TEST(Naming, StoredNumbers) {
    EXPECT_EQ(music::NamingFromStored(0), Naming::Carnatic);
    EXPECT_EQ(music::NamingFromStored(1), Naming::Western);
    // A stored number other than 0, such as 7, reads as Western.
    EXPECT_EQ(music::NamingFromStored(7), Naming::Western);
    EXPECT_EQ(music::StoredNaming(Naming::Carnatic), 0);
    EXPECT_EQ(music::StoredNaming(Naming::Western), 1);
    EXPECT_EQ(music::NamingName(Naming::Carnatic), "Carnatic");
    EXPECT_EQ(music::NamingName(Naming::Western), "Western");
}

// Red in the low byte, so a stored colour means the same everywhere; the first-run colour
// is the stored 16422400.
TEST(Color, PackingAndTheDefault) {
    // 250 * 65536 + 150 * 256 + 0 = 16384000 + 38400 = 16422400.
    EXPECT_EQ(music::kDefaultNoteColor, 16422400u);
    EXPECT_EQ(music::Rgb(0, 150, 250), music::kDefaultNoteColor);
    constexpr music::Color color = music::Rgb(1, 2, 3);
    // Blue lands in the high byte and red in the low one: 3, 2, 1 reads as 0x030201.
    EXPECT_EQ(color, 0x030201u);
    EXPECT_EQ(music::RedOf(color), 1);
    EXPECT_EQ(music::GreenOf(color), 2);
    EXPECT_EQ(music::BlueOf(color), 3);
}
