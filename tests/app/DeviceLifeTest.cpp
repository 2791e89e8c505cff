// The window's MIDI devices over their life: found again by name, a MIDI keyboard's notes
// sounding without the GUI thread, and a server that stops under the devices mid-quiz.
#include "WindowFixture.h"

#include <QLabel>

#include <thread>

namespace {

using DeviceLifeTest = WindowFixture;

} // namespace

// A stored name that is listed wins over the stored index (another client may have started
// first and moved the ports); a stored name not listed means device 0; without a name, as in
// older settings, the index counts.
TEST_F(DeviceLifeTest, StoredDeviceNamesWinOverIndexes) {
    struct SCase {
        const char* what;
        int outputIndex;
        const char* outputName; // nullptr: not stored
        int inputIndex;
        const char* inputName;
        std::uint32_t output, input; // opened
    };
    const SCase cases[] = {
        {"names listed elsewhere", 0, "Loopback Out B", 0, "Loopback In B", 1, 1},
        {"names no longer listed", 1, "Gone Out", 1, "Gone In", 0, 0},
        {"older settings", 1, nullptr, 1, nullptr, 1, 1},
    };
    for (const SCase& c : cases) {
        Put("OutputDevice", c.outputIndex);
        Put("InputDevice", c.inputIndex);
        Store()->remove("LastSettings/OutputDeviceName");
        Store()->remove("LastSettings/InputDeviceName");
        if (c.outputName)
            Put("OutputDeviceName", c.outputName);
        if (c.inputName)
            Put("InputDeviceName", c.inputName);
        Open();
        EXPECT_EQ(Window().OutDevice().GetDeviceId(), c.output) << c.what;
        EXPECT_EQ(Window().InDevice().GetDeviceId(), c.input) << c.what;
        Close();
        const char* outs[] = {"Loopback Out A", "Loopback Out B"};
        const char* ins[] = {"Loopback In A", "Loopback In B"};
        EXPECT_EQ(Stored("OutputDevice").toUInt(), c.output) << c.what;
        EXPECT_EQ(Stored("OutputDeviceName").toString(), outs[c.output]) << c.what;
        EXPECT_EQ(Stored("InputDevice").toUInt(), c.input) << c.what;
        EXPECT_EQ(Stored("InputDeviceName").toString(), ins[c.input]) << c.what;
        m_window.reset();
    }
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// A note from the MIDI keyboard is echoed on the input thread itself: it reaches the output
// while the GUI thread is busy; the key and the quiz follow on the GUI thread, and the note is
// not sent a second time.
TEST_F(DeviceLifeTest, AKeyboardNoteSoundsWithoutWaitingForTheGUIThread) {
    Open();
    m_loopback->ClearSent();
    std::thread keyboard([this] {
        m_loopback->Inject(0, {0x90, 64, 30});
        m_loopback->Inject(0, {0x80, 64, 64});
    });
    keyboard.join();
    // No event processed yet: the GUI thread has not run since.
    EXPECT_EQ(Sent(), (std::vector<std::vector<int>>{{0x90, 64, 127}, {0x80, 64, 0}}));
    EXPECT_FALSE(Piano().Layout().Key(64 - Piano().GetLowNote()).IsOn());

    ASSERT_TRUE(AskFirstQuestion());
    m_loopback->ClearSent();
    const std::uint8_t note = CurrentNote();
    std::thread([&] { m_loopback->Inject(0, {0x90, note, 100}); }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return InState(SessionState::AnswerPending); }, 5000));
    EXPECT_TRUE(Piano().Layout().Key(note - Piano().GetLowNote()).IsOn());
    EXPECT_EQ(Sent(), (std::vector<std::vector<int>>{{0x90, note, 127}})) << "sounded once";
    EXPECT_EQ(Session().Answer(), std::vector<std::uint8_t>{note});
}

// The server stops under both devices during a quiz: one box says what was lost and what
// still works, the devices are closed, the quiz goes on, and the close saves the score and
// the lost devices (to be opened again at the next start).
TEST_F(DeviceLifeTest, ALossMidQuizClosesTheDevicesWithOneBoxAndTheScoreSurvives) {
    Open();
    ASSERT_TRUE(AskFirstQuestion());
    m_loopback->SimulateLoss("The JACK server has stopped.");
    m_loopback->SimulateLoss("The JACK server has stopped."); // another driver tells it too
    QCoreApplication::processEvents();

    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    const platform::SMessageBox& box = m_boxes.Boxes()[0];
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.owner, &Window());
    EXPECT_TRUE(box.text.startsWith("The JACK server has stopped.\n\n")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(
        "Closed: the MIDI output \"Loopback Out A\" and the MIDI input \"Loopback In A\"."))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("the on-screen piano and the computer keyboard still work"));
    EXPECT_TRUE(box.text.contains("the Built-in Synthesizer is one"));
    EXPECT_EQ(Window().OutDevice().GetState(), midi::CMIDIOutDevice::State::Closed);
    EXPECT_EQ(Window().InDevice().GetState(), midi::CMIDIInDevice::State::Closed);
    EXPECT_FALSE(Window().OutDevice().IsLost()) << "closed, its port released";

    // The quiz goes on, silently, and no refused send is reported on top.
    m_loopback->ClearSent();
    ClickKey(CurrentNote());
    PressEnter();
    ASSERT_TRUE(TickUntil(SessionState::RightAnswer));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(m_boxes.Boxes().size(), 1u);

    Close();
    EXPECT_EQ(Stored("Score").toString(), "Score: 1/36  Accuracy: 100.00  Efficiency: 100.00");
    EXPECT_EQ(Stored("OutputDeviceName").toString(), "Loopback Out A");
    EXPECT_EQ(Stored("InputDeviceName").toString(), "Loopback In A");
}

// A loss the window's devices do not share (another server's) shows nothing.
TEST_F(DeviceLifeTest, ALossOfPortsNotInUseShowsNothing) {
    Open();
    Window().OutDevice().Close();
    Window().InDevice().Close();
    m_loopback->SimulateLoss("The JACK server has stopped.");
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// The application opens its devices only once the window has been painted, so the window
// shows at once; then the output hears the instrument.
TEST_F(DeviceLifeTest, DevicesCanOpenOnceTheWindowIsPainted) {
    Put("Instrument", 40);
    m_store = Store();
    SHarmovoDlgOptions options;
    options.startTickTimer = false;
    options.openDevicesWhenShown = true;
    m_window = std::make_unique<CHarmovoDlg>(*m_store, options);
    m_window->Initialize();
    EXPECT_EQ(Window().OutDevice().GetState(), midi::CMIDIOutDevice::State::Closed);
    EXPECT_EQ(Window().InDevice().GetState(), midi::CMIDIInDevice::State::Closed);
    EXPECT_TRUE(m_loopback->Calls().empty());

    Window().show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Window().InDevice().GetState() == midi::CMIDIInDevice::State::Started; },
        5000));
    EXPECT_EQ(Window().OutDevice().GetState(), midi::CMIDIOutDevice::State::Opened);
    EXPECT_EQ(Sent(), (std::vector<std::vector<int>>{{0xC0, 40, 0}}));
    EXPECT_EQ(m_loopback->Calls(),
              (std::vector<std::string>{"open out 0", "open in 0", "start in 0"}));
}
