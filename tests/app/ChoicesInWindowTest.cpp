// Every choice set on the window's choices reaches what shows or sounds it (the menu, the
// piano, the key names, the quiz, the instrument), and what the learner changes on the piano
// itself comes back into the choices.
#include "WindowFixture.h"

#include "app/Choices.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>
#include <functional>

namespace {

using ChoicesInWindowTest = WindowFixture;
using Choice = CChoices::Choice;

// One case per choice: set changes that choice alone on the window's CChoices, and check then asks
// each follower (menu action, piano, labels, session, MIDI sent) whether it took the change.
struct SFollowCase {
    const char* name;
    std::function<void(CChoices&)> set;
    std::function<void()> check;
};

} // namespace

TEST_F(ChoicesInWindowTest, EveryChoiceSetOnTheObjectReachesItsFollowers) {
    // Whether a menu action is ticked, and whether a widget is hidden, looked up by object name.
    const auto checked = [this](const char* action) { return Find<QAction>(action)->isChecked(); };
    const auto hidden = [this](const char* name) { return Find<QWidget>(name)->isHidden(); };
    const SFollowCase cases[] = {
        {"naming",
         [](CChoices& c) { c.SetNaming(music::Naming::Carnatic); },
         [&, this] {
             // The two naming actions act as a pair: ticking Carnatic unticks Western.
             EXPECT_TRUE(checked("actionCarnaticMode"));
             EXPECT_FALSE(checked("actionWesternMode"));
             // The key labels are in Carnatic names from the default Sa of 0.
             EXPECT_EQ(Find<QLabel>("naturalKeyLabel2")->text(),
                       "S  R2  G3 M1  P  D2  N3");
             EXPECT_EQ(Piano().Spelling().naming, music::Naming::Carnatic);
             // Window().Mode() reads 0 for Carnatic, the same number a stored Mode of 0 loads as
             // Carnatic in ChoicesTest.
             EXPECT_EQ(Window().Mode(), 0);
         }},
        {"Sa",
         [](CChoices& c) { c.SetSa(2); },
         [&, this] { EXPECT_EQ(Piano().Spelling().sa, 2); }},
        {"key names",
         [](CChoices& c) { c.SetKeyNames(false); },
         [&, this] {
             EXPECT_FALSE(checked("actionDisplayKeyNames"));
             EXPECT_TRUE(hidden("naturalKeyLabel2"));
             EXPECT_FALSE(Window().KeyNamesShown());
         }},
        {"arrow keys",
         [](CChoices& c) { c.SetArrowKeys(true); },
         [&, this] {
             EXPECT_TRUE(checked("actionArrowKeysMoveBetweenKeys"));
             EXPECT_TRUE(Piano().ArrowKeyNavigation());
         }},
        {"computer keys",
         [](CChoices& c) { c.SetComputerKeys(true); },
         [&, this] {
             EXPECT_TRUE(checked("actionShowComputerKeys"));
             EXPECT_TRUE(Piano().ShowComputerKeys());
         }},
        {"note colour",
         [](CChoices& c) { c.SetNoteColor(music::Rgb(10, 20, 30)); },
         [&, this] { EXPECT_EQ(Piano().GetNoteColor(), music::Rgb(10, 20, 30)); }},
        {"octave",
         [](CChoices& c) { c.SetOctave(3); },
         [&, this] {
             // The default octave is 2, so moving to 3 shows the labels of octave 3 and hides
             // those of octave 2.
             EXPECT_EQ(Piano().GetOctave(), 3);
             EXPECT_FALSE(hidden("naturalKeyLabel3"));
             EXPECT_TRUE(hidden("naturalKeyLabel2"));
         }},
        {"instrument",
         [](CChoices& c) { c.SetInstrument(79); },
         [&, this] {
             EXPECT_EQ(Find<QComboBox>("instrumentList")->currentIndex(), 79);
             // Both program changes (status 0xC0, channel 0) are here: the one sent to 0 on
             // opening, then the one to 79. The sent list is cleared only before Open.
             EXPECT_EQ(Sent(), (std::vector<std::vector<int>>{{0xC0, 0, 0}, {0xC0, 79, 0}}));
         }},
        {"level",
         [](CChoices& c) { c.SetLevel(5); },
         [&, this] {
             // Level 5 is the Scale / Raga level: its radio is checked, the raga list takes the
             // answer text's place, and Drill is disabled.
             EXPECT_EQ(Session().Level().Number(), 5);
             EXPECT_TRUE(Find<QRadioButton>("scaleRagaRadio")->isChecked());
             EXPECT_FALSE(hidden("ragaList"));
             EXPECT_TRUE(hidden("answerText"));
             EXPECT_FALSE(Find<QAction>("actionDrill")->isEnabled());
         }},
        {"all ragas",
         [](CChoices& c) { c.SetAllRagas(true); },
         [&, this] {
             EXPECT_TRUE(checked("actionAllRagas"));
             EXPECT_TRUE(Session().ScaleOptions().allRagas);
         }},
        {"waits",
         [](CChoices& c) {
             // Both waits are set in the one case, and both are checked below.
             c.SetWaitBeforeRetry(false);
             c.SetWaitBeforeNewQuestion(false);
         },
         [&, this] {
             EXPECT_FALSE(checked("actionWaitBeforeRetry"));
             EXPECT_FALSE(Session().WaitBeforeRetry());
             EXPECT_FALSE(checked("actionWaitBeforeNewQuestion"));
             EXPECT_FALSE(Session().WaitBeforeNewQuestion());
         }},
        {"just intonation",
         [](CChoices& c) { c.SetJustIntonation(true); },
         [&, this] { EXPECT_TRUE(checked("actionJustIntonation")); }},
        {"drone volume",
         [](CChoices& c) { c.SetDroneVolume(4); },
         [&, this] { EXPECT_TRUE(checked("actionDroneVolume4")); }},
    };
    // Each case gets a window of its own: the window is dropped, its store file removed and the
    // sent list emptied before opening again. Every case therefore starts from the defaults, and
    // no earlier case's choice or MIDI message shows in its check.
    for (const SFollowCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_window.reset();
        QFile::remove(m_storePath);
        m_loopback->ClearSent();
        Open();
        c.set(Window().Choices());
        c.check();
        // Setting a choice and checking it raised none of the boxes the fixture records.
        EXPECT_TRUE(m_boxes.Boxes().empty());
    }
}

TEST_F(ChoicesInWindowTest, TheDroneFollowsItsChoiceAndSa) {
    Open();
    // Note-ons of the drone's upper Sa (60 + sa) in what was sent.
    const auto upperSaPlucked = [this](int sa) {
        // Polls for up to 10000 ms. It looks for a note-on (status 0x9n, with the channel masked
        // off by 0xF0) of key 60 + sa with a velocity above 0. For example, Sa 7 looks for key 67.
        return QTest::qWaitFor(
            [this, sa] {
                const auto sent = Sent();
                return std::any_of(sent.begin(), sent.end(), [sa](const std::vector<int>& m) {
                    return (m[0] & 0xF0) == 0x90 && m[1] == 60 + sa && m[2] > 0;
                });
            },
            10000);
    };
    Window().Choices().SetDrone(true);
    EXPECT_TRUE(Find<QAction>("actionDrone")->isChecked());
    EXPECT_TRUE(upperSaPlucked(0));
    // The earlier plucks of 60 stay in the sent list. Only a pluck of 67 passes the check, so the
    // drone must have followed the new Sa.
    Window().Choices().SetSa(7);
    EXPECT_TRUE(upperSaPlucked(7));
    Window().Choices().SetDrone(false);
    EXPECT_FALSE(Find<QAction>("actionDrone")->isChecked());
    // The list is cleared only after the drone stops, so anything still in it after 50 ms came
    // later. Note-offs and zero-velocity note-ons are let through; only a sounding pluck fails.
    m_loopback->ClearSent();
    QTest::qWait(50); // a stopped drone sends nothing more
    for (const auto& m : Sent())
        EXPECT_FALSE((m[0] & 0xF0) == 0x90 && m[2] > 0) << "a pluck after the drone stopped";
}

TEST_F(ChoicesInWindowTest, WhatTheLearnerChangesOnThePianoAndTheFormComesBackIntoTheChoices) {
    Open();
    CChoices& choices = Window().Choices();
    // F4 pressed on the piano itself moves it from the default octave 2 to 3, and the choice
    // follows.
    QTest::keyClick(&Piano(), Qt::Key_F4);
    EXPECT_EQ(choices.Octave(), 3);
    Find<QComboBox>("instrumentList")->setCurrentIndex(40);
    EXPECT_EQ(choices.Instrument(), 40);
    QTest::mouseClick(Find<QRadioButton>("level2Radio"), Qt::LeftButton);
    EXPECT_EQ(choices.Level(), music::Level(2));
    Find<QAction>("actionCarnaticMode")->trigger();
    EXPECT_EQ(choices.Naming(), music::Naming::Carnatic);
    // The same radio gives level 4 under Carnatic naming. Switching the naming to Western then
    // turns the level into 5.
    QTest::mouseClick(Find<QRadioButton>("scaleRagaRadio"), Qt::LeftButton);
    EXPECT_EQ(choices.Level(), music::Level(4)) << "ragas in Carnatic mode";
    Find<QAction>("actionWesternMode")->trigger();
    EXPECT_EQ(choices.Level(), music::Level(5)) << "scales in Western mode";
    Find<QAction>("actionDroneVolume3")->trigger();
    EXPECT_EQ(choices.DroneVolume(), 3);
    Find<QAction>("actionArrowKeysMoveBetweenKeys")->trigger();
    EXPECT_TRUE(choices.ArrowKeys());
}

// Chosen at start-up or with its radio, the Scale / Raga level shows the list; it takes a
// choice only once a question has been played.
TEST_F(ChoicesInWindowTest, TheScaleOrRagaListWaitsForAPlayedQuestionHoweverItsLevelCame) {
    // The level arrives in one of two ways: stored before the window opens, or clicked on its
    // radio after.
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "stored" : "clicked");
        m_window.reset();
        QFile::remove(m_storePath);
        if (stored)
            Put("QALevel", 4);
        Open();
        if (!stored)
            Find<QRadioButton>("scaleRagaRadio")->click();
        EXPECT_TRUE(Find<QRadioButton>("scaleRagaRadio")->isChecked());
        EXPECT_FALSE(Find<QComboBox>("ragaList")->isHidden());
        // The list shows but stays disabled until a question has been played.
        EXPECT_FALSE(Find<QComboBox>("ragaList")->isEnabled());
        ASSERT_TRUE(AskFirstQuestion());
        EXPECT_TRUE(Find<QComboBox>("ragaList")->isEnabled());
    }
}
