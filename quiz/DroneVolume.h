#pragma once
// The drone's loudness steps, softest first: each is the velocity of its plucks. On the
// General MIDI velocity curve (a velocity v sounds 40 log10(v / 127) dB under the strongest)
// the steps lie about 6 dB apart; the strongest is the velocity of the question's notes, and
// since the drone's sitar sounds a little louder than a piano at the same velocity, "Loud" is
// already about level with a piano question. "Soft" is the drone's long-standing level.

#include <array>
#include <cstdint>
#include <string_view>

class CDroneVolume {
public:
    struct SStep {
        std::string_view text; // the menu's text
        std::uint8_t velocity;
    };
    static constexpr std::array<SStep, 5> kSteps{{
        {"Very Soft", 32},
        {"Soft", 45},
        {"Medium", 64},
        {"Loud", 90},
        {"Very Loud", 127},
    }};
    static constexpr int kDefaultStep = 1;

    // A stored step, or the default when it names none.
    static constexpr int Valid(int step) {
        return step >= 0 && step < int(kSteps.size()) ? step : kDefaultStep;
    }
    static constexpr std::uint8_t Velocity(int step) {
        return kSteps[std::size_t(Valid(step))].velocity;
    }
};
