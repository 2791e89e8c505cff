/*
 * Formats the Statistics window's figures as display and spoken text. The note texts take a
 * pointer to record::SNoteFigures and treat a null pointer, or zero questions asked, as never
 * asked. ProgressDescription walks the quiz points from the newest backwards. MapHintText builds
 * its legend from BandColor and BandLowestPercent, so the legend follows any change to the bands.
 */
#include "stats/FigureTexts.h"

#include "piano/QtColor.h"
#include "stats/AccuracyColors.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace stats {

QString PracticeTimeText(std::int64_t ms) {
    // Negative durations count as zero, and the division truncates: 119999 ms is "1 min", and 125
    // minutes prints "2 h 05 min" with the minutes padded to two digits.
    const std::int64_t minutes = ms > 0 ? ms / 60000 : 0;
    if (minutes < 60)
        return QString("%1 min").arg(minutes);
    return QString("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString NoteTipText(const QString& name, const record::SNoteFigures* figures) {
    if (figures == nullptr || figures->asked == 0)
        return name + "\nNot asked yet";
    QString text = name;
    text += QString("\nAsked: %1").arg(figures->asked);
    text += QString("\nRight first time: %1 (%2%)")
                .arg(figures->rightFirstTime)
                .arg(std::lround(figures->Accuracy() * 100.0));
    if (figures->meanSeconds)
        text += QString("\nMean time to answer: %1 s").arg(*figures->meanSeconds, 0, 'f', 1);
    else
        text += "\nMean time to answer: not measured";
    return text;
}

namespace {

QString Times(int count) {
    return count == 1 ? QString("once") : QString("%1 times").arg(count);
}

QString Percent(double share) {
    return QString("%1%").arg(std::lround(share * 100.0));
}

} // namespace

QString NoteFiguresSpoken(const record::SNoteFigures* figures) {
    if (figures == nullptr || figures->asked == 0)
        return "Not asked yet.";
    QString text =
        QString("Asked %1. Right first time %2, %3.")
            .arg(Times(figures->asked),
                 figures->rightFirstTime == 0 ? QString("never") : Times(figures->rightFirstTime),
                 Percent(figures->Accuracy()));
    if (figures->meanSeconds) {
        // One decimal at most, and none when it is a zero: "2 seconds", "2.3 seconds".
        const double seconds = std::round(*figures->meanSeconds * 10.0) / 10.0;
        text += QString(" Mean time to answer %1 %2.")
                    .arg(QString::number(seconds, 'g', 6), seconds == 1.0 ? "second" : "seconds");
    }
    return text;
}

QString ProgressDescription(const std::vector<record::SQuizPoint>& points, std::size_t last) {
    if (points.empty())
        return "No quiz matches these filters.";
    QString text =
        points.size() == 1 ? QString("1 quiz.") : QString("%1 quizzes.").arg(points.size());
    // How many of the newest quizzes to tell, at least one and at most all of them: last 5 with 3
    // points tells 3, and last 0 tells 1.
    const std::size_t told = std::min(std::max<std::size_t>(last, 1), points.size());
    double sum = 0.0;
    // The index counts down from the newest point and stops after told points. The test reads i
    // before decrementing it, so with every point told the loop ends after index 0 without reading
    // further.
    for (std::size_t i = points.size(); i-- > points.size() - told;) {
        const record::SQuizPoint& p = points[i];
        sum += p.accuracy;
        // Dates in the chart's own time, the local one.
        const QString day = QDateTime::fromMSecsSinceEpoch(p.startedAt).toString("d MMMM yyyy");
        // Quizzes are numbered from 1 for the first point, so the newest one told carries the
        // highest number.
        text += QString(" Quiz %1 on %2, accuracy %3, efficiency %4.")
                    .arg(i + 1)
                    .arg(day, Percent(p.accuracy), Percent(p.efficiency));
    }
    if (told > 1)
        text += QString(" Mean accuracy of the last %1 quizzes %2.")
                    .arg(told)
                    .arg(Percent(sum / double(told)));
    return text;
}

QString ConfusionText(const QString& name, int count) {
    return count == 1 ? name + ": once" : QString("%1: %2 times").arg(name).arg(count);
}

QString LevelText(music::Level level) {
    const std::string_view name = level.Name();
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

QString NamingText(music::Naming naming) {
    const std::string_view name = music::NamingName(naming);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

QString MapHintText() {
    QString legend;
    for (int band = 0; band < kAccuracyBands; ++band) {
        const QString swatch = piano::ToQColor(BandColor(band)).name();
        const int low = BandLowestPercent(band);
        // Each band but the last ends one below the next band's lowest percent (0-19%, 20-39% ...
        // 60-79%); the last runs to 100%.
        const QString range = band + 1 < kAccuracyBands
                                  ? QString("%1-%2%").arg(low).arg(BandLowestPercent(band + 1) - 1)
                                  : QString("%1-100%").arg(low);
        // Each swatch is a span of non-breaking spaces painted with the band's colour, so it keeps
        // its width in rich text.
        legend += QString("&nbsp;<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;"
                          "</span>&nbsp;%2&nbsp;")
                      .arg(swatch, range);
    }
    return "Each note's first-try accuracy, darkest for the notes rarely named right, lightest "
           "for those nearly always right:<br>" +
           legend +
           "<br>Keys in their own white or black were not asked yet. Click a key to see what "
           "was played in its place.";
}

} // namespace stats
