#pragma once
// A private home folder for the program under test or measurement (HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME and XDG_RUNTIME_DIR point into it), with Harmovo's settings file written by
// the test or benchmark. The folder is removed when the object goes.

#include "ChildProcess.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class CPrivateHome {
public:
    // A new folder under the system's temporary folder, named after the prefix.
    explicit CPrivateHome(const std::string& prefix);
    ~CPrivateHome();
    CPrivateHome(const CPrivateHome&) = delete;
    CPrivateHome& operator=(const CPrivateHome&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The environment changes that make a program live in this home.
    CChildProcess::Environment Environment() const;
    // Makes this process live in it, and so every program it starts, shell commands too.
    void Enter() const;
    // $XDG_CONFIG_HOME/Quillbrook/harmovo.conf and the learning record's file.
    std::filesystem::path SettingsFile() const;
    std::filesystem::path RecordFile() const;
    // Rewrites the settings file with these keys of [LastSettings].
    void WriteHarmovoSettings(const std::vector<std::pair<std::string, std::string>>& keys) const;

private:
    std::filesystem::path m_path;
};
