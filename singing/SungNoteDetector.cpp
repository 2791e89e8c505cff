#include "singing/SungNoteDetector.h"

#include <algorithm>
#include <cmath>

namespace singing {

namespace {

// Frames of the same instant may come out of two rounding paths; times this close are equal.
constexpr double kTimeSlack = 1e-6;
// How far back the detector looks for a note's start: a gamaka slower than two median
// crossings in this span is a phrase, not one svara.
constexpr double kSwingSpan = 0.5;
constexpr double kMemory = 1.0;
// A turn of the pitch counts once it has come back this far, so jitter around a held pitch
// does not look like a swing.
constexpr double kTurnCents = 10.0;
// A held part of a Carnatic svara stays within this band of its first frame for at least the
// run's length; the peak of a gamaka slower than 3 Hz and ±60 cents stays in it under 90 ms.
constexpr double kStableBandCents = 20.0;
constexpr double kStableRun = 0.100;

double MedianOf(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1)
        return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + std::ptrdiff_t(middle));
    return (lower + upper) / 2.0;
}

template <class It> std::vector<double> CentsOf(It first, It last) {
    std::vector<double> cents;
    cents.reserve(std::size_t(std::distance(first, last)));
    for (It it = first; it != last; ++it)
        cents.push_back(it->cents);
    return cents;
}

// The swing's centre once it has turned both ways, a peak and a trough inside the stretch (a
// turn counts once the pitch has come back by kTurnCents): the midpoint of its highest peak
// and lowest trough, which a part cycle does not bias as it would a median. A glide, even one
// that overshoots its goal, never turns both ways; a stretch that begins at an extreme has
// not shown it as a turn.
template <class It> std::optional<double> SwingCentre(It first, It last) {
    std::optional<double> peak;
    std::optional<double> trough;
    const double start = first->cents;
    int direction = 0;
    double extreme = start;
    for (It it = first; it != last; ++it) {
        const double c = it->cents;
        if (direction == 0) {
            if (std::abs(c - start) >= kTurnCents) {
                direction = c > start ? 1 : -1;
                extreme = c;
            }
        } else if (direction > 0) {
            if (c > extreme) {
                extreme = c;
            } else if (c <= extreme - kTurnCents) {
                peak = std::max(peak.value_or(extreme), extreme);
                direction = -1;
                extreme = c;
            }
        } else {
            if (c < extreme) {
                extreme = c;
            } else if (c >= extreme + kTurnCents) {
                trough = std::min(trough.value_or(extreme), extreme);
                direction = 1;
                extreme = c;
            }
        }
    }
    if (!peak || !trough)
        return std::nullopt;
    return (*peak + *trough) / 2.0;
}

} // namespace

CSungNoteDetector::CSungNoteDetector(SDetectorOptions options) : m_options(options) {}

void CSungNoteDetector::Reset() {
    m_recent.clear();
    m_note.reset();
    m_lastTime.reset();
    m_lastVoiced.reset();
}

std::optional<SSungNote> CSungNoteDetector::Current() const {
    if (!m_note)
        return std::nullopt;
    SSungNote note = m_note->note;
    note.duration = m_note->lastTime - note.start;
    return note;
}

std::vector<SSungNoteEvent> CSungNoteDetector::Feed(const voice::SPitchFrame& frame) {
    std::vector<SSungNoteEvent> events;
    if (!std::isfinite(frame.time) || (m_lastTime && frame.time <= *m_lastTime))
        return events;
    m_lastTime = frame.time;
    const double now = frame.time;

    // A gap longer than the grace ends what was sung before it.
    if (m_lastVoiced && now - *m_lastVoiced > m_options.unvoicedGrace + kTimeSlack) {
        EndNote(events);
        m_recent.clear();
        m_lastVoiced.reset();
    }
    const double pitch = PitchOfHz(frame.hz);
    if (std::isnan(pitch) || frame.confidence < m_options.minConfidence)
        return events;
    m_lastVoiced = now;
    const double cents = pitch * 100.0;

    if (m_note) {
        // A swing's median is biased until it covers a few cycles; till then the centre
        // reported stands for it.
        const double centre = now - m_note->note.start < kSwingSpan
                                  ? m_note->note.pitch * 100.0
                                  : MedianOf(CentsOf(m_note->frames.begin(), m_note->frames.end()));
        if (std::abs(cents - centre) <= m_options.reachCents) {
            m_note->frames.push_back({now, cents});
            m_note->lastTime = now;
            m_note->straySince.reset();
            m_recent.clear();
            return events;
        }
        if (!m_note->straySince)
            m_note->straySince = now;
        m_recent.push_back({now, cents});
        if (now - *m_note->straySince <= m_options.strayGrace + kTimeSlack)
            return events;
        EndNote(events);
    } else {
        m_recent.push_back({now, cents});
    }
    while (!m_recent.empty() && m_recent.front().time < now - kMemory)
        m_recent.pop_front();
    TryToStart(events, now);
    return events;
}

std::vector<SSungNoteEvent> CSungNoteDetector::Finish(double time) {
    std::vector<SSungNoteEvent> events;
    EndNote(events);
    m_recent.clear();
    m_lastVoiced.reset();
    if (std::isfinite(time) && (!m_lastTime || time > *m_lastTime))
        m_lastTime = time;
    return events;
}

void CSungNoteDetector::EndNote(std::vector<SSungNoteEvent>& events) {
    if (!m_note)
        return;
    SSungNote note = m_note->note;
    note.duration = m_note->lastTime - note.start;
    note.pitch = FinalPitch(m_note->frames) / 100.0;
    events.push_back({SungNoteChange::Ended, note});
    m_note.reset();
}

double CSungNoteDetector::FinalPitch(const std::vector<SFrame>& frames) const {
    const double median = MedianOf(CentsOf(frames.begin(), frames.end()));
    if (!m_options.carnatic)
        return median;
    // The svara's stable parts: runs that stay within a narrow band long enough to be held.
    // A gamaka's turning points pass through such a band too fast to count, so they are
    // ornament; a gamaka with no held part is judged by its median.
    std::vector<double> stable;
    for (std::size_t begin = 0; begin < frames.size();) {
        std::size_t end = begin + 1;
        while (end < frames.size() &&
               std::abs(frames[end].cents - frames[begin].cents) <= kStableBandCents)
            ++end;
        if (frames[end - 1].time - frames[begin].time >= kStableRun - kTimeSlack)
            for (std::size_t i = begin; i < end; ++i)
                stable.push_back(frames[i].cents);
        begin = end;
    }
    return stable.empty() ? median : MedianOf(stable);
}

void CSungNoteDetector::TryToStart(std::vector<SSungNoteEvent>& events, double now) {
    if (m_recent.empty() || m_recent.front().time > now - m_options.holdTime + kTimeSlack)
        return;
    SNote note;
    if (!TrySteady(now, note) && !TrySwinging(now, note))
        return;
    note.lastTime = now;
    note.note.reportTime = now;
    note.note.duration = now - note.note.start;
    m_recent.clear();
    m_note = std::move(note);
    events.push_back({SungNoteChange::Reported, m_note->note});
}

bool CSungNoteDetector::TrySteady(double now, SNote& note) const {
    auto first = std::find_if(m_recent.begin(), m_recent.end(), [&](const SFrame& f) {
        return f.time >= now - m_options.holdTime - kTimeSlack;
    });
    const std::vector<double> span = CentsOf(first, m_recent.end());
    if (span.size() < 3)
        return false;
    const double median = MedianOf(span);
    const auto astray = std::count_if(span.begin(), span.end(), [&](double c) {
        return std::abs(c - median) > m_options.steadyCents;
    });
    if (std::size_t(astray) > span.size() / 10)
        return false;
    const std::size_t third = std::max<std::size_t>(1, span.size() / 3);
    const double early = MedianOf({span.begin(), span.begin() + std::ptrdiff_t(third)});
    const double late = MedianOf({span.end() - std::ptrdiff_t(third), span.end()});
    if (std::abs(late - early) > m_options.driftCents)
        return false;
    // The stable part began where the pitch first came within the window.
    while (first != m_recent.begin() &&
           std::abs(std::prev(first)->cents - median) <= m_options.steadyCents)
        --first;
    note.frames.assign(first, m_recent.end());
    note.note.start = first->time;
    note.note.pitch = MedianOf(CentsOf(first, m_recent.end())) / 100.0;
    return true;
}

bool CSungNoteDetector::TrySwinging(double now, SNote& note) const {
    auto first = std::find_if(m_recent.begin(), m_recent.end(),
                              [&](const SFrame& f) { return f.time >= now - kSwingSpan; });
    // The median of part of a cycle lies off the centre by up to a quarter of the swing.
    const double reach = m_options.reachCents * 1.25;
    double median = 0.0;
    // Frames before the swing (a glide into it, an earlier note) lie beyond its reach: drop
    // them and look again, since they pulled the median their way.
    for (int pass = 0; pass < 3; ++pass) {
        median = MedianOf(CentsOf(first, m_recent.end()));
        auto beyond = std::find_if(
            std::make_reverse_iterator(m_recent.end()), std::make_reverse_iterator(first),
            [&](const SFrame& f) { return std::abs(f.cents - median) > reach; });
        if (beyond == std::make_reverse_iterator(first))
            break;
        first = beyond.base();
        if (first == m_recent.end())
            return false;
    }
    if (first->time > now - m_options.holdTime + kTimeSlack)
        return false;
    if (std::any_of(first, m_recent.end(),
                    [&](const SFrame& f) { return std::abs(f.cents - median) > reach; }))
        return false;
    const std::optional<double> swing = SwingCentre(first, m_recent.end());
    if (!swing)
        return false;
    note.frames.assign(first, m_recent.end());
    note.note.start = first->time;
    note.note.pitch = *swing / 100.0;
    return true;
}

} // namespace singing
