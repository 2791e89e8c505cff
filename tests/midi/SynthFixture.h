#pragma once
// The built-in synthesizer opened through the output device as the quiz opens it, with no
// audio driver, rendered offline; and the pitch estimates its tests use.

#include "midi/BuiltInSynthDriver.h"
#include "midi/MIDIOutDevice.h"
#include "midi/MIDISystem.h"
#include "midi/ShortMsg.h"
#include "midi/SynthEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace synth_test {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr double kRate = midi::CSynthEngine::kSampleRate;
constexpr std::uint8_t kOcarina = 79;

inline double Rms(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

inline double Correlation(const std::vector<float>& x, std::size_t lag) {
    double sum = 0;
    for (std::size_t i = 0; i + lag < x.size(); ++i)
        sum += double(x[i]) * x[i + lag];
    return sum;
}

// Fundamental by autocorrelation: the first lag whose correlation comes within 90 % of the
// best one between 80 Hz and 2 kHz, refined between its neighbours.
inline double Pitch(const std::vector<float>& x) {
    const std::size_t minLag = std::size_t(kRate / 2000), maxLag = std::size_t(kRate / 80);
    const std::size_t window = x.size() - maxLag - 1;
    std::vector<double> r(maxLag + 2, 0.0);
    for (std::size_t lag = minLag - 1; lag <= maxLag + 1; ++lag)
        for (std::size_t i = 0; i < window; ++i)
            r[lag] += double(x[i]) * x[i + lag];
    double best = 0;
    for (std::size_t lag = minLag; lag <= maxLag; ++lag)
        best = std::max(best, r[lag]);
    for (std::size_t lag = minLag; lag <= maxLag; ++lag) {
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            const double a = r[lag - 1], b = r[lag], c = r[lag + 1];
            const double shift = (a - c) / (2 * (a - 2 * b + c));
            return kRate / (double(lag) + shift);
        }
    }
    return 0;
}

// The fundamental to a fraction of a cent: the period from Pitch, then the correlation peak
// near many periods (up to half the signal), whose position errs by about as much as one
// period's but over many periods. Each step multiplies the count by 8 so the peak sought is
// always the one of the right count.
inline double PrecisePitch(const std::vector<float>& x) {
    const double coarse = Pitch(x);
    if (coarse <= 0)
        return 0;
    double period = kRate / coarse;
    for (double periods = 8; periods * period < double(x.size()) / 2; periods *= 8) {
        std::size_t lag = std::size_t(std::lround(periods * period));
        // Climb to the nearest peak, then fit a parabola through it and its neighbours.
        double here = Correlation(x, lag);
        for (;;) {
            const double left = Correlation(x, lag - 1), right = Correlation(x, lag + 1);
            if (left > here) {
                --lag;
                here = left;
            } else if (right > here) {
                ++lag;
                here = right;
            } else {
                const double shift = (left - right) / (2 * (left - 2 * here + right));
                period = (double(lag) + shift) / periods;
                break;
            }
        }
    }
    return kRate / period;
}

class SynthTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kSoundFont))
            GTEST_SKIP() << "TimGM6mb.sf2 is not installed (apt-get install timgm6mb-soundfont)";
        midi::CBuiltInSynthDriver::SOptions options;
        options.soundFont = kSoundFont;
        options.audio = false;
        options.loadInBackground = false;
        auto driver = std::make_unique<midi::CBuiltInSynthDriver>(options);
        m_driver = driver.get();
        std::vector<std::unique_ptr<midi::IMIDIDriver>> drivers;
        drivers.push_back(std::move(driver));
        m_system = std::make_unique<midi::CMIDISystem>(std::move(drivers));
        m_device = std::make_unique<midi::CMIDIOutDevice>(*m_system);
        m_device->Open(0);
        m_engine = m_driver->OpenedEngine();
        ASSERT_NE(m_engine, nullptr);
    }

    std::vector<float> Render(double seconds) {
        std::vector<float> left(std::size_t(seconds * kRate)), right(left.size());
        m_engine->Render(left.data(), right.data(), int(left.size()));
        return left;
    }

    // Plays a note for `seconds` and returns its steady part (after the attack).
    std::vector<float> Note(std::uint8_t note, double seconds = 1.0) {
        midi::CShortMsg(0x90, note, 127).SendTo(*m_device);
        Render(0.2);
        auto held = Render(seconds);
        midi::CShortMsg(0x80, note, 0).SendTo(*m_device);
        Render(3.0); // let the release and the reverb die away
        return held;
    }

    midi::CBuiltInSynthDriver* m_driver = nullptr;
    std::unique_ptr<midi::CMIDISystem> m_system;
    std::unique_ptr<midi::CMIDIOutDevice> m_device;
    std::shared_ptr<midi::CSynthEngine> m_engine;
};

} // namespace synth_test
