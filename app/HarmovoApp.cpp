#include "HarmovoApp.h"

#include "HarmovoDlg.h"
#include "Settings.h"
#include "midi/BuiltInSynthDriver.h"
#include "midi/MIDISystem.h"
#include "midi/ScopedMIDISystem.h"
#include "platform/StartupTrace.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// True when the window will open the built-in synthesizer (output device 0) as its output:
// stored by name, or by id 0 from settings older than the name (a negative id means 0 too).
// Other stored devices are left to the window: their list is not known this early.
bool OpensBuiltInSynth(const CSettings& stored) {
    if (!stored.m_outputDeviceName.isEmpty())
        return stored.m_outputDeviceName == midi::CBuiltInSynthDriver::kName;
    return stored.m_nOutputDevice <= 0;
}

// glibc gives each thread that allocates an arena of its own, and keeps what start-up freed
// (the SoundFont's parsing, the window's building) for later: for a program of a dozen
// threads that mostly wait, two arenas are plenty, and once started the freed pages go back.
constexpr int kArenas = 2;
constexpr int kSettledMs = 3000;

void LimitArenas() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, kArenas);
#endif
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

int CHarmovoApp::Run(int argc, char** argv) {
    platform::TraceStartup("main");
    LimitArenas(); // before any thread starts
    QApplication app(argc, argv);
    platform::TraceStartup("application object made");
    // Settings live under "Quillbrook" / the executable's name, group "LastSettings".
    QCoreApplication::setOrganizationName("Quillbrook");

    const std::unique_ptr<midi::CMIDISystem> midiSystem = midi::CMIDISystem::CreateDefault();
    const midi::CScopedMIDISystem installed(*midiSystem);

    QSettings settings;
    SHarmovoDlgOptions options;
    options.openDevicesWhenShown = true; // the window first, then the devices
    CHarmovoDlg window(settings, options);
    platform::TraceStartup("window built");
    window.Initialize();
    platform::TraceStartup("window initialized");
    window.show();
    platform::TraceStartup("window shown");
    // The synthesizer (FluidSynth, its audio output, the SoundFont) loads while the window
    // maps and paints; the window still opens it, in its place among the devices, and tells
    // its failure. Not sooner: loading FluidSynth's libraries beside the window's building
    // holds up Qt's own (plugins), and the window would map later.
    CSettings stored;
    stored.Load(settings);
    if (midi::CBuiltInSynthDriver* synth = midiSystem->BuiltInSynth();
        synth != nullptr && OpensBuiltInSynth(stored))
        synth->PrepareOutput();
    QTimer::singleShot(kSettledMs, &app, &ReturnFreedMemory);
    return app.exec();
}
