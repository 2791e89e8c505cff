// "Microphone": "Off" first and the choice when none is stored, the stored device preselected,
// one no longer listed shown as Off with a line saying so, and the choice made with the keys.

#include "capture/MicrophoneDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using capture::CMicrophoneDlg;

namespace {

// Both helpers look a child up by object name and dereference the result, so the dialog must have
// children named "microphoneList" and "microphoneNote".
QComboBox& List(CMicrophoneDlg& dialog) {
    return *dialog.findChild<QComboBox*>("microphoneList");
}
QLabel& Note(CMicrophoneDlg& dialog) {
    return *dialog.findChild<QLabel*>("microphoneNote");
}

} // namespace

TEST(MicrophoneDlg, PreselectsTheStoredChoiceOrOffWithAWordWhenItIsGone) {
    const std::vector<std::string> two = {"Built-in Audio Analog Stereo", "system:capture_1"};
    struct SCase {
        const char* what;
        std::vector<std::string> names;
        QString stored;
        QString shown;
        bool note;
        const char* noteText;
    };
    // Each case gives the device names, the stored choice, the entry expected to be selected, and
    // whether the note shows and with what text.
    const std::vector<SCase> cases = {
        {"nothing stored", two, "", "Off", false, ""},
        {"a listed device", two, "system:capture_1", "system:capture_1", false, ""},
        {"a device no longer there", two, "USB Headset", "Off", true,
         "The microphone \"USB Headset\" is not there now: Off is chosen."},
        {"no device at all",
         {},
         "",
         "Off",
         true,
         "No microphone found: the piano, the computer keyboard and MIDI still answer."},
    };
    for (const SCase& c : cases) {
        CMicrophoneDlg dialog(nullptr, c.names, c.stored);
        QComboBox& list = List(dialog);
        // "Off" is put before the devices, so two names give three entries and no names give one.
        ASSERT_EQ(list.count(), static_cast<int>(c.names.size()) + 1) << c.what;
        EXPECT_EQ(list.itemText(0), "Off") << c.what;
        EXPECT_EQ(list.currentText(), c.shown) << c.what;
        EXPECT_EQ(!Note(dialog).isHidden(), c.note) << c.what;
        if (c.note) {
            EXPECT_EQ(Note(dialog).text(), c.noteText) << c.what;
            // The note's text is also set as the list's accessible description, so the reason
            // reaches a screen reader.
            EXPECT_EQ(list.accessibleDescription(), c.noteText) << c.what;
        }
        // The stored choice comes back unchanged when the learner changes nothing, a gone
        // device as Off.
        EXPECT_EQ(dialog.Chosen(), c.shown == "Off" ? QString() : c.shown) << c.what;
    }
}

// From "Off", two Downs reach index 2, "Mic B". Home goes back to "Off", which Chosen reports as
// an empty QString. One Down then selects "Mic A", which OK accepts.
TEST(MicrophoneDlg, TheKeysChooseADeviceAndOffAgain) {
    CMicrophoneDlg dialog(nullptr, {"Mic A", "Mic B"}, "");
    dialog.show();
    QComboBox& list = List(dialog);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(dialog.Chosen(), "Mic B");
    QTest::keyClick(&list, Qt::Key_Home);
    EXPECT_EQ(dialog.Chosen(), QString());
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Chosen(), "Mic A");
}

TEST(MicrophoneDlg, TheListIsNamedByItsLabel) {
    CMicrophoneDlg dialog(nullptr, {"Mic A"}, "");
    const auto labels = dialog.findChildren<QLabel*>();
    // The label is found by its buddy being the list, and the "&" in "&Microphone:" makes Alt+M a
    // shortcut to it.
    const auto labelled = std::find_if(labels.begin(), labels.end(),
                                       [&](QLabel* l) { return l->buddy() == &List(dialog); });
    ASSERT_NE(labelled, labels.end());
    EXPECT_EQ((*labelled)->text(), "&Microphone:");
}
