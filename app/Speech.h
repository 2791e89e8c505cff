#pragma once
// The words a screen reader is given for what the window shows in figures and symbols: the
// score with its figures as speech says them ("Score 1 of 36. Accuracy 83.33. Efficiency
// 100.", no trailing zeros, no colons or slashes read out), the short verdict spoken first,
// and a level's name without its dash or slash.

#include <QString>

#include <string_view>

namespace speech {

// A figure as shown ("83.30", "100.00", "83,33" under a decimal comma) as speech says it:
// "83.3", "100", "83.33".
QString Number(const QString& figure);

// The score line ("Score: %d/%d  Accuracy: %0.2f  Efficiency: %0.2f", or "Last " before it)
// with every figure: "Score 1 of 36. Accuracy 83.33. Efficiency 100.". Any other text is
// returned as it is.
QString Score(const QString& scoreLine);

// A verdict as spoken first, short: "Right. Score 1 of 36.", "Wrong. Score 0 of 36.", "Out of
// retries. Score 0 of 36."; at the end "Test Complete." with the whole score. Empty for a
// status that is no verdict.
QString Verdict(const QString& status, const QString& scoreLine);

// Text as spoken, without the ellipsis the window shows, which screen readers read out as
// "dot dot dot": a run of three dots or more (or "…") ends the sentence instead. "Awaiting
// Answer..." is spoken "Awaiting Answer.", "Playing the Notes ... Listen carefully !!"
// "Playing the Notes. Listen carefully !!". Two dots are left as they are: they are not read.
QString WithoutEllipsis(const QString& text);

// A level's name as spoken: "Single Note, Mid Octave", "Scale or Raga".
QString LevelName(std::string_view name);

} // namespace speech
