/*
 * Declares the shared options with defaults that Text, Int and Number return unless given; the
 * default period of 128 frames at 48000 Hz lasts about 2.67 ms.
 */
#include "HarmovoOptions.h"

namespace bench {

void DeclareHarmovoOnJack(CCommandLine& options, const std::string& executable) {
    options.Declare("harmovo", executable, "Harmovo's executable");
    options.Declare("period", "128", "JACK server period in frames");
    options.Declare("rate", "48000", "JACK server sample rate");
    options.Declare("harmovo-in", "Harmovo:in", "Harmovo's MIDI input port");
    options.Declare("harmovo-left", "Harmovo:left", "Harmovo's synthesizer, left audio port");
    options.Declare("harmovo-right", "Harmovo:right", "Harmovo's synthesizer, right audio port");
    options.Declare("threshold", "0.001", "a sample above this (absolute) counts as sound");
}

} // namespace bench
