/*
 * Tests the note-naming functions without a window. It covers the name of each pitch class in
 * Western and Carnatic modes, and the answer text, which gives each note as "name[octave] " and
 * shows "-" when there are no notes. It also covers the two rows of labels for the computer
 * keyboard and how Carnatic names and labels count from Sa while Western ones do not. A last test
 * checks the General MIDI program name table.
 */
#include "app/NoteNames.h"
#include "app/GeneralMidi.h"

#include <gtest/gtest.h>

TEST(NoteNames, NamesEveryPitchClassInBothModes) {
    const char* western[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    const char* carnatic[] = {"S", "R1", "R2", "G2", "G3", "M1", "M2", "P", "D1", "D2", "N2", "N3"};
    for (int pc = 0; pc < 12; ++pc) {
        for (int octaveStart : {36, 60, 96}) {
            const auto note = static_cast<std::uint8_t>(octaveStart + pc);
            // From the start at 96, only pitch classes up to E (96 + 4 = 100) stay on the piano,
            // so the higher ones are skipped for that octave.
            if (note > 100)
                continue;
            EXPECT_EQ(CNoteNames::NoteName(CNoteNames::kWestern, note), western[pc]) << int(note);
            EXPECT_EQ(CNoteNames::NoteName(CNoteNames::kCarnatic, note), carnatic[pc]) << int(note);
        }
    }
}

// The bracketed octave is note / 12 - 2. For example, 60 gives 5 - 2 = 3, so C[3], and 35 gives 2
// - 2 = 0, so B[0]. Every note, including the last, is followed by a space.
TEST(NoteNames, AnswerTextIsNameAndOctaveForEachNote) {
    struct SCase {
        int mode;
        std::vector<std::uint8_t> answer;
        const char* text;
    } cases[] = {
        {CNoteNames::kWestern, {}, "-"},
        {CNoteNames::kCarnatic, {}, "-"},
        {CNoteNames::kWestern, {60}, "C[3] "},
        {CNoteNames::kCarnatic, {60}, "S[3] "},
        {CNoteNames::kWestern, {61, 70}, "C#[3] A#[3] "},
        {CNoteNames::kCarnatic, {61, 70}, "R1[3] N2[3] "},
        {CNoteNames::kWestern, {36, 47, 48, 100}, "C[1] B[1] C[2] E[6] "},
        {CNoteNames::kWestern, {35}, "B[0] "},
        {7, {71}, "B[3] "},
    };
    // The case with a raw mode of 7 expects the Western spelling "B[3] ".
    for (const SCase& c : cases)
        EXPECT_EQ(CNoteNames::FormatAnswer(c.mode, c.answer), c.text);
}

TEST(NoteNames, LabelTextsOfBothModes) {
    // The exact runs of spaces are part of the expected text, so changing the label spacing breaks
    // these checks.
    EXPECT_EQ(CNoteNames::NaturalKeyLabel(CNoteNames::kCarnatic), "S  R2  G3 M1  P  D2  N3");
    EXPECT_EQ(CNoteNames::SharpKeyLabel(CNoteNames::kCarnatic), "R1 G2        M2 D1 N2");
    EXPECT_EQ(CNoteNames::NaturalKeyLabel(CNoteNames::kWestern), "C   D    E    F    G    A   B");
    EXPECT_EQ(CNoteNames::SharpKeyLabel(CNoteNames::kWestern), "C# D#        F# G# A#");
}

// Carnatic names count from Sa, Western names do not; the labels move with Sa.
TEST(NoteNames, CarnaticNamesFollowSa) {
    struct SCase {
        int mode;
        int sa;
        std::vector<std::uint8_t> answer;
        const char* text;
    } cases[] = {
        {CNoteNames::kCarnatic, 2, {62, 61, 64, 74}, "S[3] N3[2] R2[3] S[4] "},
        {CNoteNames::kCarnatic, 11, {59, 60, 71}, "S[2] R1[2] S[3] "},
        {CNoteNames::kCarnatic, 7, {67, 74, 60}, "S[3] P[3] M1[2] "},
        {CNoteNames::kWestern, 2, {62, 61}, "D[3] C#[3] "},
        // A stored Sa out of range counts as C.
        {CNoteNames::kCarnatic, 12, {60}, "S[3] "},
        {CNoteNames::kCarnatic, -1, {61}, "R1[3] "},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CNoteNames::FormatAnswer(c.mode, c.answer, c.sa), c.text) << c.sa;

    // The natural-key row still starts on the white key C. With Sa 2, C is (0 - 2) mod 12 = 10
    // semitones above Sa, which is N2, so the row opens with N2.
    EXPECT_EQ(CNoteNames::NaturalKeyLabel(CNoteNames::kCarnatic, 2), "N2  S  R2  G2  M1  P  D2");
    EXPECT_EQ(CNoteNames::SharpKeyLabel(CNoteNames::kCarnatic, 2), "N3  R1  G3  M2  D1");
    EXPECT_EQ(CNoteNames::NaturalKeyLabel(CNoteNames::kWestern, 2),
              CNoteNames::NaturalKeyLabel(CNoteNames::kWestern));
    EXPECT_EQ(CNoteNames::NaturalKeyLabel(CNoteNames::kCarnatic, 0), "S  R2  G3 M1  P  D2  N3");
    // ValidSa keeps 0 to 11 as given and maps anything else to 0, which is C.
    EXPECT_EQ(CNoteNames::ValidSa(11), 11);
    EXPECT_EQ(CNoteNames::ValidSa(12), 0);
}

// Spot checks at four program numbers pin the table's order, and the loop requires that no entry
// is empty.
TEST(GeneralMidi, ProgramNamesAreInProgramOrder) {
    EXPECT_EQ(kGeneralMidiPrograms[0], "Acoustic Grand Piano");
    EXPECT_EQ(kGeneralMidiPrograms[40], "Violin");
    EXPECT_EQ(kGeneralMidiPrograms[79], "Ocarina");
    EXPECT_EQ(kGeneralMidiPrograms[127], "Gunshot");
    for (std::string_view name : kGeneralMidiPrograms)
        EXPECT_FALSE(name.empty());
}
