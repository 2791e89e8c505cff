#include "FluidSynthLibrary.h"

#include "MIDIOutException.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace midi {

namespace {

void QuietLog(int, const char*, void*) {}

// What failed, with the library's name. Appended piece by piece: GCC 12 at -O2 sees a
// concatenation of temporaries as an overflow of the first one (-Warray-bounds, a false
// positive) once enough is inlined around it.
std::string Failure(const char* what) {
    std::string text = "Built-in Synthesizer: the FluidSynth library ";
    text += HARMOVO_FLUIDSYNTH_LIBRARY;
    text += what;
    return text;
}

// Loads and resolves the library; the text of what failed, or empty.
std::string Load(CFluidSynthLibrary& library) {
    // Never unloaded: the synthesizer's threads may outlive any owner here.
    void* handle = ::dlopen(HARMOVO_FLUIDSYNTH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return Failure(" cannot be loaded: install the package libfluidsynth3");
#define HARMOVO_FLUIDSYNTH_RESOLVE(name)                                                           \
    library.name = reinterpret_cast<decltype(library.name)>(::dlsym(handle, #name));               \
    if (library.name == nullptr)                                                                   \
        return Failure(" has no " #name ": install FluidSynth 2.3 or later");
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
