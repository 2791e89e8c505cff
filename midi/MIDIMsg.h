#pragma once
// Abstract MIDI message: something that can send itself through an output device and show
// its bytes.

#include <cstdint>

namespace midi {

class CMIDIOutDevice;

class CMIDIMsg {
public:
    explicit CMIDIMsg(std::uint32_t timestamp = 0) : m_timestamp(timestamp) {}
    virtual ~CMIDIMsg() = default;

    virtual void SendTo(CMIDIOutDevice& device) const = 0;
    virtual std::uint32_t GetByteCount() const = 0;
    virtual const std::uint8_t* GetBytes() const = 0;

    // 0 for messages we build; milliseconds since input started for received ones.
    std::uint32_t GetTimestamp() const { return m_timestamp; }

protected:
    CMIDIMsg(const CMIDIMsg&) = default;
    CMIDIMsg& operator=(const CMIDIMsg&) = default;

private:
    std::uint32_t m_timestamp;
};

} // namespace midi
