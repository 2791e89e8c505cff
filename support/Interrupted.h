#pragma once
// Thrown at a benchmark's next wait after Ctrl-C (see CInterruptGuard).

#include <stdexcept>

class CInterrupted : public std::runtime_error {
public:
    CInterrupted() : std::runtime_error("interrupted") {}
};
