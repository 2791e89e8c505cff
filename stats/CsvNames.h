#pragma once
// How the CSV export spells what the record keeps as codes: levels and namings as the
// Statistics window names them, notes as the answer text spells them.

#include "record/StatisticsQuery.h"

namespace stats {

// Each answer in its quiz's own naming, with the Sa in force (a pitch class). The functions
// are pure: the export calls them on its own thread.
record::SCsvNames CsvNames(int sa);

} // namespace stats
