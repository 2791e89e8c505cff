#pragma once
// aubio's pitch methods that the tracker offers, and their names as aubio knows them.

#include <array>
#include <string_view>

namespace voice {

enum class EPitchMethod { Yin, YinFast, YinFft, MComb, SpecAcf };

inline constexpr std::array<EPitchMethod, 5> kPitchMethods{
    EPitchMethod::Yin, EPitchMethod::YinFast, EPitchMethod::YinFft, EPitchMethod::MComb,
    EPitchMethod::SpecAcf};

constexpr std::string_view PitchMethodName(EPitchMethod method) {
    switch (method) {
    case EPitchMethod::Yin:
        return "yin";
    case EPitchMethod::YinFast:
        return "yinfast";
    case EPitchMethod::YinFft:
        return "yinfft";
    case EPitchMethod::MComb:
        return "mcomb";
    case EPitchMethod::SpecAcf:
        return "specacf";
    }
    return "yinfft";
}

// Whether aubio reports a confidence for the method that a gate can use: mcomb has none, and
// aubio 0.4.9's yinfft always reports 0.
constexpr bool HasConfidence(EPitchMethod method) {
    return method != EPitchMethod::MComb && method != EPitchMethod::YinFft;
}

} // namespace voice
