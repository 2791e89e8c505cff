#pragma once
// The random permutation used for every list of the quiz: one draw per position from the
// second on, swapping it with a position at or before it.

#include "RandomSource.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace quiz {

// Lists of 0 or 1 element are left alone and draw nothing. Every list of the quiz is
// shorter than 32768 entries, so one draw per position reaches every earlier position.
template <class T> void Shuffle(std::vector<T>& list, CRandomSource& random) {
    for (std::size_t p = 1; p < list.size(); ++p) {
        const std::size_t j = static_cast<std::size_t>(random.Next()) % (p + 1);
        std::swap(list[p], list[j]);
    }
}

} // namespace quiz
