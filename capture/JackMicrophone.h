#pragma once
// A JACK capture port heard through an audio input port of our one JACK client
// ("Harmovo:voice"), so a JACK user needs no second client. Blocks come on JACK's process
// thread, a period at a time split into blocks of at most 10 ms. The server stopping, and the
// source port going (its client quit, or someone unplugged it), are each told once.

#include "Microphone.h"
#include "midi/JackProcessor.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct _jack_port;

namespace midi {
class CJackClient;
}

namespace capture {

class CJackMicrophone : public CMicrophone, private midi::IJackProcessor {
public:
    static constexpr const char* kPortName = "voice";

    // Other clients' audio outputs; empty when no JACK server runs. The listing uses our one
    // client (connecting it when a server runs).
    static std::vector<std::string> ListNames();

    // Registers our input port and connects the named port to it. Raises CCaptureException
    // when no server runs, or the port is not there or refuses the connection.
    explicit CJackMicrophone(const std::string& source);
    ~CJackMicrophone() override;
    CJackMicrophone(const CJackMicrophone&) = delete;
    CJackMicrophone& operator=(const CJackMicrophone&) = delete;

    const std::string& Name() const override { return m_source; }
    unsigned Rate() const override { return m_rate; }
    std::size_t MaxBlock() const override { return m_rate / 100; }
    void Start(BlockSink sink, LossNotifier lost) override;
    void Stop() override;
    bool IsLost() const override { return m_lost.load(); }

private:
    Stage GetStage() const override { return Stage::Input; }
    void Process(std::uint32_t frames) override;
    void Lose(const std::string& reason);

    std::string m_source;
    std::shared_ptr<midi::CJackClient> m_client;
    _jack_port* m_port = nullptr;
    unsigned m_rate = 0;
    int m_lossListener = 0;
    std::mutex m_sinkMutex; // the sink and the notifier, against the process thread
    BlockSink m_sink;
    LossNotifier m_lostNotifier;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_lost{false};
    // Set once the source has been seen connected, so a connection that JACK makes a moment
    // after our port's registration is not taken for a loss.
    std::atomic<bool> m_connected{false};
};

} // namespace capture
