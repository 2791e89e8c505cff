#pragma once
// The texts the Statistics window shows for its figures: note names, practice time, a key's
// tooltip and the lines of the confusion list.

#include "record/StatisticsQuery.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace stats {

using NoteNamer = std::function<QString(int note)>;

// "C4", "C#4": Western letters with the octave number of scientific pitch (60 is C4).
QString WesternNoteName(int note);

// "0 min", "45 min", "2 h 05 min"; minutes rounded down.
QString PracticeTimeText(std::int64_t ms);

// A key's tooltip: its name, then its figures or "Not asked yet".
QString NoteTipText(const QString& name, const record::SNoteFigures* figures);

// "E4: 3 times", "F4: once".
QString ConfusionText(const QString& name, int count);

} // namespace stats
