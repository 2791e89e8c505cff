#pragma once
// Note names in the two naming modes, Carnatic svara names and Western letters, and the
// answer text built from them. Carnatic names are relative to Sa, a pitch class 0 (C, the
// default) to 11; Western names are not.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CNoteNames {
public:
    static constexpr int kCarnatic = 0;
    static constexpr int kWestern = 1;

    // A stored Sa, or 0 when it is not a pitch class.
    static int ValidSa(int sa) { return sa >= 0 && sa < 12 ? sa : 0; }

    // The name of the note's pitch class in mode: "C#" or "R1" for note 61 (with Sa C).
    // Notes 36, 48, 60, ... are class 0. A mode other than Carnatic names in Western letters.
    static std::string_view NoteName(int mode, std::uint8_t note, int sa = 0);

    // The octave number shown after a name: 1 for notes 36..47, 3 for 60..71. In Carnatic
    // mode an octave starts at Sa: with Sa D, 62..73 are octave 3.
    static int OctaveNumber(std::uint8_t note);
    static int OctaveNumber(int mode, std::uint8_t note, int sa);

    // "%s[%d] " for each note in order, joined; "-" for an empty answer.
    static std::string FormatAnswer(int mode, const std::vector<std::uint8_t>& answer, int sa = 0);

    // The texts of the key-name labels below (natural keys C to B) and above (sharp keys C#
    // to A#) the piano: the names separated by blanks.
    static std::string NaturalKeyLabel(int mode, int sa = 0);
    static std::string SharpKeyLabel(int mode, int sa = 0);
};
