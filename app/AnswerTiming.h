#pragma once
// The time a learner took to answer: from the end of the question's latest playback (first,
// replay or retry) to Submit. Both the record and the drill measure it the same way.

#include <cstdint>
#include <optional>

class CAnswerTiming {
public:
    void NewQuestion() { *this = {}; }
    void Played(std::int64_t now) { m_playedAt = now; }
    void Submitted(std::int64_t now) { m_submittedAt = now; }

    // The answer being judged: when it was submitted (now when that was not seen) and the
    // seconds it took, if a playback had ended before. Forgets the Submit.
    struct SAnswer {
        std::int64_t at = 0;
        std::optional<double> seconds;
    };
    SAnswer Judged(std::int64_t now) {
        SAnswer answer{m_submittedAt.value_or(now), std::nullopt};
        if (m_playedAt)
            answer.seconds = double(answer.at - *m_playedAt) / 1000.0;
        m_submittedAt.reset();
        return answer;
    }

private:
    std::optional<std::int64_t> m_playedAt;
    std::optional<std::int64_t> m_submittedAt;
};
