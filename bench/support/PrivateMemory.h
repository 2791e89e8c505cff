#pragma once
// A process's private memory, read from outside: its proportional set size without the
// shared segments (JACK's), from /proc/PID/smaps_rollup, and the mappings that make it up.

#include <sys/types.h>

#include <map>
#include <string>

namespace bench {

struct SPrivateMemory {
    double privateMb = 0; // Pss minus Pss_Shmem, of smaps_rollup
    // Private_Clean plus Private_Dirty: pages no other process maps. Unlike the Pss, it does
    // not fall when other programs happen to map the same libraries.
    double uniqueMb = 0;
    std::map<std::string, double> byWhat; // Pss in MB by kind of mapping, shared memory left out
};

// What a mapping is, for the breakdown: the library or file's name, or the kind of anonymous
// memory.
std::string KindOfMapping(const std::string& path);

SPrivateMemory PrivateMemoryOf(pid_t pid);

} // namespace bench
