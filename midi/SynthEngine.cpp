#include "SynthEngine.h"

#include <fluidsynth.h>

#include <new>

namespace midi {

namespace {

void QuietLog(int, const char*, void*) {}

// FluidSynth reports to stderr by default; the learner sees our exceptions instead.
void SilenceFluidLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, QuietLog, nullptr);
    });
}

} // namespace

CSynthEngine::CSynthEngine() {
    SilenceFluidLog();
    m_settings = new_fluid_settings();
    if (m_settings == nullptr)
        throw std::bad_alloc();
    fluid_settings_setnum(m_settings, "synth.sample-rate", kSampleRate);
    fluid_settings_setint(m_settings, "synth.threadsafe-api", 1);
    m_synth = new_fluid_synth(m_settings);
    if (m_synth == nullptr) {
        delete_fluid_settings(m_settings);
        throw std::bad_alloc();
    }
}

CSynthEngine::~CSynthEngine() {
    delete_fluid_synth(m_synth);
    delete_fluid_settings(m_settings);
}

bool CSynthEngine::LoadSoundFont(const std::string& path) {
    const int id = fluid_synth_sfload(m_synth, path.c_str(), 1);
    if (id == FLUID_FAILED)
        return false;
    // A file that parses but holds no instrument would play silence.
    fluid_sfont_t* font = fluid_synth_get_sfont_by_id(m_synth, id);
    fluid_sfont_iteration_start(font);
    if (fluid_sfont_iteration_next(font) == nullptr) {
        fluid_synth_sfunload(m_synth, id, 1);
        return false;
    }
    std::lock_guard lock(m_programMutex);
    for (int channel = 0; channel < 16; ++channel) {
        if (m_programs[channel])
            fluid_synth_program_change(m_synth, channel, *m_programs[channel]);
    }
    return true;
}

void CSynthEngine::SetSampleRate(double rate) {
    if (rate <= 0.0 || rate == kSampleRate)
        return;
        // The one way to change the rate of a running synth in FluidSynth 2.3; its successor
        // needs a new synth.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    fluid_synth_set_sample_rate(m_synth, static_cast<float>(rate));
#pragma GCC diagnostic pop
}

void CSynthEngine::HandleShortMsg(std::uint32_t packed) {
    const int status = packed & 0xFF;
    const int channel = status & 0x0F;
    const int data1 = (packed >> 8) & 0x7F;
    const int data2 = (packed >> 16) & 0x7F;
    // Return values are not errors here: a note off for a silent key "fails", as does a
    // program change before the SoundFont is in (it is applied after the load).
    switch (status & 0xF0) {
    case 0x80:
        fluid_synth_noteoff(m_synth, channel, data1);
        break;
    case 0x90:
        if (data2 > 0)
            fluid_synth_noteon(m_synth, channel, data1, data2);
        else
            fluid_synth_noteoff(m_synth, channel, data1);
        break;
    case 0xA0:
        fluid_synth_key_pressure(m_synth, channel, data1, data2);
        break;
    case 0xB0:
        fluid_synth_cc(m_synth, channel, data1, data2);
        break;
    case 0xC0: {
        std::lock_guard lock(m_programMutex);
        m_programs[channel] = static_cast<std::uint8_t>(data1);
        fluid_synth_program_change(m_synth, channel, data1);
        break;
    }
    case 0xD0:
        fluid_synth_channel_pressure(m_synth, channel, data1);
        break;
    case 0xE0:
        fluid_synth_pitch_bend(m_synth, channel, data1 | data2 << 7);
        break;
    default:
        if (status == 0xFF)
            fluid_synth_system_reset(m_synth);
        break;
    }
}

void CSynthEngine::Render(float* left, float* right, int frames) {
    fluid_synth_write_float(m_synth, frames, left, 0, 1, right, 0, 1);
}

} // namespace midi
