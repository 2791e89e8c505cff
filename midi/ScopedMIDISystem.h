#pragma once
// Installs a MIDI system for the life of this guard and restores the previous one after.

#include "MIDISystem.h"

namespace midi {

class CScopedMIDISystem {
public:
    explicit CScopedMIDISystem(CMIDISystem& system) : m_previous(CMIDISystem::Install(&system)) {}
    ~CScopedMIDISystem() { CMIDISystem::Install(m_previous); }
    CScopedMIDISystem(const CScopedMIDISystem&) = delete;
    CScopedMIDISystem& operator=(const CScopedMIDISystem&) = delete;

private:
    CMIDISystem* m_previous;
};

} // namespace midi
