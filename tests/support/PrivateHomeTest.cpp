// The support library's private home: a program lives in it, and it goes with the object.
#include "support/PrivateHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

// The home's variables, for the process itself and for the programs it starts; Harmovo's
// settings file where Harmovo reads it; nothing left behind.
TEST(PrivateHome, AProgramLivesInItAndItGoesWithTheObject) {
    fs::path path;
    {
        const CPrivateHome home("harmovo-home-test");
        path = home.Path();
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_all);
        home.WriteHarmovoSettings({{"Mode", "0"}, {"QALevel", "4"}});
        EXPECT_EQ(ReadFile(path / ".config/Quillbrook/harmovo.conf"),
                  "[LastSettings]\nMode=0\nQALevel=4\n");
        EXPECT_EQ(home.SettingsFile(), path / ".config/Quillbrook/harmovo.conf");

        const char* names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"};
        std::string saved[std::size(names)];
        for (std::size_t i = 0; i < std::size(names); ++i)
            saved[i] = std::getenv(names[i]) ? std::getenv(names[i]) : "";
        home.Enter();
        EXPECT_EQ(std::getenv("HOME"), path.string());
        EXPECT_EQ(std::getenv("XDG_CONFIG_HOME"), (path / ".config").string());
        EXPECT_EQ(std::getenv("XDG_DATA_HOME"), (path / ".local/share").string());
        EXPECT_EQ(std::getenv("XDG_RUNTIME_DIR"), path.string());
        for (std::size_t i = 0; i < std::size(names); ++i) {
            if (saved[i].empty())
                ::unsetenv(names[i]);
            else
                ::setenv(names[i], saved[i].c_str(), 1);
        }
    }
    EXPECT_FALSE(fs::exists(path));
}
