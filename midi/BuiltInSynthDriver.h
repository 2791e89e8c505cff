#pragma once
// Output device 0: the "Built-in Synthesizer", FluidSynth with the General MIDI SoundFont
// that Debian installs, so a machine without MIDI hardware still sounds. The SoundFont is
// loaded on a thread of its own when the device opens, so opening stays fast; a load that
// fails there, or a JACK server that stops under the synthesizer's sound, loses the port and
// tells the loss notifier.

#include "MIDIDriver.h"

#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace midi {

class CSynthEngine;

class CBuiltInSynthDriver : public IMIDIDriver {
public:
    static constexpr const char* kName = "Built-in Synthesizer";
    static constexpr const char* kSoundFontFolder = "/usr/share/sounds/sf2";

    struct SOptions {
        std::string soundFontFolder = kSoundFontFolder;
        std::string soundFont;        // a file to use instead of searching the folder
        bool audio = true;            // false: no audio driver; render offline
        bool loadInBackground = true; // false: the SoundFont is in when Open returns
        std::vector<std::string> audioDrivers = DefaultAudioDrivers(); // tried in order
    };

    CBuiltInSynthDriver();
    explicit CBuiltInSynthDriver(SOptions options);
    ~CBuiltInSynthDriver() override;

    std::vector<std::string> GetOutputNames() override;
    std::vector<std::string> GetInputNames() override;
    // Raises CMIDIOutException naming what is missing: the SoundFont or the audio output.
    std::unique_ptr<IMIDIOutBackend> OpenOutput(std::size_t index) override;
    std::unique_ptr<IMIDIInBackend> OpenInput(std::size_t index) override;

    // Starts opening output 0 on a thread of its own, so FluidSynth, the audio output and
    // the SoundFont load while the caller does other work (the window maps). The next
    // OpenOutput(0) takes that port, waiting for it if need be, or raises what the opening
    // raised; losses it met meanwhile are told once it is taken. Nothing when already started.
    void PrepareOutput();
    void SetLossNotifier(MIDILossNotifier notifier) override;

    // default-GM.sf2, else TimGM6mb.sf2, else FluidR3_GM.sf2 in folder; empty when none.
    static std::string FindSoundFont(const std::string& folder);

    // The engine of the port opened last, while it is open (for offline rendering).
    std::shared_ptr<CSynthEngine> OpenedEngine() const;

    // Tunes the synthesizer in just intonation above Sa pitch class sa (0 = C .. 11 = B), or
    // back to equal temperament with nullopt: the open ports at once (notes sounding
    // included), and the ports opened later. Any thread. The window finds the driver with
    // CMIDISystem::Current().BuiltInSynth(). False when an open port refused the tuning.
    bool SetJustIntonation(std::optional<int> sa);
    std::optional<int> JustIntonation() const;

    // Shared with the open ports, whose loader thread or JACK may report at any time.
    class CLossReporter;

private:
    static std::vector<std::string> DefaultAudioDrivers();
    std::unique_ptr<IMIDIOutBackend> OpenSynth(const std::shared_ptr<CLossReporter>& reporter);

    SOptions m_options;
    std::shared_ptr<CLossReporter> m_lossReporter;
    mutable std::mutex m_mutex;                         // the engines and the tuning
    std::vector<std::weak_ptr<CSynthEngine>> m_engines; // opened so far, last one last
    std::optional<int> m_justSa;
    std::future<std::unique_ptr<IMIDIOutBackend>> m_prepared; // PrepareOutput's, until taken
    std::future<void> m_jackOpened;
};

} // namespace midi
