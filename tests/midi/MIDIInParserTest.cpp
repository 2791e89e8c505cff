/*
 * Feeds raw MIDI bytes with timestamps to CMIDIInParser and compares what a CRecordingReceiver is
 * told. As the cases show, "long N" is a whole SysEx of N bytes and "long error N" one dropped
 * after N bytes. "short" carries a message packed in hex, with its first byte lowest. Parse uses a
 * fresh parser and receiver each time, so no SysEx under way carries over from one case to the
 * next.
 */
#include "midi/MIDIInParser.h"

#include "RecordingReceiver.h"

#include <gtest/gtest.h>

using midi::CMIDIInParser;

namespace {

// The parser gets these times. A 5000 ms gap drops a pending SysEx, while gaps of a few ms do not.
struct SEvent {
    std::uint32_t time; // ms since input started
    std::vector<std::uint8_t> bytes;
};

std::vector<std::string> Parse(const std::vector<SEvent>& events) {
    CMIDIInParser parser;
    CRecordingReceiver receiver;
    for (const SEvent& event : events)
        parser.Feed(event.bytes.data(), event.bytes.size(), event.time, receiver);
    return receiver.Calls();
}

using Calls = std::vector<std::string>;

} // namespace

// How SysEx is put together and bounded, and that a message after a broken one always flows.
TEST(MIDIInParser, SysExIsAssembledAndBounded) {
    struct SCase {
        const char* what;
        std::vector<SEvent> events;
        Calls calls;
    };
    // For example, "in pieces" counts 2 + 2 + 2 bytes and gives "long 6". "cut short by a note"
    // holds F0 1 2, three bytes, so it gives "long error 3" before the note flows.
    const SCase cases[] = {
        {"whole in one event", {{0, {0xF0, 1, 2, 0xF7}}}, {"long 4"}},
        {"in pieces", {{0, {0xF0, 1}}, {5, {2, 3}}, {9, {4, 0xF7}}}, {"long 6"}},
        {"cut short by a note, which flows",
         {{0, {0xF0, 1, 2}}, {5, {0x90, 60, 100}}, {6, {0x80, 60, 0}}},
         {"long error 3", "short 643c90", "short 3c80"}},
        {"cut short inside one event, as RtMidi merges it",
         {{0, {0xF0, 1, 2, 0x90, 60, 100}}},
         {"long error 3", "short 643c90"}},
        {"a message after the end in the same event",
         {{0, {0xF0, 1, 0xF7, 0xC0, 5}}},
         {"long 3", "short 5c0"}},
        {"real-time bytes inside keep it whole",
         {{0, {0xF0, 1}}, {1, {0xFA}}, {2, {2, 0xF7}}},
         {"short fa", "long 4"}},
        {"clock inside is left out", {{0, {0xF0, 1, 0xF8, 2, 0xF7}}}, {"long 4"}},
        {"a long silence drops it; the lone data that follows is garbage",
         {{0, {0xF0, 1}}, {5000, {2, 3}}, {5001, {0x90, 60, 100}}},
         {"long error 2", "short error 302", "short 643c90"}},
        {"a lone end is garbage", {{0, {0xF7}}}, {"short error f7"}},
        {"a new start cuts the old",
         {{0, {0xF0, 1}}, {1, {0xF0, 2, 0xF7}}},
         {"long error 2", "long 3"}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Parse(c.events), c.calls) << c.what;
}

// The loop counts F0 as byte 1 and adds 1000 bytes each pass until more than kMaxSysExBytes + 5000
// have gone. The error reports exactly kMaxSysExBytes, so counting stops at the bound, and every
// later byte up to F7 yields nothing.
TEST(MIDIInParser, ASysExPastTheBoundIsDroppedAndTheRestOfItSkipped) {
    std::vector<SEvent> events{{0, {0xF0}}};
    const std::vector<std::uint8_t> piece(1000, 0x11);
    for (std::size_t sent = 1; sent <= CMIDIInParser::kMaxSysExBytes + 5000; sent += piece.size())
        events.push_back({1, piece});
    events.push_back({2, {0x11, 0xF7}});          // its end: nothing more from it
    events.push_back({3, {0x90, 60, 100}});       // and what follows flows
    events.push_back({4, {0xF0, 1, 2, 3, 0xF7}}); // a SysEx of a sane size is taken again
    EXPECT_EQ(Parse(events), (Calls{"long error " + std::to_string(CMIDIInParser::kMaxSysExBytes),
                                    "short 643c90", "long 5"}));
}

// After Reset the bytes 3 and F7 belong to no SysEx, so they come out together as one garbage
// short message, f703.
TEST(MIDIInParser, ResetForgetsASysExUnderWay) {
    CMIDIInParser parser;
    CRecordingReceiver receiver;
    const std::uint8_t start[] = {0xF0, 1, 2};
    parser.Feed(start, sizeof start, 0, receiver);
    EXPECT_TRUE(parser.IsInSysEx());
    parser.Reset();
    const std::uint8_t data[] = {3, 0xF7};
    parser.Feed(data, sizeof data, 1, receiver);
    EXPECT_EQ(receiver.Calls(), (Calls{"short error f703"}));
}
