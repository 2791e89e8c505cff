// The main window's start-up and shutdown, its settings and its commands.
#include "WindowFixture.h"

#include "app/KeyNameLabel.h"
#include "app/LinkLabel.h"
#include "platform/DialogRunner.h"
#include "platform/UrlOpener.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSizeGrip>
#include <QStatusBar>

namespace {

using HarmovoDlgTest = WindowFixture;

// Builds the triple the loopback records for a program change on the first MIDI channel: status
// 0xC0, the program number, and 0 in the unused third place.
std::vector<int> ProgramChange(int program) {
    return {0xC0, program, 0};
}

} // namespace

// With nothing stored, the window opens on its defaults with no message box, and sends exactly one
// MIDI message: the program change for instrument 0.
TEST_F(HarmovoDlgTest, FirstRunShowsTheDefaultsAndSendsTheFirstInstrument) {
    CHarmovoDlg& window = Open();

    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(window.Mode(), 1);
    EXPECT_TRUE(Find<QAction>("actionWesternMode")->isChecked());
    EXPECT_FALSE(Find<QAction>("actionCarnaticMode")->isChecked());
    EXPECT_TRUE(window.KeyNamesShown());
    EXPECT_TRUE(Find<QAction>("actionDisplayKeyNames")->isChecked());
    EXPECT_FALSE(Find<QLabel>("naturalKeyLabel2")->isHidden());
    EXPECT_FALSE(Find<QLabel>("sharpKeyLabel2")->isHidden());
    EXPECT_TRUE(Find<QLabel>("naturalKeyLabel1")->isHidden());
    // The default note colour; the close test below finds this same number written back under
    // NoteColor.
    EXPECT_EQ(Piano().GetNoteColor(), 16422400u);
    EXPECT_EQ(Piano().GetOctave(), 2);
    EXPECT_EQ(Find<QComboBox>("instrumentList")->count(), 128);
    EXPECT_EQ(Find<QComboBox>("instrumentList")->currentIndex(), 0);
    EXPECT_EQ(Sent(), (std::vector<std::vector<int>>{ProgramChange(0)}));
    EXPECT_TRUE(Find<QRadioButton>("level0Radio")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>("scaleRagaRadio")->isEnabled());
    EXPECT_TRUE(Find<QAction>("actionWaitBeforeRetry")->isChecked());
    EXPECT_TRUE(Find<QAction>("actionWaitBeforeNewQuestion")->isChecked());
    EXPECT_EQ(Find<QLabel>("scoreLine")->text(), "-");
    // The output device ends opened and the input device started, while only Start is enabled
    // until a quiz runs.
    EXPECT_EQ(window.OutDevice().GetState(), midi::CMIDIOutDevice::State::Opened);
    EXPECT_EQ(window.InDevice().GetState(), midi::CMIDIInDevice::State::Started);
    EXPECT_TRUE(Find<QAction>("actionStart")->isEnabled());
    EXPECT_FALSE(Find<QAction>("actionStop")->isEnabled());
}

TEST_F(HarmovoDlgTest, TheWindowHasItsMenusControlsAndPrompts) {
    CHarmovoDlg& window = Open();
    EXPECT_EQ(window.windowTitle(), "Harmovo");
    EXPECT_EQ(Find<QGroupBox>("questionGroup")->title(), "Question");
    EXPECT_EQ(Find<QLabel>("statusLine")->text(), " - No active QA Session in progress - ");
    EXPECT_EQ(Find<QComboBox>("ragaList")->count(), 3);
    EXPECT_EQ(Find<QComboBox>("ragaList")->itemText(1), "Shankarabharanam");
    EXPECT_TRUE(Find<QComboBox>("ragaList")->isHidden());
    EXPECT_EQ(Find<QComboBox>("instrumentList")->itemText(79), "Ocarina");
    EXPECT_EQ(Find<QAction>("actionExit")->statusTip(), "Closes and Exits the Application");
    EXPECT_EQ(Find<QAction>("actionNoteColor")->text(), "&Note Color");
    EXPECT_EQ(Find<QAction>("actionMidiDevices")->text(), "&MIDI Devices");
    EXPECT_EQ(Piano().size(), QSize(579, 83));
}

TEST_F(HarmovoDlgTest, StoredSettingsAreApplied) {
    // Each stored value below differs from its default, so every expectation shows the value was
    // read and applied.
    Put("Mode", 0);
    Put("KeyNames", 0);
    Put("NoteColor", 0x0000FF);
    Put("Octave", 258);
    Put("Instrument", 79);
    Put("QALevel", 3);
    Put("WaitBeforeRetry", 0);
    Put("WaitBeforeNewQuestion", 0);
    Put("Score", "Score: 7/36  Accuracy: 100.00  Efficiency: 100.00");
    Put("OutputDevice", 1);
    Put("InputDevice", 1);
    CHarmovoDlg& window = Open();

    EXPECT_EQ(window.Mode(), 0);
    EXPECT_TRUE(Find<QAction>("actionCarnaticMode")->isChecked());
    EXPECT_EQ(Find<QLabel>("naturalKeyLabel2")->text(), "S  R2  G3 M1  P  D2  N3");
    EXPECT_FALSE(window.KeyNamesShown());
    EXPECT_TRUE(Find<QLabel>("naturalKeyLabel2")->isHidden());
    EXPECT_EQ(Piano().GetNoteColor(), 0x0000FFu);
    EXPECT_EQ(Piano().GetOctave(), 2);
    EXPECT_EQ(Find<QComboBox>("instrumentList")->currentIndex(), 79);
    EXPECT_EQ(Sent(), (std::vector<std::vector<int>>{ProgramChange(79)}));
    // The first message left on output port 1, the stored OutputDevice, so that device was chosen
    // before the program change went out.
    EXPECT_EQ(m_loopback->Sent().at(0).port, 1u);
    EXPECT_EQ(Session().Level().Number(), 3);
    EXPECT_TRUE(Find<QRadioButton>("level3Radio")->isChecked());
    EXPECT_FALSE(Session().WaitBeforeRetry());
    EXPECT_FALSE(Find<QAction>("actionWaitBeforeRetry")->isChecked());
    EXPECT_FALSE(Session().WaitBeforeNewQuestion());
    // A stored score is shown with "Last " put in front of it.
    EXPECT_EQ(Find<QLabel>("scoreLine")->text(),
              "Last Score: 7/36  Accuracy: 100.00  Efficiency: 100.00");
    EXPECT_EQ(window.InDevice().GetDeviceId(), 1u);
}

// Out-of-range values fall back to their defaults without any message box: mode 9 becomes 1,
// instrument 300 becomes 0, level 42 becomes 0 and output device -3 becomes 0.
TEST_F(HarmovoDlgTest, OutOfRangeStoredValuesFallBackAndTheScoreIsPlainText) {
    Put("Mode", 9);
    Put("Octave", 7);
    Put("Instrument", 300);
    Put("QALevel", 42);
    Put("OutputDevice", -3);
    Put("Score", "<b>bold</b>");
    CHarmovoDlg& window = Open();

    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(window.Mode(), 1);
    EXPECT_EQ(Piano().GetOctave(), 2);
    EXPECT_EQ(Find<QComboBox>("instrumentList")->currentIndex(), 0);
    EXPECT_EQ(Session().Level().Number(), 0);
    EXPECT_EQ(window.OutDevice().GetDeviceId(), 0u);
    // The score label shows plain text, so markup stored under Score is displayed literally, still
    // behind the "Last " prefix.
    EXPECT_EQ(Find<QLabel>("scoreLine")->textFormat(), Qt::PlainText);
    EXPECT_EQ(Find<QLabel>("scoreLine")->text(), "Last <b>bold</b>");
}

// Every key is written on close except Score, which keeps its stored string because no quiz ran.
TEST_F(HarmovoDlgTest, CloseWritesEveryValueAndTheScoreOnlyAfterAQuizWithQuestions) {
    Put("Score", "Score: 1/25  Accuracy: 50.00  Efficiency: 75.00");
    Open();
    Close();
    for (const char* key :
         {"InputDevice", "OutputDevice", "Mode", "KeyNames", "NoteColor", "Octave", "Instrument",
          "QALevel", "WaitBeforeRetry", "WaitBeforeNewQuestion"})
        EXPECT_TRUE(Stored(key).isValid()) << key;
    EXPECT_EQ(Stored("NoteColor").toInt(), 16422400);
    EXPECT_EQ(Stored("Mode").toInt(), 1);
    EXPECT_EQ(Stored("Score").toString(), "Score: 1/25  Accuracy: 50.00  Efficiency: 75.00");
}

TEST_F(HarmovoDlgTest, SettingsThatCannotBeWrittenAreReportedOnceWithTheirFile) {
    // The store's folder is a regular file: the write fails for every user, root included.
    QFile notAFolder(m_dir.filePath("blocked"));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    // The store path lies under that file, so writing it cannot succeed.
    m_storePath = m_dir.filePath("blocked/harmovo.conf");
    Open();
    // Changing the mode while the window is open gives no box: a failed write is reported only
    // when the window closes.
    Find<QAction>("actionCarnaticMode")->trigger();
    EXPECT_TRUE(m_boxes.Boxes().empty());

    // The first close reports it once, in an Error box owned by the window, naming the store path
    // and saying the settings will not be remembered.
    Window().close();
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    const platform::SMessageBox& box = m_boxes.Boxes()[0];
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.icon, platform::MessageIcon::Error);
    EXPECT_EQ(box.owner, &Window());
    EXPECT_TRUE(box.text.contains("could not save its settings")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(m_storePath)) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("not be remembered")) << box.text.toStdString();
    Window().close(); // a second close tells nothing new
    EXPECT_EQ(m_boxes.Boxes().size(), 1u);
}

// Closing while a question awaits its answer returns the session to Idle, stops the tick and
// writes the unfinished quiz's score, here 0/36.
TEST_F(HarmovoDlgTest, ClosingDuringAQuizStopsItAndSavesItsScore) {
    Open();
    ASSERT_TRUE(AskFirstQuestion());
    Close();
    EXPECT_TRUE(InState(SessionState::Idle));
    EXPECT_FALSE(Window().IsTickRunning());
    EXPECT_EQ(Stored("Score").toString(), "Score: 0/36  Accuracy: 100.00  Efficiency: 100.00");
}

// Escape and Return reach both the piano and the window itself, and neither one hides the window.
TEST_F(HarmovoDlgTest, EnterAndEscapeNeverCloseTheWindow) {
    CHarmovoDlg& window = Open();
    window.show();
    QTest::keyClick(&Piano(), Qt::Key_Escape);
    QTest::keyClick(&Piano(), Qt::Key_Return);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
}

// A loopback start error yields one Error box with no owner; its text begins with the device's own
// message and a line break, then says the program continues.
TEST_F(HarmovoDlgTest, ADeviceThatFailsToOpenIsReportedAndEverythingElseGoesOn) {
    m_loopback->SetStartError("the keyboard is busy");
    Put("Octave", 3);
    Put("QALevel", 1); // a level whose start keeps the octave
    CHarmovoDlg& window = Open();

    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].title, "Error");
    EXPECT_TRUE(m_boxes.Boxes()[0].text.startsWith("the keyboard is busy\n"));
    EXPECT_TRUE(m_boxes.Boxes()[0].text.contains("goes on without this MIDI keyboard"));
    EXPECT_EQ(m_boxes.Boxes()[0].owner, nullptr);
    // The rest of the start-up ran: settings applied, the player and the tick work.
    EXPECT_EQ(Piano().GetOctave(), 3);
    ASSERT_TRUE(AskFirstQuestion());
    const std::uint8_t note = CurrentNote();
    // Only the question's note pair follows the program change: a note-on with status 0x90 at
    // velocity 127, then a note-off with 0x80.
    EXPECT_EQ(Sent(), (std::vector<std::vector<int>>{
                          ProgramChange(0), {0x90, note, 127}, {0x80, note, 0}}));
    Close();
    EXPECT_EQ(Stored("Octave").toInt(), 3);
    EXPECT_EQ(Stored("OutputDevice").toInt(), 0);
    (void)window;
}

// A MIDI system with no drivers is installed for this test through a scoped object, so no output
// device exists.
TEST_F(HarmovoDlgTest, NoOutputDeviceGivesOneWarningAndThePianoStillPlays) {
    std::vector<std::unique_ptr<midi::IMIDIDriver>> none;
    midi::CMIDISystem empty(std::move(none));
    midi::CScopedMIDISystem installed(empty);
    Open();
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    // Exactly one Warning box appears, and playing note 60 afterwards adds none.
    EXPECT_EQ(m_boxes.Boxes()[0].text, "No MIDI output devices available.");
    EXPECT_EQ(m_boxes.Boxes()[0].title, "Warning");
    EXPECT_EQ(m_boxes.Boxes()[0].icon, platform::MessageIcon::Warning);
    ClickKey(60);
    EXPECT_EQ(m_boxes.Boxes().size(), 1u);
    Close();
    EXPECT_EQ(Stored("InputDevice").toInt(), 0);
    // Destroys the window while the empty system is still installed, before the locals above go
    // out of scope at the end of the test.
    m_window.reset();
}

// The URL opener is swapped for a recorder that reports success, and the previous one is restored
// at the end.
TEST_F(HarmovoDlgTest, HelpOpensTheManualAtItsAnchorsOrSaysItIsMissing) {
    std::vector<QUrl> opened;
    const auto previous = platform::SetUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    Open();
    Find<QAction>("actionHowDoI")->trigger();
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "Unable to locate UserManual.html");
    EXPECT_EQ(m_boxes.Boxes()[0].owner, &Window());

    // An empty file is enough: once the manual exists, Key Bindings opens it through the opener,
    // with the anchor as the URL fragment.
    QFile manual(m_dir.filePath("UserManual.html"));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    Find<QAction>("actionKeyBindings")->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].fragment(), "Key_Bindings");
    EXPECT_EQ(opened[0].toLocalFile(), m_dir.filePath("UserManual.html"));
    platform::SetUrlOpener(previous);
}

TEST_F(HarmovoDlgTest, AboutBoxLeavesARunningQuizAlone) {
    int shown = 0;
    // The dialog runner is replaced by one that counts runs, checks the title and returns Accepted
    // as if OK were clicked.
    const auto previous = platform::SetDialogRunner([&](QDialog& dialog) {
        ++shown;
        EXPECT_EQ(dialog.windowTitle(), "About Harmovo");
        return int(QDialog::Accepted);
    });
    Open();
    ASSERT_TRUE(AskFirstQuestion());
    Find<QAction>("actionAbout")->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(InState(SessionState::AwaitingAnswer));
    platform::SetDialogRunner(previous);
}

TEST_F(HarmovoDlgTest, TheFixedWindowHasNoSizeGripAndCannotBeResized) {
    CHarmovoDlg& window = Open();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Once the window is shown, its size is both its minimum and its maximum, and no size grip is
    // visible, whether in the status bar or anywhere else among its children.
    const QSize size = window.size();
    EXPECT_FALSE(window.statusBar()->isSizeGripEnabled());
    for (const QSizeGrip* grip : window.findChildren<QSizeGrip*>())
        EXPECT_FALSE(grip->isVisible());
    EXPECT_EQ(window.minimumSize(), size);
    EXPECT_EQ(window.maximumSize(), size);

    // Whatever asks for another size, the window keeps its own.
    window.resize(size - QSize(0, 40));
    window.resize(size + QSize(60, 40));
    // Processing events lets any pending resize take effect before the size is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), size);
    EXPECT_EQ(Find<QWidget>("centralWidget")->size(), QSize(600, 408));
}

TEST_F(HarmovoDlgTest, NextQuestionLinkSitsInItsLayoutPlace) {
    Open();
    // 347,30 45x12 dialog units at 1.5 px by 1.625 px, halves rounded to even as elsewhere.
    CLinkLabel* link = Find<CLinkLabel>("nextQuestionLink");
    // Tracing the rule: 347 times 1.5 is 520.5, rounded to even 520; 30 times 1.625 is 48.75, so
    // 49; 45 times 1.5 is 67.5, so 68; 12 times 1.625 is 19.5, so 20.
    const QRect place = link->geometry();
    EXPECT_EQ(place.topLeft(), QPoint(520, 49));
    EXPECT_EQ(place.size(), QSize(68, 20));
    // And its text fits there, uncut.
    link->SetLinkText("<a>Next Question</a>");
    EXPECT_LE(link->sizeHint().width(), place.width());
}
