/*
 * Turns a line of svara names into semitones above Sa. Split cuts the line at each single space,
 * and Parse looks each token up in music's svara table, then checks the two ends, the direction of
 * every step and the count. It stops at the first rule broken and leaves the reason in error.
 * ReversedSvaras only reorders the tokens and checks nothing.
 */
#include "SvaraLine.h"

#include "music/Svaras.h"

#include <algorithm>
#include <cstddef>

namespace quiz {

namespace {

// Fewer svaras than five in the octave make no raga.
constexpr std::size_t kFewestSvaras = 5;

// There is always at least one token: text with no space, even empty text, comes back whole, and
// two spaces in a row give an empty token between them.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = text.find(' ', start);
        // When no space is left, space - start with npos reaches past the end, so substr takes the
        // rest of the text.
        tokens.push_back(text.substr(start, space - start));
        if (space == std::string_view::npos)
            return tokens;
        start = space + 1;
    }
}

// One parse for both directions, so an ascent and a descent obey the same rules mirrored.
SSvaraLine Parse(std::string_view text, bool rising) {
    const std::string_view direction = rising ? "rise" : "fall";
    SSvaraLine line;
    std::vector<music::Svara> svaras;
    for (std::string_view token : Split(text)) {
        const std::optional<music::Svara> svara = music::FindSvara(token);
        if (!svara) {
            line.error = "unknown svara \"" + std::string(token) + "\"";
            return line;
        }
        svaras.push_back(*svara);
    }
    const std::string_view first = rising ? "S" : "S'";
    const std::string_view last = rising ? "S'" : "S";
    // svaras is never empty here, because Split gives at least one token and an unknown one has
    // already returned.
    if (svaras.front().name != first) {
        line.error = "does not start on " + std::string(first);
        return line;
    }
    if (svaras.back().name != last) {
        line.error = "does not end on " + std::string(last);
        return line;
    }
    for (std::size_t i = 1; i < svaras.size(); ++i) {
        // Swapping the pair for a descent lets one test serve both directions: in a rising "S G3
        // R2 ...", R2 after G3 is lower, so the line fails with "R2 after G3 does not rise".
        const music::Svara& low = rising ? svaras[i - 1] : svaras[i];
        const music::Svara& high = rising ? svaras[i] : svaras[i - 1];
        if (high.semitones <= low.semitones || high.position < low.position) {
            line.error = std::string(svaras[i].name) + " after " + std::string(svaras[i - 1].name) +
                         " does not " + std::string(direction);
            return line;
        }
    }
    // Both ends are Sa: the octave holds one svara fewer than the line.
    if (svaras.size() - 1 < kFewestSvaras) {
        line.error = "fewer than five svaras";
        return line;
    }
    for (const music::Svara& svara : svaras)
        line.semitones.push_back(svara.semitones);
    return line;
}

} // namespace

std::optional<int> SvaraSemitones(std::string_view svara) {
    const std::optional<music::Svara> found = music::FindSvara(svara);
    if (!found)
        return std::nullopt;
    return found->semitones;
}

SSvaraLine ParseAscent(std::string_view text) {
    return Parse(text, true);
}

SSvaraLine ParseDescent(std::string_view text) {
    return Parse(text, false);
}

std::string ReversedSvaras(std::string_view text) {
    std::vector<std::string_view> tokens = Split(text);
    std::reverse(tokens.begin(), tokens.end());
    std::string reversed;
    for (std::string_view token : tokens) {
        if (!reversed.empty())
            reversed += ' ';
        reversed += token;
    }
    return reversed;
}

} // namespace quiz
