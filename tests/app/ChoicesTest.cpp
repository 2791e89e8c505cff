// The learner's choices, row by row: each is stored under its key as a plain number, comes
// back, falls back to its default when missing or corrupt, and tells of a real change once.
#include "app/Choices.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using Choice = CChoices::Choice;

// One row of the choices table as the tests expect it. It gives the stored key, the default, and a
// second valid value. It also gives a bad value and what cleaning makes of it, for example Octave
// 258 becomes 2.
struct SRowCase {
    Choice choice;
    const char* key;
    int byDefault;
    int other;    // a valid value that is not the default
    int bad;      // stored or set, it is cleaned...
    int cleaned;  // ...to this
};

// Lets gtest print a case by its key rather than as raw bytes.
void PrintTo(const SRowCase& c, std::ostream* os) {
    *os << c.key;
}

// Keys and defaults as every earlier release stored them.
const SRowCase kCases[] = {
    {Choice::Naming, "Mode", 1, 0, 7, 1},
    {Choice::Sa, "Sa", 0, 11, 12, 0},
    {Choice::Drone, "Drone", 0, 1, 9, 1},
    {Choice::DroneVolume, "DroneVolume", 1, 4, 5, 1},
    {Choice::JustIntonation, "JustIntonation", 0, 1, 2, 1},
    {Choice::AllRagas, "AllRagas", 0, 1, -3, 1},
    {Choice::KeyNames, "KeyNames", 1, 0, 3, 1},
    {Choice::ArrowKeys, "ArrowKeysMoveBetweenKeys", 0, 1, 7, 1},
    {Choice::ComputerKeys, "ShowComputerKeys", 0, 1, 7, 1},
    {Choice::NoteColor, "NoteColor", 16422400, 0x1E140A, 0x1000000, 16422400},
    {Choice::Octave, "Octave", 2, 4, 258, 2},
    {Choice::Instrument, "Instrument", 0, 127, 128, 0},
    {Choice::Level, "QALevel", 0, 5, 6, 0},
    {Choice::WaitBeforeRetry, "WaitBeforeRetry", 1, 0, 5, 1},
    {Choice::WaitBeforeNewQuestion, "WaitBeforeNewQuestion", 1, 0, -1, 1},
    {Choice::Context, "Context", 0, 3, 4, 0},
    {Choice::NotesToPractise, "NotesToPractise", 0, 203, 199, 0},
    {Choice::Tempo, "Tempo", 2, 0, 4, 2},
    {Choice::QuestionsPerQuiz, "QuestionsPerQuiz", 0, 50, 30, 0},
    {Choice::KeysFromSa, "KeysStartAtSa", 0, 1, 2, 1},
};

class ChoicesTest : public ::testing::Test {
protected:
    // A new QSettings over the temporary directory's file is built on each call. Being destroyed
    // at the end of the full expression writes it out, so a Put is on file before the next Loaded
    // reads it.
    std::unique_ptr<QSettings> Store() {
        return std::make_unique<QSettings>(m_dir.filePath("harmovo.conf"), QSettings::IniFormat);
    }
    // Every choice lives under the LastSettings group.
    void Put(const char* key, const QVariant& value) {
        Store()->setValue(QString("LastSettings/") + key, value);
    }
    QVariant Stored(const char* key) { return Store()->value(QString("LastSettings/") + key); }
    std::unique_ptr<CChoices> Loaded() {
        auto choices = std::make_unique<CChoices>();
        choices->Load(*Store());
        return choices;
    }

    QTemporaryDir m_dir;
};

class ChoiceRow : public ChoicesTest, public ::testing::WithParamInterface<SRowCase> {};

} // namespace

// Stored as the plain decimal text of the value, for example NoteColor 0x1E140A is stored as
// "1971210".
TEST_P(ChoiceRow, IsStoredAsANumberUnderItsKeyAndComesBack) {
    const SRowCase& c = GetParam();
    CChoices written;
    written.SetValue(c.choice, c.other);
    written.Save(*Store());
    EXPECT_EQ(Stored(c.key).toString(), QString::number(c.other));
    EXPECT_EQ(Loaded()->Value(c.choice), c.other);
}

TEST_P(ChoiceRow, MissingOrCorruptGivesItsDefault) {
    const SRowCase& c = GetParam();
    EXPECT_EQ(CChoices().Value(c.choice), c.byDefault);
    EXPECT_EQ(Loaded()->Value(c.choice), c.byDefault) << "missing";
    // The three corrupt values are text that is no number, an empty string, and a number too large
    // for an int.
    for (const QVariant& corrupt : {QVariant("garbage"), QVariant(""), QVariant("99999999999")}) {
        Put(c.key, corrupt);
        EXPECT_EQ(Loaded()->Value(c.choice), c.byDefault) << corrupt.toString().toStdString();
    }
    Put(c.key, c.bad);
    // The bad value is cleaned on load, for example Drone 9 loads as 1 and Sa 12 as 0.
    EXPECT_EQ(Loaded()->Value(c.choice), c.cleaned) << "stored " << c.bad;
    // What is written back is clean.
    Loaded()->Save(*Store());
    EXPECT_EQ(Stored(c.key).toString(), QString::number(c.cleaned));
}

TEST_P(ChoiceRow, ARealChangeIsToldOnceAndNoChangeNotAtAll) {
    const SRowCase& c = GetParam();
    CChoices choices;
    QSignalSpy told(&choices, &CChoices::changed);

    // A fresh CChoices already holds the default, so setting it again is no change.
    choices.SetValue(c.choice, c.byDefault);
    EXPECT_EQ(told.count(), 0) << "set to what it was";

    choices.SetValue(c.choice, c.other);
    ASSERT_EQ(told.count(), 1);
    // takeFirst removes the emission it reads, so the count is back at 0 for the next check.
    EXPECT_EQ(told.takeFirst().at(0).value<Choice>(), c.choice);
    EXPECT_EQ(choices.Value(c.choice), c.other);

    choices.SetValue(c.choice, c.other);
    EXPECT_EQ(told.count(), 0);

    // A bad value is cleaned as a stored one would be, and told only if that changes it.
    choices.SetValue(c.choice, c.bad);
    EXPECT_EQ(choices.Value(c.choice), c.cleaned);
    EXPECT_EQ(told.count(), c.cleaned == c.other ? 0 : 1);
    // Setting one choice leaves every other row at its default.
    for (const SRowCase& otherRow : kCases) {
        if (otherRow.choice != c.choice) {
            EXPECT_EQ(choices.Value(otherRow.choice), otherRow.byDefault) << otherRow.key;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, ChoiceRow, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SRowCase>& info) {
                             return std::string(info.param.key);
                         });

TEST_F(ChoicesTest, TheTableHoldsEveryChoiceOnceUnderItsOwnKey) {
    // Matching counts, plus a set that grows to the full count, mean no key appears twice.
    ASSERT_EQ(CChoices::Rows().size(), std::size(kCases));
    std::set<std::string> keys;
    for (const SRowCase& c : kCases) {
        EXPECT_STREQ(CChoices::Row(c.choice).key, c.key);
        EXPECT_EQ(CChoices::Row(c.choice).fallback, c.byDefault) << c.key;
        keys.insert(c.key);
    }
    EXPECT_EQ(keys.size(), std::size(kCases));
}

TEST_F(ChoicesTest, LoadTellsOfEveryChoiceOnceInTheTablesOrder) {
    Put("Mode", 0);
    Put("Octave", 4);
    CChoices choices;
    QSignalSpy told(&choices, &CChoices::changed);
    std::vector<Choice> seen;
    // Whoever follows one choice sees all of them already read.
    QObject::connect(&choices, &CChoices::changed, &choices, [&](Choice which) {
        seen.push_back(which);
        EXPECT_EQ(choices.Naming(), music::Naming::Carnatic);
        EXPECT_EQ(choices.Octave(), 4);
    });
    choices.Load(*Store());
    // One emission per row, even for rows left at their default.
    ASSERT_EQ(told.count(), int(std::size(kCases)));
    for (std::size_t i = 0; i < std::size(kCases); ++i)
        EXPECT_EQ(seen[i], CChoices::Rows()[i].choice);
}

TEST_F(ChoicesTest, FollowCallsOnlyForTheChoicesNamed) {
    CChoices choices;
    QObject context;
    int calls = 0;
    // Only the Sa and Naming changes below call it; Octave and Level do not, so the count is 2.
    choices.Follow({Choice::Naming, Choice::Sa}, &context, [&] { ++calls; });
    choices.SetSa(4);
    choices.SetNaming(music::Naming::Carnatic);
    choices.SetOctave(1);
    choices.SetLevel(3);
    EXPECT_EQ(calls, 2);
    // Spelling pairs the naming with Sa.
    EXPECT_EQ(choices.Spelling(), (music::Spelling{music::Naming::Carnatic, 4}));
}

TEST_F(ChoicesTest, ANoteColourPastBlueIsNoColourAndGivesTheDefault) {
    CChoices choices;
    choices.SetNoteColor(0x00FF00);
    EXPECT_EQ(choices.NoteColor(), 0x00FF00u);
    // Values above 0xFFFFFF, here all bits set or only the top bit, fall back to the default. So
    // does 0x1000000 in the table.
    choices.SetNoteColor(0xFFFFFFFFu);
    EXPECT_EQ(choices.NoteColor(), music::kDefaultNoteColor);
    choices.SetNoteColor(0x80000000u);
    EXPECT_EQ(choices.NoteColor(), music::kDefaultNoteColor);
}
