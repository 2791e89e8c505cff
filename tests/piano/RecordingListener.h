/*
 * Implements each CPianoCtrlListener callback by formatting its arguments into one text line and
 * appending that line to a vector owned by the caller, ignoring the control pointer. Key events
 * add the key code, repeat count and flags, so a test can compare the whole sequence of
 * notifications against expected strings.
 */
#pragma once
// Test listener: writes every notification it receives, as text, into a log that several
// listeners may share (so the order across listeners shows).

#include "piano/PianoCtrlListener.h"

#include <cstdio>
#include <string>
#include <vector>

class CRecordingListener : public CPianoCtrlListener {
public:
    // The log is held by reference, so it must outlive the listener. An empty name adds no prefix,
    // while the name "L" turns a note-on for 60 into "L:on 60".
    explicit CRecordingListener(std::vector<std::string>& log, std::string name = {})
        : m_log(log), m_prefix(name.empty() ? std::string() : name + ":") {}

    void OnNoteOn(CPianoCtrl*, unsigned char note) override { Add("on " + std::to_string(note)); }
    void OnNoteOff(CPianoCtrl*, unsigned char note) override { Add("off " + std::to_string(note)); }
    void OnOctaveChanged(CPianoCtrl*, unsigned char octave) override {
        Add("octave " + std::to_string(octave));
    }
    void OnKeyDown(CPianoCtrl*, unsigned nChar, unsigned nRepCnt, unsigned nFlags) override {
        Add("down " + Key(nChar, nRepCnt, nFlags));
    }
    void OnKeyUp(CPianoCtrl*, unsigned nChar, unsigned nRepCnt, unsigned nFlags) override {
        Add("up " + Key(nChar, nRepCnt, nFlags));
    }

private:
    // Writes the key code as two hex digits, the repeat count in decimal and the flags as four hex
    // digits, so (0x5A, 1, 0x4000) becomes "5A 1 4000".
    static std::string Key(unsigned nChar, unsigned nRepCnt, unsigned nFlags) {
        char text[32];
        std::snprintf(text, sizeof text, "%02X %u %04X", nChar, nRepCnt, nFlags);
        return text;
    }
    void Add(const std::string& entry) { m_log.push_back(m_prefix + entry); }

    std::vector<std::string>& m_log;
    std::string m_prefix;
};
