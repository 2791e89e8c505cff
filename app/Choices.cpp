/*
 * Keeps every choice as an int in m_values, indexed by the Choice's number, and stores each
 * through one row of kRows: its settings key, fallback, width and cleaning function. Load and
 * SetValue both pass values through the row's clean function, so a number outside the row's range
 * becomes its fallback. SetValue emits changed only when the cleaned value differs. Follow builds
 * on changed, and BindSwitch and BindItem use it to keep menu items checked in step with their
 * choices.
 */
#include "Choices.h"

#include "quiz/DroneVolume.h"

#include <QAction>
#include <QSettings>

#include <limits>

namespace {

using Choice = CChoices::Choice;

constexpr auto kChoicesGroup = "LastSettings";
constexpr int kSaCount = 12;
constexpr int kOctaves = 5;
constexpr int kInstruments = 128;

// Only zero or not counts; kept as 0 or 1 so that what is written back is clean.
int Flag(std::int64_t stored, int /*fallback*/) {
    return stored != 0 ? 1 : 0;
}

// Accepts 0 to Count - 1. With Count 12, a stored 11 stays 11, and a stored 12 or -1 gives the
// fallback.
template <int Count>
int Below(std::int64_t stored, int fallback) {
    return stored >= 0 && stored < Count ? static_cast<int>(stored) : fallback;
}

// The table of what is stored. A new choice is a row here (and its place in Choice).
constexpr std::array<CChoices::SRow, CChoices::kCount> kRows{{
    {Choice::Naming, "Mode", music::StoredNaming(music::Naming::Western), false,
     [](std::int64_t stored, int fallback) {
         // Only 0 and 1 are kept; any other number gives the fallback.
         return stored == 0 || stored == 1 ? static_cast<int>(stored) : fallback;
     }},
    {Choice::Sa, "Sa", 0, false, Below<kSaCount>},
    {Choice::Drone, "Drone", 0, false, Flag},
    {Choice::DroneVolume, "DroneVolume", CDroneVolume::kDefaultStep, false,
     [](std::int64_t stored, int) { return CDroneVolume::Valid(static_cast<int>(stored)); }},
    {Choice::JustIntonation, "JustIntonation", 0, false, Flag},
    {Choice::AllRagas, "AllRagas", 0, false, Flag},
    {Choice::KeyNames, "KeyNames", 1, false, Flag},
    {Choice::ArrowKeys, "ArrowKeysMoveBetweenKeys", 0, false, Flag},
    {Choice::ComputerKeys, "ShowComputerKeys", 0, false, Flag},
    {Choice::NoteColor, "NoteColor", static_cast<int>(music::kDefaultNoteColor), true,
     [](std::int64_t stored, int fallback) {
         return stored >= 0 && stored <= std::int64_t(music::kMostColor) ? static_cast<int>(stored)
                                                                         : fallback;
     }},
    // Only the low byte of the stored octave is meaningful (258 is octave 2).
    {Choice::Octave, "Octave", 2, false,
     [](std::int64_t stored, int fallback) {
         // The mask is applied first, so a negative number also keeps only its low byte: -1 gives
         // 255, which is not below kOctaves, so the fallback is used.
         const int octave = static_cast<int>(stored) & 0xFF;
         return octave < kOctaves ? octave : fallback;
     }},
    {Choice::Instrument, "Instrument", 0, false, Below<kInstruments>},
    {Choice::Level, "QALevel", 0, false,
     [](std::int64_t stored, int fallback) {
         return music::Level(static_cast<int>(stored)).IsValid() ? static_cast<int>(stored)
                                                                 : fallback;
     }},
    {Choice::WaitBeforeRetry, "WaitBeforeRetry", 1, false, Flag},
    {Choice::WaitBeforeNewQuestion, "WaitBeforeNewQuestion", 1, false, Flag},
    {Choice::Context, "Context", 0, false,
     [](std::int64_t stored, int fallback) {
         // A stored 4 is not among the kept values, so it gives the fallback.
         return stored == 0 || stored == 1 || stored == 2 || stored == 3 || stored == 5
                    ? static_cast<int>(stored)
                    : fallback;
     }},
    {Choice::NotesToPractise, "NotesToPractise", quiz::CPractice::kAllTwelve, false,
     [](std::int64_t stored, int fallback) {
         return quiz::CPractice::IsValidNotesChoice(static_cast<int>(stored))
                    ? static_cast<int>(stored)
                    : fallback;
     }},
    {Choice::Tempo, "Tempo", static_cast<int>(quiz::Tempo::Usual), false, Below<4>},
    {Choice::QuestionsPerQuiz, "QuestionsPerQuiz", 0, false,
     [](std::int64_t stored, int fallback) {
         // The kept values match the cases that QuestionsPerQuiz maps to a length; a stored 30
         // gives the fallback 0, the level's own length.
         return stored == 0 || stored == 10 || stored == 20 || stored == 50 || stored == -1
                    ? static_cast<int>(stored)
                    : fallback;
     }},
    {Choice::KeysFromSa, "KeysStartAtSa", 0, false, Flag},
}};

// Row and the constructor index kRows by a Choice's number, so the rows must sit in enum order;
// this check runs at compile time.
constexpr bool InChoiceOrder() {
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (static_cast<std::size_t>(kRows[i].choice) != i)
            return false;
    return true;
}
static_assert(InChoiceOrder(), "a choice's row is found by its number");

// A value that is present but not a number (or, unless wide, not a 32-bit one) counts as
// absent.
int Read(QSettings& store, const CChoices::SRow& row) {
    bool ok = false;
    // A missing key yields row.fallback itself, which then passes through clean like any stored
    // number.
    const std::int64_t stored = store.value(row.key, row.fallback).toLongLong(&ok);
    // Rows not marked wide treat a number outside int's range as absent, instead of handing it to
    // a clean function whose cast would cut it down.
    const bool fits = row.wide || (stored >= std::numeric_limits<int>::min() &&
                                   stored <= std::numeric_limits<int>::max());
    return ok && fits ? row.clean(stored, row.fallback) : row.fallback;
}

} // namespace

const std::array<CChoices::SRow, CChoices::kCount>& CChoices::Rows() {
    return kRows;
}

const CChoices::SRow& CChoices::Row(Choice choice) {
    return kRows[static_cast<std::size_t>(Index(choice))];
}

CChoices::CChoices(QObject* parent) : QObject(parent) {
    // Every choice starts at its row's fallback until Load or a setter changes it.
    for (const SRow& row : kRows)
        m_values[Index(row.choice)] = row.fallback;
}

void CChoices::SetValue(Choice choice, int value) {
    const SRow& row = Row(choice);
    // For example, SetSa(12) stores Sa's fallback 0, and if Sa already held 0 nothing is emitted.
    const int clean = row.clean(value, row.fallback);
    if (m_values[Index(choice)] == clean)
        return;
    m_values[Index(choice)] = clean;
    emit changed(choice);
}

quiz::QuizLength CChoices::QuestionsPerQuiz() const {
    switch (Value(Choice::QuestionsPerQuiz)) {
    case 10:
        return quiz::QuizLength::Ten;
    case 20:
        return quiz::QuizLength::Twenty;
    case 50:
        return quiz::QuizLength::Fifty;
    case -1:
        return quiz::QuizLength::All;
    default:
        // Only a stored 0 reaches this case, since clean keeps no other unmatched number.
        return quiz::QuizLength::Usual;
    }
}

int CChoices::StoredLength(quiz::QuizLength length) {
    switch (length) {
    case quiz::QuizLength::Ten:
        return 10;
    case quiz::QuizLength::Twenty:
        return 20;
    case quiz::QuizLength::Fifty:
        return 50;
    case quiz::QuizLength::All:
        return -1;
    case quiz::QuizLength::Usual:
        break;
    }
    return 0;
}

void CChoices::SetNoteColor(music::Color color) {
    SetValue(Choice::NoteColor, color <= music::kMostColor ? static_cast<int>(color)
                                                           : Row(Choice::NoteColor).fallback);
}

void CChoices::Load(QSettings& store) {
    store.beginGroup(kChoicesGroup);
    // All values are read before anything is announced, so a follower that reads another choice
    // (as the naming follower reads Sa through Spelling) already sees the loaded value.
    for (const SRow& row : kRows)
        m_values[Index(row.choice)] = Read(store, row);
    store.endGroup();
    // Every choice is announced in enum order, changed or not, because the values went straight
    // into m_values without SetValue's comparison.
    for (const SRow& row : kRows)
        emit changed(row.choice);
}

void CChoices::Save(QSettings& store) const {
    store.beginGroup(kChoicesGroup);
    // Writes the cleaned in-memory value, so a bad stored value is replaced by its fallback at the
    // next save.
    for (const SRow& row : kRows)
        store.setValue(row.key, m_values[Index(row.choice)]);
    store.endGroup();
}

void CChoices::BindSwitch(QAction& item, Choice choice) {
    // Toggling stores 1 or 0, and SetValue emits only on a real change, so the follower checking
    // the item does not lead to another change.
    connect(&item, &QAction::toggled, this, [this, choice](bool on) { SetOn(choice, on); });
    Follow({choice}, &item, [this, &item, choice] { item.setChecked(IsOn(choice)); });
}

void CChoices::BindItem(QAction& item, Choice choice, int value) {
    connect(&item, &QAction::triggered, this, [this, choice, value] { SetValue(choice, value); });
    // The follower only ever checks the item; it never unchecks it.
    Follow({choice}, &item, [this, &item, choice, value] {
        if (Value(choice) == value)
            item.setChecked(true);
    });
}
