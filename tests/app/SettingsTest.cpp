/*
 * Loads the learner's choices (CChoices) and the device, score and no-input settings (CSettings)
 * from an INI file in a temporary folder, and saves them back. Each helper opens its own QSettings
 * on that one file and lets it go before the next helper runs, so a value put by one is on disk
 * when the next reads it. The tests cover first-run defaults, each stored number applied or
 * replaced by its default, the score written only when asked, a failed write reported, and only
 * values the program could have written itself written back.
 */
#include "app/Choices.h"
#include "app/Settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <variant>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Each call gives a fresh store; QSettings writes pending changes when destroyed, so callers
    // keep it for one read or write only.
    std::unique_ptr<QSettings> Store() {
        return std::make_unique<QSettings>(m_dir.filePath("harmovo.conf"), QSettings::IniFormat);
    }
    void Put(const char* key, const QVariant& value) {
        auto store = Store();
        // Every key sits in the LastSettings group, the group the settings and choices are read
        // from.
        store->setValue(QString("LastSettings/") + key, value);
    }
    CSettings Loaded() {
        CSettings settings;
        auto store = Store();
        settings.Load(*store);
        return settings;
    }
    // The learner's choices as stored: each as the number the store keeps.
    std::unique_ptr<CChoices> LoadedChoices() {
        auto choices = std::make_unique<CChoices>();
        auto store = Store();
        choices->Load(*store);
        return choices;
    }
    // Writes everything back, as the window does at close.
    bool SaveAll(const CSettings& settings, const CChoices& choices, bool writeScore) {
        auto store = Store();
        choices.Save(*store);
        return settings.Save(*store, writeScore);
    }

    // The folder is removed with the fixture, so each test starts with no file and therefore with
    // first-run defaults.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SettingsTest, FirstRunGivesTheDefaults) {
    const CSettings s = Loaded();
    const auto c = LoadedChoices();
    EXPECT_EQ(s.m_nInputDevice, 0);
    EXPECT_EQ(s.m_nOutputDevice, 0);
    EXPECT_EQ(c->Value(CChoices::Choice::Naming), 1);
    EXPECT_EQ(c->Value(CChoices::Choice::KeyNames), 1);
    EXPECT_EQ(c->NoteColor(), 16422400u);
    EXPECT_EQ(c->Octave(), 2);
    EXPECT_EQ(c->Instrument(), 0);
    EXPECT_EQ(c->Level().Number(), 0);
    EXPECT_TRUE(c->WaitBeforeRetry());
    EXPECT_TRUE(c->WaitBeforeNewQuestion());
    EXPECT_TRUE(s.m_strScore.isEmpty());
    EXPECT_FALSE(c->ArrowKeys());
    EXPECT_EQ(c->DroneVolume(), 1) << "the drone's long-standing level";
    EXPECT_FALSE(s.m_noInputDevice) << "an input is opened, as in older settings";
}

// A stored number read into the settings (devices) or the choices.
using Field = std::variant<int CSettings::*, CChoices::Choice>;

// One parameter case: the value put under key, and what the field holds after loading.
struct SStoredCase {
    const char* key;
    QVariant stored;
    Field field;
    int expected;
};

// Lets gtest print a case as key=value in failure messages.
void PrintTo(const SStoredCase& c, std::ostream* os) {
    *os << c.key << "=" << c.stored.toString().toStdString();
}

class StoredValue : public SettingsTest, public ::testing::WithParamInterface<SStoredCase> {};

TEST_P(StoredValue, IsAppliedOrFallsBackToItsDefault) {
    const SStoredCase& c = GetParam();
    Put(c.key, c.stored);
    if (const auto* field = std::get_if<int CSettings::*>(&c.field)) {
        // *field is the pointer to member, so .* reads that int from the freshly loaded settings.
        EXPECT_EQ(Loaded().**field, c.expected);
    } else {
        EXPECT_EQ(LoadedChoices()->Value(std::get<CChoices::Choice>(c.field)), c.expected);
    }
}

// Ranges are checked at their edges: Octave keeps 4 but turns 5, 255 and 258 into the default 2;
// Instrument keeps 127 but not 128; QALevel keeps 5 but not 6; Sa keeps 11 but not 12; DroneVolume
// keeps 0 to 4 with default 1. Text that is not a number, such as "garbage" or "D", falls back
// like an out-of-range number.
INSTANTIATE_TEST_SUITE_P(
    Settings, StoredValue,
    ::testing::Values(SStoredCase{"Mode", 0, CChoices::Choice::Naming, 0},
                      SStoredCase{"Mode", 7, CChoices::Choice::Naming, 1},
                      SStoredCase{"Mode", -1, CChoices::Choice::Naming, 1},
                      SStoredCase{"KeyNames", 0, CChoices::Choice::KeyNames, 0},
                      SStoredCase{"Octave", 4, CChoices::Choice::Octave, 4},
                      SStoredCase{"Octave", 258, CChoices::Choice::Octave, 2},
                      SStoredCase{"Octave", 5, CChoices::Choice::Octave, 2},
                      SStoredCase{"Octave", 255, CChoices::Choice::Octave, 2},
                      SStoredCase{"Instrument", 40, CChoices::Choice::Instrument, 40},
                      SStoredCase{"Instrument", 127, CChoices::Choice::Instrument, 127},
                      SStoredCase{"Instrument", 128, CChoices::Choice::Instrument, 0},
                      SStoredCase{"Instrument", -1, CChoices::Choice::Instrument, 0},
                      SStoredCase{"QALevel", 3, CChoices::Choice::Level, 3},
                      SStoredCase{"QALevel", 5, CChoices::Choice::Level, 5},
                      SStoredCase{"QALevel", 6, CChoices::Choice::Level, 0},
                      SStoredCase{"QALevel", -2, CChoices::Choice::Level, 0},
                      SStoredCase{"OutputDevice", 7, Field(&CSettings::m_nOutputDevice), 7},
                      SStoredCase{"InputDevice", "garbage", Field(&CSettings::m_nInputDevice), 0},
                      SStoredCase{"Sa", 11, CChoices::Choice::Sa, 11},
                      SStoredCase{"Sa", 12, CChoices::Choice::Sa, 0},
                      SStoredCase{"Sa", -1, CChoices::Choice::Sa, 0},
                      SStoredCase{"Sa", "D", CChoices::Choice::Sa, 0},
                      SStoredCase{"Drone", 1, CChoices::Choice::Drone, 1},
                      SStoredCase{"Drone", 9, CChoices::Choice::Drone, 1},
                      SStoredCase{"JustIntonation", 1, CChoices::Choice::JustIntonation, 1},
                      SStoredCase{"JustIntonation", "x", CChoices::Choice::JustIntonation, 0},
                      SStoredCase{"AllRagas", 1, CChoices::Choice::AllRagas, 1},
                      SStoredCase{"DroneVolume", 0, CChoices::Choice::DroneVolume, 0},
                      SStoredCase{"DroneVolume", 4, CChoices::Choice::DroneVolume, 4},
                      SStoredCase{"DroneVolume", 5, CChoices::Choice::DroneVolume, 1},
                      SStoredCase{"DroneVolume", -1, CChoices::Choice::DroneVolume, 1},
                      SStoredCase{"DroneVolume", "loud", CChoices::Choice::DroneVolume, 1}),
    // Readable, stable names: the key and the index of the case.
    [](const ::testing::TestParamInfo<SStoredCase>& info) {
        // Keys repeat across cases, so the index keeps each test name unique.
        return std::string(info.param.key) + "_" + std::to_string(info.index);
    });

// 5 reads as true, not only 1.
TEST_F(SettingsTest, WaitsAreTrueForAnyNonZeroValue) {
    Put("WaitBeforeRetry", 0);
    Put("WaitBeforeNewQuestion", 5);
    const auto s = LoadedChoices();
    EXPECT_FALSE(s->WaitBeforeRetry());
    EXPECT_TRUE(s->WaitBeforeNewQuestion());
}

TEST_F(SettingsTest, TheArrowKeysOptionIsOnForANonZeroNumberOnly) {
    const struct {
        QVariant stored;
        bool expected;
    } cases[] = {{1, true}, {7, true}, {0, false}, {"on", false}};
    // The cases share one file, and each Put overwrites the key, so each load sees only its own
    // value; the text "on" is not a number and reads as off.
    for (const auto& c : cases) {
        Put("ArrowKeysMoveBetweenKeys", c.stored);
        EXPECT_EQ(LoadedChoices()->ArrowKeys(), c.expected) << c.stored.toString().toStdString();
    }
}

// Every value is set away from its first-run default, so each one read back proves it was saved.
TEST_F(SettingsTest, SavedValuesComeBackAndTheScoreOnlyWhenAsked) {
    CSettings written;
    CChoices choices;
    written.m_nInputDevice = 1;
    written.m_nOutputDevice = 2;
    choices.SetNaming(music::Naming::Carnatic);
    choices.SetKeyNames(false);
    choices.SetNoteColor(0x0000FF);
    choices.SetOctave(3);
    choices.SetInstrument(79);
    choices.SetLevel(2);
    choices.SetWaitBeforeRetry(false);
    choices.SetWaitBeforeNewQuestion(false);
    written.m_strScore = "Score: 7/36  Accuracy: 100.00  Efficiency: 100.00";
    choices.SetSa(7);
    choices.SetDrone(true);
    choices.SetJustIntonation(true);
    choices.SetAllRagas(true);
    choices.SetArrowKeys(true);
    choices.SetDroneVolume(3);
    written.m_noInputDevice = true;

    // A score already in the store must survive a save that is not asked to write the score.
    Put("Score", "Score: 1/25  Accuracy: 50.00  Efficiency: 75.00");
    EXPECT_TRUE(SaveAll(written, choices, false));
    CSettings read = Loaded();
    const auto back = LoadedChoices();
    EXPECT_EQ(read.m_strScore, "Score: 1/25  Accuracy: 50.00  Efficiency: 75.00");
    EXPECT_EQ(read.m_nInputDevice, 1);
    EXPECT_EQ(read.m_nOutputDevice, 2);
    EXPECT_EQ(back->Value(CChoices::Choice::Naming), 0);
    EXPECT_EQ(back->Value(CChoices::Choice::KeyNames), 0);
    EXPECT_EQ(back->NoteColor(), 0x0000FFu);
    EXPECT_EQ(back->Octave(), 3);
    EXPECT_EQ(back->Instrument(), 79);
    EXPECT_EQ(back->Level().Number(), 2);
    EXPECT_FALSE(back->WaitBeforeRetry());
    EXPECT_FALSE(back->WaitBeforeNewQuestion());
    EXPECT_EQ(back->Sa(), 7);
    EXPECT_EQ(back->Value(CChoices::Choice::Drone), 1);
    EXPECT_EQ(back->Value(CChoices::Choice::JustIntonation), 1);
    EXPECT_EQ(back->Value(CChoices::Choice::AllRagas), 1);
    EXPECT_TRUE(back->ArrowKeys());
    EXPECT_EQ(back->DroneVolume(), 3);
    EXPECT_TRUE(read.m_noInputDevice);

    // Asked this time, the save replaces the stored score with written's.
    EXPECT_TRUE(SaveAll(written, choices, true));
    EXPECT_EQ(Loaded().m_strScore, written.m_strScore);
}

TEST_F(SettingsTest, SaveTellsWhenTheStoreCannotBeWritten) {
    // A folder that is a regular file refuses the write for every user, root included.
    QFile notAFolder(m_dir.filePath("blocked"));
    // A regular file named blocked stands where the folder of blocked/harmovo.conf would be, so
    // the store cannot create its file.
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    QSettings blocked(m_dir.filePath("blocked/harmovo.conf"), QSettings::IniFormat);
    EXPECT_FALSE(CSettings().Save(blocked, true));

    // The same call on a writable path succeeds, so the false above comes from the store and not
    // from the empty settings.
    auto store = Store();
    EXPECT_TRUE(CSettings().Save(*store, true));
}

// What is written back is always a value the program could have written itself: stored
// values out of their range come back clean, never echoed as they were read.
TEST_F(SettingsTest, OnlyCleanValuesAreWrittenBack) {
    // Two million characters, far beyond any score line the program writes.
    const QString huge(2'000'000, QChar('7'));
    const QString line = "Score: 1/25  Accuracy: 50.00  Efficiency: 75.00";
    // KeyNames is kept only as 0 or 1: 3, -1 and the largest int are written back as 1. NoteColor
    // keeps 0 up to 0xFFFFFF and writes the default for anything above or negative.
    const struct {
        const char* key;
        QVariant stored;
        QVariant written; // invalid: not written at all
    } cases[] = {
        {"KeyNames", 3, 1},
        {"KeyNames", -1, 1},
        {"KeyNames", 2147483647, 1},
        {"KeyNames", 0, 0},
        {"NoteColor", "4294967295", 16422400},
        {"NoteColor", "2147483648", 16422400},
        {"NoteColor", -1, 16422400},
        {"NoteColor", 0xFFFFFF, 0xFFFFFF},
        {"NoteColor", 0, 0},
        {"Score", huge, QVariant()},
        {"Score", "<b>bold</b>", QVariant()},
        {"Score", line, line},
    };
    for (const auto& c : cases) {
        // Only the first 20 characters go into the trace, so the huge case does not flood it.
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored.toString().left(20).toStdString());
        // Removing the file leaves only this case's key, so earlier cases cannot leak into what is
        // written.
        QFile::remove(m_dir.filePath("harmovo.conf"));
        Put(c.key, c.stored);
        const CSettings read = Loaded();
        // Saved without the score: a stored score line in the program's own form stays, while an
        // oversized or marked-up one is gone afterwards.
        ASSERT_TRUE(SaveAll(read, *LoadedChoices(), false));
        const QVariant written = Store()->value(QString("LastSettings/") + c.key);
        // An invalid expected value means the key must be absent from the file after the save.
        EXPECT_EQ(written.isValid(), c.written.isValid());
        if (c.written.isValid()) {
            EXPECT_EQ(written.toString(), c.written.toString());
        }
    }
    // A colour read is one the piano can paint: red, green and blue, nothing above.
    Put("NoteColor", "4294967295");
    // The out-of-range colour already reads as the default, so the piano is never handed it.
    EXPECT_EQ(LoadedChoices()->NoteColor(), music::kDefaultNoteColor);
}
