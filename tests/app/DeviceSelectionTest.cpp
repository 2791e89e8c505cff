// "MIDI Devices": choosing other devices at run time.
#include "WindowFixture.h"

#include "midi/MIDIDevsDlg.h"
#include "platform/DialogRunner.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>

#include <algorithm>

namespace {

class DeviceSelectionTest : public WindowFixture {
protected:
    // Answers the device dialog: picks the given entries (-1 leaves a list alone), then OK or
    // Cancel, and records what the lists showed.
    void Answer(int output, int input, bool ok) {
        m_previous = platform::SetDialogRunner([=, this](QDialog& dialog) {
            auto* outs = dialog.findChild<QComboBox*>("outDeviceList");
            auto* ins = dialog.findChild<QComboBox*>("inDeviceList");
            m_shownOut = outs->currentIndex();
            m_shownIn = ins->currentIndex();
            m_outNames.clear();
            for (int i = 0; i < outs->count(); ++i)
                m_outNames.push_back(outs->itemText(i));
            m_inNames.clear();
            for (int i = 0; i < ins->count(); ++i)
                m_inNames.push_back(ins->itemText(i));
            auto* noInput = dialog.findChild<QLabel*>("noInputLabel");
            m_noInputText = noInput->isVisibleTo(&dialog) ? noInput->text() : QString();
            m_noInputFits = Fits(*noInput, *dialog.findChild<QWidget*>("okButton"));
            if (output >= 0)
                outs->setCurrentIndex(output);
            if (input >= 0)
                ins->setCurrentIndex(input);
            if (ok)
                dialog.accept();
            else
                dialog.reject();
            return dialog.result();
        });
    }
    ~DeviceSelectionTest() override { platform::SetDialogRunner(m_previous); }

    void RunCommand() { Find<QAction>("actionMidiDevices")->trigger(); }

    // The label's text, wrapped in its font, lies inside it and above the buttons, which are
    // still inside the dialog.
    static bool Fits(const QLabel& label, const QWidget& buttons) {
        const QRect inside = label.contentsRect();
        const QRect needed = label.fontMetrics().boundingRect(
            inside, int(label.alignment()) | Qt::TextWordWrap, label.text());
        return inside.contains(needed) && label.geometry().bottom() < buttons.geometry().top() &&
               buttons.geometry().bottom() < buttons.parentWidget()->height();
    }
    int OpenedInputs() const {
        const auto calls = m_loopback->Calls();
        return int(std::count_if(calls.begin(), calls.end(),
                                 [](const std::string& c) { return c.starts_with("open in"); }));
    }

    platform::DialogRunner m_previous;
    int m_shownOut = -2;
    int m_shownIn = -2;
    QStringList m_outNames;
    QStringList m_inNames;
    QString m_noInputText; // empty while hidden
    bool m_noInputFits = false;
};

} // namespace

TEST_F(DeviceSelectionTest, OkWithoutChangeTouchesNoDevice) {
    Put("OutputDevice", 1);
    Open();
    const auto calls = m_loopback->Calls();
    Answer(-1, -1, true);
    RunCommand();
    EXPECT_EQ(m_outNames, (QStringList{"Loopback Out A", "Loopback Out B"}));
    EXPECT_EQ(m_shownOut, 1);
    EXPECT_EQ(m_shownIn, 0);
    EXPECT_EQ(m_loopback->Calls(), calls);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(DeviceSelectionTest, CancelChangesNothingEvenAfterChoosing) {
    Open();
    const auto calls = m_loopback->Calls();
    Answer(1, 1, false);
    RunCommand();
    EXPECT_EQ(m_loopback->Calls(), calls);
    EXPECT_EQ(Window().OutDevice().GetDeviceId(), 0u);
}

TEST_F(DeviceSelectionTest, AnotherOutputIsOpenedAndHearsTheInstrumentAgain) {
    Put("Instrument", 40);
    Open();
    Answer(1, -1, true);
    m_loopback->ClearSent();
    RunCommand();
    EXPECT_EQ(Window().OutDevice().GetDeviceId(), 1u);
    const auto sent = m_loopback->Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].port, 1u);
    EXPECT_EQ(sent[0].packed, 0x28C0u); // program change 40 on channel 1
    EXPECT_EQ(Window().InDevice().GetDeviceId(), 0u);
}

TEST_F(DeviceSelectionTest, AnotherInputIsRestartedAndStillPlaysThePiano) {
    Open();
    Answer(-1, 1, true);
    RunCommand();
    EXPECT_EQ(Window().InDevice().GetDeviceId(), 1u);
    EXPECT_EQ(Window().InDevice().GetState(), midi::CMIDIInDevice::State::Started);
    m_loopback->ClearSent();
    ASSERT_TRUE(m_loopback->Inject(1, {0x90, 64, 100}));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Sent().empty(); }, 5000));
    EXPECT_EQ(Sent().front(), (std::vector<int>{0x90, 64, 127})) << "echoed at velocity 127";
}

TEST_F(DeviceSelectionTest, AnOutputThatFailsToOpenIsReportedAndTheInputIsLeftAlone) {
    Open();
    Answer(1, 1, true);
    m_loopback->SetOpenError("port 1 is gone");
    RunCommand();
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].title, "Error");
    EXPECT_EQ(m_boxes.Boxes()[0].text, "port 1 is gone");
    EXPECT_EQ(Window().OutDevice().GetState(), midi::CMIDIOutDevice::State::Closed);
    EXPECT_EQ(Window().InDevice().GetDeviceId(), 0u);
    EXPECT_EQ(Window().InDevice().GetState(), midi::CMIDIInDevice::State::Started);
}

TEST_F(DeviceSelectionTest, AVanishedDeviceIsShownWithoutSelectionAndOkLeavesItAlone) {
    midi::CMIDIDevsDlg dialog;
    dialog.m_OutDeviceId = 5; // was open, no longer listed
    dialog.m_InDeviceId = 1;
    dialog.Populate();
    EXPECT_EQ(dialog.findChild<QComboBox*>("outDeviceList")->currentIndex(), -1);
    EXPECT_EQ(dialog.findChild<QComboBox*>("inDeviceList")->currentIndex(), 1);
    dialog.findChild<QComboBox*>("inDeviceList")->setCurrentIndex(0);
    dialog.accept();
    EXPECT_FALSE(dialog.m_OutDeviceChanged);
    EXPECT_EQ(dialog.m_OutDeviceId, 5u);
    EXPECT_TRUE(dialog.m_InDeviceChanged);
    EXPECT_EQ(dialog.m_InDeviceId, 0u);
}

// A device that failed at start-up (or was lost) is opened by OK on its preselected entry: the
// learner can retry the built-in synthesizer without a restart.
TEST_F(DeviceSelectionTest, OkOpensADeviceThatIsClosedEvenWithoutAChange) {
    Put("Instrument", 40);
    m_loopback->SetOpenError("no audio output");
    Open();
    ASSERT_EQ(m_boxes.Boxes().size(), 2u); // the output and the input
    ASSERT_EQ(Window().OutDevice().GetState(), midi::CMIDIOutDevice::State::Closed);
    ASSERT_EQ(Window().InDevice().GetState(), midi::CMIDIInDevice::State::Closed);
    m_loopback->SetOpenError("");
    m_loopback->ClearSent();

    Answer(-1, -1, true);
    RunCommand();
    EXPECT_EQ(m_shownOut, 0);
    EXPECT_EQ(Window().OutDevice().GetState(), midi::CMIDIOutDevice::State::Opened);
    EXPECT_EQ(Window().OutDevice().GetDeviceId(), 0u);
    EXPECT_EQ(Sent(), (std::vector<std::vector<int>>{{0xC0, 40, 0}})) << "the instrument again";
    EXPECT_EQ(Window().InDevice().GetState(), midi::CMIDIInDevice::State::Started);
    EXPECT_EQ(m_boxes.Boxes().size(), 2u);
    Close();
    EXPECT_EQ(Stored("OutputDeviceName").toString(), "Loopback Out A");
}

// "None" closes the input and keeps it closed across a restart, without changing what the
// existing keys mean to a Harmovo that does not know it (index 0, no name); choosing a device
// again opens it, even the one at index 0.
TEST_F(DeviceSelectionTest, NoneClosesTheInputUntilADeviceIsChosenAgainEvenAfterARestart) {
    Open();
    Answer(-1, 2, true);
    RunCommand();
    EXPECT_EQ(m_inNames, (QStringList{"Loopback In A", "Loopback In B", "None"}));
    EXPECT_EQ(m_noInputText, "") << "inputs are listed";
    EXPECT_EQ(Window().InDevice().GetState(), midi::CMIDIInDevice::State::Closed);
    EXPECT_FALSE(m_loopback->Inject(0, {0x90, 64, 100})) << "nobody listens";
    EXPECT_TRUE(m_boxes.Boxes().empty());
    Close();
    EXPECT_EQ(Stored("NoInputDevice").toInt(), 1);
    EXPECT_EQ(Stored("InputDevice").toInt(), 0);
    EXPECT_EQ(Stored("InputDeviceName").toString(), "");

    m_window.reset();
    const int opened = OpenedInputs();
    Open();
    EXPECT_EQ(OpenedInputs(), opened) << "no input opened at start-up";
    EXPECT_EQ(Window().InDevice().GetState(), midi::CMIDIInDevice::State::Closed);
    Answer(-1, -1, true);
    RunCommand();
    EXPECT_EQ(m_shownIn, 2) << "None preselected";
    EXPECT_EQ(Window().InDevice().GetState(), midi::CMIDIInDevice::State::Closed);
    EXPECT_EQ(OpenedInputs(), opened) << "OK on None opens nothing";

    Answer(-1, 0, true);
    RunCommand();
    EXPECT_EQ(Window().InDevice().GetState(), midi::CMIDIInDevice::State::Started);
    EXPECT_EQ(Window().InDevice().GetDeviceId(), 0u);
    m_loopback->ClearSent();
    ASSERT_TRUE(m_loopback->Inject(0, {0x90, 64, 100}));
    Close();
    EXPECT_EQ(Stored("NoInputDevice").toInt(), 0);
    EXPECT_EQ(Stored("InputDeviceName").toString(), "Loopback In A");
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// With no MIDI input on the system the list holds only "None" and a line says what still
// plays; OK changes nothing, so a keyboard plugged in later is opened at the next start.
TEST_F(DeviceSelectionTest, WithoutAnyInputTheDialogSaysSoAndOkLeavesTheInputAlone) {
    InstallLoopback({"Loopback Out A"}, {});
    Open();
    Answer(-1, -1, true);
    RunCommand();
    EXPECT_EQ(m_inNames, QStringList{"None"});
    EXPECT_EQ(m_shownIn, 0);
    EXPECT_EQ(m_noInputText,
              "No MIDI input found: the on-screen piano and the computer keyboard still play.");
    EXPECT_TRUE(m_noInputFits);
    EXPECT_EQ(OpenedInputs(), 0);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    Close();
    EXPECT_EQ(Stored("NoInputDevice").toInt(), 0);
}

// "None" sits where an input past the list would: a device that vanished is still shown
// without selection and left alone, not taken for "None".
TEST_F(DeviceSelectionTest, AVanishedInputIsNotTakenForNone) {
    midi::CMIDIDevsDlg dialog;
    dialog.m_InDeviceId = 2; // was open, no longer listed
    dialog.Populate();
    auto* inputs = dialog.findChild<QComboBox*>("inDeviceList");
    EXPECT_EQ(inputs->count(), 3);
    EXPECT_EQ(inputs->currentIndex(), -1);
    dialog.accept();
    EXPECT_FALSE(dialog.m_InDeviceChanged);
    EXPECT_FALSE(dialog.m_InDeviceNone);
    EXPECT_EQ(dialog.m_InDeviceId, 2u);
}
