#pragma once
// Hands a run of samples to a sink in blocks of at most a given size, so a device whose
// period is longer than the promised block still delivers short blocks.

#include "Microphone.h"

#include <algorithm>
#include <cstddef>

namespace capture {

class CBlockSplitter {
public:
    static void Deliver(const BlockSink& sink, const float* samples, std::size_t count,
                        std::size_t maxBlock) {
        // Equal parts, rather than full blocks and a stub: the tracker sees an even pace.
        const std::size_t parts = std::max<std::size_t>(1, (count + maxBlock - 1) / maxBlock);
        std::size_t done = 0;
        for (std::size_t part = 1; part <= parts; ++part) {
            const std::size_t end = count * part / parts;
            if (end > done)
                sink(samples + done, end - done);
            done = end;
        }
    }
};

} // namespace capture
