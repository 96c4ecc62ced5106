/*
 * Builds the whole WAV image in memory, a 44-byte header and then the clip's samples as 16-bit
 * little-endian PCM, and writes it out in one call.
 */
#include "engine/audio/Wav.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace engine {
namespace {

// Lowest byte first, whatever the host's byte order: 300 in 2 bytes gives 0x2c, 0x01.
void PutLE(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

void WriteWav(const std::filesystem::path& path, const AudioClip& clip) {
    const std::vector<std::int16_t> pcm = clip.ToInt16();
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    const auto rate = static_cast<std::uint32_t>(clip.frequency());
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // Counts what follows this field: the other 36 header bytes plus the samples, so 100 samples
    // give 236.
    PutLE(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);          // format chunk size
    PutLE(out, 1, 2);           // PCM
    PutLE(out, 1, 2);           // mono
    PutLE(out, rate, 4);
    PutLE(out, rate * 2, 4);    // bytes per second
    PutLE(out, 2, 2);           // bytes per frame
    PutLE(out, 16, 2);          // bits per sample
    out += "data";
    PutLE(out, dataBytes, 4);
    for (std::int16_t s : pcm) PutLE(out, static_cast<std::uint16_t>(s), 2);

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Closing flushes buffered bytes, so a late write failure still reaches the check below.
    if (file) file.close();
    if (!file) throw std::runtime_error(fmt::format("{}: could not write WAV file ({})", path.string(), std::strerror(errno)));
}

}  // namespace engine
