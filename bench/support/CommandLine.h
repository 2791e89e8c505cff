#pragma once
// The benchmarks' options, "--name=value", each declared with a default and a line of help.
// "--help" prints them all.

#include <map>
#include <string>
#include <vector>

namespace bench {

class CCommandLine {
public:
    explicit CCommandLine(std::string purpose) : m_purpose(std::move(purpose)) {}

    void Declare(const std::string& name, const std::string& defaultValue, const std::string& help);
    // Reads argv; returns false (after printing the help, or what is wrong) when the program
    // should stop: with "--help", or an unknown or malformed option.
    bool Parse(int argc, char** argv);

    const std::string& Text(const std::string& name) const;
    int Int(const std::string& name) const;
    double Number(const std::string& name) const;

private:
    void PrintHelp(const char* program) const;

    struct SOption {
        std::string value;
        std::string defaultValue;
        std::string help;
    };
    std::string m_purpose;
    std::map<std::string, SOption> m_options;
    std::vector<std::string> m_order;
};

} // namespace bench
