#pragma once

// Small ZIP archives made in memory for reader tests, and in-place edits of their central
// directory so that an entry declares sizes its data does not have.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace ovra::test
{
struct ZipItem
{
    juce::String name;
    juce::MemoryBlock bytes;
    int level = 0;
};

inline juce::MemoryBlock makeZip(const std::vector<ZipItem>& items)
{
    juce::ZipFile::Builder builder;
    for (const auto& item : items)
        builder.addEntry(new juce::MemoryInputStream(item.bytes, true), item.level, item.name,
                         juce::Time(2000, 0, 1, 0, 0, 0, 0, true));
    juce::MemoryBlock out;
    {
        juce::MemoryOutputStream stream(out, false);
        builder.writeToStream(stream, nullptr);
    }
    return out;
}

// Offset of the central directory header of the `index`-th entry, or -1.
inline int centralHeaderOffset(const juce::MemoryBlock& zip, int index)
{
    const auto* data = static_cast<const uint8_t*>(zip.getData());
    int seen = 0;
    for (size_t i = 0; i + 4 <= zip.getSize(); ++i)
        if (data[i] == 0x50 && data[i + 1] == 0x4b && data[i + 2] == 0x01 && data[i + 3] == 0x02)
            if (seen++ == index)
                return static_cast<int>(i);
    return -1;
}

inline void putLe32(juce::MemoryBlock& bytes, int offset, uint32_t value)
{
    auto* data = static_cast<uint8_t*>(bytes.getData()) + offset;
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Makes the entry declare `uncompressed` bytes in the central directory (what readers see).
inline void declareUncompressedSize(juce::MemoryBlock& zip, int index, uint32_t uncompressed)
{
    putLe32(zip, centralHeaderOffset(zip, index) + 24, uncompressed);
}

inline juce::MemoryBlock bytesOf(const juce::String& text)
{
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Writes `to` over every spelling of `from` in the archive (an entry name's local header and
// central directory), so that a name can hold bytes that are not UTF-8. Both are as long.
inline void replaceNameBytes(juce::MemoryBlock& zip, const std::string& from, const std::string& to)
{
    const auto length = from.size();
    if (length == 0 || to.size() != length)
        return;
    auto* data = static_cast<uint8_t*>(zip.getData());
    for (size_t i = 0; i + length <= zip.getSize(); ++i)
        if (std::memcmp(data + i, from.data(), length) == 0)
            std::memcpy(data + i, to.data(), length);
}

// Sets the last byte of the entry name `name` to `last` wherever the archive spells it out.
inline void setLastNameByte(juce::MemoryBlock& zip, const juce::String& name, uint8_t last)
{
    const std::string from(name.toRawUTF8());
    auto to = from;
    if (!to.empty())
        to.back() = static_cast<char>(last);
    replaceNameBytes(zip, from, to);
}

// While it lives, the framework's own complaint that an archive holds a name which is not
// UTF-8 is not taken for a failed test; every other log line goes on to the test logger.
class ScopedRawZipNames final : public juce::Logger
{
public:
    ScopedRawZipNames()
        : mPrevious(juce::Logger::getCurrentLogger())
    {
        juce::Logger::setCurrentLogger(this);
    }
    ~ScopedRawZipNames() override { juce::Logger::setCurrentLogger(mPrevious); }

    ScopedRawZipNames(const ScopedRawZipNames&) = delete;
    ScopedRawZipNames& operator=(const ScopedRawZipNames&) = delete;

protected:
    void logMessage(const juce::String& message) override
    {
        if (message.startsWith("JUCE Assertion failure in juce_String.cpp"))
            return;
        if (mPrevious != nullptr)
            mPrevious->writeToLog(message);
    }

private:
    juce::Logger* mPrevious = nullptr;
};
} // namespace ovra::test
