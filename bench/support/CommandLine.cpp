/*
 * Keeps each declared option's default, current value and help. Parse overwrites values from
 * "--name=value" arguments. Text, Int and Number read them, converting on each call and throwing
 * an error that names the option.
 */
#include "CommandLine.h"

#include <cstdio>
#include <stdexcept>

namespace bench {

void CCommandLine::Declare(const std::string& name, const std::string& defaultValue,
                           const std::string& help) {
    m_options[name] = {defaultValue, defaultValue, help};
    m_order.push_back(name);
}

bool CCommandLine::Parse(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            PrintHelp(argv[0]);
            return false;
        }
        const std::size_t equals = argument.find('=');
        // For "--rate=44100", equals is 6 and the name is substr(2, 4), "rate"; without a leading
        // "--" the name is empty and never found.
        const std::string name =
            argument.rfind("--", 0) == 0 ? argument.substr(2, equals - 2) : std::string();
        const auto option = m_options.find(name);
        if (equals == std::string::npos || option == m_options.end()) {
            std::fprintf(stderr, "%s: unknown option %s (try --help)\n", argv[0], argument.c_str());
            return false;
        }
        // Everything after the first '=' is kept, so "--rate=" sets an empty value.
        option->second.value = argument.substr(equals + 1);
    }
    return true;
}

const std::string& CCommandLine::Text(const std::string& name) const {
    // An undeclared name throws std::out_of_range.
    return m_options.at(name).value;
}

int CCommandLine::Int(const std::string& name) const {
    try {
        // std::stoi reads a leading number and ignores the rest: "12ab" gives 12.
        return std::stoi(Text(name));
    } catch (const std::exception&) {
        throw std::runtime_error("--" + name + " wants a whole number, not '" + Text(name) + "'");
    }
}

double CCommandLine::Number(const std::string& name) const {
    try {
        return std::stod(Text(name));
    } catch (const std::exception&) {
        throw std::runtime_error("--" + name + " wants a number, not '" + Text(name) + "'");
    }
}

void CCommandLine::PrintHelp(const char* program) const {
    std::printf("%s\n\nUsage: %s [--option=value ...]\n\n", m_purpose.c_str(), program);
    // Declaration order, not the map's alphabetical order.
    for (const std::string& name : m_order) {
        const SOption& option = m_options.at(name);
        std::printf("  --%s=%s\n      %s\n", name.c_str(), option.defaultValue.c_str(),
                    option.help.c_str());
    }
}

} // namespace bench
