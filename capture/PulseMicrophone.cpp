#include "PulseMicrophone.h"

#include "BlockSplitter.h"
#include "CaptureException.h"

#include <rtaudio/RtAudio.h>

#include <optional>
#include <thread>

namespace capture {

namespace {

// RtAudio's error callback carries no user data. Its errors come on the thread that called
// RtAudio (opening) or on the stream's own thread (a failed read), so each thread keeps what
// the callback needs: the opening thread's last error text, and the microphone whose stream
// the capture thread serves.
thread_local std::string t_openError;
thread_local void* t_capturing = nullptr; // the capturing stream's shared state

constexpr unsigned kBlocksPerSecond = 100; // 10 ms

std::unique_ptr<RtAudio> MakeApi() {
    try {
        auto audio = std::make_unique<RtAudio>(RtAudio::LINUX_PULSE);
        audio->showWarnings(false);
        return audio;
    } catch (const RtAudioError&) {
        return nullptr; // built without PulseAudio: no sources
    }
}

bool IsMonitor(const std::string& name) {
    return name.rfind("Monitor of ", 0) == 0;
}

struct SSource {
    unsigned id = 0;
    unsigned rate = 0;
};

std::optional<SSource> Find(RtAudio& audio, const std::string& name) {
    const unsigned count = audio.getDeviceCount();
    for (unsigned id = 0; id < count; ++id) {
        const RtAudio::DeviceInfo info = audio.getDeviceInfo(id);
        if (info.probed && info.inputChannels > 0 && info.name == name)
            return SSource{id, info.preferredSampleRate != 0 ? info.preferredSampleRate : 48000};
    }
    return std::nullopt;
}

} // namespace

struct SRtAudioCallbacks {
    static int OnAudio(void*, void* input, unsigned frames, double, RtAudioStreamStatus,
                       void* shared) {
        auto* state = static_cast<CPulseMicrophone::SShared*>(shared);
        t_capturing = state;
        // Once the server is gone every read fails at once: abandon the stream rather than
        // spin on it. A stream being closed needs no more reads either.
        if (state->lost.load() || state->closing.load())
            return 2;
        if (!state->started.load() || input == nullptr)
            return 0;
        std::lock_guard lock(state->sinkMutex);
        if (state->sink)
            CBlockSplitter::Deliver(state->sink, static_cast<const float*>(input), frames,
                                    state->blockFrames);
        return 0;
    }

    static void OnError(RtAudioError::Type type, const std::string& text) {
        if (t_capturing != nullptr && type == RtAudioError::WARNING &&
            text.find("read error") != std::string::npos) {
            auto* state = static_cast<CPulseMicrophone::SShared*>(t_capturing);
            state->Lose("The sound server stopped or dropped the microphone \"" + state->name +
                        "\".");
            return;
        }
        t_openError = text;
    }
};

std::vector<std::string> CPulseMicrophone::ListNames() {
    std::vector<std::string> names;
    const auto audio = MakeApi();
    if (!audio)
        return names;
    const unsigned count = audio->getDeviceCount();
    for (unsigned id = 0; id < count; ++id) {
        const RtAudio::DeviceInfo info = audio->getDeviceInfo(id);
        if (info.probed && info.inputChannels > 0 && !IsMonitor(info.name))
            names.push_back(info.name);
    }
    return names;
}

CPulseMicrophone::CPulseMicrophone(const std::string& name) : m_name(name) {
    m_shared->name = name;
    m_audio = MakeApi();
    const auto source = m_audio ? Find(*m_audio, name) : std::nullopt;
    if (!source)
        throw CCaptureException("The microphone \"" + name + "\" is not there.");
    m_rate = source->rate;
    m_blockFrames = m_rate / kBlocksPerSecond;

    RtAudio::StreamParameters parameters;
    parameters.deviceId = source->id;
    parameters.nChannels = 1; // the server downmixes
    RtAudio::StreamOptions options;
    options.streamName = "Harmovo microphone";
    unsigned frames = m_blockFrames;
    t_openError.clear();
    try {
        m_audio->openStream(nullptr, &parameters, RTAUDIO_FLOAT32, m_rate, &frames,
                            &SRtAudioCallbacks::OnAudio, m_shared.get(), &options,
                            &SRtAudioCallbacks::OnError);
    } catch (const RtAudioError& e) {
        t_openError = e.getMessage();
    }
    if (!m_audio->isStreamOpen())
        throw CCaptureException("The microphone \"" + name +
                                "\" could not be opened: it is busy or refused (" + t_openError +
                                ").");
    // The server may round the block; never past what we promise.
    m_blockFrames = std::min(m_blockFrames, frames);
    m_shared->blockFrames = m_blockFrames;
}

CPulseMicrophone::~CPulseMicrophone() {
    Stop();
    m_shared->closing.store(true);
    // Closing joins the capture thread, which may wait in a read for as long as the source
    // stalls: it is done aside, and the state that thread reads goes with it.
    std::thread([audio = std::move(m_audio), shared = m_shared]() mutable {
        if (audio->isStreamOpen())
            audio->closeStream();
        audio.reset();
        shared.reset();
    }).detach();
}

void CPulseMicrophone::Start(BlockSink sink, LossNotifier lost) {
    if (m_lost.load())
        throw CCaptureException("The microphone \"" + m_name + "\" is lost.");
    {
        std::lock_guard lock(m_shared->sinkMutex);
        m_shared->sink = std::move(sink);
        m_shared->lostNotifier = std::move(lost);
    }
    m_shared->started.store(true);
    if (!m_audio->isStreamRunning()) {
        t_openError.clear();
        m_audio->startStream();
        if (!m_audio->isStreamRunning())
            throw CCaptureException("The microphone \"" + m_name + "\" could not start (" +
                                    t_openError + ").");
    }
}

void CPulseMicrophone::Stop() {
    m_shared->started.store(false);
    // Waits for a block under way; none follows, nor a loss.
    std::lock_guard lock(m_shared->sinkMutex);
    m_shared->sink = nullptr;
    m_shared->lostNotifier = nullptr;
}

void CPulseMicrophone::SShared::Lose(const std::string& reason) {
    if (lost.exchange(true))
        return;
    // Under the lock, so none is told once Stop has returned.
    std::lock_guard lock(sinkMutex);
    if (lostNotifier)
        lostNotifier(reason);
}

} // namespace capture
