#pragma once
// A fixed ring of packed short messages from one writer at a time to one reader, neither of
// which ever waits: a full ring refuses a message, an empty one has none. Lets a JACK process
// cycle take what other threads send without a lock.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace midi {

class CShortMsgQueue {
public:
    // Holds capacity messages (rounded up to a power of two).
    explicit CShortMsgQueue(std::size_t capacity);

    // Writer side; false when full.
    bool Push(std::uint32_t packed);
    // Reader side: the oldest message, left in place until Pop; false when empty.
    bool Peek(std::uint32_t& packed) const;
    void Pop();

private:
    std::vector<std::uint32_t> m_slots;
    std::size_t m_mask;
    alignas(64) std::atomic<std::size_t> m_read{0}; // counts up; the slot is m_read & m_mask
    alignas(64) std::atomic<std::size_t> m_write{0};
};

} // namespace midi
