#pragma once

// The texts of a column that many rows of one read share (a format, a status, a class, a
// folder): each distinct value is checked and stored once, and the records share it (a copy of
// a juce::String shares its storage). Reads exactly as SqliteRow's texts: bytes that are not
// UTF-8 read as empty.
#include "platform/Utf8Text.h"

#include <juce_core/juce_core.h>

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ovra::library
{
class SharedRowTexts
{
public:
    // The text of these bytes (null: none), as SqliteRow::columnText reads them.
    juce::String text(const unsigned char* bytes, int length)
    {
        if (bytes == nullptr)
            return {};
        const std::string_view key(reinterpret_cast<const char*>(bytes), static_cast<size_t>(std::max(length, 0)));
        if (const auto found = mTexts.find(key); found != mTexts.end())
            return found->second;
        auto value = platform::utf8TextFromBytes(key.data(), key.size()).value_or(juce::String());
        mTexts.emplace(std::string(key), value);
        return value;
    }

    // True the first time these bytes are seen.
    bool isNew(const void* bytes, int length)
    {
        const std::string_view key(static_cast<const char*>(bytes),
                                   bytes != nullptr ? static_cast<size_t>(std::max(length, 0)) : 0);
        if (mTexts.find(key) != mTexts.end())
            return false;
        mTexts.emplace(std::string(key), juce::String());
        return true;
    }

private:
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, juce::String, Hash, std::equal_to<>> mTexts;
};
} // namespace ovra::library
