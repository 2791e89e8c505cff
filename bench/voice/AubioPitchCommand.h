#pragma once
// Debian's aubiopitch command (aubio-tools) on an item of the voice set: the item written as
// a WAV file, the command run on it with its default method, its "time Hz" lines read back.

#include "support/VoiceItem.h"
#include "voice/PitchFrame.h"

#include <filesystem>
#include <string>
#include <vector>

class CAubioPitchCommand {
public:
    // aubiopitch's defaults: yinfft, a 2048-sample window, a 256-sample hop.
    static constexpr std::size_t kBufferSize = 2048;
    static constexpr std::size_t kHopSize = 256;

    static bool Available();
    // Writes the item as 16-bit mono PCM.
    static void WriteWav(const SVoiceItem& item, const std::filesystem::path& path);
    // Runs the command; the frames are stamped like the tracker's (when the frame's last
    // sample arrived). cpuSeconds: the command's user and system time.
    static std::vector<voice::SPitchFrame> Run(const std::filesystem::path& wav, double sampleRate,
                                               double& cpuSeconds);
};
