#pragma once
// One analysis frame of the microphone's pitch: what the pitch tracker hands to the sung-note
// detector. Plain data, so the tracker and the detector can be tested apart.

namespace voice {

struct SPitchFrame {
    double time = 0.0;       // seconds since capture started, at the frame's end
    double hz = 0.0;         // the fundamental; 0 when the frame is not voiced
    double confidence = 0.0; // 0..1, how sure the tracker is of hz
    double levelDb = -120.0; // the frame's level, dB of full scale
};

} // namespace voice
