#pragma once
// The application: sets up Qt, the settings store and the MIDI system, shows the main window
// and runs until it closes.

class CHarmovoApp {
public:
    int Run(int argc, char** argv);
};
