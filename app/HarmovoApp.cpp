#include "HarmovoApp.h"

#include "HarmovoDlg.h"
#include "midi/MIDISystem.h"
#include "midi/ScopedMIDISystem.h"

#include <QApplication>
#include <QSettings>

int CHarmovoApp::Run(int argc, char** argv) {
    QApplication app(argc, argv);
    // Settings live under "Quillbrook" / the executable's name, group "LastSettings".
    QCoreApplication::setOrganizationName("Quillbrook");

    const std::unique_ptr<midi::CMIDISystem> midiSystem = midi::CMIDISystem::CreateDefault();
    const midi::CScopedMIDISystem installed(*midiSystem);

    QSettings settings;
    SHarmovoDlgOptions options;
    options.openDevicesWhenShown = true; // the window first, then the devices
    CHarmovoDlg window(settings, options);
    window.Initialize();
    window.show();
    return app.exec();
}
