/*
 * Measures another process's memory from its /proc files. Each mapping in smaps is sorted into a
 * kind by its path, and its Pss is summed per kind in MB. smaps_rollup then gives the totals.
 * Shared-memory mappings are left out of the breakdown, in line with the rollup's Pss minus
 * Pss_Shmem.
 */
#include "PrivateMemory.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace bench {

namespace {
constexpr const char* kShared = "shared memory";
} // namespace

// The tests run in order and the first match wins. Shared segments are caught before any test by
// name, and the executable test comes before the generic ".so" test. Bracketed pseudo-paths such
// as [heap] or [stack] come back as they are.
std::string KindOfMapping(const std::string& path) {
    if (path.empty())
        return "anonymous (heaps of threads, stacks, malloc arenas)";
    if (path.rfind("/dev/shm", 0) == 0 || path.rfind("/SYSV", 0) == 0)
        return kShared;
    const std::string name = std::filesystem::path(path).filename().string();
    if (name.rfind("libQt6", 0) == 0)
        return "Qt libraries";
    if (name.find(".ttf") != std::string::npos || name.find(".otf") != std::string::npos)
        return "fonts";
    if (name.find("fluidsynth") != std::string::npos)
        return "FluidSynth library";
    if (name.find(".sf2") != std::string::npos)
        return "SoundFont file";
    if (name.find("harmovo") != std::string::npos && name.find(".so") == std::string::npos)
        return "Harmovo's executable";
    if (path.rfind("[", 0) == 0)
        return path;
    if (name.find(".so") != std::string::npos)
        return "other libraries";
    return "other files";
}

SPrivateMemory PrivateMemoryOf(pid_t pid) {
    SPrivateMemory memory;
    // smaps has no Pss_Shmem per mapping: the shared segments are told by their files.
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    std::string kind;
    double pss = 0;
    // Adds the Pss gathered since the last header to that mapping's kind, then restarts the sum.
    // The first call, before any header, adds 0 under an empty kind.
    const auto flush = [&] {
        if (kind != kShared)
            memory.byWhat[kind] += pss / 1024.0;
        pss = 0;
    };
    while (std::getline(smaps, line)) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        // A header line starts with an address range such as 7f00-7f10. Field lines end their key
        // with a colon, which keeps them out even if the key holds a dash.
        if (first.find('-') != std::string::npos && first.back() != ':') {
            flush();
            std::string perms, offset, device, inode, path;
            fields >> perms >> offset >> device >> inode;
            // The rest of the line is the path, spaces included. An anonymous mapping has none, so
            // its path is empty.
            std::getline(fields >> std::ws, path);
            kind = KindOfMapping(path);
        } else if (first == "Pss:") {
            fields >> pss;
        }
    }
    flush();
    // Drops kinds under 0.05 MB, including the empty-kind entry made by the first flush.
    std::erase_if(memory.byWhat, [](const auto& entry) { return entry.second < 0.05; });
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    double total = 0, shmem = 0, clean = 0, dirty = 0;
    while (std::getline(rollup, line)) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first == "Pss:")
            fields >> total;
        else if (first == "Pss_Shmem:")
            fields >> shmem;
        else if (first == "Private_Clean:")
            fields >> clean;
        else if (first == "Private_Dirty:")
            fields >> dirty;
    }
    // The rollup's values are in kB; for example, Pss 51200 with Pss_Shmem 10240 gives 40 MB. An
    // unreadable file leaves every total at 0.
    memory.privateMb = (total - shmem) / 1024.0;
    memory.uniqueMb = (clean + dirty) / 1024.0;
    return memory;
}

} // namespace bench
