#pragma once
// Paints the marks of a question that is over on the piano's keys: a ring for an asked note
// (filled when it was played, hollow when missing), and below it a bar for a played note,
// green for a right one, red with a cross for a wrong one. Shapes tell them apart without
// colour; the ring's colour stands out from both white and black keys.

#include "piano/KeyLayout.h"
#include "piano/KeyMark.h"

#include <map>

class QPainter;

class CKeyMarkPainter {
public:
    // marks: by MIDI note.
    static void Paint(QPainter& painter, const piano::CKeyLayout& layout,
                      const std::map<unsigned char, piano::KeyMark>& marks);
};
