// The microphone's owner on a PulseAudio server of the test's own: the stored device opened
// and heard on the capture thread, chosen again through the dialog, and each failure told
// once in words with what still answers: missing at start, lost mid-capture, and 5 s of
// silence while listening is wanted (on a clock the test drives).

#include "app/MicrophoneManager.h"
#include "BlockRecorder.h"
#include "SineFeeder.h"
#include "platform/DialogRunner.h"
#include "platform/MessageBoxRecorder.h"
#include "support/PulseServer.h"
#include "tests/midi/Eventually.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <thread>

namespace {

const char* const kStillAnswers = "the piano, the computer keyboard and MIDI still answer";

class MicrophoneManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.IsReady()) << m_server.Error(); }
    void TearDown() override { platform::SetDialogRunner({}); }

    // Runs the GUI thread's queue until done() holds.
    bool Until(const std::function<bool()>& done) {
        return Eventually([&] {
            QCoreApplication::processEvents();
            return done();
        });
    }
    void Listen(CMicrophoneManager& manager, CBlockRecorder& recorder) {
        manager.SetSink([&](const float* s, std::size_t n) {
            if (std::this_thread::get_id() == m_gui)
                m_onGuiThread = true;
            recorder.Take(s, n);
        });
    }
    // "Microphone..." answered by choosing the entry with this text (or cancelling).
    void AnswerDialog(const QString& entry, bool ok = true) {
        platform::SetDialogRunner([entry, ok](QDialog& dialog) {
            auto* list = dialog.findChild<QComboBox*>("microphoneList");
            list->setCurrentIndex(list->findText(entry));
            return ok ? QDialog::Accepted : QDialog::Rejected;
        });
    }

    CPulseServer m_server;
    QWidget m_window;
    platform::CMessageBoxRecorder m_boxes;
    CMicrophoneManager::Clock::time_point m_now{};
    std::thread::id m_gui = std::this_thread::get_id();
    std::atomic<bool> m_onGuiThread{false};
};

} // namespace

TEST_F(MicrophoneManagerTest, AStoredDeviceNoLongerThereIsToldOnceAndRemembered) {
    CMicrophoneManager manager(m_window);
    manager.OpenStored("USB Headset");
    EXPECT_FALSE(manager.IsCapturing());
    EXPECT_EQ(manager.Name(), "USB Headset"); // tried again at the next start
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    const QString text = m_boxes.Boxes()[0].text;
    EXPECT_TRUE(text.startsWith("The microphone \"USB Headset\" is not there."))
        << text.toStdString();
    EXPECT_TRUE(text.contains(kStillAnswers)) << text.toStdString();
    EXPECT_TRUE(text.contains("Preferences | Microphone")) << text.toStdString();
}

TEST_F(MicrophoneManagerTest, NothingStoredOpensNothingAndSaysNothing) {
    CMicrophoneManager manager(m_window);
    manager.OpenStored("");
    EXPECT_FALSE(manager.IsCapturing());
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(MicrophoneManagerTest, TheStoredDeviceIsHeardOnTheCaptureThread) {
    CBlockRecorder recorder; // outlives the manager, whose capture thread feeds it
    CMicrophoneManager manager(m_window);
    Listen(manager, recorder);
    manager.OpenStored(QString::fromStdString(m_server.SourceName()));
    ASSERT_TRUE(manager.IsCapturing());
    EXPECT_EQ(manager.Rate(), 48000u);
    CSineFeeder feeder(m_server, 440.0, 0.3);
    ASSERT_TRUE(Eventually([&] { return recorder.CrossingsPerSecond(48000, 0.5) >= 0; }));
    EXPECT_NEAR(recorder.CrossingsPerSecond(48000, 0.5), 440.0, 4.0);
    EXPECT_FALSE(m_onGuiThread.load());
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(MicrophoneManagerTest, AServerKilledMidCaptureIsToldOnceAndTheDeviceRemembered) {
    CMicrophoneManager manager(m_window);
    QSignalSpy changes(&manager, &CMicrophoneManager::CapturingChanged);
    CBlockRecorder recorder;
    Listen(manager, recorder);
    const QString name = QString::fromStdString(m_server.SourceName());
    manager.OpenStored(name);
    CSineFeeder feeder(m_server, 440.0, 0.3);
    ASSERT_TRUE(Eventually([&] { return recorder.BlockCount() > 3; }));
    m_server.Kill();
    ASSERT_TRUE(Until([&] { return !m_boxes.Boxes().empty(); }));
    // Later checks and events tell nothing more.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        m_now += std::chrono::seconds(1);
        manager.CheckSilence();
    }
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    const QString text = m_boxes.Boxes()[0].text;
    EXPECT_TRUE(text.contains(name)) << text.toStdString();
    EXPECT_TRUE(text.contains(kStillAnswers)) << text.toStdString();
    EXPECT_FALSE(manager.IsCapturing());
    EXPECT_EQ(manager.Name(), name);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_FALSE(changes[1][0].toBool());
}

TEST_F(MicrophoneManagerTest, SilenceWhileListeningIsWantedIsToldOncePerSilence) {
    CMicrophoneManager manager(m_window, [this] { return m_now; });
    CBlockRecorder recorder;
    Listen(manager, recorder);
    manager.OpenStored(QString::fromStdString(m_server.SourceName()));
    ASSERT_TRUE(manager.IsCapturing());
    using std::chrono::milliseconds;
    const auto at = [&](int ms) {
        m_now = CMicrophoneManager::Clock::time_point{} + milliseconds(ms);
        manager.CheckSilence();
        return m_boxes.Boxes().size();
    };
    EXPECT_EQ(at(60000), 0u); // not asked to sing: never
    manager.SetListeningWanted(true);
    EXPECT_EQ(at(64999), 0u);
    EXPECT_EQ(at(65000), 1u);
    EXPECT_EQ(at(90000), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].icon, platform::MessageIcon::Warning);
    EXPECT_TRUE(m_boxes.Boxes()[0].text.contains("has heard nothing for 5 seconds"));
    EXPECT_TRUE(m_boxes.Boxes()[0].text.contains(kStillAnswers));
    EXPECT_TRUE(manager.IsCapturing()); // the quiz and the microphone go on

    // The learner sings: the count starts again from what was heard.
    {
        CSineFeeder feeder(m_server, 440.0, 0.3);
        const std::size_t before = recorder.BlockCount();
        ASSERT_TRUE(Eventually([&] { return recorder.BlockCount() > before + 3; }));
    }
    {
        // Silence after the song, until all of the song has been heard.
        CSineFeeder silence(m_server, 440.0, 0.0);
        ASSERT_TRUE(Eventually([&] { return recorder.EndsQuiet(4800); }));
    }
    EXPECT_EQ(at(91000), 1u);
    EXPECT_EQ(at(95999), 1u);
    EXPECT_EQ(at(96000), 2u);
}

TEST_F(MicrophoneManagerTest, ChoosingOpensTheDeviceAndOffClosesIt) {
    CMicrophoneManager manager(m_window);
    const QString name = QString::fromStdString(m_server.SourceName());
    AnswerDialog(name, false); // cancelled: nothing changes
    manager.Choose();
    EXPECT_FALSE(manager.IsCapturing());
    EXPECT_EQ(manager.Name(), QString());

    AnswerDialog(name);
    manager.Choose();
    EXPECT_TRUE(manager.IsCapturing());
    EXPECT_EQ(manager.Name(), name);

    AnswerDialog("Off");
    manager.Choose();
    EXPECT_FALSE(manager.IsCapturing());
    EXPECT_EQ(manager.Name(), QString());
    EXPECT_TRUE(m_boxes.Boxes().empty());
}
