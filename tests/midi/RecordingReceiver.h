#pragma once
// A MIDI receiver that writes each call as a line such as "short 7f3c90" or "long 3", safe to
// call from an input thread.

#include "midi/MIDIReceiver.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

class CRecordingReceiver : public midi::CMIDIReceiver {
public:
    void ReceiveLongMsg(const std::uint8_t*, std::uint32_t count, std::uint32_t) override {
        Add("long " + std::to_string(count));
    }
    void ReceiveShortMsg(std::uint32_t msg, std::uint32_t) override { Add("short " + Hex(msg)); }
    void OnLongMsgError(const std::uint8_t*, std::uint32_t count, std::uint32_t) override {
        Add("long error " + std::to_string(count));
    }
    void OnShortMsgError(std::uint32_t msg, std::uint32_t) override {
        Add("short error " + Hex(msg));
    }

    std::vector<std::string> Calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    static std::string Hex(std::uint32_t value) {
        char text[16];
        std::snprintf(text, sizeof text, "%x", value);
        return text;
    }
    void Add(std::string call) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }

    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};
