#pragma once
// A source of the desktop's sound server (PulseAudio, or PipeWire through its PulseAudio
// interface), captured through RtAudio on RtAudio's own thread. The server mixes the source
// down to one channel for us. A server that stops under us is told once; the stream is then
// abandoned by its callback, so RtAudio's failing reads stop at once instead of spinning.
//
// RtAudio's capture thread waits in a blocking read that nothing can interrupt, and closing
// the stream waits for that thread: a source that stalls (no samples, yet no error) would hang
// whoever closes it. So the stream is closed on a thread of its own, and what its callback
// reads lives as long as the stream does, not as long as this object.

#include "Microphone.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class RtAudio;

namespace capture {

class CPulseMicrophone : public CMicrophone {
public:
    // The server's capture sources by name; empty when no server answers. Monitors of the
    // server's outputs are left out: they would hear the loudspeakers, not the learner.
    static std::vector<std::string> ListNames();

    // Opens the named source. Raises CCaptureException when it is not listed or refuses.
    explicit CPulseMicrophone(const std::string& name);
    ~CPulseMicrophone() override;
    CPulseMicrophone(const CPulseMicrophone&) = delete;
    CPulseMicrophone& operator=(const CPulseMicrophone&) = delete;

    const std::string& Name() const override { return m_name; }
    unsigned Rate() const override { return m_rate; }
    std::size_t MaxBlock() const override { return m_blockFrames; }
    void Start(BlockSink sink, LossNotifier lost) override;
    void Stop() override;
    bool IsLost() const override { return m_lost.load(); }

private:
    friend struct SRtAudioCallbacks; // RtAudio's callbacks, in the source
    // What the capture thread reads, shared with the stream's closing.
    struct SShared {
        std::string name;
        std::size_t blockFrames = 0;
        std::mutex sinkMutex; // the sink and the notifier, against the capture thread
        BlockSink sink;
        LossNotifier lostNotifier;
        std::atomic<bool> started{false};
        std::atomic<bool> lost{false};
        std::atomic<bool> closing{false};
        void Lose(const std::string& reason);
    };

    std::string m_name;
    unsigned m_rate = 0;
    unsigned m_blockFrames = 0;
    std::unique_ptr<RtAudio> m_audio;
    std::shared_ptr<SShared> m_shared = std::make_shared<SShared>();
    std::atomic<bool>& m_lost = m_shared->lost;
};

} // namespace capture
