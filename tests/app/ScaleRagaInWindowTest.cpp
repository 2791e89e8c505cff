// The Scale / Raga level through the window, and the chosen Sa: ragas in Carnatic mode and
// scales in Western mode, answered in the list, verified with Enter, with retries, replays
// and the score as at every level; Carnatic names counted from Sa.
#include "WindowFixture.h"

#include "app/KeyNameLabel.h"
#include "app/LinkLabel.h"
#include "app/MessageArea.h"
#include "platform/DialogRunner.h"
#include "tests/record/RecordReader.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>

#include <memory>

namespace {

class ScaleRagaInWindowTest : public WindowFixture {
protected:
    void Trigger(const char* action) { Find<QAction>(action)->trigger(); }
    QComboBox& List() { return *Find<QComboBox>("ragaList"); }
    // The learner picks entry index of the list.
    void Choose(int index) {
        List().setCurrentIndex(index);
        emit List().activated(index);
    }
};

TEST_F(ScaleRagaInWindowTest, AQuizOfRagasOrScalesIsAnsweredInTheList) {
    struct SCase {
        int mode;
        int level;
        QStringList firstEntries;
    };
    const SCase cases[] = {
        {0, 4, {"Kanakangi", "Shankarabharanam", "Kalyani"}},
        {1, 5, {"Major", "Natural Minor", "Harmonic Minor"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.level);
        m_window.reset();
        Put("Mode", c.mode);
        Open();
        auto* radio = Find<QRadioButton>("scaleRagaRadio");
        ASSERT_TRUE(radio->isEnabled());
        radio->click();
        EXPECT_EQ(Session().Level().Number(), c.level);
        EXPECT_FALSE(List().isHidden());
        EXPECT_TRUE(Find<QLabel>("answerText")->isHidden());
        for (int i = 0; i < c.firstEntries.size(); ++i)
            EXPECT_EQ(List().itemText(i), c.firstEntries[i]);

        ASSERT_TRUE(AskFirstQuestion());
        EXPECT_EQ(Find<QGroupBox>("questionGroup")->title(), "Question 1/12");
        EXPECT_TRUE(List().isEnabled());
        EXPECT_TRUE(Find<CMessageArea>("messageArea")->Html().contains("Use the above ComboBox"));
        const int asked = int(Session().Candidates().at(0));

        // A wrong choice, verified with Enter; Enter again retries, which sounds it again.
        Choose(asked == 0 ? 1 : 0);
        EXPECT_TRUE(InState(SessionState::AnswerPending));
        EXPECT_EQ(Find<CLinkLabel>("submitLink")->LinkText(), "<a>Submit</a>");
        PressEnter();
        Window().Tick();
        Window().Tick();
        EXPECT_EQ(Find<QLabel>("statusLine")->text(), "Wrong Answer...");
        PressEnter();
        ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AnswerPending));
        // A replay, then the right choice.
        Find<CLinkLabel>("replayQuestionLink")->activated();
        ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AnswerPending));
        Choose(asked);
        PressEnter();
        Window().Tick();
        Window().Tick();
        EXPECT_EQ(Find<QLabel>("statusLine")->text(), "Right Answer...");
        PressEnter();
        ASSERT_TRUE(PlayQuestion());
        // Question 1: one retry (83.33); two choices for one answer cost nothing, one replay
        // does (91.67). Question 2 enters at 100 and 100.
        EXPECT_EQ(Find<QLabel>("scoreLine")->text(),
                  "Score: 1/12  Accuracy: 91.67  Efficiency: 95.83");
        Trigger("actionStop");
        // The record keeps the scale or raga asked and each one chosen, by name.
        const QString right = List().itemText(asked);
        const QString wrong = List().itemText(asked == 0 ? 1 : 0);
        EXPECT_EQ(
            ReadRows(m_recordPath, QString("SELECT qu.name, a.answer_name, a.right FROM attempts a"
                                           " JOIN questions qu ON qu.id = a.question_id"
                                           " JOIN quizzes q ON q.id = qu.quiz_id WHERE q.level = %1"
                                           " ORDER BY a.id")
                                       .arg(c.level)),
            (Rows{{right, wrong, "0"}, {right, right, "1"}}));
    }
}

TEST_F(ScaleRagaInWindowTest, SaMovesTheCarnaticNamesAndIsRemembered) {
    Put("Mode", 0);
    Open();
    const auto previous = platform::SetDialogRunner([](QDialog& dialog) {
        auto& input = dynamic_cast<QInputDialog&>(dialog);
        EXPECT_EQ(input.comboBoxItems().size(), 12);
        input.setTextValue("D");
        return int(QDialog::Accepted);
    });
    Trigger("actionSa");
    platform::SetDialogRunner(previous);
    EXPECT_EQ(Find<CKeyNameLabel>("naturalKeyLabel2")->text(), "N2  S  R2  G2  M1  P  D2");
    EXPECT_EQ(Find<CKeyNameLabel>("sharpKeyLabel2")->text(), "N3  R1  G3  M2  D1");

    ASSERT_TRUE(AskFirstQuestion());
    ClickKey(62);
    EXPECT_EQ(Find<QLabel>("answerText")->text(), "S[3] ");
    Trigger("actionWesternMode");
    EXPECT_EQ(Find<QLabel>("answerText")->text(), "D[3] ");
    Close();
    EXPECT_EQ(Stored("Sa").toInt(), 2);
}

// The drone plucks on its own channel from the start when chosen, follows Sa and stops on its
// own channel; just intonation is grayed, with the reason, where it cannot apply.
TEST_F(ScaleRagaInWindowTest, TheDroneFollowsSaAndJustIntonationSaysWhyItIsGrayed) {
    Put("Drone", 1);
    Put("Mode", 0);
    Open();
    const auto sent = [this](std::vector<int> message) {
        return QTest::qWaitFor(
            [&] {
                const auto all = Sent();
                return std::find(all.begin(), all.end(), message) != all.end();
            },
            5000);
    };
    EXPECT_TRUE(Find<QAction>("actionDrone")->isChecked());
    EXPECT_TRUE(sent({0xCE, 104, 0})); // its program, on channel 15
    EXPECT_TRUE(sent({0x9E, 43, 45})); // Pa below Sa C, quietly

    const auto previous = platform::SetDialogRunner([](QDialog& dialog) {
        dynamic_cast<QInputDialog&>(dialog).setTextValue("D");
        return int(QDialog::Accepted);
    });
    Trigger("actionSa");
    platform::SetDialogRunner(previous);
    EXPECT_TRUE(sent({0x9E, 45, 45})); // Pa below Sa D

    Trigger("actionDrone");
    EXPECT_TRUE(sent({0xBE, 123, 0})); // all notes off, on its channel only
    const std::size_t after = Sent().size();
    QTest::qWait(50);
    EXPECT_EQ(Sent().size(), after);

    // The loopback output is not the built-in synthesizer.
    const QAction* tuning = Find<QAction>("actionJustIntonation");
    EXPECT_FALSE(tuning->isEnabled());
    EXPECT_TRUE(tuning->statusTip().startsWith("Only the Built-in Synthesizer can be retuned"));
    Close();
    EXPECT_EQ(Stored("Drone").toInt(), 0);
    EXPECT_EQ(Stored("Sa").toInt(), 2);
}

// Every raga (Carnatic mode, all of them) and every scale (Western mode) reads in full in the
// open list, measured in the list's own font, in the application's style and in one whose
// open list is only as wide as the box; in the closed box, which keeps its place in the window,
// a name too long for it is the box's tooltip.
TEST_F(ScaleRagaInWindowTest, EveryNameReadsInFullInTheOpenListAndAsTheBoxsTip) {
    Put("AllRagas", 1);
    std::unique_ptr<QStyle> narrow(QStyleFactory::create("Windows"));
    ASSERT_NE(narrow, nullptr);
    for (QStyle* style : {static_cast<QStyle*>(nullptr), narrow.get()}) {
        for (const int mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << (style ? ", narrow style" : ""));
            m_window.reset();
            Put("Mode", mode);
            Open();
            Window().show();
            QComboBox& list = List();
            if (style)
                list.setStyle(style);
            Find<QRadioButton>("scaleRagaRadio")->click();
            ASSERT_EQ(list.count(), mode == 0 ? 15 : 13);
            EXPECT_EQ(list.geometry(), QRect(230, 128, 132, 22)) << "the window's layout stays";

            list.showPopup();
            QAbstractItemView& view = *list.view();
            ASSERT_TRUE(view.isVisible());
            const int room = view.viewport()->width();
            for (int i = 0; i < list.count(); ++i) {
                const QString name = list.itemText(i);
                EXPECT_LE(view.fontMetrics().horizontalAdvance(name), room) << name.toStdString();
                QStyleOptionViewItem option;
                option.initFrom(&view);
                option.font = view.font();
                option.rect = QRect(); // the entry's own need, not the view's width
                EXPECT_LE(view.itemDelegate()->sizeHint(option, list.model()->index(i, 0)).width(),
                          room)
                    << name.toStdString();
            }
            list.hidePopup();

            QStyleOptionComboBox option;
            option.initFrom(&list);
            const int field = list.style()
                                  ->subControlRect(QStyle::CC_ComboBox, &option,
                                                   QStyle::SC_ComboBoxEditField, &list)
                                  .width();
            int tipped = 0;
            for (int i = 0; i < list.count(); ++i) {
                list.setCurrentIndex(i);
                const QString name = list.itemText(i);
                const bool fits = list.fontMetrics().horizontalAdvance(name) <= field;
                EXPECT_EQ(list.toolTip(), fits ? QString() : name) << name.toStdString();
                tipped += fits ? 0 : 1;
            }
            if (mode == 1) {
                EXPECT_GT(tipped, 0) << "Melodic Minor (ascending) is longer than the box";
            }
            m_window.reset(); // before the style it may use
        }
    }
}

// Preferences | Drone Volume: five steps, "Soft" (the drone's long-standing velocity) first
// chosen; each step is the velocity of the drone's plucks on its own channel, the piano's notes
// stay at full velocity on theirs, and the choice comes back in the next window.
TEST_F(ScaleRagaInWindowTest, DroneVolumeStepsSetTheDronesVelocityOnlyAndAreRemembered) {
    const auto plucked = [this](int velocity) {
        return QTest::qWaitFor(
            [&] {
                for (const auto& m : Sent())
                    if (m[0] == 0x9E && m[2] == velocity)
                        return true;
                return false;
            },
            5000);
    };
    Open();
    auto* menu = Find<QMenu>("menuDroneVolume");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title().remove('&'), "Drone Volume");
    // In Preferences, right after Drone.
    const QList<QAction*> preferences = Find<QMenu>("menuPreferences")->actions();
    const qsizetype drone = preferences.indexOf(Find<QAction>("actionDrone"));
    ASSERT_GE(drone, 0);
    EXPECT_EQ(preferences.value(drone + 1), menu->menuAction());
    const QStringList texts{"Very Soft", "Soft", "Medium", "Loud", "Very Loud"};
    const int velocities[] = {32, 45, 64, 90, 127};
    ASSERT_EQ(menu->actions().size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(menu->actions()[i]->text().remove('&'), texts[i]);
        EXPECT_EQ(menu->actions()[i]->isChecked(), i == 1) << i;
    }

    for (int step = 0; step < texts.size(); ++step) {
        SCOPED_TRACE(step);
        menu->actions()[step]->trigger();
        EXPECT_TRUE(menu->actions()[step]->isChecked());
        m_loopback->ClearSent();
        Trigger("actionDrone"); // on: it plucks at once
        EXPECT_TRUE(plucked(velocities[step]));
        ClickKey(64);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const auto all = Sent();
                return std::find(all.begin(), all.end(), std::vector<int>{0x90, 64, 127}) !=
                       all.end();
            },
            5000))
            << "the piano at full velocity on channel 1";
        Trigger("actionDrone"); // off
        for (const auto& m : Sent()) {
            if (m[0] == 0x9E) {
                EXPECT_EQ(m[2], velocities[step]);
            }
        }
    }
    Find<QAction>("actionDroneVolume3")->trigger();
    Close();
    EXPECT_EQ(Stored("DroneVolume").toInt(), 3);

    m_window.reset();
    Put("Drone", 1);
    m_loopback->ClearSent();
    Open();
    EXPECT_TRUE(Find<QAction>("actionDroneVolume3")->isChecked());
    EXPECT_TRUE(plucked(90));
}

} // namespace
