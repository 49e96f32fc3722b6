#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace ovra::test
{
// File and folder names as other systems write them, as the bytes a folder listing gives: names
// that are no UTF-8 (Latin-1, CP-1252, Shift-JIS, lone continuation bytes, overlong forms,
// surrogate halves, a lead byte at the very end) and names that are text at the limits (255
// bytes, all of them in characters of three bytes, a line break).
struct OddName
{
    const char* what;
    std::string bytes;
    bool text; // whether the bytes are well-formed UTF-8
};

inline std::vector<OddName> oddFileNames(const std::string& extension = ".wav")
{
    std::string longText;
    while (longText.size() + 3 + extension.size() <= 255)
        longText += "\xe3\x81\x82"; // HIRAGANA LETTER A, three bytes
    std::string longBytes(255 - extension.size() - 1, 'a');
    longBytes += '\xe9';
    longBytes += extension;
    return {
        {"Latin-1 a grave", "\xc0 la carte" + extension, false},
        {"Latin-1 e acute", "Caf\xe9" + extension, false},
        {"CP-1252 euro sign alone", "\x80", false},
        {"CP-1252 quotes", "\x93quoted\x94" + extension, false},
        {"Shift-JIS katakana", "\x83\x54\x83\x93\x83\x76\x83\x8b" + extension, false},
        {"lone continuation bytes", "\xbf\xbf\xbf" + extension, false},
        {"an overlong slash", "a\xc0\xaf" "b" + extension, false},
        {"an overlong three-byte form", "\xe0\x80\xaf" + extension, false},
        {"a surrogate half", "Synth \xed\xb3\xbf" + extension, false},
        {"past U+10FFFF", "\xf4\x90\x80\x80" + extension, false},
        {"a lead byte at the end", "kick" + extension + "\xe9", false},
        {"255 bytes with a Latin-1 byte", longBytes, false},
        {"255 bytes of three-byte characters", longText + extension, true},
        {"UTF-8 e acute", "Caf\xc3\xa9" + extension, true},
        {"a line break", "two\nlines" + extension, true},
        {"a plain name", "plain" + extension, true},
    };
}

// The bytes of a path in `folder` (whose own path is text) with the given name.
inline std::string oddPathIn(const juce::File& folder, const std::string& name)
{
    return folder.getFullPathName().toStdString() + "/" + name;
}

// Makes a file of that name in `folder` holding `content`; true when it was made.
inline bool makeOddFile(const juce::File& folder, const std::string& name, const void* content = nullptr,
                        size_t size = 0)
{
    const auto path = oddPathIn(folder, name);
    const int descriptor = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    const bool written = size == 0 || ::write(descriptor, content, size) == static_cast<ssize_t>(size);
    ::close(descriptor);
    return written;
}

// Makes a folder of that name in `folder`; true when it exists afterwards.
inline bool makeOddFolder(const juce::File& folder, const std::string& name)
{
    const auto path = oddPathIn(folder, name);
    return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

// Whether an entry of that name exists in `folder`.
inline bool oddEntryExists(const juce::File& folder, const std::string& name)
{
    struct stat status
    {
    };
    return ::lstat(oddPathIn(folder, name).c_str(), &status) == 0;
}
} // namespace ovra::test
