/*
 * Builds the hooks the CSV export uses to name levels, namings and notes; note codes are spelled
 * as answer text with the given Sa.
 */
#include "stats/CsvNames.h"

#include "music/Level.h"
#include "music/NoteNames.h"
#include "stats/FigureTexts.h"

namespace stats {

record::SCsvNames CsvNames(int sa) {
    record::SCsvNames names;
    names.level = [](int level) { return LevelText(level); };
    names.naming = [](int mode) {
        const music::Naming naming = music::NamingFromStored(mode);
        // A code that does not come back unchanged through the naming is unknown, and its name is
        // empty.
        return music::StoredNaming(naming) == mode ? NamingText(naming) : QString();
    };
    names.notes = [sa](int mode, const record::Notes& notes) {
        return QString::fromStdString(music::AnswerText({music::NamingFromStored(mode), sa}, notes))
            .trimmed();
    };
    return names;
}

} // namespace stats
