#include "BuiltInSynthDriver.h"

#include "JackClient.h"
#include "MIDIInException.h"
#include "MIDIOutException.h"
#include "SynthAudioOutput.h"
#include "SynthEngine.h"
#include "platform/StartupTrace.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace midi {

class CBuiltInSynthDriver::CLossReporter {
public:
    // held: reports wait for Set, as a port opened ahead has no listener yet.
    explicit CLossReporter(bool held = false) : m_held(held) {}

    // Also passes on what was held meanwhile.
    void Set(MIDILossNotifier notifier) {
        std::lock_guard lock(m_mutex);
        m_notifier = std::move(notifier);
        m_held = false;
        if (m_notifier) {
            for (const std::string& reason : m_kept)
                m_notifier(reason);
        }
        m_kept.clear();
    }
    void Report(const std::string& reason) {
        std::lock_guard lock(m_mutex);
        if (m_held)
            m_kept.push_back(reason);
        else if (m_notifier)
            m_notifier(reason);
    }

private:
    std::mutex m_mutex;
    MIDILossNotifier m_notifier;
    bool m_held;
    std::vector<std::string> m_kept;
};

namespace {

// A SoundFont is a RIFF file of form "sfbk"; anything else would fail later, unseen.
bool LooksLikeSoundFont(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::array<char, 12> head{};
    if (!file.read(head.data(), head.size()))
        return false;
    return std::string(head.data(), 4) == "RIFF" && std::string(head.data() + 8, 4) == "sfbk";
}

std::string LoadFailure(const std::string& soundFont) {
    return "Built-in Synthesizer: the SoundFont " + soundFont +
           " cannot be loaded (it is damaged or holds no instrument): reinstall the package "
           "timgm6mb-soundfont";
}

class CSynthPort : public IMIDIOutBackend {
public:
    CSynthPort(const std::string& soundFont, const CBuiltInSynthDriver::SOptions& options,
               std::shared_ptr<CBuiltInSynthDriver::CLossReporter> reporter)
        : m_engine(std::make_shared<CSynthEngine>()), m_reporter(std::move(reporter)) {
        platform::TraceStartup("synthesizer: FluidSynth loaded");
        // The SoundFont loads while the audio output opens: both take a while. A failed load
        // is a loss of the port once the port is whole, told by whichever ends second; a
        // port whose audio fails is no port, and its opening says so instead.
        if (options.loadInBackground) {
            m_loader = std::thread([this, soundFont] {
                if (!m_engine->LoadSoundFont(soundFont))
                    m_loadFailed.store(true);
                platform::TraceStartup("synthesizer: SoundFont loaded");
                if (m_finished.fetch_add(1) == 1 && m_loadFailed.load())
                    m_reporter->Report(LoadFailure(soundFont));
            });
        } else if (!m_engine->LoadSoundFont(soundFont)) {
            throw CMIDIOutException(LoadFailure(soundFont));
        }
        try {
            OpenAudio(options);
            platform::TraceStartup("synthesizer: audio output open");
        } catch (...) {
            if (m_loader.joinable())
                m_loader.join();
            throw;
        }
        if (options.loadInBackground && m_finished.fetch_add(1) == 1 && m_loadFailed.load())
            m_reporter->Report(LoadFailure(soundFont));
    }

    ~CSynthPort() override {
        if (m_loader.joinable())
            m_loader.join();
        if (m_jackListener != 0)
            m_audio->JackClient()->RemoveLossListener(m_jackListener);
        m_audio.reset(); // stop pulling audio before the engine may go
    }

    void Send(std::uint32_t packed) override { m_engine->HandleShortMsg(packed); }

    bool IsLost() const override { return m_loadFailed.load() || (m_audio && m_audio->IsLost()); }

    const std::shared_ptr<CSynthEngine>& Engine() const { return m_engine; }
    const std::shared_ptr<CBuiltInSynthDriver::CLossReporter>& Reporter() const {
        return m_reporter;
    }

private:
    void OpenAudio(const CBuiltInSynthDriver::SOptions& options) {
        if (!options.audio)
            return;
        m_audio = std::make_unique<CSynthAudioOutput>(*m_engine, options.audioDrivers);
        if (const auto jack = m_audio->JackClient()) {
            m_jackListener = jack->AddLossListener(
                [reporter = m_reporter](const std::string& reason) { reporter->Report(reason); });
        }
    }

    std::shared_ptr<CSynthEngine> m_engine;
    std::shared_ptr<CBuiltInSynthDriver::CLossReporter> m_reporter;
    std::unique_ptr<CSynthAudioOutput> m_audio;
    int m_jackListener = 0;
    std::atomic<bool> m_loadFailed{false};
    std::atomic<int> m_finished{0}; // the load and the opening, each when done
    std::thread m_loader;
};

} // namespace

CBuiltInSynthDriver::CBuiltInSynthDriver() : CBuiltInSynthDriver(SOptions{}) {}

CBuiltInSynthDriver::CBuiltInSynthDriver(SOptions options)
    : m_options(std::move(options)), m_lossReporter(std::make_shared<CLossReporter>()) {}

CBuiltInSynthDriver::~CBuiltInSynthDriver() {
    std::future<std::unique_ptr<IMIDIOutBackend>> prepared;
    {
        std::lock_guard lock(m_mutex);
        prepared = std::move(m_prepared);
    }
    if (prepared.valid())
        prepared.wait(); // a port never taken closes here, after its opening
    prepared = {};
    if (m_jackOpened.valid())
        m_jackOpened.wait();
    m_lossReporter->Set(nullptr);
}

void CBuiltInSynthDriver::PrepareOutput() {
    std::lock_guard lock(m_mutex);
    if (m_prepared.valid())
        return;
    // The JACK client (the synthesizer's sound when a server runs, and the MIDI ports') opens
    // beside FluidSynth's loading rather than after it; the opening below then finds it.
    if (m_options.audio &&
        std::ranges::find(m_options.audioDrivers, "jack") != m_options.audioDrivers.end())
        m_jackOpened = std::async(std::launch::async, [] { CJackClient::Get(); });
    m_prepared = std::async(std::launch::async, [this] {
        auto held = std::make_shared<CLossReporter>(true);
        auto port = OpenSynth(held);
        return std::unique_ptr<IMIDIOutBackend>(std::move(port));
    });
}

std::vector<std::string> CBuiltInSynthDriver::DefaultAudioDrivers() {
    return CSynthAudioOutput::DefaultDrivers();
}

void CBuiltInSynthDriver::SetLossNotifier(MIDILossNotifier notifier) {
    m_lossReporter->Set(std::move(notifier));
}

std::vector<std::string> CBuiltInSynthDriver::GetOutputNames() {
    return {kName};
}

std::vector<std::string> CBuiltInSynthDriver::GetInputNames() {
    return {};
}

std::unique_ptr<IMIDIOutBackend> CBuiltInSynthDriver::OpenOutput(std::size_t index) {
    if (index != 0)
        throw CMIDIOutException("The specified MIDI output device does not exist.");
    std::future<std::unique_ptr<IMIDIOutBackend>> prepared;
    {
        std::lock_guard lock(m_mutex);
        prepared = std::move(m_prepared);
    }
    std::unique_ptr<IMIDIOutBackend> port;
    std::shared_ptr<CLossReporter> held;
    if (prepared.valid()) {
        port = prepared.get(); // rethrows the opening's failure, as opening here would
        held = static_cast<CSynthPort&>(*port).Reporter();
    } else {
        port = OpenSynth(m_lossReporter);
    }
    const auto& engine = static_cast<CSynthPort&>(*port).Engine();
    {
        std::lock_guard lock(m_mutex);
        // Under the lock, so a tuning set meanwhile reaches this port one way or the other.
        if (m_justSa)
            engine->SetJustIntonation(m_justSa);
        std::erase_if(m_engines, [](const auto& weak) { return weak.expired(); });
        m_engines.push_back(engine);
    }
    // From now on the port's losses reach the listeners, and one while it was prepared too.
    if (held)
        held->Set(
            [reporter = m_lossReporter](const std::string& reason) { reporter->Report(reason); });
    return port;
}

std::unique_ptr<IMIDIOutBackend>
CBuiltInSynthDriver::OpenSynth(const std::shared_ptr<CLossReporter>& reporter) {
    const std::string soundFont = m_options.soundFont.empty()
                                      ? FindSoundFont(m_options.soundFontFolder)
                                      : m_options.soundFont;
    if (soundFont.empty() || !std::filesystem::exists(soundFont))
        throw CMIDIOutException(
            "Built-in Synthesizer: no SoundFont found in " +
            (m_options.soundFont.empty() ? m_options.soundFontFolder : m_options.soundFont) +
            ": install the package timgm6mb-soundfont");
    if (!LooksLikeSoundFont(soundFont))
        throw CMIDIOutException("Built-in Synthesizer: " + soundFont +
                                " is not a readable SoundFont: reinstall the package "
                                "timgm6mb-soundfont");
    return std::make_unique<CSynthPort>(soundFont, m_options, reporter);
}

std::unique_ptr<IMIDIInBackend> CBuiltInSynthDriver::OpenInput(std::size_t) {
    throw CMIDIInException("The Built-in Synthesizer has no MIDI input.");
}

std::string CBuiltInSynthDriver::FindSoundFont(const std::string& folder) {
    namespace fs = std::filesystem;
    for (const char* name : {"default-GM.sf2", "TimGM6mb.sf2", "FluidR3_GM.sf2"}) {
        std::error_code error;
        const fs::path path = fs::path(folder) / name;
        if (fs::is_regular_file(path, error)) // follows the alternatives link
            return path.string();
    }
    return {};
}

std::shared_ptr<CSynthEngine> CBuiltInSynthDriver::OpenedEngine() const {
    std::lock_guard lock(m_mutex);
    return m_engines.empty() ? nullptr : m_engines.back().lock();
}

bool CBuiltInSynthDriver::SetJustIntonation(std::optional<int> sa) {
    if (sa)
        sa = ((*sa % 12) + 12) % 12;
    std::lock_guard lock(m_mutex);
    m_justSa = sa;
    bool applied = true;
    for (const auto& weak : m_engines) {
        if (const auto engine = weak.lock())
            applied = engine->SetJustIntonation(sa) && applied;
    }
    return applied;
}

std::optional<int> CBuiltInSynthDriver::JustIntonation() const {
    std::lock_guard lock(m_mutex);
    return m_justSa;
}

} // namespace midi
