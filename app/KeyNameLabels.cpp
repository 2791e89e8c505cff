#include "KeyNameLabels.h"

#include "Choices.h"
#include "KeyNameLabel.h"
#include "music/NoteNames.h"
#include "music/NoteRange.h"
#include "piano/PianoCtrl.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

constexpr int kFirstNote = music::kPianoRange.lowest; // octave k starts 12k above it

bool IsSharp(int pitchClass) {
    switch (pitchClass % 12) {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return true;
    default:
        return false;
    }
}

// The offsets from an octave's C of its natural (or sharp) keys, the octave starting shift
// semitones above C: {0, 2, 4, 5, 7, 9, 11} from C, {2, 4, 5, 7, 9, 11, 12} from D.
std::vector<int> KeyOffsets(int shift, bool sharps) {
    std::vector<int> offsets;
    for (int offset = shift; offset < shift + 12; ++offset)
        if (IsSharp(offset) == sharps)
            offsets.push_back(offset);
    return offsets;
}

// Stretches the label over the keys of the given notes (keeping its row) and hands it the
// keys' centres.
void PlaceOver(CKeyNameLabel& label, const CPianoCtrl& piano, int firstNote,
               const std::vector<int>& offsets) {
    const piano::CKeyLayout& layout = piano.Layout();
    std::vector<int> centres;
    int left = INT_MAX;
    int right = INT_MIN;
    for (int offset : offsets) {
        const int index = firstNote + offset - layout.LowNote();
        if (index < 0 || static_cast<std::size_t>(index) >= layout.KeyCount())
            continue; // a top octave moved up to Sa runs off the piano
        const piano::SRect bounds = layout.Key(static_cast<std::size_t>(index)).Bounds();
        left = std::min(left, bounds.left);
        right = std::max(right, bounds.right);
        centres.push_back((bounds.left + bounds.right) / 2);
    }
    if (centres.empty())
        return;
    // Names over keys the piano lacks have nowhere to go: the label then reads plainly.
    if (centres.size() != offsets.size())
        centres.clear();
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
    m_spelling = spelling;
    SetTexts();
}

void CKeyNameLabels::SetKeyShift(int semitones) {
    const int shift = semitones >= 0 && semitones < 12 ? semitones : 0;
    if (shift == m_shift)
        return;
    m_shift = shift;
    SetTexts();
    if (m_piano != nullptr)
        Place(*m_piano);
}

void CKeyNameLabels::SetTexts() {
    QString natural;
    QString sharp;
    if (m_shift == 0) {
        // The usual octave keeps its hand-spaced texts.
        natural = QString::fromStdString(music::NaturalKeyLabel(m_spelling));
        sharp = QString::fromStdString(music::SharpKeyLabel(m_spelling));
    } else {
        const auto names = [this](bool sharps) {
            QStringList list;
            for (int offset : KeyOffsets(m_shift, sharps)) {
                const std::string_view name =
                    music::PitchName(m_spelling, music::kOctaveOneC + offset % 12);
                list << QString::fromUtf8(name.data(), qsizetype(name.size()));
            }
            return list.join("  ");
        };
        natural = names(false);
        sharp = names(true);
    }
    for (int octave = 0; octave < kOctaves; ++octave) {
        m_natural[octave]->setText(natural);
        m_sharp[octave]->setText(sharp);
    }
    FitNames();
}

void CKeyNameLabels::Place(const CPianoCtrl& piano) {
    m_piano = &piano;
    const std::vector<int> naturals = KeyOffsets(m_shift, false);
    const std::vector<int> sharps = KeyOffsets(m_shift, true);
    for (int octave = 0; octave < kOctaves; ++octave) {
        const int firstNote = kFirstNote + 12 * octave;
        PlaceOver(*m_natural[octave], piano, firstNote, naturals);
        PlaceOver(*m_sharp[octave], piano, firstNote, sharps);
    }
    FitNames();
}

void CKeyNameLabels::FitNames() {
    // One size for the whole row, so the names do not change size from octave to octave.
    for (const auto* row : {&m_natural, &m_sharp}) {
        qreal size = (*row)[0]->font().pointSizeF();
        for (const CKeyNameLabel* label : *row)
            size = std::min(size, FittingPointSize(*label));
        for (CKeyNameLabel* label : *row)
            label->SetNamePointSize(size);
    }
}

qreal CKeyNameLabels::FittingPointSize(const CKeyNameLabel& label) {
    // Everything the answer depends on: the names, where their keys lie, the label's height
    // and its font.
    QString question =
        label.text() + '|' + QString::number(label.height()) + '|' + label.font().key() + '|';
    for (const int centre : label.KeyCentres())
        question += QString::number(centre) + ',';
    const auto known = m_fittingSizes.constFind(question);
    if (known != m_fittingSizes.cend())
        return *known;
    const qreal size = label.FittingPointSize();
    m_fittingSizes.insert(question, size);
    return size;
}

void CKeyNameLabels::Follow(CChoices& choices, QObject& context) {
    using Choice = CChoices::Choice;
    choices.Follow({Choice::Naming, Choice::Sa}, &context,
                   [this, &choices] { SetSpelling(choices.Spelling()); });
    choices.Follow({Choice::KeysFromSa, Choice::Naming, Choice::Sa}, &context,
                   [this, &choices] { SetKeyShift(choices.KeyShift()); });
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
