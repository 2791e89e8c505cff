/*
 * Simulates a learner answering single notes from a table of answer probabilities: row a holds,
 * for each note b of the list, the chance of answering b when a is asked. The constructor fills
 * each row, and Answer draws from it with a seeded mt19937. Learn moves probability towards the
 * right note after a wrong answer and keeps the row's sum.
 */
#include "SimulatedLearner.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace quiz {

CSimulatedLearner::CSimulatedLearner(std::vector<Note> notes, const std::vector<Note>& weak,
                                     double step, std::uint32_t seed)
    : m_notes(std::move(notes)), m_step(step), m_generator(seed) {
    const std::size_t count = m_notes.size();
    m_rows.assign(count, std::vector<double>(count, 0.0));
    for (std::size_t a = 0; a < count; ++a) {
        const bool isWeak = std::find(weak.begin(), weak.end(), m_notes[a]) != weak.end();
        const double right = isWeak ? kWeakAccuracy : kKnownAccuracy;
        const double wrong = 1.0 - right;
        std::vector<std::size_t> neighbours, others;
        for (std::size_t b = 0; b < count; ++b) {
            if (b == a)
                continue;
            (std::abs(int{m_notes[b]} - int{m_notes[a]}) == 1 ? neighbours : others).push_back(b);
        }
        // With no neighbour (or no other note) the whole wrong mass goes to the group there is.
        const double toNeighbours =
            neighbours.empty() ? 0.0 : (others.empty() ? wrong : wrong * kNeighbourShare);
        // For example, notes 60, 61 and 64 with 60 asked: 61 is a semitone away and takes wrong ×
        // kNeighbourShare, and 64 takes the rest. With only 61 beside 60, 61 takes all of the
        // wrong mass.
        const double toOthers = others.empty() ? 0.0 : wrong - toNeighbours;
        std::vector<double>& row = m_rows[a];
        // A single note has nothing to be mistaken for, so it is always answered right.
        row[a] = count == 1 ? 1.0 : right;
        for (std::size_t b : neighbours)
            row[b] = toNeighbours / static_cast<double>(neighbours.size());
        for (std::size_t b : others)
            row[b] = toOthers / static_cast<double>(others.size());
    }
}

std::size_t CSimulatedLearner::IndexOf(Note note) const {
    const auto found = std::find(m_notes.begin(), m_notes.end(), note);
    return found == m_notes.end() ? kNone : static_cast<std::size_t>(found - m_notes.begin());
}

double CSimulatedLearner::Uniform() {
    // mt19937's output is fixed by the standard; the distributions of <random> are not.
    return static_cast<double>(m_generator()) / 4294967296.0;
}

Note CSimulatedLearner::Answer(Note asked) {
    const std::size_t a = IndexOf(asked);
    if (a == kNone)
        return asked;
    const double draw = Uniform();
    double cumulative = 0.0;
    const std::vector<double>& row = m_rows[a];
    for (std::size_t b = 0; b < row.size(); ++b) {
        cumulative += row[b];
        // Walks the row until its running sum passes the draw, so each note is chosen with its
        // row's probability.
        if (draw < cumulative)
            return m_notes[b];
    }
    return asked; // rounding left the draw past the row's sum
}

double CSimulatedLearner::AnswerSeconds(Note asked) {
    // The less accurate the note, the slower the answer: accuracy 1 gives 1 s and accuracy 0.5
    // gives 3 s, each scaled by a factor from 0.75 up to 1.25.
    return (1.0 + 4.0 * (1.0 - Accuracy(asked))) * (0.75 + 0.5 * Uniform());
}

void CSimulatedLearner::Learn(Note asked, Note answered) {
    const std::size_t a = IndexOf(asked);
    if (a == kNone || answered == asked)
        return;
    std::vector<double>& row = m_rows[a];
    const double wrong = 1.0 - row[a];
    if (wrong <= 0.0)
        return;
    // For example, right 0.7 and step 0.1: wrong is 0.3 and moved is 0.1. The wrong entries are
    // scaled by 2/3 so they sum to 0.2, and right becomes 0.8.
    const double moved = std::min(m_step, wrong);
    const double keep = (wrong - moved) / wrong;
    for (std::size_t b = 0; b < row.size(); ++b)
        if (b != a)
            row[b] *= keep;
    // When all of the wrong mass moves, right is set to exactly 1 instead of a sum that could
    // carry rounding.
    row[a] = moved == wrong ? 1.0 : row[a] + moved;
}

double CSimulatedLearner::Probability(Note asked, Note answered) const {
    const std::size_t a = IndexOf(asked);
    const std::size_t b = IndexOf(answered);
    return a == kNone || b == kNone ? 0.0 : m_rows[a][b];
}

} // namespace quiz
