/*
 * Splits each driver event into receiver calls. Feed first continues a SysEx left open by an
 * earlier event, then treats each F0 as a new SysEx and whatever else remains as one short
 * message. m_sysEx, m_inSysEx and m_overflowed carry a SysEx across events, and m_timestamp keeps
 * the latest event's stamp, used both for the gap and for every receiver call.
 */
#include "MIDIInParser.h"

#include "MIDIReceiver.h"
#include "ShortMsg.h"

namespace midi {

namespace {

constexpr std::uint8_t kSysExStart = 0xF0;
constexpr std::uint8_t kSysExEnd = 0xF7;

bool IsRealTime(std::uint8_t byte) {
    // F8 to FF are real-time bytes, which may sit inside a SysEx without ending it.
    return byte >= 0xF8;
}

// Streams of these would only flood the receivers, which have no use for them.
bool IsIgnored(std::uint8_t status) {
    return status == 0xF8 || status == 0xFE || status == 0xF1;
}

std::uint32_t Pack(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t packed = 0;
    // First byte lowest: 90 3C 64 packs to 0x643C90.
    for (std::size_t i = 0; i < count && i < 3; ++i)
        packed |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return packed;
}

} // namespace

void CMIDIInParser::Feed(const std::uint8_t* bytes, std::size_t count, std::uint32_t timestampMs,
                         CMIDIReceiver& receiver) {
    if (count == 0)
        return;
    std::size_t at = 0;
    if (m_inSysEx) {
        // Unsigned difference of stamps: a piece at 3500 ms after one at 2000 ms is 1500 apart,
        // over 1000, so the old SysEx is reported cut and this event is read from its first byte.
        if (timestampMs - m_timestamp > kSysExGapMs)
            DropSysEx(receiver); // its sender stopped long ago
        else
            at = ContinueSysEx(bytes, 0, count, receiver);
    }
    m_timestamp = timestampMs;
    while (at < count) {
        if (bytes[at] != kSysExStart) {
            // A non-F0 byte here begins a message that takes the rest of the event; Message judges
            // its length.
            Message(bytes + at, count - at, receiver);
            return;
        }
        m_inSysEx = true;
        m_overflowed = false;
        m_sysEx.assign(1, kSysExStart);
        at = ContinueSysEx(bytes, at + 1, count, receiver);
    }
}

std::size_t CMIDIInParser::ContinueSysEx(const std::uint8_t* bytes, std::size_t from,
                                         std::size_t count, CMIDIReceiver& receiver) {
    for (std::size_t i = from; i < count; ++i) {
        const std::uint8_t byte = bytes[i];
        if (IsRealTime(byte)) {
            Message(&byte, 1, receiver); // may come between a SysEx's bytes
            continue;
        }
        if (byte == kSysExEnd) {
            if (!m_overflowed) {
                m_sysEx.push_back(byte);
                receiver.ReceiveLongMsg(m_sysEx.data(), static_cast<std::uint32_t>(m_sysEx.size()),
                                        m_timestamp);
            }
            Reset();
            return i + 1;
        }
        if (byte >= 0x80) { // another message begins: this SysEx was cut short
            if (!m_overflowed)
                DropSysEx(receiver);
            Reset();
            return i;
        }
        if (m_overflowed)
            continue;
        // At 65536 gathered bytes, the next data byte reports them as cut; later bytes up to the
        // F7 or next status byte are skipped, and that F7 brings no ReceiveLongMsg.
        if (m_sysEx.size() >= kMaxSysExBytes) {
            DropSysEx(receiver);
            m_inSysEx = true; // still inside it: its remaining bytes are skipped, not misread
            m_overflowed = true;
            continue;
        }
        m_sysEx.push_back(byte);
    }
    return count;
}

void CMIDIInParser::Message(const std::uint8_t* bytes, std::size_t count, CMIDIReceiver& receiver) {
    // Only a clock, sensing or time-code message of its proper length is dropped; with a wrong
    // length it goes on as an error.
    if (IsIgnored(bytes[0]) && CShortMsg::LengthForStatus(bytes[0]) == count)
        return;
    bool valid = CShortMsg::LengthForStatus(bytes[0]) == count;
    for (std::size_t i = 1; valid && i < count; ++i)
        valid = bytes[i] < 0x80;
    if (valid)
        receiver.ReceiveShortMsg(Pack(bytes, count), m_timestamp);
    else
        receiver.OnShortMsgError(Pack(bytes, count), m_timestamp);
}

void CMIDIInParser::DropSysEx(CMIDIReceiver& receiver) {
    if (m_inSysEx && !m_overflowed)
        receiver.OnLongMsgError(m_sysEx.data(), static_cast<std::uint32_t>(m_sysEx.size()),
                                m_timestamp);
    Reset();
}

void CMIDIInParser::Reset() {
    m_sysEx.clear();
    m_inSysEx = false;
    m_overflowed = false;
}

} // namespace midi
