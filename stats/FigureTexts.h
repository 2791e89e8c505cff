#pragma once
// The texts the Statistics window shows for its figures: practice time, a key's tooltip, the
// lines of the confusion list, the names of levels and namings, the map's legend. Notes are
// named as the answer text spells them (music/NoteNames.h).

#include "music/Level.h"
#include "music/Naming.h"
#include "record/StatisticsQuery.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stats {

// "0 min", "45 min", "2 h 05 min"; minutes rounded down.
QString PracticeTimeText(std::int64_t ms);

// A key's tooltip: its name, then its figures or "Not asked yet".
QString NoteTipText(const QString& name, const record::SNoteFigures* figures);

// A key's figures as a screen reader says them, without the punctuation it would read out:
// "Asked 4 times. Right first time 3 times, 75%. Mean time to answer 2.3 seconds."
QString NoteFiguresSpoken(const record::SNoteFigures* figures);

// The progress chart told in words: how many quizzes, the last few (newest first) with their
// accuracy and efficiency, and the accuracy's mean over them.
QString ProgressDescription(const std::vector<record::SQuizPoint>& points, std::size_t last);

// "E[3]: 3 times", "F[3]: once".
QString ConfusionText(const QString& name, int count);

// A level and a naming as the filters and the export name them.
QString LevelText(music::Level level);
QString NamingText(music::Naming naming);

// The note map's legend (rich text): each accuracy band's colour with its range.
QString MapHintText();

} // namespace stats
