#pragma once
// The texts of the Statistics window's Intonation tab: each note's (or svara's) line, the
// chart told in words, and the checks of Sa. Offsets are rounded to a tenth of a cent and
// written without trailing zeros ("14", "14.5").

#include "music/Naming.h"
#include "record/StatisticsQuery.h"

#include <QString>

#include <vector>

namespace stats {

// What the tab says while no note has been sung with these filters.
QString NoIntonationText();

// "14", "14.5", "0": the size of an offset, its sign left to the words.
QString CentsText(double cents);

// "G[3]: 14 cents flat on average over 40 notes, spread 9 cents" ("sharp", "in tune").
QString IntonationLine(const QString& name, const record::SIntonationFigures& figures);

// Every note's line as shown, one a line.
QString IntonationText(music::Spelling spelling,
                       const std::vector<record::SIntonationFigures>& figures);
// The same as a screen reader says it: the notes' spoken names, one sentence each.
QString IntonationSpoken(music::Spelling spelling,
                         const std::vector<record::SIntonationFigures>& figures);

// The checks of Sa in the range, told by the newest: "Sa checked 3 times. The last: 4 cents
// sharp on average, spread 6 cents, drift 2 cents up." Empty when there was none.
QString SaChecksText(const std::vector<record::SSaCheck>& checks);

} // namespace stats
