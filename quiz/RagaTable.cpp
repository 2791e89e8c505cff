#include "RagaTable.h"

#include <array>

namespace {

// The ragas in the order of the window's list; the first three are the ones it offers unless
// the learner asks for all. The melakartas (the first seven) descend by their ascent
// reversed; Bilahari and Kambhoji descend by other svaras than they ascend.
constexpr std::array<SScaleEntry, 15> kRagas = {{
    {"Kanakangi", "S R1 G1 M1 P D1 N1 S'", "S' N1 D1 P M1 G1 R1 S", ""},
    {"Shankarabharanam", "S R2 G3 M1 P D2 N3 S'", "S' N3 D2 P M1 G3 R2 S", "the major scale"},
    {"Kalyani", "S R2 G3 M2 P D2 N3 S'", "S' N3 D2 P M2 G3 R2 S", "the Lydian mode"},
    {"Mayamalavagowla", "S R1 G3 M1 P D1 N3 S'", "S' N3 D1 P M1 G3 R1 S", ""},
    {"Kharaharapriya", "S R2 G2 M1 P D2 N2 S'", "S' N2 D2 P M1 G2 R2 S", "the Dorian mode"},
    {"Harikambhoji", "S R2 G3 M1 P D2 N2 S'", "S' N2 D2 P M1 G3 R2 S", "the Mixolydian mode"},
    {"Natabhairavi", "S R2 G2 M1 P D1 N2 S'", "S' N2 D1 P M1 G2 R2 S", "the natural minor scale"},
    {"Mohanam", "S R2 G3 P D2 S'", "S' D2 P G3 R2 S", "the major pentatonic scale"},
    {"Hamsadhwani", "S R2 G3 P N3 S'", "S' N3 P G3 R2 S", ""},
    {"Hindolam", "S G2 M1 D1 N2 S'", "S' N2 D1 M1 G2 S", ""},
    {"Abhogi", "S R2 G2 M1 D2 S'", "S' D2 M1 G2 R2 S", ""},
    {"Madhyamavati", "S R2 M1 P N2 S'", "S' N2 P M1 R2 S", ""},
    {"Shuddha Saveri", "S R2 M1 P D2 S'", "S' D2 P M1 R2 S", ""},
    {"Bilahari", "S R2 G3 P D2 S'", "S' N3 D2 P M1 G3 R2 S", ""},
    {"Kambhoji", "S R2 G3 M1 P D2 S'", "S' N2 D2 P M1 G3 R2 S", ""},
}};

// The scales in Western naming, spelt in svaras (S is the tonic). Each descends by its
// ascent reversed, the melodic minor too: it is the ascending form, and the quiz sounds it
// the same way down. The church modes Ionian and Aeolian are the major and natural minor
// scales, so they are not listed again.
constexpr std::array<SScaleEntry, 13> kScales = {{
    {"Major", "S R2 G3 M1 P D2 N3 S'", "", "the Ionian mode; Shankarabharanam"},
    {"Natural Minor", "S R2 G2 M1 P D1 N2 S'", "", "the Aeolian mode; Natabhairavi"},
    {"Harmonic Minor", "S R2 G2 M1 P D1 N3 S'", "", "Kiravani"},
    {"Melodic Minor (ascending)", "S R2 G2 M1 P D2 N3 S'", "", "Gourimanohari"},
    {"Dorian", "S R2 G2 M1 P D2 N2 S'", "", "Kharaharapriya"},
    {"Phrygian", "S R1 G2 M1 P D1 N2 S'", "", "Hanumatodi"},
    {"Lydian", "S R2 G3 M2 P D2 N3 S'", "", "Kalyani"},
    {"Mixolydian", "S R2 G3 M1 P D2 N2 S'", "", "Harikambhoji"},
    {"Locrian", "S R1 G2 M1 M2 D1 N2 S'", "", ""},
    {"Major Pentatonic", "S R2 G3 P D2 S'", "", "Mohanam"},
    {"Minor Pentatonic", "S G2 M1 P N2 S'", "", "Shuddha Dhanyasi"},
    {"Blues", "S G2 M1 M2 P N2 S'", "", ""},
    {"Whole Tone", "S R2 G3 M2 D1 N2 S'", "", ""},
}};

constexpr int kLastMidiNote = 127;

} // namespace

std::span<const SScaleEntry> CRagaTable::Ragas() {
    return kRagas;
}

std::span<const SScaleEntry> CRagaTable::Scales() {
    return kScales;
}

std::span<const SScaleEntry> CRagaTable::Candidates(music::Level level, bool allRagas) {
    if (level.IsRaga())
        return allRagas ? Ragas() : Ragas().first(kFirstRagas);
    if (level.IsScale())
        return Scales();
    return {};
}

const SScaleEntry* CRagaTable::Find(std::string_view name) {
    for (const auto table : {Ragas(), Scales()}) {
        for (const SScaleEntry& entry : table) {
            if (entry.name == name)
                return &entry;
        }
    }
    return nullptr;
}

quiz::SSvaraLine CRagaTable::Ascent(const SScaleEntry& entry) {
    return quiz::ParseAscent(entry.ascent);
}

quiz::SSvaraLine CRagaTable::Descent(const SScaleEntry& entry) {
    return quiz::ParseDescent(DescentText(entry));
}

std::string CRagaTable::DescentText(const SScaleEntry& entry) {
    return entry.descent.empty() ? quiz::ReversedSvaras(entry.ascent) : std::string(entry.descent);
}

quiz::Question CRagaTable::Sounding(const SScaleEntry& entry, quiz::Note tonic) {
    const quiz::SSvaraLine ascent = Ascent(entry);
    const quiz::SSvaraLine descent = Descent(entry);
    if (!ascent.IsValid() || !descent.IsValid() || tonic + 12 > kLastMidiNote)
        return {};
    quiz::Question notes;
    for (int semitones : ascent.semitones)
        notes.push_back(static_cast<quiz::Note>(tonic + semitones));
    // Both lines meet at upper Sa, sounded once.
    for (std::size_t i = 1; i < descent.semitones.size(); ++i)
        notes.push_back(static_cast<quiz::Note>(tonic + descent.semitones[i]));
    return notes;
}

quiz::Question CRagaTable::Answer(music::Level level, bool allRagas, int chosen,
                                  const quiz::Question& question) {
    const std::span<const SScaleEntry> candidates = Candidates(level, allRagas);
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= candidates.size() || question.empty())
        return {};
    return Sounding(candidates[static_cast<std::size_t>(chosen)], question.front());
}
