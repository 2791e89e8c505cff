// The microphone in the main window: "Microphone..." after "MIDI Devices" in Preferences, the
// stored "MicrophoneName" opened at start and written back at close, and one that is no longer
// there told once at start while the window and the quiz go on.

#include "support/PulseServer.h"
#include "tests/app/WindowFixture.h"

#include "platform/DialogRunner.h"

#include <QComboBox>
#include <QMenu>

namespace {

class MicrophoneInWindow : public WindowFixture {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.IsReady()) << m_server.Error(); }
    void TearDown() override { platform::SetDialogRunner({}); }
    QAction* MicrophoneItem() { return Window().findChild<QAction*>("actionMicrophone"); }

    CPulseServer m_server;
};

} // namespace

TEST_F(MicrophoneInWindow, TheItemFollowsMIDIDevicesInPreferences) {
    Open();
    const QList<QAction*> items = Window().findChild<QMenu*>("menuPreferences")->actions();
    const auto midi = std::find_if(items.begin(), items.end(), [](QAction* a) {
        return a->objectName() == "actionMidiDevices";
    });
    ASSERT_NE(midi, items.end());
    ASSERT_NE(midi + 1, items.end());
    EXPECT_EQ(*(midi + 1), MicrophoneItem());
    EXPECT_EQ(MicrophoneItem()->text().remove('&'), "Microphone...");
}

TEST_F(MicrophoneInWindow, TheStoredNameRoundTripsAndTheChoiceIsStored) {
    const QString name = QString::fromStdString(m_server.SourceName());
    struct SCase {
        const char* what;
        QVariant stored;    // invalid: none stored
        const char* choose; // nullptr: the dialog is not used
        bool capturing;
        QString written;
        std::size_t boxes;
    };
    const std::vector<SCase> cases = {
        {"none stored: Off", QVariant(), nullptr, false, "", 0},
        {"the server's source", name, nullptr, true, name, 0},
        {"gone: told, kept", "USB Headset", nullptr, false, "USB Headset", 1},
        {"chosen in the dialog", QVariant(), "source", true, name, 0},
        {"turned off in the dialog", name, "Off", false, "", 0},
    };
    for (const SCase& c : cases) {
        Store()->remove("LastSettings/MicrophoneName");
        if (c.stored.isValid())
            Put("MicrophoneName", c.stored);
        m_boxes.Clear();
        Open();
        if (c.choose) {
            const QString entry = QString(c.choose) == "source" ? name : QString(c.choose);
            platform::SetDialogRunner([entry](QDialog& dialog) {
                auto* list = dialog.findChild<QComboBox*>("microphoneList");
                list->setCurrentIndex(list->findText(entry));
                return int(QDialog::Accepted);
            });
            MicrophoneItem()->trigger();
        }
        EXPECT_EQ(Window().Microphone().IsCapturing(), c.capturing) << c.what;
        EXPECT_EQ(m_boxes.Boxes().size(), c.boxes) << c.what;
        Close();
        EXPECT_EQ(Stored("MicrophoneName").toString(), c.written) << c.what;
        m_window.reset();
    }
}
