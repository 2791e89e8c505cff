#include "KeyNameLabels.h"

#include "Choices.h"
#include "KeyNameLabel.h"
#include "music/NoteNames.h"
#include "music/NoteRange.h"
#include "piano/PianoCtrl.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

constexpr int kFirstNote = music::kPianoRange.lowest; // octave k starts 12k above it
constexpr int kNaturalOffsets[] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kSharpOffsets[] = {1, 3, 6, 8, 10};

// Stretches the label over the keys of the given notes (keeping its row) and hands it the
// keys' centres.
template <std::size_t N>
void PlaceOver(CKeyNameLabel& label, const CPianoCtrl& piano, int firstNote,
               const int (&offsets)[N]) {
    const piano::CKeyLayout& layout = piano.Layout();
    std::vector<int> centres;
    int left = INT_MAX;
    int right = INT_MIN;
    for (int offset : offsets) {
        const int index = firstNote + offset - layout.LowNote();
        if (index < 0 || static_cast<std::size_t>(index) >= layout.KeyCount())
            return;
        const piano::SRect bounds = layout.Key(static_cast<std::size_t>(index)).Bounds();
        left = std::min(left, bounds.left);
        right = std::max(right, bounds.right);
        centres.push_back((bounds.left + bounds.right) / 2);
    }
    // A margin on each side, so a name wider than its key is not cut at the ends.
    const int margin = 8;
    const QPoint origin = piano.mapTo(label.parentWidget(), QPoint(0, 0));
    label.setGeometry(origin.x() + left - margin, label.y(), right - left + 1 + 2 * margin,
                      label.height());
    for (int& centre : centres)
        centre -= left - margin;
    label.SetKeyCentres(std::move(centres));
}

} // namespace

CKeyNameLabels::CKeyNameLabels(std::array<CKeyNameLabel*, kOctaves> naturalLabels,
                               std::array<CKeyNameLabel*, kOctaves> sharpLabels)
    : m_natural(naturalLabels), m_sharp(sharpLabels) {}

void CKeyNameLabels::SetSpelling(music::Spelling spelling) {
    const QString natural = QString::fromStdString(music::NaturalKeyLabel(spelling));
    const QString sharp = QString::fromStdString(music::SharpKeyLabel(spelling));
    for (int octave = 0; octave < kOctaves; ++octave) {
        m_natural[octave]->setText(natural);
        m_sharp[octave]->setText(sharp);
    }
    FitNames();
}

void CKeyNameLabels::Place(const CPianoCtrl& piano) {
    for (int octave = 0; octave < kOctaves; ++octave) {
        const int firstNote = kFirstNote + 12 * octave;
        PlaceOver(*m_natural[octave], piano, firstNote, kNaturalOffsets);
        PlaceOver(*m_sharp[octave], piano, firstNote, kSharpOffsets);
    }
    FitNames();
}

void CKeyNameLabels::FitNames() {
    // One size for the whole row, so the names do not change size from octave to octave.
    for (const auto* row : {&m_natural, &m_sharp}) {
        qreal size = (*row)[0]->font().pointSizeF();
        for (const CKeyNameLabel* label : *row)
            size = std::min(size, label->FittingPointSize());
        for (CKeyNameLabel* label : *row)
            label->SetNamePointSize(size);
    }
}

void CKeyNameLabels::Follow(CChoices& choices, QObject& context) {
    using Choice = CChoices::Choice;
    choices.Follow({Choice::Naming, Choice::Sa}, &context,
                   [this, &choices] { SetSpelling(choices.Spelling()); });
    choices.Follow({Choice::KeyNames, Choice::Octave}, &context,
                   [this, &choices] { Show(choices.Octave(), choices.KeyNames()); });
}

void CKeyNameLabels::Show(int octave, bool namesShown) {
    for (int i = 0; i < kOctaves; ++i) {
        m_natural[i]->hide();
        m_sharp[i]->hide();
    }
    if (namesShown && octave >= 0 && octave < kOctaves) {
        m_natural[octave]->show();
        m_sharp[octave]->show();
    }
}
