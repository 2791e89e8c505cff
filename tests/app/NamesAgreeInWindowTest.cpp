// One spelling of every note wherever the window shows it: the piano key's accessible name,
// the key-name labels, the answer text, the Statistics window's keys, tooltips and labels,
// and the drill plan, for every note of the piano in Western letters and in Carnatic names
// from every Sa.
#include "WindowFixture.h"

#include "music/NoteNames.h"

#include "platform/DialogRunner.h"
#include "record/LearningRecord.h"
#include "stats/NoteMapPiano.h"
#include "stats/StatisticsDlg.h"

#include <QAccessible>
#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {

// The Sa dialog's choices, C to B.
const char* const kSaNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

class NamesAgreeInWindowTest : public WindowFixture {
protected:
    void Trigger(const char* action) { Find<QAction>(action)->trigger(); }

    // A level-1 quiz in the record that asked every key once, so that the drill's plan lists
    // them all, lowest first.
    void RecordEveryNote() {
        record::CLearningRecord record;
        ASSERT_TRUE(record.Open(m_recordPath, m_now));
        const auto quiz = record.BeginQuiz({m_now - 86'400'000, 0, 1, 1, 0, "Out", 65});
        ASSERT_TRUE(quiz);
        for (int note = 36; note <= 100; ++note) {
            const auto question = record.AddQuestion(*quiz, note - 35, {note});
            ASSERT_TRUE(question);
            ASSERT_TRUE(record.AddAttempt(
                *quiz, {*question, 1, m_now - 86'000'000 + note, {note}, {note}, true, 0, 0, 1.0},
                {"", 0, 1.0, 1.0}));
        }
    }
    void ChooseNaming(bool carnatic, int sa) {
        Trigger(carnatic ? "actionCarnaticMode" : "actionWesternMode");
        const auto previous = platform::SetDialogRunner([sa](QDialog& dialog) {
            dynamic_cast<QInputDialog&>(dialog).setTextValue(kSaNames[sa]);
            return int(QDialog::Accepted);
        });
        Trigger("actionSa");
        platform::SetDialogRunner(previous);
    }
    // The key's name as shown; its accessible name is the same note as speech says it.
    QString KeyName(int note) { return Piano().KeyName(static_cast<unsigned char>(note)); }
    QString SpokenKeyName(int note) {
        return QAccessible::queryAccessibleInterface(&Piano())->child(note - 36)->text(
            QAccessible::Name);
    }
};

} // namespace

TEST_F(NamesAgreeInWindowTest, EveryPlaceSpellsEachNoteAlikeInEveryNamingAndSa) {
    RecordEveryNote();
    Put("QALevel", 1);
    Open();
    Trigger("actionStatistics");
    auto* statistics = Window().findChild<CStatisticsDlg*>();
    ASSERT_NE(statistics, nullptr);
    auto* map = statistics->findChild<CNoteMapPiano*>("noteMap");
    auto* plan = statistics->findChild<QTreeWidget*>("drillPlanItems");
    ASSERT_TRUE(map && plan);
    ASSERT_TRUE(AskFirstQuestion());
    auto* answer = Find<QLabel>("answerText");

    // Each naming with the names of notes 60, 61 and 100, where the table gives them.
    struct SCase {
        bool carnatic;
        int sa;
        const char* names[3];
    };
    std::vector<SCase> cases = {
        {false, 0, {"C[3]", "C#[3]", "E[6]"}},
        {false, 7, {"C[3]", "C#[3]", "E[6]"}}, // Western names do not move with Sa
        {true, 0, {"S[3]", "R1[3]", "G3[6]"}},
        {true, 2, {"N2[2]", "N3[2]", "R2[6]"}},
        {true, 7, {"M1[2]", "M2[2]", "D2[5]"}},
        {true, 11, {"R1[2]", "R2[2]", "M1[5]"}},
    };
    for (int sa : {1, 3, 4, 5, 6, 8, 9, 10})
        cases.push_back({true, sa, {nullptr, nullptr, nullptr}});

    for (const SCase& c : cases) {
        ChooseNaming(c.carnatic, c.sa);
        SCOPED_TRACE((c.carnatic ? "Carnatic, Sa " : "Western, Sa ") + std::to_string(c.sa));
        const int anchors[] = {60, 61, 100};
        for (int i = 0; i < 3; ++i) {
            if (c.names[i] != nullptr) {
                EXPECT_EQ(KeyName(anchors[i]), c.names[i]);
            }
        }
        ASSERT_EQ(plan->topLevelItemCount(), 65);
        for (int note = 36; note <= 100; ++note) {
            const QString name = KeyName(note);
            ClickKey(std::uint8_t(note));
            ASSERT_EQ(answer->text(), name + " ") << note;
            ASSERT_EQ(SpokenKeyName(note), QString::fromStdString(music::SpokenNoteText(
                                               Window().Choices().Spelling(), note)))
                << note;
            ASSERT_EQ(map->NoteName(note), name) << note;
            ASSERT_EQ(map->LabelLines(note).join(""), name) << note;
            ASSERT_TRUE(map->ToolTipText(note).startsWith(name + "\n")) << note;
            ASSERT_EQ(plan->topLevelItem(note - 36)->text(0), name) << note;
        }
        // The labels over each octave of the computer keyboard name the keys below them.
        for (int octave = 0; octave < 5; ++octave) {
            const int first = 36 + 12 * octave;
            const QStringList natural =
                Find<QLabel>(qPrintable(QString("naturalKeyLabel%1").arg(octave)))
                    ->text()
                    .split(' ', Qt::SkipEmptyParts);
            const QStringList sharp =
                Find<QLabel>(qPrintable(QString("sharpKeyLabel%1").arg(octave)))
                    ->text()
                    .split(' ', Qt::SkipEmptyParts);
            QStringList naturalKeys;
            for (int offset : {0, 2, 4, 5, 7, 9, 11})
                naturalKeys << KeyName(first + offset).section('[', 0, 0);
            QStringList sharpKeys;
            for (int offset : {1, 3, 6, 8, 10})
                sharpKeys << KeyName(first + offset).section('[', 0, 0);
            EXPECT_EQ(natural, naturalKeys) << octave;
            EXPECT_EQ(sharp, sharpKeys) << octave;
        }
    }
}
