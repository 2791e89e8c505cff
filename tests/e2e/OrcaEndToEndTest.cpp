// A blind learner's quiz with Orca itself: the real program on a desktop of the test's own
// (see COrcaDesktop), driven by the keys only, and what Orca decided to speak read back from
// its debug file, step by step. A JACK client of the test's (the learner's ear) hears the
// question's note so the keys can answer wrong, then right; it plays nothing.
#include "support/ChildProcess.h"
#include "tests/e2e/OrcaSession.h"
#include "tests/e2e/Outside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The computer keys of the piano from Z (middle C on the mid-octave levels) up an octave.
const char* const kKeyOfOffset[] = {"z", "s", "x", "d", "c", "v", "g", "b", "h", "n", "j", "m"};
// What Orca should say for those notes (octave 3 in Western names): words, no brackets, and an
// "A" that espeak-ng does not read as the article.
const char* const kSpokenOfOffset[] = {"C",  "C sharp", "D",  "D sharp",  "E", "F",
                                       "F sharp", "G",  "G sharp", "A,", "A, sharp", "B"};
// A figure as speech gets it: no trailing zeros.
const std::string kFigure = "(100|[0-9]{1,2}(\\.[0-9]?[1-9])?)";

class OrcaEndToEndTest : public COrcaSession {
protected:
    OrcaEndToEndTest() : COrcaSession("harmovo-orca") {}

    // The notes the learner's ear heard, in order (the question's and the keys' echo).
    std::vector<int> Heard() {
        std::vector<int> notes;
        std::istringstream log(e2e::ReadFile(LearnerLog()));
        for (std::string word; log >> word;)
            if (word == "heard" && log >> word)
                notes.push_back(std::stoi(word));
        return notes;
    }
    // The note of the question that sounded after mark notes had been heard.
    int QuestionNote(std::size_t mark) {
        std::vector<int> notes;
        e2e::WaitFor([&] { return (notes = Heard()).size() > mark; }, kDeadline);
        return notes.size() > mark ? notes[mark] : -1;
    }
    // Orca's flat review (desktop layout: KP_Begin reads the line under review, KP_Home the
    // line above): reads up from the focus, one line a key, until each regex has been heard,
    // at most lines keys. False when one was never heard.
    bool ReviewUpUntil(const std::vector<std::string>& regexes, int lines) {
        std::vector<std::string> missing = regexes;
        const char* key = "KP_Begin";
        for (int line = 0; line < lines && !missing.empty(); ++line, key = "KP_Home") {
            const std::size_t before = m_desktop.Spoken().size();
            Type(key);
            if (m_desktop.AwaitSpoken(".", before, kDeadline) < 0)
                break;
            const std::vector<std::string> spoken = m_desktop.Spoken();
            for (std::size_t i = before; i < spoken.size(); ++i)
                std::erase_if(missing, [&](const std::string& regex) {
                    return std::regex_search(spoken[i], std::regex(regex));
                });
        }
        for (const std::string& regex : missing)
            ADD_FAILURE() << "flat review never read /" << regex << "/; it read:\n"
                          << m_desktop.Transcript(m_heard);
        m_heard = m_desktop.Spoken().size();
        return missing.empty();
    }
    // How many lines spoken from index from on match regex.
    int SpokenCount(const std::string& regex, std::size_t from) const {
        const std::vector<std::string> spoken = m_desktop.Spoken();
        return static_cast<int>(std::count_if(
            spoken.begin() + static_cast<std::ptrdiff_t>(std::min(from, spoken.size())),
            spoken.end(), [&](const std::string& line) {
                return std::regex_search(line, std::regex(regex));
            }));
    }
    static std::string KeyOf(int note) { return kKeyOfOffset[((note - 60) % 12 + 12) % 12]; }
    // The line Orca speaks for a note played (60 to 71): its name alone.
    static std::string SpokenNote(int note) {
        return std::string("^(notification )?") + kSpokenOfOffset[((note - 60) % 12 + 12) % 12] +
               " 3\\.?$"; // Orca ends a sentence without a full stop with one
    }
};

} // namespace

// The whole quiz of the first level, by keys: Orca speaks the window, a menu item, a key of the
// piano by its note's name, the note it plays, the level chosen, the learner's turn, a
// replay, each note played by its name, a wrong answer's short verdict, why F8 does nothing
// then, the retry, the right answer's verdict, Next Question, and at the end "Test Complete"
// with the final score in words; a second quiz is stopped. Every announcement is spoken as it
// was sent, in order.
TEST_F(OrcaEndToEndTest, ABlindLearnerTakesAQuizWithOrca) {
    // Output 1 is the learner's ear; the learner plays nothing into the program.
    StartProgram({{"OutputDevice", "1"},
                  {"NoInputDevice", "1"},
                  {"QALevel", "0"},
                  {"ArrowKeysMoveBetweenKeys", "1"}});
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(Hear("^Harmovo.*frame"));
    ASSERT_TRUE(Hear("^Piano panel"));
    // The Test menu: its first item is spoken. The program may still be settling its focus
    // as it starts (which closes a menu just opened), so the learner tries again.
    bool menu = false;
    for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
        Type("alt+t");
        const int at = m_desktop.AwaitSpoken("^Start", m_heard, 30s);
        menu = at >= 0;
        if (menu)
            m_heard = static_cast<std::size_t>(at) + 1;
    }
    ASSERT_TRUE(menu) << m_desktop.Transcript();
    // The first Escape closes the menu, the second leaves the menu bar for the piano's key.
    Type("Escape");
    ASSERT_TRUE(Hear("^Test"));
    Type("Escape");
    ASSERT_TRUE(Hear("push button"));

    // A key of the piano, reached with the arrows, by its note's name; Space plays it, and the
    // note played is named.
    Type("End");
    ASSERT_TRUE(Hear("^E 6 push button"));
    Type("Left");
    ASSERT_TRUE(Hear("^D sharp 6 push button"));
    // The key goes down: Orca names the note and says the key is pressed, in one utterance.
    const std::size_t press = m_heard;
    Type("space");
    ASSERT_TRUE(Hear("^notification D sharp 6, pressed\\.?$"));

    // The level chosen with Ctrl+L is confirmed by its name; the first level again for the quiz.
    Type("ctrl+l Down Return");
    ASSERT_TRUE(Hear("^(notification )?Single Note, Anywhere\\.?$"));
    Type("ctrl+l Up Return");
    ASSERT_TRUE(Hear("^(notification )?Single Note, Mid Octave\\.?$"));
    // One press, one "pressed": the key's release and the level's menu said nothing of it.
    EXPECT_EQ(SpokenCount("pressed", press), 1) << m_desktop.Transcript(press);

    std::size_t mark = Heard().size();
    Type("ctrl+t");
    ASSERT_TRUE(Hear("Awaiting Answer\\.$"));
    const int first = QuestionNote(mark);
    ASSERT_GE(first, 60);
    Type("F6");
    ASSERT_TRUE(Hear("^(notification )?Replay\\.$"));
    ASSERT_TRUE(Hear("Awaiting Answer\\.$"));

    // A wrong note, named as it is played, submitted with Enter: the verdict, short.
    Type(KeyOf(first + 1));
    ASSERT_TRUE(Hear(SpokenNote(first + 1)));
    Type("Return");
    ASSERT_TRUE(Hear("^(notification )?Wrong\\. Score 0 of 36\\.$"));
    // F8 (Submit) after a verdict: nothing to submit, and Orca says what Enter does now.
    Type("F8");
    ASSERT_TRUE(Hear("^(notification )?Answer judged\\. Press Enter to retry\\.$"));
    // Enter retries: the question sounds again, and the answer kept waits to be submitted.
    mark = Heard().size();
    Type("Return");
    ASSERT_TRUE(Hear("Submit the Answer\\.\\.$"));
    ASSERT_EQ(QuestionNote(mark), first);
    Type(KeyOf(first));
    ASSERT_TRUE(Hear(SpokenNote(first)));
    Type("Return");
    ASSERT_TRUE(Hear("^(notification )?Right\\. Score 1 of 36\\.$"));
    // The regions are read in review: the score in words, the question, the message.
    EXPECT_TRUE(ReviewUpUntil({"Score 1 of 36\\. Accuracy " + kFigure + "\\. Efficiency " +
                                   kFigure + "\\.",
                               "Question 1/36", "Press Enter when ready"},
                              120));

    // Enter asks the next question; F9 skips the rest, one at a time, each spoken.
    Type("Return");
    ASSERT_TRUE(Hear("Awaiting Answer\\.$"));
    for (int question = 3; question <= 36; ++question) {
        SCOPED_TRACE("question " + std::to_string(question));
        Type("F9");
        ASSERT_TRUE(Hear("^(notification )?Next question\\.$"));
        ASSERT_TRUE(Hear("Awaiting Answer\\.$"));
    }
    Type("F9");
    ASSERT_TRUE(Hear("^(notification )?Next question\\.$"));
    ASSERT_TRUE(Hear("^(notification )?Test Complete\\. Score 1 of 36\\. Accuracy " + kFigure +
                     "\\. Efficiency " + kFigure + "\\.$"));

    // A second quiz, stopped.
    Type("ctrl+t");
    ASSERT_TRUE(Hear("Awaiting Answer\\.$"));
    Type("ctrl+shift+t");
    ASSERT_TRUE(Hear("^(notification )?- No active QA Session in progress -$"));

    // No text the window shows with an ellipsis ("Awaiting Answer...") was read as dots.
    for (const std::string& text : m_desktop.SentToSpeech())
        EXPECT_EQ(text.find("dot dot dot"), std::string::npos) << text;
}

// Without waiting before a new question, on a machine made busier by a CPU hog beside the
// program: ten questions answered right, each note named, each turn and each verdict spoken in
// order, each as it was sent (the next question's status never takes a verdict's place, and
// no verdict comes after the next question's turn); the rest skipped with F9, each skip
// spoken; the quiz ends with "Test Complete" and the final score in words.
TEST_F(OrcaEndToEndTest, EveryVerdictIsSpokenWithoutWaitingOnABusyMachine) {
    constexpr int kAnswered = 10;
    CChildProcess hog;
    hog.Start({"/bin/sh", "-c", "while :; do :; done"}, CChildProcess::ForTest());
    StartProgram({{"OutputDevice", "1"},
                  {"NoInputDevice", "1"},
                  {"QALevel", "0"},
                  {"WaitBeforeNewQuestion", "0"}});
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(Hear("^Harmovo.*frame"));
    ASSERT_TRUE(Hear("^Piano panel"));
    Type("ctrl+t");
    for (int question = 1; question <= kAnswered; ++question) {
        SCOPED_TRACE("question " + std::to_string(question));
        ASSERT_TRUE(Hear("Awaiting Answer\\.$"));
        // Each question sounds one note, and each answer's key is echoed once.
        const int note = QuestionNote(static_cast<std::size_t>(2 * (question - 1)));
        ASSERT_GE(note, 60);
        Type(KeyOf(note) + " Return");
        ASSERT_TRUE(Hear(SpokenNote(note)));
        ASSERT_TRUE(Hear("^notification Right\\. Score " + std::to_string(question) +
                         " of 36\\.$"));
    }
    for (int question = kAnswered + 1; question <= 36; ++question) {
        SCOPED_TRACE("question " + std::to_string(question));
        ASSERT_TRUE(Hear("Awaiting Answer\\.$"));
        Type("F9");
        ASSERT_TRUE(Hear("^(notification )?Next question\\.$"));
    }
    ASSERT_TRUE(Hear("^notification Test Complete\\. Score " + std::to_string(kAnswered) +
                     " of 36\\. Accuracy " + kFigure + "\\. Efficiency " + kFigure + "\\.$"));
}
