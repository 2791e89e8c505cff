#pragma once
// What the end-to-end tests do from outside the program: run commands, read files, and wait
// for something to happen with a deadline (generous: the machine may be loaded).

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace e2e {

// Runs a shell command; what it printed on stdout, without the final newline, goes to
// output. True when it exited with 0.
inline bool Shell(const std::string& command, std::string* output = nullptr) {
    std::string text;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        text += buffer;
    const int status = ::pclose(pipe);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (output != nullptr)
        *output = text;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What a command printed, without the final newline.
inline std::string Output(const std::string& command) {
    std::string text;
    Shell(command, &text);
    return text;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

template <class Predicate> bool WaitFor(Predicate&& done, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

} // namespace e2e
