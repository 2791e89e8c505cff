/*
 * Opens the first audio output in a list of driver names that answers, and feeds it blocks from a
 * CSynthEngine. For "jack" it takes a CJackClient and hands it to CSynthJackOutput; any other name
 * goes to FluidSynth, skipped without trying when MightAnswer finds no server socket, sound card
 * or configuration, and FluidSynth's audio thread then pulls blocks through OnAudio. OnAudio can
 * sleep in the engine while it is quiet, so the destructor raises m_closing and wakes the engine
 * before deleting the driver.
 */
#include "SynthAudioOutput.h"

#include "JackClient.h"
#include "JackProbe.h"
#include "MIDIOutException.h"
#include "SynthEngine.h"
#include "SynthJackOutput.h"
#include "platform/StartupTrace.h"

#include "FluidSynthLibrary.h"

#if defined(HARMOVO_HAVE_ALSA)
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include <unistd.h>

namespace midi {

namespace {

#if defined(HARMOVO_HAVE_ALSA)
// Swallows every alsa-lib message; SilenceAlsa installs it once per process.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// alsa-lib prints its failures (no card, no device) to stderr; ours reach the learner.
void SilenceAlsa() {
#if defined(HARMOVO_HAVE_ALSA)
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(QuietAlsa); });
#endif
}

bool Exists(const std::filesystem::path& path) {
    // The error_code form: a path that cannot be checked counts as absent instead of throwing.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

} // namespace

bool CSynthAudioOutput::MightAnswer(const std::string& driver) {
    namespace fs = std::filesystem;
    const std::string home = Environment("HOME");
    if (driver == "pulseaudio") {
        // Where libpulse looks for its server (PipeWire's sits in the same place).
        if (!Environment("PULSE_SERVER").empty())
            return true;
        // The per-user socket, such as /run/user/1000/pulse/native for uid 1000, then the
        // system-wide ones.
        std::vector<fs::path> sockets = {"/run/user/" + std::to_string(::getuid()) +
                                             "/pulse/native",
                                         "/run/pulse/native", "/var/run/pulse/native"};
        for (const char* folder : {"PULSE_RUNTIME_PATH", "XDG_RUNTIME_DIR"}) {
            const std::string value = Environment(folder);
            if (!value.empty())
                sockets.push_back(fs::path(value) / (folder[0] == 'X' ? "pulse/native" : "native"));
        }
        return std::ranges::any_of(sockets, [](const fs::path& path) { return Exists(path); });
    }
    if (driver == "alsa") {
        // A sound card, or a configuration that may lead elsewhere (a plug-in, a server).
        return Exists("/dev/snd") || Exists("/etc/asound.conf") ||
               Exists(fs::path(home) / ".asoundrc") ||
               Exists(fs::path(Environment("XDG_CONFIG_HOME").empty()
                                   ? fs::path(home) / ".config"
                                   : fs::path(Environment("XDG_CONFIG_HOME"))) /
                      "alsa/asoundrc");
    }
    // Any other name, jack among them, is worth trying.
    return true;
}

std::vector<std::string> CSynthAudioOutput::DefaultDrivers() {
    return {"pulseaudio", "alsa", "jack"};
}

CSynthAudioOutput::CSynthAudioOutput(CSynthEngine& engine, const std::vector<std::string>& drivers)
    : m_engine(engine) {
    CJackProbe::PrepareEnvironment();
    SilenceAlsa();
    const CFluidSynthLibrary& fluid = engine.Fluid();
    m_fluid = &fluid;
    fluid_settings_t* settings = engine.Settings();
    // These must be set before new_fluid_audio_driver2 below, which reads them when it opens the
    // driver.
    fluid.fluid_settings_setint(settings, "audio.period-size", kPeriodFrames);
    fluid.fluid_settings_setint(settings, "audio.periods", kPeriods);
    fluid.fluid_settings_setstr(settings, "audio.pulseaudio.media-role", "music");

    for (const std::string& name : drivers) {
        if (name == "jack") {
            if (auto client = CJackClient::Get()) {
                platform::TraceStartup("synthesizer: JACK client ready");
                // The engine renders at the JACK server's rate, which may differ from 48 kHz.
                engine.SetSampleRate(client->SampleRate());
                m_jack = std::make_unique<CSynthJackOutput>(std::move(client), engine);
                m_driverName = name;
                return;
            }
            // No JACK client could be had: go on to the next name.
            continue;
        }
        if (!MightAnswer(name))
            continue;
        if (fluid.fluid_settings_setstr(settings, "audio.driver", name.c_str()) == FLUID_FAILED)
            continue; // not built into this FluidSynth
        // OnAudio receives this object as its user data; a null result means the driver did not
        // open, so the next name is tried.
        m_driver = fluid.new_fluid_audio_driver2(settings, OnAudio, this);
        if (m_driver != nullptr) {
            m_driverName = name;
            return;
        }
    }
    // Reached only when every name was skipped or failed to open.
    throw CMIDIOutException(
        "Built-in Synthesizer: no audio output could be opened (tried PulseAudio or PipeWire, "
        "ALSA and JACK). Start the desktop's sound service or connect a sound card.");
}

CSynthAudioOutput::~CSynthAudioOutput() {
    if (m_driver != nullptr) {
        // Its thread may be waiting for a note in OnAudio; the deletion waits for the thread.
        m_closing.store(true);
        m_engine.Wake();
        m_fluid->delete_fluid_audio_driver(m_driver);
    }
}

int CSynthAudioOutput::OnAudio(void* self, int frames, int, float*[], int outputs,
                               float* outputBuffers[]) {
    auto* output = static_cast<CSynthAudioOutput*>(self);
    // Blocks this audio thread while the engine is quiet and no message has come; skipped once
    // closing has begun.
    if (!output->m_closing.load())
        output->m_engine.WaitForSound();
    // The buffers come zeroed; the effects are mixed into the two we fill.
    if (outputs >= 2)
        output->m_engine.Render(outputBuffers[0], outputBuffers[1], frames);
    return FLUID_OK;
}

bool CSynthAudioOutput::IsLost() const {
    // Only a JACK output can be lost; FluidSynth's drivers always report false.
    return m_jack && m_jack->IsLost();
}

std::shared_ptr<CJackClient> CSynthAudioOutput::JackClient() const {
    return m_jack ? m_jack->Client() : nullptr;
}

} // namespace midi
