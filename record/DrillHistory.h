#pragma once
// What the weak-notes drill reads of the learning record to resume its schedule of a level:
// the state it kept last (with the last answer it had learnt from) and the answers given
// since, read in one snapshot on a read-only connection of its own, so it runs on a worker
// thread while the window writes.

#include "RecordTypes.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace record {

struct SRecordedAnswer;

class CDrillHistory {
public:
    // Takes the state kept (false: it cannot be used, and every answer is read instead).
    using Resume = std::function<bool(const QByteArray& state)>;
    // Learns one answer to a question of at most maxNotes notes; they come oldest first.
    using Learn = std::function<void(const SRecordedAnswer&)>;

    // stop, when set by another thread, ends a long read early (Read then fails).
    explicit CDrillHistory(const std::atomic<bool>* stop = nullptr) : m_stop(stop) {}

    // Offers resume the state kept for level (not when `after` is given, nor a state that
    // claims answers the record does not hold), then feeds learn every answer after it: after
    // `after` when given, else after the state taken, else every answer. False when the file
    // could not be read; Problem() says why. A file not there yet is read as empty.
    bool Read(const QString& path, int level, std::optional<std::int64_t> after, int maxNotes,
              const Resume& resume, const Learn& learn);

    // Whether resume took a state.
    bool Resumed() const { return m_resumed; }
    // The id of the last answer in the snapshot read: what the schedule has learnt up to.
    std::int64_t LastAttempt() const { return m_lastAttempt; }
    long long AnswersRead() const { return m_read; }
    QString Problem() const { return m_problem; }

private:
    const std::atomic<bool>* m_stop;
    bool m_resumed = false;
    std::int64_t m_lastAttempt = 0;
    long long m_read = 0;
    QString m_problem;
};

} // namespace record
