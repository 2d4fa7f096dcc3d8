#pragma once
// What the kill test's writers write, shared by the writer program and the
// test that serves the downloads.

#include <string>

namespace killtest {

constexpr int kPackFiles = 6;
constexpr const char* kDirectPath = "/files/direct.bin"; // fetched with downloadFile
constexpr const char* kDirectFile = "direct.bin";
constexpr const char* kImagePath = "/notice/image.png"; // fetched as a notice image

inline std::string packFileName(int file)
{
    return "data/kill_" + std::to_string(file) + (file % 2 ? ".json" : "/nested.png");
}

// Sizes from 8 KB up, so an apply takes long enough for kills to land in it.
inline std::string packText(int round, int file)
{
    const std::string line = "round " + std::to_string(round) + " file " + std::to_string(file) + "\n";
    std::string text;
    while (text.size() < 8192u + 4096u * static_cast<unsigned>(file)) text += line;
    return text;
}

inline std::string settingsText(int round)
{
    std::string text;
    while (text.size() < 2000) text += std::to_string(round * 7919 % 100003) + ",";
    return text;
}

inline std::string downloadBytes()
{
    std::string bytes(96 * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + i / 509) & 0xff);
    return bytes;
}

} // namespace killtest
