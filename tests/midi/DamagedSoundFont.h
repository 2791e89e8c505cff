#pragma once
// A SoundFont whose header is sound but whose body is cut off: the first 100 kB of TimGM6mb,
// in the tests' temporary folder, removed when the object goes. It passes the check at
// opening and fails in FluidSynth's load.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace synth_test {

class CDamagedSoundFont {
public:
    CDamagedSoundFont(const std::string& whole, const std::string& path) : m_path(path) {
        std::ifstream in(whole, std::ios::binary);
        std::vector<char> head(100000);
        in.read(head.data(), std::streamsize(head.size()));
        std::ofstream(m_path, std::ios::binary).write(head.data(), std::streamsize(head.size()));
    }
    ~CDamagedSoundFont() {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    CDamagedSoundFont(const CDamagedSoundFont&) = delete;
    CDamagedSoundFont& operator=(const CDamagedSoundFont&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace synth_test
