#include "app/Settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    std::unique_ptr<QSettings> Store() {
        return std::make_unique<QSettings>(m_dir.filePath("harmovo.conf"), QSettings::IniFormat);
    }
    void Put(const char* key, const QVariant& value) {
        auto store = Store();
        store->setValue(QString("LastSettings/") + key, value);
    }
    CSettings Loaded() {
        CSettings settings;
        auto store = Store();
        settings.Load(*store);
        return settings;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SettingsTest, FirstRunGivesTheDefaults) {
    const CSettings s = Loaded();
    EXPECT_EQ(s.m_nInputDevice, 0);
    EXPECT_EQ(s.m_nOutputDevice, 0);
    EXPECT_EQ(s.m_nMode, 1);
    EXPECT_EQ(s.m_nKeyNames, 1);
    EXPECT_EQ(s.m_nNoteColor, 16422400u);
    EXPECT_EQ(s.m_nOctave, 2);
    EXPECT_EQ(s.m_nInstrument, 0);
    EXPECT_EQ(s.m_nLevel, 0);
    EXPECT_TRUE(s.m_bWaitBeforeRetry);
    EXPECT_TRUE(s.m_bWaitBeforeNewQuestion);
    EXPECT_TRUE(s.m_strScore.isEmpty());
    EXPECT_FALSE(s.m_arrowKeyNavigation);
    EXPECT_EQ(s.m_droneVolume, 1) << "the drone's long-standing level";
    EXPECT_FALSE(s.m_noInputDevice) << "an input is opened, as in older settings";
}

struct SStoredCase {
    const char* key;
    QVariant stored;
    int CSettings::*field;
    int expected;
};

void PrintTo(const SStoredCase& c, std::ostream* os) {
    *os << c.key << "=" << c.stored.toString().toStdString();
}

class StoredValue : public SettingsTest, public ::testing::WithParamInterface<SStoredCase> {};

TEST_P(StoredValue, IsAppliedOrFallsBackToItsDefault) {
    const SStoredCase& c = GetParam();
    Put(c.key, c.stored);
    EXPECT_EQ(Loaded().*c.field, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StoredValue,
    ::testing::Values(SStoredCase{"Mode", 0, &CSettings::m_nMode, 0},
                      SStoredCase{"Mode", 7, &CSettings::m_nMode, 1},
                      SStoredCase{"Mode", -1, &CSettings::m_nMode, 1},
                      SStoredCase{"KeyNames", 0, &CSettings::m_nKeyNames, 0},
                      SStoredCase{"Octave", 4, &CSettings::m_nOctave, 4},
                      SStoredCase{"Octave", 258, &CSettings::m_nOctave, 2},
                      SStoredCase{"Octave", 5, &CSettings::m_nOctave, 2},
                      SStoredCase{"Octave", 255, &CSettings::m_nOctave, 2},
                      SStoredCase{"Instrument", 40, &CSettings::m_nInstrument, 40},
                      SStoredCase{"Instrument", 127, &CSettings::m_nInstrument, 127},
                      SStoredCase{"Instrument", 128, &CSettings::m_nInstrument, 0},
                      SStoredCase{"Instrument", -1, &CSettings::m_nInstrument, 0},
                      SStoredCase{"QALevel", 3, &CSettings::m_nLevel, 3},
                      SStoredCase{"QALevel", 5, &CSettings::m_nLevel, 5},
                      SStoredCase{"QALevel", 6, &CSettings::m_nLevel, 0},
                      SStoredCase{"QALevel", -2, &CSettings::m_nLevel, 0},
                      SStoredCase{"OutputDevice", 7, &CSettings::m_nOutputDevice, 7},
                      SStoredCase{"InputDevice", "garbage", &CSettings::m_nInputDevice, 0},
                      SStoredCase{"Sa", 11, &CSettings::m_nSa, 11},
                      SStoredCase{"Sa", 12, &CSettings::m_nSa, 0},
                      SStoredCase{"Sa", -1, &CSettings::m_nSa, 0},
                      SStoredCase{"Sa", "D", &CSettings::m_nSa, 0},
                      SStoredCase{"Drone", 1, &CSettings::m_nDrone, 1},
                      SStoredCase{"Drone", 9, &CSettings::m_nDrone, 1},
                      SStoredCase{"JustIntonation", 1, &CSettings::m_nJustIntonation, 1},
                      SStoredCase{"JustIntonation", "x", &CSettings::m_nJustIntonation, 0},
                      SStoredCase{"AllRagas", 1, &CSettings::m_nAllRagas, 1},
                      SStoredCase{"DroneVolume", 0, &CSettings::m_droneVolume, 0},
                      SStoredCase{"DroneVolume", 4, &CSettings::m_droneVolume, 4},
                      SStoredCase{"DroneVolume", 5, &CSettings::m_droneVolume, 1},
                      SStoredCase{"DroneVolume", -1, &CSettings::m_droneVolume, 1},
                      SStoredCase{"DroneVolume", "loud", &CSettings::m_droneVolume, 1}),
    // Readable, stable names: the key and the index of the case.
    [](const ::testing::TestParamInfo<SStoredCase>& info) {
        return std::string(info.param.key) + "_" + std::to_string(info.index);
    });

TEST_F(SettingsTest, WaitsAreTrueForAnyNonZeroValue) {
    Put("WaitBeforeRetry", 0);
    Put("WaitBeforeNewQuestion", 5);
    const CSettings s = Loaded();
    EXPECT_FALSE(s.m_bWaitBeforeRetry);
    EXPECT_TRUE(s.m_bWaitBeforeNewQuestion);
}

TEST_F(SettingsTest, TheArrowKeysOptionIsOnForANonZeroNumberOnly) {
    const struct {
        QVariant stored;
        bool expected;
    } cases[] = {{1, true}, {7, true}, {0, false}, {"on", false}};
    for (const auto& c : cases) {
        Put("ArrowKeysMoveBetweenKeys", c.stored);
        EXPECT_EQ(Loaded().m_arrowKeyNavigation, c.expected) << c.stored.toString().toStdString();
    }
}

TEST_F(SettingsTest, SavedValuesComeBackAndTheScoreOnlyWhenAsked) {
    CSettings written;
    written.m_nInputDevice = 1;
    written.m_nOutputDevice = 2;
    written.m_nMode = 0;
    written.m_nKeyNames = 0;
    written.m_nNoteColor = 0x0000FF;
    written.m_nOctave = 3;
    written.m_nInstrument = 79;
    written.m_nLevel = 2;
    written.m_bWaitBeforeRetry = false;
    written.m_bWaitBeforeNewQuestion = false;
    written.m_strScore = "Score: 7/36  Accuracy: 100.00  Efficiency: 100.00";
    written.m_nSa = 7;
    written.m_nDrone = 1;
    written.m_nJustIntonation = 1;
    written.m_nAllRagas = 1;
    written.m_arrowKeyNavigation = true;
    written.m_droneVolume = 3;
    written.m_noInputDevice = true;

    Put("Score", "Score: 1/25  Accuracy: 50.00  Efficiency: 75.00");
    {
        auto store = Store();
        EXPECT_TRUE(written.Save(*store, false));
    }
    CSettings read = Loaded();
    EXPECT_EQ(read.m_strScore, "Score: 1/25  Accuracy: 50.00  Efficiency: 75.00");
    EXPECT_EQ(read.m_nInputDevice, 1);
    EXPECT_EQ(read.m_nOutputDevice, 2);
    EXPECT_EQ(read.m_nMode, 0);
    EXPECT_EQ(read.m_nKeyNames, 0);
    EXPECT_EQ(read.m_nNoteColor, 0x0000FFu);
    EXPECT_EQ(read.m_nOctave, 3);
    EXPECT_EQ(read.m_nInstrument, 79);
    EXPECT_EQ(read.m_nLevel, 2);
    EXPECT_FALSE(read.m_bWaitBeforeRetry);
    EXPECT_FALSE(read.m_bWaitBeforeNewQuestion);
    EXPECT_EQ(read.m_nSa, 7);
    EXPECT_EQ(read.m_nDrone, 1);
    EXPECT_EQ(read.m_nJustIntonation, 1);
    EXPECT_EQ(read.m_nAllRagas, 1);
    EXPECT_TRUE(read.m_arrowKeyNavigation);
    EXPECT_EQ(read.m_droneVolume, 3);
    EXPECT_TRUE(read.m_noInputDevice);

    {
        auto store = Store();
        EXPECT_TRUE(written.Save(*store, true));
    }
    EXPECT_EQ(Loaded().m_strScore, written.m_strScore);
}

TEST_F(SettingsTest, SaveTellsWhenTheStoreCannotBeWritten) {
    // A folder that is a regular file refuses the write for every user, root included.
    QFile notAFolder(m_dir.filePath("blocked"));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    QSettings blocked(m_dir.filePath("blocked/harmovo.conf"), QSettings::IniFormat);
    EXPECT_FALSE(CSettings().Save(blocked, true));

    auto store = Store();
    EXPECT_TRUE(CSettings().Save(*store, true));
}

// What is written back is always a value the program could have written itself: stored
// values out of their range come back clean, never echoed as they were read.
TEST_F(SettingsTest, OnlyCleanValuesAreWrittenBack) {
    const QString huge(2'000'000, QChar('7'));
    const QString line = "Score: 1/25  Accuracy: 50.00  Efficiency: 75.00";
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
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored.toString().left(20).toStdString());
        QFile::remove(m_dir.filePath("harmovo.conf"));
        Put(c.key, c.stored);
        const CSettings read = Loaded();
        {
            auto store = Store();
            ASSERT_TRUE(read.Save(*store, false));
        }
        const QVariant written = Store()->value(QString("LastSettings/") + c.key);
        EXPECT_EQ(written.isValid(), c.written.isValid());
        if (c.written.isValid()) {
            EXPECT_EQ(written.toString(), c.written.toString());
        }
    }
    // A colour read is one the piano can paint: red, green and blue, nothing above.
    Put("NoteColor", "4294967295");
    EXPECT_EQ(Loaded().m_nNoteColor, CSettings::kDefaultNoteColor);
}
