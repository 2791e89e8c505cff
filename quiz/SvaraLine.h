#pragma once
// Lines of Carnatic svaras, such as a raga's arohana "S R2 G3 M1 P D2 N3 S'": the semitones
// of each svara above Sa, and the checks that make a line a well-formed ascent or descent.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quiz {

// A parsed line: the semitones above Sa of each svara in the line's order (upper Sa is 12),
// or the reason the line is not well-formed.
struct SSvaraLine {
    std::vector<int> semitones;
    std::string error; // empty when well-formed

    bool IsValid() const { return error.empty(); }
};

// The semitones above Sa of one svara name ("S", "R1" ... "N3", "S'"); nothing for any other
// text. A svara keeps the name the raga gives it: G1 sounds 2, as R2 does.
std::optional<int> SvaraSemitones(std::string_view svara);

// An ascent runs from S up to S' and a descent from S' down to S, svaras separated by single
// spaces, in the order S R G M P D N, each higher (or lower) than the one before, with at
// least five distinct svaras in the octave.
SSvaraLine ParseAscent(std::string_view text);
SSvaraLine ParseDescent(std::string_view text);

// The same svaras in the opposite direction: "S R2 G3 P D2 S'" gives "S' D2 P G3 R2 S".
std::string ReversedSvaras(std::string_view text);

} // namespace quiz
