// The MIDI Devices dialog and the Sa dialog as a screen reader reads them: each list named by
// its label and read with its choice, and a note chosen in the Sa dialog spoken as it changes.
#include "AccessibilityRecorder.h"
#include "WindowFixture.h"

#include "platform/DialogRunner.h"

#include <QComboBox>
#include <QDialog>
#include <QTest>

namespace {

class DialogsReadAloudInWindowTest : public WindowFixture {
protected:
    // Runs the command of an action with runner in place of the dialog's modal loop.
    void RunWith(const char* action, std::function<void(QDialog&)> inspect) {
        bool ran = false;
        const auto previous = platform::SetDialogRunner([&](QDialog& dialog) {
            ran = true;
            inspect(dialog);
            return int(QDialog::Rejected);
        });
        Find<QAction>(action)->trigger();
        platform::SetDialogRunner(previous);
        EXPECT_TRUE(ran) << action;
    }
    // What a screen reader reads of a combo box: its label, and its text, where Orca reads
    // a combo box's value.
    static std::pair<QString, QString> Read(QComboBox& box) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&box);
        const auto labels = face->relations(QAccessible::Label);
        QAccessibleTextInterface* text = face->textInterface();
        return {labels.isEmpty() ? QString() : labels.front().first->text(QAccessible::Name),
                text ? text->text(0, text->characterCount()) : QString()};
    }
};

} // namespace

TEST_F(DialogsReadAloudInWindowTest, TheMidiDevicesListsAreReadWithTheirLabelsAndChoices) {
    CAccessibilityRecorder reader;
    Open();
    RunWith("actionMidiDevices", [](QDialog& dialog) {
        auto* out = dialog.findChild<QComboBox*>("outDeviceList");
        auto* in = dialog.findChild<QComboBox*>("inDeviceList");
        ASSERT_TRUE(out && in);
        EXPECT_EQ(Read(*out), std::make_pair(QString("MIDI Out Devices"), out->currentText()));
        EXPECT_EQ(Read(*in), std::make_pair(QString("MIDI In Devices"), in->currentText()));
        EXPECT_FALSE(out->currentText().isEmpty());
    });
}

TEST_F(DialogsReadAloudInWindowTest, TheSaDialogSpeaksEachNoteTheLearnerMovesTo) {
    CAccessibilityRecorder reader;
    Open();
    RunWith("actionSa", [&](QDialog& dialog) {
        auto* box = dialog.findChild<QComboBox*>();
        ASSERT_NE(box, nullptr);
        dialog.show(); // the dialog lays itself out, its label found by the list, as it shows
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_EQ(Read(*box),
                  std::make_pair(QString("The note Carnatic names count from (Sa):"), QString("C")));
        box->setFocus();
        reader.Clear();
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(reader.Words(QAccessible::ObjectShow, "spokenChoice"), (QStringList{"C#", "D"}));
        EXPECT_EQ(Read(*box).second, "D");
        dialog.hide();
    });
}
