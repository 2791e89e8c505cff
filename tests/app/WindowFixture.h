#pragma once
// A main window on the test loopback MIDI system, with a temporary settings store, message
// boxes recorded instead of shown and a fast question player. The tick is driven by hand.

#include "app/HarmovoDlg.h"
#include "midi/ShortMsg.h"
#include "piano/MIDIKeyboard.h"
#include "platform/MessageBoxRecorder.h"
#include "quiz/SessionState.h"
#include "tests/midi/InstalledLoopback.h"
#include "tests/record/RecordReader.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <vector>

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

class WindowFixture : public ::testing::Test {
protected:
    WindowFixture() {
        InstallLoopback({"Loopback Out A", "Loopback Out B"}, {"Loopback In A", "Loopback In B"});
    }
    ~WindowFixture() override {
        m_window.reset();
        m_midi.reset();
    }

    // The MIDI system the window finds: a loopback with these ports, in place of the one before.
    void InstallLoopback(std::vector<std::string> outputNames,
                         std::vector<std::string> inputNames) {
        m_midi.reset(); // the one before steps down first, so it gives back the system it found
        m_midi =
            std::make_unique<CInstalledLoopback>(std::move(outputNames), std::move(inputNames));
        m_loopback = &m_midi->Loopback();
    }

    std::unique_ptr<QSettings> Store() {
        return std::make_unique<QSettings>(m_storePath, QSettings::IniFormat);
    }
    void Put(const QString& key, const QVariant& value) {
        Store()->setValue("LastSettings/" + key, value);
    }
    QVariant Stored(const QString& key) { return Store()->value("LastSettings/" + key); }

    // Makes the window and runs its start-up sequence.
    CHarmovoDlg& Open() {
        m_store = Store();
        SHarmovoDlgOptions options;
        options.startTickTimer = false;
        options.playerTiming =
            CQuestionPlayer::STiming{std::chrono::milliseconds(20), std::chrono::milliseconds(10),
                                     std::chrono::milliseconds(20), std::chrono::milliseconds(15),
                                     std::chrono::milliseconds(30)};
        options.manualFolder = m_dir.path();
        options.recordPath = m_recordPath;
        options.clock = [this] { return m_now; };
        options.drillSeed = 1;
        options.recordUpgradeHold = m_upgradeHold;
        options.recordWriteHold = m_writeHold;
        m_window = std::make_unique<CHarmovoDlg>(*m_store, options);
        m_window->Initialize();
        return *m_window;
    }
    // Closes the window as the learner would and flushes the store.
    void Close() {
        m_window->close();
        m_store->sync();
    }

    // The record's rows once every answer handed to its writer is in the file.
    Rows ReadRows(const QString& path, const QString& sql) {
        if (m_window)
            m_window->FlushRecord();
        return ::ReadRows(path, sql);
    }

    CHarmovoDlg& Window() { return *m_window; }
    CQASession& Session() { return m_window->Session(); }
    CMIDIKeyboard& Piano() { return m_window->Piano(); }
    template <class T> T* Find(const char* name) { return m_window->findChild<T*>(name); }

    bool InState(SessionState state) const { return m_window->Session().State() == state; }

    // Ticks until the session rests in state, letting queued hand-overs run between ticks.
    bool TickUntil(SessionState state, int maxTicks = 50) {
        for (int i = 0; i < maxTicks && !InState(state); ++i) {
            QCoreApplication::processEvents();
            m_window->Tick();
        }
        return InState(state);
    }
    // Ticks the question into the player and waits (processing events) until its playback
    // has ended.
    bool PlayQuestion() {
        if (!TickUntil(SessionState::Playing))
            return false;
        m_window->Tick(); // the step that hands the question to the player
        return QTest::qWaitFor([this] { return !InState(SessionState::Playing); }, 10000);
    }
    // From Start to the point where an answer is awaited.
    bool AskFirstQuestion() {
        m_window->findChild<QAction*>("actionStart")->trigger();
        return PlayQuestion() && TickUntil(SessionState::AwaitingAnswer);
    }
    std::uint8_t CurrentNote(std::size_t i = 0) {
        return Session().Questions().at(static_cast<std::size_t>(Session().CurrentIndex())).at(i);
    }
    // Clicks the middle of the note's key on the piano.
    void ClickKey(std::uint8_t note) {
        const piano::SRect r = Piano().Layout().Key(note - Piano().GetLowNote()).Bounds();
        QTest::mouseClick(&Piano(), Qt::LeftButton, {},
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) * 3 / 4));
    }
    // The window acts on Enter's release, which counts once the repeat window has passed.
    void PressEnter() {
        QTest::keyClick(&Piano(), Qt::Key_Return);
        Piano().FinishPendingReleases();
    }

    // Messages sent to the loopback outputs as (status, data 1, data 2).
    std::vector<std::vector<int>> Sent() {
        std::vector<std::vector<int>> sent;
        for (const auto& s : m_loopback->Sent()) {
            const midi::CShortMsg msg(s.packed);
            sent.push_back({msg.GetStatus(), msg.GetData1(), msg.GetData2()});
        }
        return sent;
    }

    QTemporaryDir m_dir;
    QString m_storePath = m_dir.filePath("harmovo.conf"); // the settings file of every store
    QString m_recordPath = m_dir.filePath("record.sqlite"); // the learning record
    std::int64_t m_now = 1'800'000'000'000;                // the record's clock, ms UTC
    std::function<void()> m_upgradeHold; // holds the upgrade of an older record
    std::function<void()> m_writeHold;   // holds the record's writer before its first write
    platform::CMessageBoxRecorder m_boxes;
    std::unique_ptr<CInstalledLoopback> m_midi;
    midi::CLoopbackMIDI* m_loopback = nullptr;
    std::unique_ptr<QSettings> m_store;
    std::unique_ptr<CHarmovoDlg> m_window;
};
