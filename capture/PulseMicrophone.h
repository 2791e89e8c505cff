#pragma once
// A source of the desktop's sound server (PulseAudio, or PipeWire through its PulseAudio
// interface), captured through RtAudio on RtAudio's own thread. The server mixes the source
// down to one channel for us. A server that stops under us is told once; the stream is then
// abandoned by its callback, so RtAudio's failing reads stop at once instead of spinning.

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
    void Lose(const std::string& reason);

    std::string m_name;
    unsigned m_rate = 0;
    unsigned m_blockFrames = 0;
    std::unique_ptr<RtAudio> m_audio;
    std::mutex m_sinkMutex; // the sink and the notifier, against the capture thread
    BlockSink m_sink;
    LossNotifier m_lostNotifier;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_lost{false};
};

} // namespace capture
