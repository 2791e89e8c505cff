#pragma once
// The vocabulary of the quiz: a note is a MIDI note number (60 is middle C), a question and
// an answer are notes in the order they are played.

#include <cstdint>
#include <vector>

namespace quiz {

using Note = std::uint8_t;
using Question = std::vector<Note>;

} // namespace quiz
