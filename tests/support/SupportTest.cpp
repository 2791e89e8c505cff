// The support library of tests and benchmarks, on real programs (the shell): where a child's
// output goes, the environment and process group it gets, how it is ended; a private home.
// One file for both: compiling a test file costs more than running these tests.
#include "support/ChildProcess.h"
#include "support/PrivateHome.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Generous: only a broken child should ever take long.
template <class Predicate> bool Eventually(Predicate&& done) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class ChildProcessTest : public ::testing::Test {
protected:
    std::string Output() const { return (m_folder.Path() / "out.txt").string(); }
    // Runs a shell script to its end; what it wrote to the output file.
    std::string Run(const std::string& script, CChildProcess::SOptions options) {
        options.outputFile = Output();
        CChildProcess child;
        child.Start({"sh", "-c", script}, options);
        EXPECT_TRUE(Eventually([&] { return !child.IsRunning(); })) << script;
        return ReadFile(Output());
    }

    CPrivateHome m_folder{"harmovo-child-test"};
};

} // namespace

TEST_F(ChildProcessTest, OutputAndErrorsGoWhereTheOptionsSay) {
    const struct {
        bool discardErrors;
        const char* expected;
    } cases[] = {{false, "out\nerr\n"}, {true, "out\n"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.discardErrors ? "errors discarded" : "errors kept");
        CChildProcess::SOptions options = CChildProcess::ForTest();
        options.discardErrors = test.discardErrors;
        EXPECT_EQ(Run("echo out; echo err >&2", options), test.expected);
    }
}

TEST_F(ChildProcessTest, TheEnvironmentChangesReachTheChildOnly) {
    ::setenv("HARMOVO_CHILD_GONE", "here", 1);
    CChildProcess::SOptions options = CChildProcess::ForTest();
    options.environment = {{"HARMOVO_CHILD_SET", "set"}, {"HARMOVO_CHILD_GONE", std::nullopt}};
    EXPECT_EQ(Run("echo \"$HARMOVO_CHILD_SET ${HARMOVO_CHILD_GONE-unset}\"", options),
              "set unset\n");
    EXPECT_STREQ(std::getenv("HARMOVO_CHILD_GONE"), "here");
    EXPECT_EQ(std::getenv("HARMOVO_CHILD_SET"), nullptr);
    ::unsetenv("HARMOVO_CHILD_GONE");
}

// A benchmark's child has a group of its own, out of the terminal's Ctrl-C; a test's stays in
// the test's, so that whatever ends the test without unwinding ends it too.
TEST_F(ChildProcessTest, ATestsChildStaysInItsProcessGroup) {
    for (const bool test : {true, false}) {
        SCOPED_TRACE(test ? "a test's child" : "a benchmark's child");
        CChildProcess child;
        child.Start({"sleep", "30"}, test ? CChildProcess::ForTest() : CChildProcess::SOptions{});
        const pid_t group = ::getpgid(child.Pid());
        EXPECT_EQ(group, test ? ::getpgid(0) : child.Pid());
        child.End();
        EXPECT_EQ(child.Pid(), -1);
    }
}

TEST_F(ChildProcessTest, HowAChildEndedIsTold) {
    CChildProcess exits;
    exits.Start({"sh", "-c", "exit 3"}, CChildProcess::ForTest());
    ASSERT_TRUE(Eventually([&] { return !exits.IsRunning(); }));
    EXPECT_EQ(exits.Describe(), "exited with 3");

    // TERM ignored (the shell has set that before it says so): KILL after the grace.
    CChildProcess stubborn;
    stubborn.Start({"sh", "-c", "trap '' TERM; echo ready; exec sleep 30"},
                   CChildProcess::ForTest(Output()));
    ASSERT_TRUE(Eventually([&] { return ReadFile(Output()) == "ready\n"; }));
    EXPECT_EQ(stubborn.OutputTail(), "ready\n");
    EXPECT_EQ(stubborn.OutputTail(3), "dy\n") << "the end, for a message";
    const pid_t pid = stubborn.Pid();
    stubborn.End(50ms);
    EXPECT_EQ(stubborn.Describe(), "killed by signal 9 (Killed)");
    EXPECT_NE(::kill(pid, 0), 0) << "reaped, not left a zombie";

    CChildProcess crashed;
    crashed.Start({"sleep", "30"}, CChildProcess::ForTest());
    crashed.Kill();
    EXPECT_EQ(crashed.Describe(), "killed by signal 9 (Killed)");
}

TEST_F(ChildProcessTest, AProgramThatIsNotThereIsNamed) {
    CChildProcess child;
    try {
        child.Start({"harmovo-no-such-program"}, CChildProcess::ForTest());
        ADD_FAILURE() << "started";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("harmovo-no-such-program could not be started"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(child.IsRunning());
}

// The home's variables, for the process itself and for the programs it starts; Harmovo's
// settings file where Harmovo reads it; nothing left behind.
TEST(PrivateHome, AProgramLivesInItAndItGoesWithTheObject) {
    fs::path path;
    {
        const CPrivateHome home("harmovo-home-test");
        path = home.Path();
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_all);
        home.WriteHarmovoSettings({{"Mode", "0"}, {"QALevel", "4"}});
        EXPECT_EQ(ReadFile(path / ".config/Quillbrook/harmovo.conf"),
                  "[LastSettings]\nMode=0\nQALevel=4\n");
        EXPECT_EQ(home.SettingsFile(), path / ".config/Quillbrook/harmovo.conf");

        const char* names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"};
        std::string saved[std::size(names)];
        for (std::size_t i = 0; i < std::size(names); ++i)
            saved[i] = std::getenv(names[i]) ? std::getenv(names[i]) : "";
        home.Enter();
        EXPECT_EQ(std::getenv("HOME"), path.string());
        EXPECT_EQ(std::getenv("XDG_CONFIG_HOME"), (path / ".config").string());
        EXPECT_EQ(std::getenv("XDG_DATA_HOME"), (path / ".local/share").string());
        EXPECT_EQ(std::getenv("XDG_RUNTIME_DIR"), path.string());
        for (std::size_t i = 0; i < std::size(names); ++i) {
            if (saved[i].empty())
                ::unsetenv(names[i]);
            else
                ::setenv(names[i], saved[i].c_str(), 1);
        }
    }
    EXPECT_FALSE(fs::exists(path));
}
