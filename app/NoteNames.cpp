#include "NoteNames.h"

#include <array>

namespace {

constexpr int kLowestC = 36;

constexpr std::array<std::array<std::string_view, 12>, 2> kNames = {{
    {"S", "R1", "R2", "G2", "G3", "M1", "M2", "P", "D1", "D2", "N2", "N3"},
    {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"},
}};

// The blanks place each name over its key.
constexpr std::array<std::string_view, 2> kNaturalLabels = {"S  R2  G3 M1  P  D2  N3",
                                                            "C   D    E    F    G    A   B"};
constexpr std::array<std::string_view, 2> kSharpLabels = {"R1 G2        M2 D1 N2",
                                                          "C# D#        F# G# A#"};

int Table(int mode) {
    return mode == CNoteNames::kCarnatic ? 0 : 1;
}

// Floor division, so a note below 36 (never played, but possible in a stored answer) still
// gets a name instead of an index out of the table.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

std::string_view CNoteNames::NoteName(int mode, std::uint8_t note) {
    const int offset = note - kLowestC;
    const int pitchClass = offset - 12 * FloorDiv(offset, 12);
    return kNames[Table(mode)][pitchClass];
}

int CNoteNames::OctaveNumber(std::uint8_t note) {
    return FloorDiv(note - kLowestC, 12) + 1;
}

std::string CNoteNames::FormatAnswer(int mode, const std::vector<std::uint8_t>& answer) {
    if (answer.empty())
        return "-";
    std::string text;
    for (std::uint8_t note : answer) {
        text += NoteName(mode, note);
        text += '[' + std::to_string(OctaveNumber(note)) + "] ";
    }
    return text;
}

std::string_view CNoteNames::NaturalKeyLabel(int mode) {
    return kNaturalLabels[Table(mode)];
}

std::string_view CNoteNames::SharpKeyLabel(int mode) {
    return kSharpLabels[Table(mode)];
}
