/*
 * Turns what the window shows in figures and symbols into text for a screen reader: kScoreLine
 * parses a score line, Count builds the spoken count from its groups for Score and Verdict, and
 * the other functions each rewrite one string.
 */
#include "Speech.h"

#include <QRegularExpression>

namespace speech {

namespace {

// Groups: 1 is the optional "Last ", 2 and 3 are the two counts, and 4 and 5 are the figures, with
// a point or a comma; the trimmed line must match whole.
const QRegularExpression kScoreLine(
    R"(^(Last )?Score: (\d+)/(\d+)\s+Accuracy: ([\d.,]+)\s+Efficiency: ([\d.,]+)\s*$)");

// "Score 1 of 36.", or "Last score 1 of 36." for the last quiz's line.
QString Count(const QRegularExpressionMatch& line) {
    return QString("%1 %2 of %3.")
        .arg(line.captured(1).isEmpty() ? "Score" : "Last score", line.captured(2),
             line.captured(3));
}

// An ellipsis with the blanks before it.
const QRegularExpression kEllipsis(QStringLiteral("\\s*(\\.{3,}|\u2026)+"));

} // namespace

QString WithoutEllipsis(const QString& text) {
    QString spoken = text;
    spoken.replace(kEllipsis, QStringLiteral("."));
    return spoken;
}

QString Number(const QString& figure) {
    QString spoken = figure.trimmed();
    spoken.replace(',', '.');
    // Zeros are chopped only after a decimal point, so "100" keeps its zeros while "100.00"
    // becomes "100." and then "100".
    if (spoken.contains('.')) {
        while (spoken.endsWith('0'))
            spoken.chop(1);
        if (spoken.endsWith('.'))
            spoken.chop(1);
    }
    return spoken;
}

QString Score(const QString& scoreLine) {
    const QRegularExpressionMatch line = kScoreLine.match(scoreLine.trimmed());
    if (!line.hasMatch())
        return scoreLine;
    return QString("%1 Accuracy %2. Efficiency %3.")
        .arg(Count(line), Number(line.captured(4)), Number(line.captured(5)));
}

QString Verdict(const QString& status, const QString& scoreLine) {
    const QRegularExpressionMatch line = kScoreLine.match(scoreLine.trimmed());
    // A score line that does not parse is spoken as it stands, after the verdict.
    const QString count = line.hasMatch() ? " " + Count(line) : " " + scoreLine;
    if (status == "Right Answer...")
        return "Right." + count;
    if (status == "Wrong Answer...")
        return "Wrong." + count;
    if (status == "Run out of Retries")
        return "Out of retries." + count;
    if (status == "Test Complete")
        return "Test Complete. " + Score(scoreLine);
    return {};
}

QString LevelName(std::string_view name) {
    QString spoken = QString::fromUtf8(name.data(), qsizetype(name.size()));
    spoken.replace(" - ", ", ");
    spoken.replace(" / ", " or ");
    return spoken;
}

} // namespace speech
