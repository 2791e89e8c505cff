/*
 * Runs the command-line aubiopitch on a voice item. WriteWav stores the item as a 16-bit mono PCM
 * WAV file. Run pipes the command's "time Hz" output into pitch frames and measures the command's
 * CPU time from the resource usage of ended children. Run throws when the command fails or prints
 * nothing, so Available is worth checking first.
 */
#include "AubioPitchCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

// Writes the low `bytes` bytes of value, least significant first, as WAV's little-endian fields
// require.
void Put(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(char((value >> (8 * i)) & 0xFF));
}

// Counts only children that have ended and been waited for. The difference taken around pclose
// therefore covers the command and the shell that popen starts.
double ChildCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

bool CAubioPitchCommand::Available() {
    return std::system("command -v aubiopitch >/dev/null 2>&1") == 0;
}

void CAubioPitchCommand::WriteWav(const SVoiceItem& item, const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    const auto rate = std::uint32_t(item.sampleRate);
    const auto bytes = std::uint32_t(item.audio.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts everything after its own field: 36 header bytes plus the sample bytes.
    Put(out, 36 + bytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2); // PCM
    Put(out, 1, 2); // mono
    Put(out, rate, 4);
    Put(out, rate * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, bytes, 4);
    for (float sample : item.audio) {
        // Samples are clamped to -1..1 and scaled to ±32767, and the casts keep the
        // two's-complement bits. For example, -1.0 becomes -32767, written as the bytes 0x01 0x80.
        const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        Put(out, std::uint32_t(std::uint16_t(std::int16_t(value))), 2);
    }
    if (!out)
        throw std::runtime_error("Cannot write " + path.string());
}

std::vector<voice::SPitchFrame> CAubioPitchCommand::Run(const std::filesystem::path& wav,
                                                        double sampleRate, double& cpuSeconds) {
    const std::string command = "aubiopitch -i '" + wav.string() + "' 2>/dev/null";
    const double before = ChildCpuSeconds();
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("Cannot run aubiopitch");
    std::vector<voice::SPitchFrame> frames;
    double time = 0.0;
    double hz = 0.0;
    // Reading stops at the first line that does not parse as two numbers, or at the end of the
    // output.
    while (std::fscanf(pipe, "%lf %lf", &time, &hz) == 2) {
        voice::SPitchFrame frame;
        // It prints the time of the hop's first sample; the tracker stamps a frame when its
        // last sample is in.
        frame.time = time + double(kHopSize) / sampleRate;
        frame.hz = hz;
        frames.push_back(frame);
    }
    const int status = pclose(pipe);
    cpuSeconds = ChildCpuSeconds() - before;
    if (status != 0 || frames.empty())
        throw std::runtime_error("aubiopitch failed on " + wav.string());
    return frames;
}
