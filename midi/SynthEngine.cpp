#include "SynthEngine.h"

#include "FluidSynthLibrary.h"
#include "JustIntonation.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace midi {

namespace {

// Where the just scale is kept among FluidSynth's tunings (its own numbering, apart from
// the SoundFont's banks and programs).
constexpr int kTuningBank = 0;
constexpr int kTuningProgram = 0;
constexpr int kPercussionChannel = 9;

} // namespace

CSynthEngine::CSynthEngine() : m_fluid(CFluidSynthLibrary::Get()) {
    m_settings = m_fluid.new_fluid_settings();
    if (m_settings == nullptr)
        throw std::bad_alloc();
    m_fluid.fluid_settings_setnum(m_settings, "synth.sample-rate", kSampleRate);
    m_fluid.fluid_settings_setint(m_settings, "synth.threadsafe-api", 1);
    // A quiz sounds a handful of notes, a drone and the learner's keys: 64 voices hold a
    // sustained run with room to spare, and each unused voice would cost memory and time at
    // creation.
    m_fluid.fluid_settings_setint(m_settings, "synth.polyphony", kPolyphony);
    // Samples are read per instrument when a channel chooses it, not the whole SoundFont
    // up front: the first note comes sooner and only the instruments in use take memory.
    // A program change reads its instrument there and then, before the notes that follow it.
    m_fluid.fluid_settings_setint(m_settings, "synth.dynamic-sample-loading", 1);
    m_synth = m_fluid.new_fluid_synth(m_settings);
    if (m_synth == nullptr) {
        m_fluid.delete_fluid_settings(m_settings);
        throw std::bad_alloc();
    }
}

CSynthEngine::~CSynthEngine() {
    m_fluid.delete_fluid_synth(m_synth);
    m_fluid.delete_fluid_settings(m_settings);
}

bool CSynthEngine::LoadSoundFont(const std::string& path) {
    const int id = m_fluid.fluid_synth_sfload(m_synth, path.c_str(), 1);
    if (id == FLUID_FAILED)
        return false;
    // A file that parses but holds no instrument would play silence.
    fluid_sfont_t* font = m_fluid.fluid_synth_get_sfont_by_id(m_synth, id);
    m_fluid.fluid_sfont_iteration_start(font);
    if (m_fluid.fluid_sfont_iteration_next(font) == nullptr) {
        m_fluid.fluid_synth_sfunload(m_synth, id, 1);
        return false;
    }
    std::lock_guard lock(m_programMutex);
    for (int channel = 0; channel < 16; ++channel) {
        if (m_programs[channel])
            m_fluid.fluid_synth_program_change(m_synth, channel, *m_programs[channel]);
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
    m_fluid.fluid_synth_set_sample_rate(m_synth, static_cast<float>(rate));
#pragma GCC diagnostic pop
    m_rate = rate;
}

void CSynthEngine::HandleShortMsg(std::uint32_t packed) {
    Handle(packed);
    // After FluidSynth has it, so the rendering that wakes for it sees it.
    m_messages.fetch_add(1, std::memory_order_release);
    m_messages.notify_all(); // no system call unless an output waits
}

void CSynthEngine::WaitForSound() {
    if (m_quiet)
        m_messages.wait(m_messagesWhenQuiet, std::memory_order_acquire);
}

void CSynthEngine::Wake() {
    m_messages.fetch_add(1, std::memory_order_release);
    m_messages.notify_all();
}

void CSynthEngine::Handle(std::uint32_t packed) {
    const int status = packed & 0xFF;
    const int channel = status & 0x0F;
    const int data1 = (packed >> 8) & 0x7F;
    const int data2 = (packed >> 16) & 0x7F;
    // Return values are not errors here: a note off for a silent key "fails", as does a
    // program change before the SoundFont is in (it is applied after the load).
    switch (status & 0xF0) {
    case 0x80:
        m_fluid.fluid_synth_noteoff(m_synth, channel, data1);
        break;
    case 0x90:
        if (data2 > 0)
            m_fluid.fluid_synth_noteon(m_synth, channel, data1, data2);
        else
            m_fluid.fluid_synth_noteoff(m_synth, channel, data1);
        break;
    case 0xA0:
        m_fluid.fluid_synth_key_pressure(m_synth, channel, data1, data2);
        break;
    case 0xB0:
        m_fluid.fluid_synth_cc(m_synth, channel, data1, data2);
        break;
    case 0xC0: {
        std::lock_guard lock(m_programMutex);
        m_programs[channel] = static_cast<std::uint8_t>(data1);
        m_fluid.fluid_synth_program_change(m_synth, channel, data1);
        break;
    }
    case 0xD0:
        m_fluid.fluid_synth_channel_pressure(m_synth, channel, data1);
        break;
    case 0xE0:
        m_fluid.fluid_synth_pitch_bend(m_synth, channel, data1 | data2 << 7);
        break;
    default:
        if (status == 0xFF) {
            m_fluid.fluid_synth_system_reset(m_synth);
            // A reset returns the channels to equal temperament; the learner's choice stays.
            std::lock_guard lock(m_tuningMutex);
            if (m_justSa)
                ApplyTuning();
        }
        break;
    }
}

bool CSynthEngine::SetJustIntonation(std::optional<int> sa) {
    std::lock_guard lock(m_tuningMutex);
    m_justSa = sa;
    return ApplyTuning();
}

bool CSynthEngine::ApplyTuning() {
    // FluidSynth's own lock (threadsafe-api) keeps each call whole against the audio thread;
    // apply = 1 retunes the notes already sounding.
    bool applied = true;
    if (m_justSa) {
        std::array<double, 12> cents = CJustIntonation::CentOffsets(*m_justSa);
        // FluidSynth turns a voice's pitch into a rate by whole cents, dropping the fraction
        // (2.3 does): 701.955 would play at 701. The nearest whole cent errs by at most half
        // of one, whichever way a version rounds.
        for (double& offset : cents)
            offset = std::round(offset);
        applied = m_fluid.fluid_synth_activate_octave_tuning(m_synth, kTuningBank, kTuningProgram,
                                                             "Just intonation", cents.data(),
                                                             1) == FLUID_OK;
    }
    for (int channel = 0; channel < 16 && applied; ++channel) {
        if (channel == kPercussionChannel)
            continue;
        const int result = m_justSa ? m_fluid.fluid_synth_activate_tuning(
                                          m_synth, channel, kTuningBank, kTuningProgram, 1)
                                    : m_fluid.fluid_synth_deactivate_tuning(m_synth, channel, 1);
        applied = result == FLUID_OK;
    }
    return applied;
}

void CSynthEngine::Render(float* left, float* right, int frames) {
    // Read before rendering: a message handled after this read wakes the next call, one
    // handled before it is in this rendering.
    const std::uint64_t messages = m_messages.load(std::memory_order_acquire);
    if (m_quiet && messages == m_messagesWhenQuiet) {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        m_skippedBlocks.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    m_quiet = false;
    m_fluid.fluid_synth_write_float(m_synth, frames, left, 0, 1, right, 0, 1);
    m_renderedBlocks.fetch_add(1, std::memory_order_relaxed);

    const auto loud = [](float sample) { return std::fabs(sample) >= kSilence; };
    if (m_fluid.fluid_synth_get_active_voice_count(m_synth) > 0 ||
        std::any_of(left, left + frames, loud) || std::any_of(right, right + frames, loud)) {
        m_silentFrames = 0;
        return;
    }
    m_silentFrames += frames;
    if (m_silentFrames >= static_cast<std::int64_t>(kQuietSeconds * m_rate)) {
        m_quiet = true;
        m_messagesWhenQuiet = messages;
    }
}

} // namespace midi
