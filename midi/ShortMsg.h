#pragma once
// A status byte and up to two data bytes packed into 32 bits: status in bits 0-7, data 1 in
// 8-15, data 2 in 16-23; bit 24-31 are kept as given. Nothing is range-checked.

#include "MIDIMsg.h"

#include <cstddef>
#include <cstdint>

namespace midi {

class CShortMsg : public CMIDIMsg {
public:
    CShortMsg(std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
              std::uint32_t timestamp = 0);
    explicit CShortMsg(std::uint32_t packed, std::uint32_t timestamp = 0);
    ~CShortMsg() override = default;
    CShortMsg(const CShortMsg&) = default;
    CShortMsg& operator=(const CShortMsg&) = default;

    // Silent when the device is not open; a refusal raises CMIDIOutException.
    void SendTo(CMIDIOutDevice& device) const override;
    std::uint32_t GetByteCount() const override { return 3; }
    // The packed value's bytes in memory order: status, data 1, data 2, top byte.
    const std::uint8_t* GetBytes() const override { return m_bytes; }

    std::uint32_t GetMsg() const;
    std::uint8_t GetStatus() const { return m_bytes[0]; }
    std::uint8_t GetCommand() const { return m_bytes[0] & 0xF0; }
    std::uint8_t GetChannel() const { return m_bytes[0] & 0x0F; }
    std::uint8_t GetData1() const { return m_bytes[1]; }
    std::uint8_t GetData2() const { return m_bytes[2]; }

    // Bytes on the wire for a message starting with this status byte, status included;
    // 0 when the byte cannot start a short message (a data byte, SysEx, undefined status).
    static std::size_t LengthForStatus(std::uint8_t status);

private:
    // Stored little-endian whatever the host, so GetBytes reads as the packed layout.
    std::uint8_t m_bytes[4];
};

} // namespace midi
