/*
 * Builds the question lists a quiz asks: single notes or groups of notes from a level's range,
 * filtered to the practised pitch classes, and scale or raga soundings for those levels.
 * BuildRound picks the builder from the level's question size and range. Build repeats rounds
 * until the practice length's count is reached, then trims the list. Every draw shuffles through
 * the generator's m_random, so a seeded random source gives the same questionnaire.
 */
#include "QuestionGenerator.h"

#include "RagaTable.h"
#include "Shuffle.h"

#include <array>
#include <numeric>
#include <optional>
#include <utility>

namespace {

// A multi-note level's question size, from the note at its pool position: note mod
// sizeModulus + smallestSize.
struct SGroupSizes {
    int sizeModulus;
    int smallestSize;

    // For example, {3, 2} gives sizes 2 to 4, so 4; {5, 1} gives sizes 1 to 5, so 5.
    constexpr std::size_t Largest() const {
        return static_cast<std::size_t>(sizeModulus - 1 + smallestSize);
    }
};

// 2 to 4 notes around the middle, 1 to 5 anywhere.
constexpr SGroupSizes GroupSizes(music::Level level) {
    return level.IsMidOctave() ? SGroupSizes{3, 2} : SGroupSizes{5, 1};
}

} // namespace

std::size_t CQuestionGenerator::MostNotes(music::Level level) {
    switch (level.Questions()) {
    case music::ItemSize::Single:
        return 1;
    case music::ItemSize::Multi:
        return GroupSizes(level).Largest();
    default:
        // Levels whose questions are neither single notes nor groups, such as scales, report 0.
        return 0;
    }
}

bool CQuestionGenerator::HasQuestionSet(music::Level level) {
    // Only levels answered on the piano have generated questions.
    return level.AnsweredOnPiano();
}

bool CQuestionGenerator::HasQuestionSet(music::Level level, const SScaleQuizOptions& options) {
    if (level.IsRaga())
        return options.sa >= 0 && options.sa <= 11;
    return level.IsScale() || HasQuestionSet(level);
}

std::vector<quiz::Question> CQuestionGenerator::Build(music::Level level) {
    // A single round with all twelve notes, not brought to the level's usual count.
    return BuildRound(level, quiz::SPracticeOptions{});
}

std::vector<quiz::Question> CQuestionGenerator::Build(music::Level level,
                                                      const quiz::SPracticeOptions& practice) {
    std::vector<quiz::Question> questions = BuildRound(level, practice);
    // For example, a round of 9 questions against a count of 36 takes three more rounds; a count
    // below the first round's size trims it instead.
    const std::size_t count =
        quiz::CPractice::Count(practice.length, UsualCount(level), questions.size());
    while (questions.size() < count) {
        std::vector<quiz::Question> more = BuildRound(level, practice);
        if (more.empty())
            break; // nothing to draw from: a short quiz rather than an endless loop
        questions.insert(questions.end(), more.begin(), more.end());
    }
    if (questions.size() > count)
        questions.resize(count);
    return questions;
}

std::size_t CQuestionGenerator::UsualCount(music::Level level) {
    switch (level.Number()) {
    case 0:
        return 36;
    case 1:
        return 192;
    case 2:
        return 25;
    case 3:
        return 65;
    default:
        return 0;
    }
}

std::vector<quiz::Question> CQuestionGenerator::BuildRound(music::Level level,
                                                           const quiz::SPracticeOptions& practice) {
    const std::optional<music::NoteRange> range = level.Range();
    // A level without a note range has no generated questions.
    if (!range)
        return {};
    switch (level.Questions()) {
    case music::ItemSize::Single:
        return level.IsMidOctave() ? BuildMidOctaveSingles(*range, practice)
                                   : BuildBandedSingles(practice);
    case music::ItemSize::Multi:
        return BuildGroups(*range, GroupSizes(level).sizeModulus, GroupSizes(level).smallestSize,
                           practice);
    default:
        return {};
    }
}

std::vector<quiz::Question>
CQuestionGenerator::BuildMidOctaveSingles(music::NoteRange range,
                                          const quiz::SPracticeOptions& practice) {
    std::vector<quiz::Question> questions;
    // Each allowed note of the range comes three times, all shuffled together.
    for (int round = 0; round < 3; ++round)
        for (int note = range.lowest; note <= range.highest; ++note)
            if (practice.Allows(static_cast<quiz::Note>(note)))
                questions.push_back({static_cast<quiz::Note>(note)});
    quiz::Shuffle(questions, m_random);
    return questions;
}

std::vector<quiz::Question>
CQuestionGenerator::BuildBandedSingles(const quiz::SPracticeOptions& practice) {
    // Overlapping bands across the piano; the middle three come twice so the notes most
    // played get asked most.
    static constexpr std::array<music::NoteRange, 5> kBands = {
        {{36, 55}, {43, 67}, {55, 79}, {67, 91}, {79, 100}}};
    // Bands 1 to 3 appear twice in the order. The band order and the notes within each band are
    // shuffled separately, so questions stay grouped by band.
    std::vector<int> order = {0, 1, 2, 3, 4, 1, 2, 3};
    quiz::Shuffle(order, m_random);

    std::vector<quiz::Question> questions;
    for (int band : order) {
        std::vector<quiz::Question> block;
        for (int note = kBands[band].lowest; note <= kBands[band].highest; ++note)
            if (practice.Allows(static_cast<quiz::Note>(note)))
                block.push_back({static_cast<quiz::Note>(note)});
        quiz::Shuffle(block, m_random);
        questions.insert(questions.end(), block.begin(), block.end());
    }
    return questions;
}

std::vector<quiz::Question>
CQuestionGenerator::BuildGroups(music::NoteRange range, int sizeModulus, int smallestSize,
                                const quiz::SPracticeOptions& practice) {
    std::vector<quiz::Note> pool;
    for (int note = range.lowest; note <= range.highest; ++note)
        if (practice.Allows(static_cast<quiz::Note>(note)))
            pool.push_back(static_cast<quiz::Note>(note));
    // The pool is shuffled first, so group sizes and neighbours differ between quizzes.
    quiz::Shuffle(pool, m_random);

    // One question per pool position: its size follows from the note there, and it takes
    // that many notes from there on; past the end of the pool it repeats its first note.
    std::vector<quiz::Question> questions;
    for (std::size_t a = 0; a < pool.size(); ++a) {
        // For example, with {3, 2}, note 62 gives 62 % 3 + 2 = 4 notes, pool[a] to pool[a + 3].
        const std::size_t size = static_cast<std::size_t>(pool[a] % sizeModulus + smallestSize);
        quiz::Question question;
        for (std::size_t i = 0; i < size; ++i)
            question.push_back(a + i < pool.size() ? pool[a + i] : pool[a]);
        // The group is shuffled too, so its notes are not in pool order.
        quiz::Shuffle(question, m_random);
        questions.push_back(std::move(question));
    }
    return questions;
}

SScaleQuestionnaire CQuestionGenerator::BuildScales(music::Level level,
                                                    const SScaleQuizOptions& options) {
    SScaleQuestionnaire questionnaire;
    if (!level.IsScaleOrRaga())
        return questionnaire;
    if (!HasQuestionSet(level, options))
        return questionnaire;
    const std::span<const SScaleEntry> candidates = CRagaTable::Candidates(level, options.allRagas);
    questionnaire.candidates = DrawCandidates(candidates.size());
    for (std::size_t candidate : questionnaire.candidates) {
        // A raga always sounds from the chosen Sa above middle C; a scale gets a random tonic in
        // the octave from middle C.
        const int tonic = level.IsRaga() ? music::kMiddleC + options.sa
                                         : music::kMiddleC + int(m_random.Next() % 12);
        questionnaire.questions.push_back(
            CRagaTable::Sounding(candidates[candidate], static_cast<quiz::Note>(tonic)));
    }
    return questionnaire;
}

std::vector<std::size_t> CQuestionGenerator::DrawCandidates(std::size_t count) {
    std::vector<std::size_t> order;
    // With no candidates the order stays empty, and the loop below could never fill it.
    if (count == 0)
        return order;
    // Full rounds, each shuffled, so every candidate comes once before any comes again.
    while (order.size() < kScaleQuestions) {
        std::vector<std::size_t> round(count);
        std::iota(round.begin(), round.end(), std::size_t{0});
        quiz::Shuffle(round, m_random);
        // Where rounds meet, the same candidate twice running would give its answer away.
        if (!order.empty() && round.size() > 1 && round.front() == order.back())
            std::swap(round.front(), round.back());
        order.insert(order.end(), round.begin(), round.end());
    }
    // Trims the last round so the order holds exactly kScaleQuestions entries.
    order.resize(kScaleQuestions);
    return order;
}
