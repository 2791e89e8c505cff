#pragma once
// FluidSynth, loaded when the built-in synthesizer first opens rather than with the program:
// the library and the forty it pulls in (audio servers, codecs, GLib) take longer to load and
// start than the whole of a bare Qt window, and only the synthesizer needs them. Each member
// is the FluidSynth function of the same name.

#include <fluidsynth.h>

namespace midi {

// Every FluidSynth function the synthesizer calls.
#define HARMOVO_FLUIDSYNTH_FUNCTIONS(X)                                                            \
    X(fluid_set_log_function)                                                                      \
    X(new_fluid_settings)                                                                          \
    X(delete_fluid_settings)                                                                       \
    X(fluid_settings_setint)                                                                       \
    X(fluid_settings_setnum)                                                                       \
    X(fluid_settings_setstr)                                                                       \
    X(new_fluid_synth)                                                                             \
    X(delete_fluid_synth)                                                                          \
    X(fluid_synth_sfload)                                                                          \
    X(fluid_synth_sfunload)                                                                        \
    X(fluid_synth_get_sfont_by_id)                                                                 \
    X(fluid_sfont_iteration_start)                                                                 \
    X(fluid_sfont_iteration_next)                                                                  \
    X(fluid_synth_noteon)                                                                          \
    X(fluid_synth_noteoff)                                                                         \
    X(fluid_synth_key_pressure)                                                                    \
    X(fluid_synth_cc)                                                                              \
    X(fluid_synth_program_change)                                                                  \
    X(fluid_synth_channel_pressure)                                                                \
    X(fluid_synth_pitch_bend)                                                                      \
    X(fluid_synth_system_reset)                                                                    \
    X(fluid_synth_activate_octave_tuning)                                                          \
    X(fluid_synth_activate_tuning)                                                                 \
    X(fluid_synth_deactivate_tuning)                                                               \
    X(fluid_synth_write_float)                                                                     \
    X(fluid_synth_get_active_voice_count)                                                          \
    X(fluid_synth_set_sample_rate)                                                                 \
    X(new_fluid_audio_driver2)                                                                     \
    X(delete_fluid_audio_driver)

class CFluidSynthLibrary {
public:
    // The library, loaded once by whichever thread asks first. Raises CMIDIOutException, naming
    // the package to install, when it cannot be loaded.
    static const CFluidSynthLibrary& Get();

// One of the functions' own deprecated: its type is taken all the same.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#define HARMOVO_FLUIDSYNTH_MEMBER(name) decltype(&::name) name = nullptr;
    HARMOVO_FLUIDSYNTH_FUNCTIONS(HARMOVO_FLUIDSYNTH_MEMBER)
#undef HARMOVO_FLUIDSYNTH_MEMBER
#pragma GCC diagnostic pop

private:
    CFluidSynthLibrary() = default;
};

} // namespace midi
