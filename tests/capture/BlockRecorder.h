#pragma once
// A sink for a test: keeps every block's size and the samples, and the losses told.

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

class CBlockRecorder {
public:
    void Take(const float* samples, std::size_t count) {
        std::lock_guard lock(m_mutex);
        m_sizes.push_back(count);
        m_samples.insert(m_samples.end(), samples, samples + count);
    }
    void Lose(const std::string& reason) {
        std::lock_guard lock(m_mutex);
        m_losses.push_back(reason);
    }
    std::size_t SampleCount() {
        std::lock_guard lock(m_mutex);
        return m_samples.size();
    }
    std::size_t BlockCount() {
        std::lock_guard lock(m_mutex);
        return m_sizes.size();
    }
    std::vector<std::size_t> Sizes() {
        std::lock_guard lock(m_mutex);
        return m_sizes;
    }
    std::vector<float> Samples() {
        std::lock_guard lock(m_mutex);
        return m_samples;
    }
    std::vector<std::string> Losses() {
        std::lock_guard lock(m_mutex);
        return m_losses;
    }

    // True once the last `quiet` samples are all near silence and something louder came
    // before them: whatever was sung has all arrived.
    bool EndsQuiet(std::size_t quiet) {
        std::lock_guard lock(m_mutex);
        if (m_samples.size() < quiet)
            return false;
        const auto tail = m_samples.end() - static_cast<std::ptrdiff_t>(quiet);
        const auto loud = [](float s) { return s > 0.01f || s < -0.01f; };
        return std::none_of(tail, m_samples.end(), loud) &&
               std::any_of(m_samples.begin(), tail, loud);
    }

    // Upward zero crossings per second in the samples from the first that is not silence on,
    // over `seconds` of them at rate; negative when there are not that many.
    double CrossingsPerSecond(unsigned rate, double seconds) {
        const auto all = Samples();
        const auto first =
            std::find_if(all.begin(), all.end(), [](float s) { return s > 0.01f || s < -0.01f; });
        const auto wanted = static_cast<std::ptrdiff_t>(rate * seconds);
        if (all.end() - first < wanted + 1)
            return -1;
        int crossings = 0;
        for (auto it = first + 1; it != first + wanted; ++it) {
            if (*(it - 1) < 0 && *it >= 0)
                ++crossings;
        }
        return crossings / seconds;
    }

private:
    std::mutex m_mutex;
    std::vector<std::size_t> m_sizes;
    std::vector<float> m_samples;
    std::vector<std::string> m_losses;
};
