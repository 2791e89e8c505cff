// The layout, little-endian whatever the machine:
//   "HDS1"                   the layout's mark; a new layout takes a new mark
//   u32 items, i64 clock, i32 last, i32 pending (-1: none)
//   per item: u8 notes, the notes, i8 box, i64 due, i32 asked, i64 lastAsked, f64 errorRate
//   u32 FNV-1a hash of every byte before it
// The items' notes are kept so that a state is never put on another set of items.

#include "DrillStateCodec.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <optional>

namespace quiz {

namespace {

// The mark opens every saved state; Decode refuses any bytes that do not start with these four.
constexpr std::string_view kMark = "HDS1";

// Each byte is xored in and then multiplied, so a changed, dropped or swapped byte almost surely
// changes the result; the mark is hashed along with the rest.
std::uint32_t Hash(std::string_view bytes) {
    std::uint32_t hash = 2166136261u;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

class CWriter {
public:
    // Writes the value's bytes lowest first through its unsigned type, so a negative number goes
    // out as its two's-complement bits; for example an int32 of -1 becomes four 0xff bytes.
    template <class T> void Put(T value) {
        using U = std::make_unsigned_t<T>;
        U bits = static_cast<U>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i, bits = static_cast<U>(bits >> 8))
            m_bytes.push_back(static_cast<char>(bits & 0xff));
    }
    void PutDouble(double value) { Put(std::bit_cast<std::uint64_t>(value)); }
    void PutBytes(std::string_view bytes) { m_bytes.append(bytes); }
    std::string& Bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

class CReader {
public:
    explicit CReader(std::string_view bytes) : m_bytes(bytes) {}
    template <class T> std::optional<T> Get() {
        if (m_bytes.size() < sizeof(T))
            return std::nullopt;
        using U = std::make_unsigned_t<T>;
        U bits = 0;
        // Walks the bytes from last to first, shifting each in below the ones before, which
        // rebuilds the little-endian value Put wrote; too few bytes left gives nullopt and
        // consumes nothing.
        for (std::size_t i = sizeof(T); i-- > 0;)
            bits = static_cast<U>((bits << 8) | static_cast<unsigned char>(m_bytes[i]));
        m_bytes.remove_prefix(sizeof(T));
        return static_cast<T>(bits);
    }
    std::optional<double> GetDouble() {
        const auto bits = Get<std::uint64_t>();
        return bits ? std::optional(std::bit_cast<double>(*bits)) : std::nullopt;
    }
    std::optional<std::string_view> GetBytes(std::size_t n) {
        if (m_bytes.size() < n)
            return std::nullopt;
        const std::string_view bytes = m_bytes.substr(0, n);
        m_bytes.remove_prefix(n);
        return bytes;
    }
    bool AtEnd() const { return m_bytes.empty(); }

private:
    std::string_view m_bytes;
};

// An empty optional becomes -1, the layout's "none"; indices are stored as i32.
std::int32_t IndexOrNone(const std::optional<std::size_t>& index) {
    return index ? static_cast<std::int32_t>(*index) : -1;
}

} // namespace

// Writes the header, then each item in the schedule's own order, then the hash; nothing in the
// bytes names a field, so this order must match Decode's field for field.
std::string CDrillStateCodec::Encode(const CDrillScheduler& schedule) {
    CWriter out;
    out.PutBytes(kMark);
    out.Put(static_cast<std::uint32_t>(schedule.m_items.size()));
    out.Put(schedule.m_clock);
    out.Put(IndexOrNone(schedule.m_last));
    out.Put(IndexOrNone(schedule.m_pending));
    for (const SDrillItemState& state : schedule.m_items) {
        // One byte for the count, then each note as one byte, which Decode compares with the
        // schedule's own items.
        out.Put(static_cast<std::uint8_t>(state.item.size()));
        out.PutBytes(
            std::string_view(reinterpret_cast<const char*>(state.item.data()), state.item.size()));
        out.Put(static_cast<std::int8_t>(state.box));
        out.Put(state.due);
        out.Put(static_cast<std::int32_t>(state.asked));
        out.Put(state.lastAsked);
        out.PutDouble(state.errorRate);
    }
    // Appended after the hash is taken, so the hash covers every byte but its own four.
    out.Put(Hash(out.Bytes()));
    return std::move(out.Bytes());
}

bool CDrillStateCodec::Decode(std::string_view bytes, CDrillScheduler& schedule) {
    // At least four bytes must follow the mark, for the hash; shorter bytes or another mark are
    // refused before any hashing.
    if (bytes.size() < kMark.size() + 4 || bytes.substr(0, kMark.size()) != kMark)
        return false;
    // body is everything but the trailing four bytes; those are read as the stored hash and
    // compared with a hash of body, so one changed byte anywhere refuses the state.
    const std::string_view body = bytes.substr(0, bytes.size() - 4);
    if (CReader(bytes.substr(body.size())).Get<std::uint32_t>() != Hash(body))
        return false;
    CReader in(body.substr(kMark.size()));
    const auto count = in.Get<std::uint32_t>();
    const auto clock = in.Get<std::int64_t>();
    const auto last = in.Get<std::int32_t>();
    const auto pending = in.Get<std::int32_t>();
    // The item count must equal the schedule's, so a state saved for another level's items is
    // refused before any item is read; a negative clock is refused too.
    if (!count || !clock || !last || !pending || *count != schedule.m_items.size() || *clock < 0)
        return false;
    // The outer optional tells invalid from none: -1 gives an empty inner optional, any other
    // value must lie below the count. With 3 items, 2 is kept, -1 is none, and 3 or -2 are
    // refused.
    const auto index = [&](std::int32_t i) -> std::optional<std::optional<std::size_t>> {
        if (i == -1)
            return std::optional<std::size_t>();
        if (i < 0 || static_cast<std::uint32_t>(i) >= *count)
            return std::nullopt;
        return std::optional<std::size_t>(static_cast<std::size_t>(i));
    };
    const auto lastIndex = index(*last);
    const auto pendingIndex = index(*pending);
    if (!lastIndex || !pendingIndex)
        return false;
    // Works on a copy so a failure halfway leaves the schedule untouched; each item's notes are
    // checked against the copy but never overwritten.
    std::vector<SDrillItemState> items = schedule.m_items;
    for (SDrillItemState& state : items) {
        const auto size = in.Get<std::uint8_t>();
        const auto notes = size ? in.GetBytes(*size) : std::nullopt;
        if (!notes || notes->size() != state.item.size() ||
            std::memcmp(notes->data(), state.item.data(), state.item.size()) != 0)
            return false;
        const auto box = in.Get<std::int8_t>();
        const auto due = in.Get<std::int64_t>();
        const auto asked = in.Get<std::int32_t>();
        const auto lastAsked = in.Get<std::int64_t>();
        const auto errorRate = in.GetDouble();
        // Box must lie in -1 to kBoxes - 1, asked must not be negative, lastAsked must be -1 or
        // more, errorRate must be a finite share from 0 to 1; due is taken as stored.
        if (!box || !due || !asked || !lastAsked || !errorRate || *box < -1 ||
            *box >= CDrillScheduler::kBoxes || *asked < 0 || *lastAsked < -1 ||
            !std::isfinite(*errorRate) || *errorRate < 0.0 || *errorRate > 1.0)
            return false;
        state.box = *box;
        state.due = *due;
        state.asked = *asked;
        state.lastAsked = *lastAsked;
        state.errorRate = *errorRate;
    }
    // Bytes left over before the hash mean another layout, so they are refused too.
    if (!in.AtEnd())
        return false;
    // Only now, with every check passed, is the schedule changed, all of its fields together.
    schedule.m_items = std::move(items);
    schedule.m_clock = *clock;
    schedule.m_last = *lastIndex;
    schedule.m_pending = *pendingIndex;
    return true;
}

} // namespace quiz
