/*
 * Keeps two ever-rising counters and maps each to a slot by masking, which is why the slot count
 * is a power of two; only the writer moves m_write and only the reader moves m_read.
 */
#include "ShortMsgQueue.h"

#include <bit>

namespace midi {

// A capacity of 0 becomes 1 slot; 100 gives 128 slots and mask 127.
CShortMsgQueue::CShortMsgQueue(std::size_t capacity)
    : m_slots(std::bit_ceil(capacity < 1 ? std::size_t{1} : capacity)), m_mask(m_slots.size() - 1) {
}

bool CShortMsgQueue::Push(std::uint32_t packed) {
    const std::size_t write = m_write.load(std::memory_order_relaxed);
    // The counters differ by the number of messages held, and unsigned wrap-around keeps that
    // difference right.
    if (write - m_read.load(std::memory_order_acquire) == m_slots.size())
        return false;
    m_slots[write & m_mask] = packed;
    m_write.store(write + 1, std::memory_order_release); // the slot is filled before it shows
    return true;
}

bool CShortMsgQueue::Peek(std::uint32_t& packed) const {
    const std::size_t read = m_read.load(std::memory_order_relaxed);
    if (read == m_write.load(std::memory_order_acquire))
        return false;
    packed = m_slots[read & m_mask];
    return true;
}

void CShortMsgQueue::Pop() {
    m_read.store(m_read.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

} // namespace midi
