/*
 * Derives the text queries from ReadText, and answers the selection and attribute queries with
 * empty results.
 */
#include "platform/ReadOnlyText.h"

#include <algorithm>

namespace platform {

QString CReadOnlyText::text(int startOffset, int endOffset) const {
    const QString whole = ReadText();
    const int size = static_cast<int>(whole.size());
    startOffset = std::clamp(startOffset, 0, size);
    // For a 5-character text, text(-2, 9) clamps to 0..5 and returns the whole text. text(3, 1)
    // returns an empty string, because its end is clamped up to the start.
    endOffset = endOffset < 0 ? size : std::clamp(endOffset, startOffset, size);
    return whole.mid(startOffset, endOffset - startOffset);
}

int CReadOnlyText::characterCount() const {
    return static_cast<int>(ReadText().size());
}

void CReadOnlyText::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

QString CReadOnlyText::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

} // namespace platform
