/*
 * Checks the svara parser and the raga and scale table. Svara names map to semitones above Sa, and
 * ascent and descent lines are rejected with the first rule they break. Every table entry parses
 * and has a unique name, the candidate lists depend on the level and an all-ragas flag, and
 * Sounding turns an entry and a MIDI tonic into the ascent followed by the descent. Answer sounds
 * the chosen candidate from the question's first note. Two local helpers read the names out of an
 * entry span and look an entry up by name.
 */
#include "quiz/RagaTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Keeps table order, so a whole list can be compared against an expected vector in one assertion.
std::vector<std::string> Names(std::span<const SScaleEntry> entries) {
    std::vector<std::string> names;
    for (const SScaleEntry& entry : entries)
        names.emplace_back(entry.name);
    return names;
}

// A missing name is reported as a failed expectation that names it, rather than being thrown.
const SScaleEntry& Entry(std::span<const SScaleEntry> entries, std::string_view name) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [name](const SScaleEntry& e) { return e.name == name; });
    EXPECT_NE(found, entries.end()) << name;
    // On a miss it falls back to the first entry so the caller still gets a valid reference and
    // the test runs on. This relies on the span being non-empty.
    return found == entries.end() ? entries.front() : *found;
}

} // namespace

// Several pairs share a semitone count (R2 and G1 at 2, R3 and G2 at 3, D2 and N1 at 9, D3 and N2
// at 10), so the name alone tells them apart.
TEST(SvaraLine, EverySvaraSoundsItsSemitonesAboveSa) {
    const std::vector<std::pair<std::string, int>> svaras = {
        {"S", 0},   {"R1", 1}, {"R2", 2},  {"R3", 3},  {"G1", 2},  {"G2", 3},
        {"G3", 4},  {"M1", 5}, {"M2", 6},  {"P", 7},   {"D1", 8},  {"D2", 9},
        {"D3", 10}, {"N1", 9}, {"N2", 10}, {"N3", 11}, {"S'", 12},
    };
    for (const auto& [name, semitones] : svaras)
        EXPECT_EQ(quiz::SvaraSemitones(name), semitones) << name;
    // Lowercase, a missing or out-of-range digit, a doubled prime, an inner space, a spelled-out
    // name and the empty string all yield no value.
    for (const char* other : {"", "s", "R", "R4", "G0", "S''", "P1", "N 3", "Sa"})
        EXPECT_FALSE(quiz::SvaraSemitones(other).has_value()) << other;
}

// A rejected line carries its reason as text and no semitones at all.
TEST(SvaraLine, MalformedLinesAreRejectedWithTheirReason) {
    struct SCase {
        bool ascent;
        const char* text;
        const char* error;
    };
    // A doubled or trailing space splits off an empty token, which is quoted as an unknown svara.
    // "R3 after G1" is rejected even though R3's 3 semitones lie above G1's 2, and "D3 after N1"
    // likewise, so rising is judged by more than semitones. "S R2 S' N3 S'" reports the fall
    // rather than its length, and five tokens fail while the six of "S R2 G3 P D2 S'" pass.
    const std::vector<SCase> cases = {
        {true, "", "unknown svara \"\""},
        {true, "S R4 G3 M1 P D2 N3 S'", "unknown svara \"R4\""},
        {true, "S r2 G3 M1 P D2 N3 S'", "unknown svara \"r2\""},
        {true, "S R2  G3 M1 P D2 N3 S'", "unknown svara \"\""},
        {true, "S R2 G3 M1 P D2 N3 S' ", "unknown svara \"\""},
        {true, "S R2 G3 M1 P D2 N3 S''", "unknown svara \"S''\""},
        {true, "S, S R2 G3 M1 P D2 N3 S'", "unknown svara \"S,\""},
        {true, "R2 G3 M1 P D2 N3 S'", "does not start on S"},
        {true, "S' N3 D2 P M1 G3 R2 S", "does not start on S"},
        {true, "S R2 G3 M1 P D2 N3", "does not end on S'"},
        {true, "S G3 R2 M1 P D2 N3 S'", "R2 after G3 does not rise"},
        {true, "S R2 G1 M1 P D2 N3 S'", "G1 after R2 does not rise"},
        {true, "S G1 R3 M1 P D2 N3 S'", "R3 after G1 does not rise"},
        {true, "S R2 G3 M1 P N1 D3 S'", "D3 after N1 does not rise"},
        {true, "S R2 G3 M1 P D2 N3 S' S'", "S' after S' does not rise"},
        {true, "S R2 S' N3 S'", "N3 after S' does not rise"},
        {true, "S R2 G3 P S'", "fewer than five svaras"},
        {true, "S S'", "fewer than five svaras"},
        {false, "S R2 G3 M1 P D2 N3 S'", "does not start on S'"},
        {false, "S' N3 D2 P M1 G3 R2", "does not end on S"},
        {false, "S' D2 N3 P M1 G3 R2 S", "N3 after D2 does not fall"},
        {false, "S' N3 D2 P M1 G3 S R2 S", "R2 after S does not fall"},
        {false, "S' N3 D2 P M1 G3 R2 S,", "unknown svara \"S,\""},
        {false, "S' D2 P G3 S", "fewer than five svaras"},
    };
    // Each case is parsed in the direction it names, so the same text can be valid one way and
    // rejected the other.
    for (const SCase& c : cases) {
        const quiz::SSvaraLine line =
            c.ascent ? quiz::ParseAscent(c.text) : quiz::ParseDescent(c.text);
        EXPECT_EQ(line.error, c.error) << c.text;
        EXPECT_TRUE(line.semitones.empty()) << c.text;
    }

    // The same rules let their well-formed neighbours through.
    for (const char* ascent : {"S R2 G3 M1 P D2 N3 S'", "S R2 G3 P D2 S'", "S G2 M1 M2 P N2 S'",
                               "S R3 G3 M1 P D3 N3 S'"})
        EXPECT_TRUE(quiz::ParseAscent(ascent).IsValid()) << ascent;
    // Descent semitones run from S' at 12 down to S at 0, in the order written.
    EXPECT_EQ(quiz::ParseDescent("S' N3 D2 P M1 G3 R2 S").semitones,
              (std::vector<int>{12, 11, 9, 7, 5, 4, 2, 0}));
}

// Both tables go through the same checks: no name twice, and the ascent and the descent each parse
// with an empty error.
TEST(RagaTable, EveryEntryIsWellFormed) {
    for (std::span<const SScaleEntry> entries : {CRagaTable::Ragas(), CRagaTable::Scales()}) {
        std::set<std::string_view> names;
        for (const SScaleEntry& entry : entries) {
            EXPECT_TRUE(names.insert(entry.name).second) << entry.name << " twice";
            // DescentText is printed on failure because a scale's stored descent is empty.
            EXPECT_EQ(CRagaTable::Ascent(entry).error, "") << entry.name << ": " << entry.ascent;
            EXPECT_EQ(CRagaTable::Descent(entry).error, "")
                << entry.name << ": " << CRagaTable::DescentText(entry);
        }
    }
    // Every raga writes its avarohana out; the scales descend by their ascent reversed.
    for (const SScaleEntry& raga : CRagaTable::Ragas())
        EXPECT_FALSE(raga.descent.empty()) << raga.name;
    // An empty descent is what marks a scale as descending by its reversed ascent.
    for (const SScaleEntry& scale : CRagaTable::Scales())
        EXPECT_TRUE(scale.descent.empty()) << scale.name;
}

// The written descent is compared as text with the reversed ascent, and only the two named ragas
// differ from it.
TEST(RagaTable, RagasDescendByTheirAscentReversedButBilahariAndKambhoji) {
    for (const SScaleEntry& raga : CRagaTable::Ragas()) {
        const bool reversed = quiz::ReversedSvaras(raga.ascent) == raga.descent;
        EXPECT_EQ(reversed, raga.name != "Bilahari" && raga.name != "Kambhoji") << raga.name;
    }
}

// The raga order is fixed. Level 4 offers all fifteen ragas with the flag set, and only the first
// three without it.
TEST(RagaTable, ListsInOrderWithTheWindowsThreeRagasFirst) {
    const std::vector<std::string> ragas = {
        "Kanakangi",    "Shankarabharanam", "Kalyani",        "Mayamalavagowla", "Kharaharapriya",
        "Harikambhoji", "Natabhairavi",     "Mohanam",        "Hamsadhwani",     "Hindolam",
        "Abhogi",       "Madhyamavati",     "Shuddha Saveri", "Bilahari",        "Kambhoji"};
    EXPECT_EQ(Names(CRagaTable::Ragas()), ragas);
    EXPECT_EQ(Names(CRagaTable::Candidates(4, true)), ragas);
    EXPECT_EQ(Names(CRagaTable::Candidates(4, false)),
              (std::vector<std::string>{"Kanakangi", "Shankarabharanam", "Kalyani"}));

    const std::vector<std::string> scales = {
        "Major",     "Natural Minor",    "Harmonic Minor",   "Melodic Minor (ascending)",
        "Dorian",    "Phrygian",         "Lydian",           "Mixolydian",
        "Locrian",   "Major Pentatonic", "Minor Pentatonic", "Blues",
        "Whole Tone"};
    // Level 5 offers the thirteen scales whether or not the flag is set.
    for (bool all : {false, true})
        EXPECT_EQ(Names(CRagaTable::Candidates(5, all)), scales);
    // Levels outside 4 and 5 have no candidates.
    for (int level : {-1, 0, 3, 6})
        EXPECT_TRUE(CRagaTable::Candidates(level, true).empty()) << level;
}

// Each expected row is the tonic plus the ascent's semitones, then the descent's. For Kalyani from
// 71 that is 71 + {0, 2, 4, 6, 7, 9, 11, 12} = 71 … 83 and back down. Bilahari climbs on six
// svaras and falls on eight, giving 13 notes.
TEST(RagaTable, SoundsTheAscentThenTheDescentFromTheTonic) {
    struct SCase {
        bool raga;
        const char* name;
        quiz::Note tonic;
        quiz::Question notes;
    };
    const std::vector<SCase> cases = {
        {true, "Kanakangi", 60, {60, 61, 62, 65, 67, 68, 69, 72, 69, 68, 67, 65, 62, 61, 60}},
        {true,
         "Shankarabharanam",
         60,
         {60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62, 60}},
        {true, "Kalyani", 60, {60, 62, 64, 66, 67, 69, 71, 72, 71, 69, 67, 66, 64, 62, 60}},
        {true, "Kalyani", 71, {71, 73, 75, 77, 78, 80, 82, 83, 82, 80, 78, 77, 75, 73, 71}},
        {true, "Mohanam", 62, {62, 64, 66, 69, 71, 74, 71, 69, 66, 64, 62}},
        {true, "Hindolam", 65, {65, 68, 70, 73, 75, 77, 75, 73, 70, 68, 65}},
        {true, "Bilahari", 60, {60, 62, 64, 67, 69, 72, 71, 69, 67, 65, 64, 62, 60}},
        {true, "Kambhoji", 60, {60, 62, 64, 65, 67, 69, 72, 70, 69, 67, 65, 64, 62, 60}},
        {false, "Blues", 67, {67, 70, 72, 73, 74, 77, 79, 77, 74, 73, 72, 70, 67}},
        {false, "Whole Tone", 61, {61, 63, 65, 67, 69, 71, 73, 71, 69, 67, 65, 63, 61}},
        {false,
         "Melodic Minor (ascending)",
         69,
         {69, 71, 72, 74, 76, 78, 80, 81, 80, 78, 76, 74, 72, 71, 69}},
    };
    for (const SCase& c : cases) {
        const SScaleEntry& entry =
            Entry(c.raga ? CRagaTable::Ragas() : CRagaTable::Scales(), c.name);
        // Unary plus promotes the tonic to int, so the failure message prints a number.
        EXPECT_EQ(CRagaTable::Sounding(entry, c.tonic), c.notes) << c.name << " from " << +c.tonic;
    }
    // The top note must be a MIDI note.
    EXPECT_EQ(CRagaTable::Sounding(CRagaTable::Ragas()[0], 115).back(), 115);
    EXPECT_TRUE(CRagaTable::Sounding(CRagaTable::Ragas()[0], 116).empty());
}

// For each pair, the scale's sameAs text names the raga, the raga's sameAs is non-empty, and both
// sound identical from note 64.
TEST(RagaTable, EntriesTheSameAsEachOtherSoundTheSame) {
    const std::vector<std::pair<const char*, const char*>> pairs = {
        {"Major", "Shankarabharanam"},     {"Lydian", "Kalyani"},
        {"Mixolydian", "Harikambhoji"},    {"Dorian", "Kharaharapriya"},
        {"Natural Minor", "Natabhairavi"}, {"Major Pentatonic", "Mohanam"},
    };
    for (const auto& [scaleName, ragaName] : pairs) {
        const SScaleEntry& scale = Entry(CRagaTable::Scales(), scaleName);
        const SScaleEntry& raga = Entry(CRagaTable::Ragas(), ragaName);
        EXPECT_NE(scale.sameAs.find(ragaName), std::string_view::npos) << scaleName;
        EXPECT_FALSE(raga.sameAs.empty()) << ragaName;
        EXPECT_EQ(CRagaTable::Sounding(scale, 64), CRagaTable::Sounding(raga, 64)) << ragaName;
    }
    // The raga-side sameAs texts are exact, and a raga with no Western twin has an empty one.
    EXPECT_EQ(Entry(CRagaTable::Ragas(), "Shankarabharanam").sameAs, "the major scale");
    EXPECT_EQ(Entry(CRagaTable::Ragas(), "Kalyani").sameAs, "the Lydian mode");
    EXPECT_EQ(Entry(CRagaTable::Ragas(), "Mayamalavagowla").sameAs, "");
    EXPECT_NE(Entry(CRagaTable::Scales(), "Major").sameAs.find("Ionian"), std::string_view::npos);
    EXPECT_NE(Entry(CRagaTable::Scales(), "Natural Minor").sameAs.find("Aeolian"),
              std::string_view::npos);
}

// Index 7 in the raga list is Mohanam, and index 9 in the scale list is Major Pentatonic, which
// sounds the same notes. A choice outside the list (-1 or 3 of three, 13 of thirteen), a level
// without candidates, or an empty question all give an empty answer.
TEST(RagaTable, TheAnswerIsTheChosenCandidateFromTheQuestionsTonic) {
    const quiz::Question question = CRagaTable::Sounding(CRagaTable::Ragas()[7], 62); // Mohanam
    EXPECT_EQ(CRagaTable::Answer(4, true, 7, question), question);
    EXPECT_EQ(CRagaTable::Answer(4, true, 1, question),
              CRagaTable::Sounding(CRagaTable::Ragas()[1], 62));
    EXPECT_EQ(CRagaTable::Answer(5, false, 9, question), question); // Major Pentatonic
    for (int chosen : {-1, 3})
        EXPECT_TRUE(CRagaTable::Answer(4, false, chosen, question).empty()) << chosen;
    EXPECT_TRUE(CRagaTable::Answer(5, false, 13, question).empty());
    EXPECT_TRUE(CRagaTable::Answer(3, true, 0, question).empty());
    EXPECT_TRUE(CRagaTable::Answer(4, true, 0, {}).empty());
}
