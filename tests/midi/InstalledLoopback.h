#pragma once
// A loopback MIDI system with the ports named, installed as the program's MIDI system for the
// life of this object (the one installed before comes back after). Devices opened without a
// system of their own find its ports; the loopback records what they send and injects what a
// keyboard would play.

#include "midi/LoopbackMIDI.h"
#include "midi/MIDISystem.h"
#include "midi/ScopedMIDISystem.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CInstalledLoopback {
public:
    CInstalledLoopback(std::vector<std::string> outputNames, std::vector<std::string> inputNames)
        : m_system(midi::CLoopbackMIDI::CreateSystem(std::move(outputNames), std::move(inputNames),
                                                     m_loopback)),
          m_installed(*m_system) {}
    CInstalledLoopback(const CInstalledLoopback&) = delete;
    CInstalledLoopback& operator=(const CInstalledLoopback&) = delete;

    midi::CLoopbackMIDI& Loopback() const { return *m_loopback; }
    midi::CMIDISystem& System() const { return *m_system; }

private:
    midi::CLoopbackMIDI* m_loopback = nullptr; // owned by the system, set as it is made
    std::unique_ptr<midi::CMIDISystem> m_system;
    midi::CScopedMIDISystem m_installed;
};
