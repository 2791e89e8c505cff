#include "SynthAudioOutput.h"

#include "JackClient.h"
#include "JackProbe.h"
#include "MIDIOutException.h"
#include "SynthEngine.h"
#include "SynthJackOutput.h"

#include "FluidSynthLibrary.h"

#if defined(HARMOVO_HAVE_ALSA)
#include <alsa/asoundlib.h>
#endif

#include <mutex>

namespace midi {

namespace {

#if defined(HARMOVO_HAVE_ALSA)
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// alsa-lib prints its failures (no card, no device) to stderr; ours reach the learner.
void SilenceAlsa() {
#if defined(HARMOVO_HAVE_ALSA)
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(QuietAlsa); });
#endif
}

} // namespace

std::vector<std::string> CSynthAudioOutput::DefaultDrivers() {
    return {"pulseaudio", "alsa", "jack"};
}

CSynthAudioOutput::CSynthAudioOutput(CSynthEngine& engine,
                                     const std::vector<std::string>& drivers) {
    CJackProbe::PrepareEnvironment();
    SilenceAlsa();
    const CFluidSynthLibrary& fluid = engine.Fluid();
    m_fluid = &fluid;
    fluid_settings_t* settings = engine.Settings();
    fluid.fluid_settings_setint(settings, "audio.period-size", kPeriodFrames);
    fluid.fluid_settings_setint(settings, "audio.periods", kPeriods);
    fluid.fluid_settings_setstr(settings, "audio.pulseaudio.media-role", "music");

    for (const std::string& name : drivers) {
        if (name == "jack") {
            if (auto client = CJackClient::Get()) {
                engine.SetSampleRate(client->SampleRate());
                m_jack = std::make_unique<CSynthJackOutput>(std::move(client), engine);
                m_driverName = name;
                return;
            }
            continue;
        }
        if (fluid.fluid_settings_setstr(settings, "audio.driver", name.c_str()) == FLUID_FAILED)
            continue; // not built into this FluidSynth
        m_driver = fluid.new_fluid_audio_driver(settings, engine.Synth());
        if (m_driver != nullptr) {
            m_driverName = name;
            return;
        }
    }
    throw CMIDIOutException(
        "Built-in Synthesizer: no audio output could be opened (tried PulseAudio or PipeWire, "
        "ALSA and JACK). Start the desktop's sound service or connect a sound card.");
}

CSynthAudioOutput::~CSynthAudioOutput() {
    if (m_driver != nullptr)
        m_fluid->delete_fluid_audio_driver(m_driver);
}

bool CSynthAudioOutput::IsLost() const {
    return m_jack && m_jack->IsLost();
}

std::shared_ptr<CJackClient> CSynthAudioOutput::JackClient() const {
    return m_jack ? m_jack->Client() : nullptr;
}

} // namespace midi
