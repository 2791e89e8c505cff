#pragma once
// Note names in the two naming modes, Carnatic svara names and Western letters, and the
// answer text built from them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CNoteNames {
public:
    static constexpr int kCarnatic = 0;
    static constexpr int kWestern = 1;

    // The name of the note's pitch class in mode: "C#" or "R1" for note 61. Notes 36, 48, 60,
    // ... are class 0. A mode other than Carnatic names in Western letters.
    static std::string_view NoteName(int mode, std::uint8_t note);

    // The octave number shown after a name: 1 for notes 36..47, 3 for 60..71.
    static int OctaveNumber(std::uint8_t note);

    // "%s[%d] " for each note in order, joined; "-" for an empty answer.
    static std::string FormatAnswer(int mode, const std::vector<std::uint8_t>& answer);

    // The texts of the key-name labels below (natural keys) and above (sharp keys) the piano.
    static std::string_view NaturalKeyLabel(int mode);
    static std::string_view SharpKeyLabel(int mode);
};
