#pragma once
// Builds the questionnaire of a test for a quiz level: single notes from the middle octave
// (0) or from the whole piano in bands (1), groups of notes from around the middle (2) or
// from anywhere (3). Other levels have no question set.

#include "Question.h"
#include "RandomSource.h"

#include <vector>

class CQuestionGenerator {
public:
    explicit CQuestionGenerator(CRandomSource& random) : m_random(random) {}

    // True for the levels that have questions (0 to 3).
    static bool HasQuestionSet(int level);

    // The questions in the order they are asked; empty for a level without a question set.
    std::vector<quiz::Question> Build(int level);

private:
    std::vector<quiz::Question> BuildMidOctaveSingles();
    std::vector<quiz::Question> BuildBandedSingles();
    std::vector<quiz::Question> BuildGroups(quiz::Note lowest, quiz::Note highest, int sizeModulus,
                                            int smallestSize);

    CRandomSource& m_random;
};
