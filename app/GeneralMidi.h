#pragma once
// The 128 General MIDI Level 1 program names, in program order: the index is the program number
// that a program change sends.

#include <array>
#include <string_view>

inline constexpr int kGeneralMidiProgramCount = 128;

extern const std::array<std::string_view, kGeneralMidiProgramCount> kGeneralMidiPrograms;
