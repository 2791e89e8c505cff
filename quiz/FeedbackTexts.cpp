/*
 * Picks the quiz's changing texts: verdict messages from two fixed ten-entry tables, each wrapped
 * in an HTML font tag for its colour, and instructions chosen by whether the level is answered in
 * the list or on the piano.
 */
#include "FeedbackTexts.h"

#include <array>

namespace {

// Any index below 0 or from 10 up falls back to 0, so a bad index shows the first message instead
// of reading past the table.
int ValidIndex(int index) {
    return index >= 0 && index < CFeedbackTexts::kMessages ? index : 0;
}

} // namespace

std::string CFeedbackTexts::WrongAnswer(int index) {
    static constexpr std::array<const char*, kMessages> kTexts = {
        "Need to do better...Try again!!",
        "Wrong Guess...Try again!!",
        "Wrong Entry...Try again!!",
        "Wrong Answer...Try again!!",
        "Oooops...Try again!!",
        "Thats not Correct...Try again!!",
        "Thats a near miss...Try again!!",
        "Listen carefully and answer correctly ...!!",
        "Concentrate and Try again...!!",
        "Try again...!!",
    };
    // For example, index 3 gives "Wrong Answer...Try again!!" inside a #cc3300 font tag.
    return std::string("<font color=\"#cc3300\">") + kTexts[ValidIndex(index)] + "</font>";
}

std::string CFeedbackTexts::RightAnswer(int index) {
    static constexpr std::array<const char*, kMessages> kTexts = {
        "Good Work...!!",       "Good Guess...!!",    "Fantastic Work...!!", "Fantastic Job...!!",
        "Thats Wonderful...!!", "Thats Awesome...!!", "Thats Correct...!!",  "Excellent Guess...!!",
        "Excellent Work...!!",  "Excellent Job...!!",
    };
    return std::string("<font color=green>") + kTexts[ValidIndex(index)] + "</font>";
}

// Both Scale / Raga levels are answered in the list: telling a learner choosing ragas to use
// the piano would send them to a control that does not answer.
std::string CFeedbackTexts::AlterText(music::Level level) {
    if (level.IsScaleOrRaga())
        return "Alter the Answer using the above ComboBox. When satisfied, press Enter to Submit";
    return "Use the Piano below to alter the Answer. When satisfied, press Enter to Submit";
}

// Uses the same test as AlterText, so for a given level both instructions point at the same
// control.
std::string CFeedbackTexts::AnswerText(music::Level level) {
    if (level.IsScaleOrRaga())
        return "Use the above ComboBox to answer the question. When done, press Enter to Submit";
    return "Use the Piano below to answer the question. When done, press Enter to Submit";
}
