// The learner changes every setting through the window's own commands and controls, closes
// it, and the next window comes back with all of them.
#include "WindowFixture.h"

#include "platform/ColorChooser.h"
#include "platform/DialogRunner.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>

namespace {

// One window session changes the settings and a second reloads them; the chooser and runner
// replaced by the Answer helpers are kept so the destructor can put them back.
class SettingsRoundTripTest : public WindowFixture {
protected:
    // Restores the colour chooser and dialog runner that AnswerColour and AnswerDevices replaced,
    // so hooks answering for this test do not answer for later ones.
    ~SettingsRoundTripTest() override {
        platform::SetColorChooser(m_previousChooser);
        platform::SetDialogRunner(m_previousRunner);
    }
    void Trigger(const char* action) { Find<QAction>(action)->trigger(); }
    bool Checked(const char* action) { return Find<QAction>(action)->isChecked(); }

    // The colour dialog answers with colour.
    void AnswerColour(QColor colour) {
        m_previousChooser = platform::SetColorChooser(
            [colour](QWidget*, const QColor&) { return std::optional<QColor>(colour); });
    }
    // "MIDI Devices" answers OK with these entries chosen.
    void AnswerDevices(int output, int input) {
        // The list indexes are set before accept(), so whatever reads the lists on OK sees the
        // chosen entries; result() after accept() is QDialog::Accepted.
        m_previousRunner = platform::SetDialogRunner([output, input](QDialog& dialog) {
            dialog.findChild<QComboBox*>("outDeviceList")->setCurrentIndex(output);
            dialog.findChild<QComboBox*>("inDeviceList")->setCurrentIndex(input);
            dialog.accept();
            return dialog.result();
        });
    }

    platform::ColorChooser m_previousChooser;
    platform::DialogRunner m_previousRunner;
};

} // namespace

TEST_F(SettingsRoundTripTest, EverySettingChangedInTheWindowComesBackInTheNextOne) {
    Open();
    // Each trigger moves a setting away from its first-run default (Mode 1, KeyNames 1, both waits
    // on), so the stored zeros below can only come from these changes.
    Trigger("actionCarnaticMode");
    Trigger("actionDisplayKeyNames");
    AnswerColour(QColor(10, 20, 30));
    Trigger("actionNoteColor");
    QTest::keyClick(&Piano(), Qt::Key_F4); // octave 3
    Find<QComboBox>("instrumentList")->setCurrentIndex(79);
    QTest::mouseClick(Find<QRadioButton>("level3Radio"), Qt::LeftButton);
    Trigger("actionWaitBeforeRetry");
    Trigger("actionWaitBeforeNewQuestion");
    // The answer is installed before the action opens the dialog, as AnswerColour is before
    // actionNoteColor.
    AnswerDevices(1, 1);
    Trigger("actionMidiDevices");
    ASSERT_EQ(Window().OutDevice().GetDeviceId(), 1u);
    ASSERT_EQ(Window().InDevice().GetDeviceId(), 1u);
    Close();

    // Shifts bind tighter than |, so this is 10 + 5120 + 1966080 = 1971210.
    const std::uint32_t colour = 10 | 20 << 8 | 30 << 16; // red in the low byte
    const struct {
        const char* key;
        int value;
    } stored[] = {{"InputDevice", 1},
                  {"OutputDevice", 1},
                  {"Mode", 0},
                  {"KeyNames", 0},
                  {"NoteColor", int(colour)},
                  {"Octave", 3},
                  {"Instrument", 79},
                  {"QALevel", 3},
                  {"WaitBeforeRetry", 0},
                  {"WaitBeforeNewQuestion", 0}};
    // Each key must be present in the store, not merely read back as a default, and must hold the
    // value set above.
    for (const auto& s : stored) {
        EXPECT_TRUE(Stored(s.key).isValid()) << s.key;
        EXPECT_EQ(Stored(s.key).toInt(), s.value) << s.key;
    }
    EXPECT_FALSE(Stored("Score").isValid()) << "no quiz, no score";

    // The first window is released and the sent log cleared, so what follows comes from the second
    // window's start alone.
    m_window.reset();
    m_loopback->ClearSent();
    CHarmovoDlg& next = Open();
    EXPECT_TRUE(m_boxes.Boxes().empty());
    // Each setting is checked both in the window's state and in the control showing it, so a
    // reload updating only one fails.
    EXPECT_EQ(next.Mode(), 0);
    EXPECT_TRUE(Checked("actionCarnaticMode"));
    EXPECT_EQ(Find<QLabel>("naturalKeyLabel3")->text(), "S  R2  G3 M1  P  D2  N3");
    EXPECT_FALSE(next.KeyNamesShown());
    EXPECT_FALSE(Checked("actionDisplayKeyNames"));
    EXPECT_TRUE(Find<QLabel>("naturalKeyLabel3")->isHidden());
    EXPECT_EQ(Piano().GetNoteColor(), colour);
    EXPECT_EQ(Piano().GetOctave(), 3);
    EXPECT_EQ(Find<QComboBox>("instrumentList")->currentIndex(), 79);
    EXPECT_EQ(Session().Level().Number(), 3);
    EXPECT_TRUE(Find<QRadioButton>("level3Radio")->isChecked());
    EXPECT_FALSE(Session().WaitBeforeRetry());
    EXPECT_FALSE(Checked("actionWaitBeforeRetry"));
    EXPECT_FALSE(Session().WaitBeforeNewQuestion());
    EXPECT_FALSE(Checked("actionWaitBeforeNewQuestion"));
    EXPECT_EQ(next.OutDevice().GetDeviceId(), 1u);
    EXPECT_EQ(next.OutDevice().GetState(), midi::CMIDIOutDevice::State::Opened);
    EXPECT_EQ(next.InDevice().GetDeviceId(), 1u);
    EXPECT_EQ(next.InDevice().GetState(), midi::CMIDIInDevice::State::Started);
    // The instrument is sent to the stored output.
    ASSERT_EQ(m_loopback->Sent().size(), 1u);
    EXPECT_EQ(m_loopback->Sent()[0].port, 1u);
    // The status 0xC0 is in the low byte and 79 (0x4F) in the next.
    EXPECT_EQ(m_loopback->Sent()[0].packed, 0x4FC0u); // program change 79
}
