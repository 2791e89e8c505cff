/*
 * Turns intonation figures into the tab's words. CentsText rounds an offset's size, OffsetWords
 * adds its unit and its side, and IntonationLine builds one note's line from both. IntonationText
 * joins those lines by newlines with written note names, and IntonationSpoken joins them by spaces
 * as sentences with spoken names.
 */
#include "stats/IntonationTexts.h"

#include "music/NoteNames.h"

#include <QStringList>

#include <cmath>

namespace stats {

namespace {

// An offset as it is said: its size and which side of the note it lies.
QString OffsetWords(double cents, const char* above, const char* below, const char* none) {
    const QString size = CentsText(cents);
    // The test comes after rounding, so -0.04 reads as the none word. The unit is singular only
    // for exactly "1", so 0.96 gives "1 cent sharp".
    if (size == "0")
        return none;
    return QString("%1 %2 %3").arg(size, size == "1" ? "cent" : "cents",
                                   cents > 0 ? above : below);
}

} // namespace

QString NoIntonationText() {
    return "Sing your answers to see your intonation here: no sung note matches these filters.";
}

QString CentsText(double cents) {
    // A tenth of a cent is finer than any ear; -0 is shown as 0.
    const double tenths = std::round(std::abs(cents) * 10.0) / 10.0;
    QString text = QString::number(tenths, 'f', 1);
    // Whole tenths lose their ".0": 14.04 becomes 140 tenths, then "14.0", then "14"; 14.46
    // becomes "14.5".
    if (text.endsWith(".0"))
        text.chop(2);
    return text;
}

QString IntonationLine(const QString& name, const record::SIntonationFigures& figures) {
    const QString spread = CentsText(figures.spreadCents);
    return QString("%1: %2 on average over %3 %4, spread %5 %6")
        .arg(name, OffsetWords(figures.meanCents, "sharp", "flat", "in tune"),
             QString::number(figures.sung), figures.sung == 1 ? "note" : "notes", spread,
             spread == "1" ? "cent" : "cents");
}

QString IntonationText(music::Spelling spelling,
                       const std::vector<record::SIntonationFigures>& figures) {
    // An empty list gives an empty string, where IntonationSpoken says NoIntonationText instead.
    QStringList lines;
    for (const record::SIntonationFigures& f : figures)
        lines << IntonationLine(QString::fromStdString(music::NoteText(spelling, f.note)), f);
    return lines.join('\n');
}

QString IntonationSpoken(music::Spelling spelling,
                         const std::vector<record::SIntonationFigures>& figures) {
    if (figures.empty())
        return NoIntonationText();
    QStringList sentences;
    for (const record::SIntonationFigures& f : figures)
        sentences << IntonationLine(QString::fromStdString(music::SpokenNoteText(spelling, f.note)),
                                    f) +
                         '.';
    return sentences.join(' ');
}

QString SaChecksText(const std::vector<record::SSaCheck>& checks) {
    if (checks.empty())
        return {};
    const record::SSaCheck& last = checks.back();
    const int count = int(checks.size());
    // The none word is empty, so a drift that rounds to 0 is told as "no drift". Only the newest
    // check's figures are told; the count covers all of them.
    const QString drift = OffsetWords(last.driftCents, "up", "down", "");
    return QString("Sa checked %1. The last: %2 on average, spread %3 cents, %4.")
        .arg(count == 1 ? QString("once") : QString("%1 times").arg(count),
             OffsetWords(last.meanCents, "sharp", "flat", "in tune"), CentsText(last.spreadCents),
             drift.isEmpty() ? QString("no drift") : "drifting " + drift);
}

} // namespace stats
