/*
 * Makes a fresh owner-only folder under the temporary folder and presents it as a home.
 * Environment lists the four variables for a child process, and Enter applies the same values to
 * this process. The destructor removes the whole tree and ignores any errors.
 */
#include "PrivateHome.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

CPrivateHome::CPrivateHome(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the XXXXXX in place, which is why the pattern is a writable string.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("no temporary folder could be made in " +
                                 fs::temp_directory_path().string());
    m_path = pattern; // mkdtemp makes it 0700, as XDG_RUNTIME_DIR must be
    // Creates the settings file's folder, so WriteHarmovoSettings can open the file without
    // creating anything.
    fs::create_directories(m_path / ".config" / "Quillbrook");
}

CPrivateHome::~CPrivateHome() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

CChildProcess::Environment CPrivateHome::Environment() const {
    return {{"HOME", m_path.string()},
            {"XDG_CONFIG_HOME", (m_path / ".config").string()},
            {"XDG_DATA_HOME", (m_path / ".local/share").string()},
            {"XDG_RUNTIME_DIR", m_path.string()}};
}

void CPrivateHome::Enter() const {
    for (const auto& [name, value] : Environment())
        ::setenv(name.c_str(), value->c_str(), 1);
}

fs::path CPrivateHome::SettingsFile() const {
    return m_path / ".config" / "Quillbrook" / "harmovo.conf";
}

fs::path CPrivateHome::RecordFile() const {
    return m_path / ".local/share/Quillbrook/harmovo/learning-record.sqlite";
}

void CPrivateHome::WriteHarmovoSettings(
    const std::vector<std::pair<std::string, std::string>>& keys) const {
    // trunc drops keys left from an earlier write.
    std::ofstream file(SettingsFile(), std::ios::trunc);
    file << "[LastSettings]\n";
    for (const auto& [key, value] : keys)
        file << key << '=' << value << '\n';
    // Checked after all the writes, so a failed open and a failed write both end up here.
    if (!file)
        throw std::runtime_error("the settings file could not be written in " + m_path.string());
}
