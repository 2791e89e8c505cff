#pragma once
// Takes the messages that an input device receives. Called on the device's input thread:
// an implementation hands the data over and returns quickly. It must not stop or close
// the device that calls it.

#include <cstdint>

namespace midi {

class CMIDIReceiver {
public:
    virtual ~CMIDIReceiver() = default;

    // A complete system-exclusive message (F0 ... F7) arrived.
    virtual void ReceiveLongMsg(const std::uint8_t* data, std::uint32_t byteCount,
                                std::uint32_t timestamp) = 0;
    // A short message arrived; packed as CShortMsg lays it out.
    virtual void ReceiveShortMsg(std::uint32_t msg, std::uint32_t timestamp) = 0;
    // A system-exclusive message arrived cut short (no F7 at its end).
    virtual void OnLongMsgError(const std::uint8_t* data, std::uint32_t byteCount,
                                std::uint32_t timestamp) = 0;
    // Bytes arrived that make no valid short message (no status byte, wrong length);
    // their first three bytes are packed as for ReceiveShortMsg.
    virtual void OnShortMsgError(std::uint32_t msg, std::uint32_t timestamp) = 0;
};

} // namespace midi
