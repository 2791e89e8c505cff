#include "BuiltInSynthDriver.h"

#include "JackClient.h"
#include "MIDIInException.h"
#include "MIDIOutException.h"
#include "SynthAudioOutput.h"
#include "SynthEngine.h"

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace midi {

class CBuiltInSynthDriver::CLossReporter {
public:
    void Set(MIDILossNotifier notifier) {
        std::lock_guard lock(m_mutex);
        m_notifier = std::move(notifier);
    }
    void Report(const std::string& reason) {
        std::lock_guard lock(m_mutex);
        if (m_notifier)
            m_notifier(reason);
    }

private:
    std::mutex m_mutex;
    MIDILossNotifier m_notifier;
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
        if (options.audio) {
            m_audio = std::make_unique<CSynthAudioOutput>(*m_engine, options.audioDrivers);
            if (const auto jack = m_audio->JackClient()) {
                m_jackListener =
                    jack->AddLossListener([reporter = m_reporter](const std::string& reason) {
                        reporter->Report(reason);
                    });
            }
        }
        if (options.loadInBackground) {
            m_loader = std::thread([this, soundFont] {
                if (m_engine->LoadSoundFont(soundFont))
                    return;
                m_loadFailed.store(true);
                m_reporter->Report(LoadFailure(soundFont));
            });
        } else if (!m_engine->LoadSoundFont(soundFont)) {
            throw CMIDIOutException(LoadFailure(soundFont));
        }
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

private:
    std::shared_ptr<CSynthEngine> m_engine;
    std::shared_ptr<CBuiltInSynthDriver::CLossReporter> m_reporter;
    std::unique_ptr<CSynthAudioOutput> m_audio;
    int m_jackListener = 0;
    std::atomic<bool> m_loadFailed{false};
    std::thread m_loader;
};

} // namespace

CBuiltInSynthDriver::CBuiltInSynthDriver() : CBuiltInSynthDriver(SOptions{}) {}

CBuiltInSynthDriver::CBuiltInSynthDriver(SOptions options)
    : m_options(std::move(options)), m_lossReporter(std::make_shared<CLossReporter>()) {}

CBuiltInSynthDriver::~CBuiltInSynthDriver() {
    m_lossReporter->Set(nullptr);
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
    auto port = std::make_unique<CSynthPort>(soundFont, m_options, m_lossReporter);
    std::lock_guard lock(m_mutex);
    // Under the lock, so a tuning set meanwhile reaches this port one way or the other.
    if (m_justSa)
        port->Engine()->SetJustIntonation(m_justSa);
    std::erase_if(m_engines, [](const auto& engine) { return engine.expired(); });
    m_engines.push_back(port->Engine());
    return port;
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
