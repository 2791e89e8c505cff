#include "FluidSynthLibrary.h"

#include "MIDIOutException.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace midi {

namespace {

void QuietLog(int, const char*, void*) {}

// Loads and resolves the library; the text of what failed, or empty.
std::string Load(CFluidSynthLibrary& library) {
    // Never unloaded: the synthesizer's threads may outlive any owner here.
    void* handle = ::dlopen(HARMOVO_FLUIDSYNTH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return std::string("Built-in Synthesizer: the FluidSynth library ") +
               HARMOVO_FLUIDSYNTH_LIBRARY + " cannot be loaded: install the package libfluidsynth3";
#define HARMOVO_FLUIDSYNTH_RESOLVE(name)                                                           \
    library.name = reinterpret_cast<decltype(library.name)>(::dlsym(handle, #name));               \
    if (library.name == nullptr)                                                                   \
        return std::string("Built-in Synthesizer: the FluidSynth library ") +                      \
               HARMOVO_FLUIDSYNTH_LIBRARY + " has no " #name ": install FluidSynth 2.3 or later";
    HARMOVO_FLUIDSYNTH_FUNCTIONS(HARMOVO_FLUIDSYNTH_RESOLVE)
#undef HARMOVO_FLUIDSYNTH_RESOLVE
    // FluidSynth reports to stderr by default; the learner sees our exceptions instead.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        library.fluid_set_log_function(level, QuietLog, nullptr);
    return {};
}

} // namespace

const CFluidSynthLibrary& CFluidSynthLibrary::Get() {
    static CFluidSynthLibrary library;
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [] { failure = Load(library); });
    if (!failure.empty())
        throw CMIDIOutException(failure);
    return library;
}

} // namespace midi
