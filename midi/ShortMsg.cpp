/*
 * Builds short messages from separate bytes or from a packed 32-bit value, packs them back for
 * sending, and tells how many wire bytes a status byte starts. Both constructors fill the same
 * little-endian byte array, so GetMsg returns exactly the packed value the second constructor was
 * given.
 */
#include "ShortMsg.h"

#include "MIDIOutDevice.h"

namespace midi {

CShortMsg::CShortMsg(std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                     std::uint32_t timestamp)
    : CMIDIMsg(timestamp), m_bytes{status, data1, data2, 0} {}

// Each shift takes the next byte up: packed 0x00403C90 gives status 0x90, data 1 0x3C, data 2 0x40
// and a top byte of 0.
CShortMsg::CShortMsg(std::uint32_t packed, std::uint32_t timestamp)
    : CMIDIMsg(timestamp), m_bytes{static_cast<std::uint8_t>(packed),
                                   static_cast<std::uint8_t>(packed >> 8),
                                   static_cast<std::uint8_t>(packed >> 16),
                                   static_cast<std::uint8_t>(packed >> 24)} {}

std::uint32_t CShortMsg::GetMsg() const {
    return static_cast<std::uint32_t>(m_bytes[0]) | static_cast<std::uint32_t>(m_bytes[1]) << 8 |
           static_cast<std::uint32_t>(m_bytes[2]) << 16 |
           static_cast<std::uint32_t>(m_bytes[3]) << 24;
}

void CShortMsg::SendTo(CMIDIOutDevice& device) const {
    device.SendShortMsg(GetMsg());
}

std::size_t CShortMsg::LengthForStatus(std::uint8_t status) {
    if (status < 0x80)
        return 0;
    // Channel status 0x80-0xEF: masking with 0xE0 groups 0xC0-0xDF together, so 0xC5 and 0xD5 give
    // 2 while 0x93 or 0xE0 give 3.
    if (status < 0xF0)
        return (status & 0xE0) == 0xC0 ? 2 : 3; // program change, channel pressure: one byte
    switch (status) {
    case 0xF1: // time code quarter frame
    case 0xF3: // song select
        return 2;
    case 0xF2: // song position
        return 3;
    case 0xF6:
    case 0xF8:
    case 0xF9:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFD:
    case 0xFE:
    case 0xFF:
        return 1;
    default: // SysEx start and end, undefined F4 and F5
        return 0;
    }
}

} // namespace midi
