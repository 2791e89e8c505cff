#pragma once
// Puts the C library under a decimal-comma locale (de_DE.UTF-8, built by the test build into
// HARMOVO_TEST_LOCALE_DIR) for the life of the guard, as a learner's German desktop would;
// the previous locale comes back after. Not for use while other threads format numbers.

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

class CCommaLocale {
public:
    CCommaLocale() {
        if (const char* path = std::getenv("LOCPATH"))
            m_previousPath = path;
        m_previousLocale = std::setlocale(LC_ALL, nullptr);
        ::setenv("LOCPATH", HARMOVO_TEST_LOCALE_DIR, 1);
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    ~CCommaLocale() {
        if (m_previousPath)
            ::setenv("LOCPATH", m_previousPath->c_str(), 1);
        else
            ::unsetenv("LOCPATH");
        std::setlocale(LC_ALL, m_previousLocale.c_str());
    }
    CCommaLocale(const CCommaLocale&) = delete;
    CCommaLocale& operator=(const CCommaLocale&) = delete;

    // True when the C library now writes a decimal comma, so a test cannot pass merely
    // because the locale did not take.
    static bool WritesComma() {
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", 83.333);
        return std::string(text) == "83,33";
    }

private:
    std::optional<std::string> m_previousPath;
    std::string m_previousLocale;
};
