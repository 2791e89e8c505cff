#pragma once
// A capture device the learner sings into: mono float samples at the device's own rate,
// handed in blocks of at most 10 ms (20 ms where the sound server allows no less) to a sink
// on the capture thread. The sink runs on that thread only: it must not touch widgets or quiz
// state, and hands what it finds to the GUI thread with a queued call.

#include <cstddef>
#include <functional>
#include <string>

namespace capture {

// A block of mono samples, count of them; called on the capture thread.
using BlockSink = std::function<void(const float* samples, std::size_t count)>;
// Told once, on a device thread, when the device goes while capturing (its server stopped,
// its port went away): reason says what happened, in words.
using LossNotifier = std::function<void(const std::string& reason)>;

class CMicrophone {
public:
    virtual ~CMicrophone() = default;

    // The name the learner chose it by, as listed.
    virtual const std::string& Name() const = 0;
    // Samples per second of the blocks.
    virtual unsigned Rate() const = 0;
    // The most samples in one block.
    virtual std::size_t MaxBlock() const = 0;

    // Starts handing blocks to sink (and a loss to lost). Raises CCaptureException when the
    // device cannot capture (gone, busy, its server stopped).
    virtual void Start(BlockSink sink, LossNotifier lost) = 0;
    // Stops capturing: once it returns neither the sink nor the notifier is called again. Safe
    // on a lost device.
    virtual void Stop() = 0;
    // True once the device went while open.
    virtual bool IsLost() const = 0;
};

} // namespace capture
