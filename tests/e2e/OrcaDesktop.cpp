/*
 * Brings up a private desktop with Orca on it and reads back, from Orca's debug file, what it
 * spoke. Start() enters the home, then launches a virtual display, a forked session bus, the
 * accessibility bus, openbox, a silent speech-dispatcher and Orca, waiting on the buses, the
 * speech socket and Orca's first words, and returns the first failure as text. Spoken() and
 * SentToSpeech() reread the whole debug file on each call through DebugLines, each with its own
 * line parser, and AwaitSpoken polls Spoken() until a match or its deadline. The destructor ends
 * the four children in reverse of their start order, then drops the display and signals the
 * session bus.
 */
#include "tests/e2e/OrcaDesktop.h"

#include "tests/e2e/Outside.h"

#include <signal.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Parent directories come first so nested files such as speech-dispatcher/modules/silent.conf can
// be written; the temporary stream is flushed and closed at the end of the statement.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// The words of a debug line such as
//   12:00:00.000000 - SPEECH OUTPUT: 'Harmovo frame.'{'established': False}
// (a key's echo has a space before the voice, a line of flat review a list of voices).
std::optional<std::string> SpokenWords(const std::string& line) {
    static const std::string kMark = "SPEECH OUTPUT: '";
    const std::size_t start = line.find(kMark);
    if (start == std::string::npos)
        return std::nullopt;
    // The words end at the last voice marker found at or after their start, whichever of the three
    // kinds it is, so "'Harmovo frame.'{'established': False}" yields "Harmovo frame."; a line
    // with no marker runs to its end.
    const std::size_t from = start + kMark.size();
    std::size_t end = std::string::npos;
    for (const char* voice : {"'{", "' {", "'[{"}) {
        const std::size_t at = line.rfind(voice);
        if (at != std::string::npos && at >= from && (end == std::string::npos || at > end))
            end = at;
    }
    if (end == std::string::npos)
        end = line.size();
    return line.substr(from, end - from);
}

// The text of a debug line such as
//   SPEECH DISPATCHER: Speaking '<speak><mark name="0:5"/>Right. ...</speak>'
// without its marks.
std::optional<std::string> SpeechServerText(const std::string& line) {
    static const std::string kMark = "Speaking '<speak>";
    const std::size_t start = line.find(kMark);
    const std::size_t end = line.rfind("</speak>");
    // A "</speak>" that is missing, or that lies before the opening tag's end, makes the line
    // yield nothing.
    if (start == std::string::npos || end == std::string::npos || end < start + kMark.size())
        return std::nullopt;
    // Each mark is dropped, so '<mark name="0:5"/>Right.' becomes "Right.".
    static const std::regex marks("<mark name=\"[0-9:]*\"/>");
    return std::regex_replace(line.substr(start + kMark.size(), end - start - kMark.size()), marks,
                              "");
}

// What extract takes from each line of a debug file that it takes something from, in order.
std::vector<std::string> DebugLines(const fs::path& file,
                                    std::optional<std::string> (*extract)(const std::string&)) {
    std::vector<std::string> taken;
    std::ifstream debug(file);
    for (std::string line; std::getline(debug, line);)
        if (auto text = extract(line))
            taken.push_back(std::move(*text));
    return taken;
}

} // namespace

COrcaDesktop::COrcaDesktop(const CPrivateHome& home)
    : m_home(home), m_debugFile(home.Path() / "orca-debug.txt") {}

COrcaDesktop::~COrcaDesktop() {
    // Orca goes first and the accessibility bus last, the reverse of the order Start() launched
    // them in.
    for (CChildProcess* child : {&m_orca, &m_speech, &m_windowManager, &m_a11yBus})
        child->End();
    m_xvfb.reset();
    // m_sessionBus stays -1 unless Start() got as far as reading the bus's pid.
    if (m_sessionBus > 0)
        ::kill(m_sessionBus, SIGTERM);
}

std::string COrcaDesktop::Start() {
    using e2e::Shell;
    using e2e::WaitFor;
    m_home.Enter();
    ::unsetenv("QT_QPA_PLATFORM"); // real windows, on the X server
    ::unsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    ::unsetenv("AT_SPI_BUS_ADDRESS");
    const fs::path home = m_home.Path();

    // DISPLAY is set right after, so every child started later opens its windows on this server.
    m_xvfb.emplace((home / "xvfb.log").string(), "1024x768x24", false);
    ::setenv("DISPLAY", m_xvfb->Name().c_str(), 1);

    std::string session;
    // The daemon prints its address on the first line and its pid on the second; std::stol throws
    // if the second line is not a number.
    if (!Shell("dbus-daemon --session --fork --print-address=1 --print-pid=1", &session))
        return "no session bus (install dbus-daemon): " + session;
    std::istringstream lines(session);
    std::string address, pid;
    std::getline(lines, address);
    std::getline(lines, pid);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    m_sessionBus = static_cast<pid_t>(std::stol(pid));

    // The accessibility bus, switched on as a desktop does for a screen reader.
    m_a11yBus.Start({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"},
                    CChildProcess::ForTest((home / "a11y-bus.log").string()));
    const std::string bus = "dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus ";
    // The bus counts as up once GetAddress answers, polled for up to 30 seconds.
    if (!WaitFor([&] { return Shell(bus + "org.a11y.Bus.GetAddress >/dev/null 2>&1"); }, 30s))
        return "no accessibility bus (install at-spi2-core)";
    // Both properties must be true; the first one that cannot be set ends Start() with its name.
    for (const char* property : {"IsEnabled", "ScreenReaderEnabled"})
        if (!Shell(bus + "org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:" +
                   property + " variant:boolean:true >/dev/null 2>&1"))
            return std::string("cannot set ") + property;

    // Windows get focus as on a desktop.
    m_windowManager.Start({"openbox", "--sm-disable"},
                          CChildProcess::ForTest((home / "openbox.log").string()));

    // Speech to a null sound device: the module says nothing, Orca's debug file says what.
    WriteFile(home / ".asoundrc", "pcm.!default { type null }\n");
    const fs::path speechConfig = home / "speech-dispatcher";
    WriteFile(speechConfig / "speechd.conf", "AddModule \"silent\" \"sd_generic\" \"silent.conf\"\n"
                                             "DefaultModule silent\n"
                                             "LanguageDefaultModule \"en\" \"silent\"\n"
                                             "AudioOutputMethod \"alsa\"\n");
    WriteFile(speechConfig / "modules" / "silent.conf",
              "GenericExecuteSynth \"true\"\nAddVoice \"en\" \"MALE1\" \"en\"\n");
    m_speech.Start({"speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir",
                    speechConfig.string(), "--log-dir", home.string()},
                   CChildProcess::ForTest((home / "speech-dispatcher.out").string()));
    const char* runtime = ::getenv("XDG_RUNTIME_DIR");
    // With XDG_RUNTIME_DIR unset, the socket path is left relative.
    const fs::path expected =
        fs::path(runtime != nullptr ? runtime : "") / "speech-dispatcher" / "speechd.sock";
    if (!WaitFor([&] { return fs::exists(expected); }, 30s))
        return "speech-dispatcher did not start (install speech-dispatcher): " +
               m_speech.OutputTail();

    m_orca.Start({"/usr/bin/python3", HARMOVO_ORCA_LAUNCHER, m_debugFile.string()},
                 CChildProcess::ForTest((home / "orca.out").string()));
    // On failure, the message carries Orca's output tail and at most the first 4000 characters of
    // its debug file.
    if (AwaitSpoken("^Screen reader on", 0, 90s) < 0)
        return "Orca did not start (install orca): " + m_orca.OutputTail() + "\n" +
               e2e::ReadFile(m_debugFile).substr(0, 4000);
    return {};
}

std::vector<std::string> COrcaDesktop::Spoken() const {
    return DebugLines(m_debugFile, SpokenWords);
}

std::vector<std::string> COrcaDesktop::SentToSpeech() const {
    return DebugLines(m_debugFile, SpeechServerText);
}

int COrcaDesktop::AwaitSpoken(const std::string& regex, std::size_t from,
                              std::chrono::seconds deadline) const {
    const std::regex pattern(regex);
    // found is set by the predicate to the first matching index at or after from; it stays -1 if
    // WaitFor reaches the deadline.
    int found = -1;
    e2e::WaitFor(
        [&] {
            // Every poll rereads and reparses the whole debug file.
            const std::vector<std::string> spoken = Spoken();
            for (std::size_t i = from; i < spoken.size(); ++i)
                if (std::regex_search(spoken[i], pattern)) {
                    found = static_cast<int>(i);
                    return true;
                }
            return false;
        },
        deadline);
    return found;
}

std::string COrcaDesktop::Transcript(std::size_t from) const {
    std::string text;
    const std::vector<std::string> spoken = Spoken();
    // With from at 2 and four lines spoken, the text is "  [2] …\n  [3] …\n"; a from past the end
    // gives an empty string.
    for (std::size_t i = from; i < spoken.size(); ++i)
        text += "  [" + std::to_string(i) + "] " + spoken[i] + "\n";
    return text;
}
