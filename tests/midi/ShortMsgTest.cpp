/*
 * Tests how short MIDI messages are packed and unpacked, the data-byte count for each status byte,
 * and the texts the MIDI exceptions carry.
 */
#include "midi/ShortMsg.h"
#include "midi/MIDIInEventFailure.h"
#include "midi/MIDIInException.h"
#include "midi/MIDIOutEventFailure.h"
#include "midi/MIDIOutException.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using midi::CShortMsg;

namespace {

// Copies the four bytes GetBytes points at, so the tests check the in-memory order: the status
// byte first, then the two data bytes, then the top byte.
std::array<std::uint8_t, 4> BytesOf(const CShortMsg& msg) {
    std::array<std::uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), msg.GetBytes(), 4);
    return bytes;
}

} // namespace

TEST(ShortMsg, PacksStatusAndDataBytesFromTheLowestByte) {
    struct SCase {
        std::uint8_t status, data1, data2;
        std::uint32_t packed;
    };
    // Status goes in the low byte, data1 above it and data2 above that. For note on, 0x90 | 60<<8
    // (0x3C00) | 127<<16 (0x7F0000) gives 0x007F3C90.
    const SCase cases[] = {
        {0x90, 60, 127, 0x007F3C90},  // note on
        {0x80, 60, 0, 0x00003C80},    // note off
        {0xC0, 40, 0, 0x000028C0},    // program change, Violin
        {0x99, 200, 255, 0x00FFC899}, // no range check: bytes above 127 stay as given
    };
    for (const SCase& c : cases) {
        const CShortMsg msg(c.status, c.data1, c.data2);
        EXPECT_EQ(msg.GetMsg(), c.packed);
        EXPECT_EQ(BytesOf(msg), (std::array<std::uint8_t, 4>{c.status, c.data1, c.data2, 0}));
        EXPECT_EQ(msg.GetByteCount(), 3u);
        EXPECT_EQ(msg.GetTimestamp(), 0u);
        EXPECT_EQ(msg.GetCommand(), c.status & 0xF0);
        EXPECT_EQ(msg.GetChannel(), c.status & 0x0F);
        EXPECT_EQ(msg.GetData1(), c.data1);
        EXPECT_EQ(msg.GetData2(), c.data2);
    }
}

TEST(ShortMsg, PackedValueIsKeptWholeTopByteIncluded) {
    // The top byte 0xAB is kept even though a short message uses only three bytes. 0x95 splits
    // into command 0x90 and channel 5, 0x3C is 60 and 0x40 is 64.
    const CShortMsg msg(0xAB403C95u, 1234);
    EXPECT_EQ(msg.GetMsg(), 0xAB403C95u);
    EXPECT_EQ(BytesOf(msg), (std::array<std::uint8_t, 4>{0x95, 0x3C, 0x40, 0xAB}));
    EXPECT_EQ(msg.GetCommand(), 0x90);
    EXPECT_EQ(msg.GetChannel(), 5);
    EXPECT_EQ(msg.GetData1(), 60);
    EXPECT_EQ(msg.GetData2(), 64);
    EXPECT_EQ(msg.GetTimestamp(), 1234u);
}

TEST(ShortMsg, LengthForStatus) {
    // Bytes below 0x80 and 0xF0, 0xF4, 0xF5, 0xF7 give 0; 0xC0, 0xD5, 0xF1, 0xF3 give 2; the other
    // channel statuses and 0xF2 give 3; 0xF6, 0xF8, 0xFE, 0xFF give 1.
    const std::pair<std::uint8_t, std::size_t> cases[] = {
        {0x00, 0}, {0x7F, 0}, {0x80, 3}, {0x9F, 3}, {0xA0, 3}, {0xB0, 3}, {0xC0, 2},
        {0xD5, 2}, {0xE0, 3}, {0xF0, 0}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF4, 0},
        {0xF5, 0}, {0xF6, 1}, {0xF7, 0}, {0xF8, 1}, {0xFE, 1}, {0xFF, 1},
    };
    for (const auto& [status, length] : cases)
        EXPECT_EQ(CShortMsg::LengthForStatus(status), length) << int(status);
}

TEST(MIDIExceptions, CarryTheirTexts) {
    EXPECT_STREQ(midi::CMIDIOutEventFailure().what(),
                 "Unable to create a signalling event for CMIDIOutDevice object.");
    EXPECT_STREQ(midi::CMIDIInEventFailure().what(),
                 "Unable to create a signalling event for CMIDIInDevice object.");
    const midi::CMIDIOutException out("no driver");
    const midi::CMIDIOutException copy = out;
    EXPECT_STREQ(copy.what(), "no driver");
    EXPECT_STREQ(midi::CMIDIInException("busy").what(), "busy");
}
