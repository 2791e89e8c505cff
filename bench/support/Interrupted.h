#pragma once
// Thrown at the benchmark's next wait after Ctrl-C (see CInterruptGuard).

#include <stdexcept>

namespace bench {

class CInterrupted : public std::runtime_error {
public:
    CInterrupted() : std::runtime_error("interrupted") {}
};

} // namespace bench
