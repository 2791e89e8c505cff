#include "music/NoteNames.h"
#include "music/Svaras.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using music::Naming;

namespace {

std::string Answer(music::Spelling spelling, const std::vector<std::uint8_t>& notes) {
    return music::AnswerText(spelling, notes);
}

} // namespace

TEST(NoteNames, NamesEveryPitchClassInBothModes) {
    const char* western[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    const char* carnatic[] = {"S", "R1", "R2", "G2", "G3", "M1", "M2", "P", "D1", "D2", "N2", "N3"};
    for (int pc = 0; pc < 12; ++pc) {
        for (int octaveStart : {36, 60, 96}) {
            const int note = octaveStart + pc;
            if (note > 100)
                continue;
            EXPECT_EQ(music::PitchName({Naming::Western}, note), western[pc]) << note;
            EXPECT_EQ(music::PitchName({Naming::Carnatic}, note), carnatic[pc]) << note;
        }
    }
}

TEST(NoteNames, AnswerTextIsNameAndOctaveForEachNote) {
    struct SCase {
        Naming naming;
        std::vector<std::uint8_t> answer;
        const char* text;
    } cases[] = {
        {Naming::Western, {}, "-"},
        {Naming::Carnatic, {}, "-"},
        {Naming::Western, {60}, "C[3] "},
        {Naming::Carnatic, {60}, "S[3] "},
        {Naming::Western, {61, 70}, "C#[3] A#[3] "},
        {Naming::Carnatic, {61, 70}, "R1[3] N2[3] "},
        {Naming::Western, {36, 47, 48, 100}, "C[1] B[1] C[2] E[6] "},
        {Naming::Western, {35}, "B[0] "},
        {music::NamingFromStored(7), {71}, "B[3] "},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Answer({c.naming}, c.answer), c.text);
    // The record's notes are ints; they spell the same.
    const std::vector<int> notes = {61, 70};
    EXPECT_EQ(music::AnswerText({Naming::Carnatic}, notes), "R1[3] N2[3] ");
}

// One octave convention for every note shown: octave 1 starts at the piano's lowest C, and
// notes below it or past the MIDI range still get a name and a number.
TEST(NoteNames, OctavesCountFromThePianosLowestC) {
    const struct {
        int note;
        const char* name;
    } cases[] = {{0, "C[-2]"},  {35, "B[0]"},  {36, "C[1]"},  {59, "B[2]"},  {60, "C[3]"},
                 {61, "C#[3]"}, {82, "A#[4]"}, {100, "E[6]"}, {127, "G[8]"}, {255, "D#[19]"}};
    for (const auto& c : cases)
        EXPECT_EQ(music::NoteText({}, c.note), c.name) << c.note;
    EXPECT_EQ(music::OctaveNumber({}, music::kOctaveOneC), 1);
}

TEST(NoteNames, LabelTextsOfBothModes) {
    EXPECT_EQ(music::NaturalKeyLabel({Naming::Carnatic}), "S  R2  G3 M1  P  D2  N3");
    EXPECT_EQ(music::SharpKeyLabel({Naming::Carnatic}), "R1 G2        M2 D1 N2");
    EXPECT_EQ(music::NaturalKeyLabel({Naming::Western}), "C   D    E    F    G    A   B");
    EXPECT_EQ(music::SharpKeyLabel({Naming::Western}), "C# D#        F# G# A#");
}

// Carnatic names count from Sa, Western names do not; the labels move with Sa.
TEST(NoteNames, CarnaticNamesFollowSa) {
    struct SCase {
        Naming naming;
        int sa;
        std::vector<std::uint8_t> answer;
        const char* text;
    } cases[] = {
        {Naming::Carnatic, 2, {62, 61, 64, 74}, "S[3] N3[2] R2[3] S[4] "},
        {Naming::Carnatic, 11, {59, 60, 71}, "S[2] R1[2] S[3] "},
        {Naming::Carnatic, 7, {67, 74, 60}, "S[3] P[3] M1[2] "},
        {Naming::Western, 2, {62, 61}, "D[3] C#[3] "},
        // A stored Sa out of range counts as C.
        {Naming::Carnatic, 12, {60}, "S[3] "},
        {Naming::Carnatic, -1, {61}, "R1[3] "},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Answer({c.naming, c.sa}, c.answer), c.text) << c.sa;

    EXPECT_EQ(music::NaturalKeyLabel({Naming::Carnatic, 2}), "N2  S  R2  G2  M1  P  D2");
    EXPECT_EQ(music::SharpKeyLabel({Naming::Carnatic, 2}), "N3  R1  G3  M2  D1");
    EXPECT_EQ(music::NaturalKeyLabel({Naming::Western, 2}),
              music::NaturalKeyLabel({Naming::Western}));
    EXPECT_EQ(music::NaturalKeyLabel({Naming::Carnatic, 0}), "S  R2  G3 M1  P  D2  N3");
    EXPECT_EQ(music::ValidSa(11), 11);
    EXPECT_EQ(music::ValidSa(12), 0);
}

// The svaras a raga may name and the ones that name a single note come from one table.
TEST(Svaras, EachPitchClassIsNamedByOneSvaraOfItsPitch) {
    int naming = 0;
    for (const music::Svara& svara : music::Svaras()) {
        EXPECT_EQ(music::FindSvara(svara.name)->semitones, svara.semitones) << svara.name;
        if (!svara.namesPitchClass)
            continue;
        ++naming;
        EXPECT_EQ(music::SvaraOfPitchClass(svara.semitones), svara.name);
        EXPECT_EQ(music::PitchName({Naming::Carnatic}, 36 + svara.semitones), svara.name);
    }
    EXPECT_EQ(naming, 12);
    EXPECT_FALSE(music::FindSvara("Sa"));
    EXPECT_EQ(music::FindSvara("S'")->position, 7);
}

// Speech gets words, never the brackets or the sharp sign, and a letter A that espeak-ng
// cannot take for the article; svaras are spelt as they sound and keep their number apart
// from the octave's.
TEST(NoteNames, SpokenNamesAreWordsForEveryPitchClassInBothModes) {
    const struct {
        music::Spelling spelling;
        int note;
        const char* spoken;
    } cases[] = {
        {{Naming::Western}, 60, "C 3"},           {{Naming::Western}, 61, "C sharp 3"},
        {{Naming::Western}, 66, "F sharp 3"},     {{Naming::Western}, 69, "A, 3"},
        {{Naming::Western}, 70, "A, sharp 3"},    {{Naming::Western}, 35, "B 0"},
        {{Naming::Western}, 100, "E 6"},          {{Naming::Carnatic}, 60, "Sa, 3"},
        {{Naming::Carnatic}, 61, "Ree 1, 3"},     {{Naming::Carnatic}, 62, "Ree 2, 3"},
        {{Naming::Carnatic}, 63, "Ga 2, 3"},      {{Naming::Carnatic}, 66, "Ma 2, 3"},
        {{Naming::Carnatic}, 67, "Pa, 3"},        {{Naming::Carnatic}, 69, "Da 2, 3"},
        {{Naming::Carnatic}, 71, "Nee 3, 3"},     {{Naming::Carnatic, 2}, 60, "Nee 2, 2"},
        {{Naming::Carnatic, 2}, 62, "Sa, 3"},     {{Naming::Western, 2}, 62, "D 3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(music::SpokenNoteText(c.spelling, c.note), c.spoken) << c.note;
    // Every pitch class in either naming: no symbol a screen reader would read out.
    for (Naming naming : {Naming::Western, Naming::Carnatic})
        for (int note = 36; note < 48; ++note) {
            const std::string spoken = music::SpokenNoteText({naming}, note);
            EXPECT_EQ(spoken.find_first_of("#[]'/-:"), std::string::npos) << spoken;
        }
    // Each naming svara's spoken name stands beside its shown one in one table.
    for (const music::Svara& svara : music::Svaras()) {
        if (svara.namesPitchClass) {
            EXPECT_EQ(music::SpokenSvaraOfPitchClass(svara.semitones), svara.spoken) << svara.name;
        }
    }
}

TEST(NoteNames, SpokenAnswerIsOneSentenceANote) {
    EXPECT_EQ(music::SpokenAnswerText({Naming::Western}, std::vector<std::uint8_t>{}), "No notes");
    EXPECT_EQ(music::SpokenAnswerText({Naming::Western}, std::vector<std::uint8_t>{61}),
              "C sharp 3");
    EXPECT_EQ(music::SpokenAnswerText({Naming::Carnatic}, std::vector<int>{60, 64, 67}),
              "Sa, 3. Ga 3, 3. Pa, 3");
}
