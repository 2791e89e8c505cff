#pragma once
// Builds the questionnaire of a test for a quiz level: single notes from the middle octave
// (0) or from the whole piano in bands (1), groups of notes from around the middle (2) or
// from anywhere (3); with the choices of a Scale / Raga quiz, ragas (4) or scales (5) sounded
// up and down. Other levels have no question set.

#include "Practice.h"
#include "Question.h"
#include "RandomSource.h"
#include "music/Level.h"

#include <cstddef>
#include <vector>

// The choices of a Scale / Raga quiz.
struct SScaleQuizOptions {
    int sa = 0;            // pitch class of Sa, 0 (C) to 11: ragas are asked from note 60 + sa
    bool allRagas = false; // all the ragas, not only the first three
};

// A Scale / Raga questionnaire: each question with the candidate it sounds, as its index in
// CRagaTable::Candidates of the level. A question's first note is its tonic.
struct SScaleQuestionnaire {
    std::vector<quiz::Question> questions;
    std::vector<std::size_t> candidates;
};

class CQuestionGenerator {
public:
    explicit CQuestionGenerator(CRandomSource& random) : m_random(random) {}

    static constexpr std::size_t kScaleQuestions = 12;

    // True for the levels that have questions (0 to 3).
    static bool HasQuestionSet(music::Level level);
    // With the choices of a Scale / Raga quiz: levels 0 to 3, and 4 and 5 too (4 only with Sa
    // 0 to 11).
    static bool HasQuestionSet(music::Level level, const SScaleQuizOptions& options);

    // The most notes a question of the level holds, and so the longest answer it takes: 1 at
    // the single-note levels, 4 and 5 at the multi-note levels, 0 for levels answered
    // otherwise (from a list) or not at all.
    static std::size_t MostNotes(music::Level level);

    // The questions in the order they are asked; empty for a level without a question set.
    std::vector<quiz::Question> Build(music::Level level);
    // The same drawn only from the notes chosen to practise, as many as the length asks:
    // further rounds are drawn while too few, and the last is cut short. With all twelve notes
    // at the usual length the same questionnaire as Build(level).
    std::vector<quiz::Question> Build(music::Level level, const quiz::SPracticeOptions& practice);
    // The questions a level asks with all twelve notes at the usual length; 0 for none.
    static std::size_t UsualCount(music::Level level);

    // Twelve questions of level 4 (ragas from Sa in the middle octave) or 5 (scales, each from
    // a tonic drawn in the middle octave). With twelve candidates or fewer, each is asked once
    // before any is asked again, and never twice running; with more, twelve distinct ones.
    // Empty, drawing nothing, for any other level or invalid choices.
    SScaleQuestionnaire BuildScales(music::Level level, const SScaleQuizOptions& options);

private:
    std::vector<quiz::Question> BuildRound(music::Level level,
                                           const quiz::SPracticeOptions& practice);
    std::vector<quiz::Question> BuildMidOctaveSingles(music::NoteRange range,
                                                      const quiz::SPracticeOptions& practice);
    std::vector<quiz::Question> BuildBandedSingles(const quiz::SPracticeOptions& practice);
    std::vector<quiz::Question> BuildGroups(music::NoteRange range, int sizeModulus,
                                            int smallestSize,
                                            const quiz::SPracticeOptions& practice);
    std::vector<std::size_t> DrawCandidates(std::size_t count);

    CRandomSource& m_random;
};
