/*
 * Writes notes as numbers separated by spaces and reads them back, skipping empty pieces,
 * non-numbers and values outside 0..127, so "60  x 200 64" reads as {60, 64}.
 */
#include "RecordTypes.h"

#include <QStringList>

namespace record {

QString FormatNotes(const Notes& notes) {
    QStringList parts;
    for (int note : notes)
        parts << QString::number(note);
    return parts.join(' ');
}

Notes ParseNotes(const QString& text) {
    Notes notes;
    for (const QString& part : text.split(' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int note = part.toInt(&ok);
        if (ok && note >= 0 && note <= 127)
            notes.push_back(note);
    }
    return notes;
}

} // namespace record
