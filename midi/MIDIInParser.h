#pragma once
// Turns the events an input driver delivers into the calls a receiver gets. Each event is
// taken as one message, except SysEx, which may come in pieces and is bounded: a SysEx cut
// short by the next message's status byte, grown past kMaxSysExBytes or left without a piece
// for kSysExGapMs is dropped and reported through OnLongMsgError, and the messages after it
// flow at once. MIDI clock, time code and active sensing are left out, as no receiver here
// wants a stream of them. Used by one input thread at a time.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace midi {

class CMIDIReceiver;

class CMIDIInParser {
public:
    static constexpr std::size_t kMaxSysExBytes = 64 * 1024;
    static constexpr std::uint32_t kSysExGapMs = 1000;

    // timestampMs: milliseconds since input started, for the SysEx gap.
    void Feed(const std::uint8_t* bytes, std::size_t count, std::uint32_t timestampMs,
              CMIDIReceiver& receiver);
    // Forgets a SysEx under way (input stopped).
    void Reset();
    bool IsInSysEx() const { return m_inSysEx; }

private:
    // Takes SysEx bytes from bytes[from]; returns where the SysEx ended (past its F7) or was
    // cut (at the status byte that cut it), or count when it goes on in a later event.
    std::size_t ContinueSysEx(const std::uint8_t* bytes, std::size_t from, std::size_t count,
                              CMIDIReceiver& receiver);
    void Message(const std::uint8_t* bytes, std::size_t count, CMIDIReceiver& receiver);
    void DropSysEx(CMIDIReceiver& receiver);

    std::vector<std::uint8_t> m_sysEx;
    bool m_inSysEx = false;
    bool m_overflowed = false; // past the bound: the rest of this SysEx is skipped
    std::uint32_t m_timestamp = 0;
};

} // namespace midi
