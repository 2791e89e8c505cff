#pragma once
// The record's tables of sung answers, added at version 7:
//
//   sung_notes   one row per note sung in an answer: the question's note it was judged
//                against (target), the median pitch of its held stretch (Hz), its offset from
//                the target in cents (negative: flat) and how long it was held (ms)
//   sa_checks    one row per "Check My Sa": when (and the UTC offset there), Sa's note, the
//                mean offset, the spread and the drift in cents, and how long it was sung
//   sung_days    per UTC day of the quiz's start, level, naming mode, drill and target note:
//   sung_totals  the notes sung, and the sum and the sum of squares of their offsets (the
//                Intonation figures without a look at the sung notes themselves)
//
// The summaries are kept by a trigger on sung_notes, in the answer's own transaction.

#include <QStringList>

namespace record {

// The statements that bring a record from version 6 to 7.
const QStringList& IntonationStep();

} // namespace record
