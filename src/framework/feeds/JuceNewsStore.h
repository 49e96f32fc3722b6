#pragma once

#include "framework/feeds/NewsStore.h"

#include <juce_core/juce_core.h>

namespace qoru::news
{
// The news files in a folder: "news-<key>.json" (the cached feed, at most 524288 bytes) and
// "news-<key>.read" (the seen ids, one per line, at most 1024 lines). Only regular files are
// read, and never more than their limit: a pipe, a device or a link to one reads as nothing.
// Files are replaced atomically; an empty text or list deletes the file. A key that is not 1
// to 64 bytes of a-z, 0-9, '_' and '-', or an empty folder, makes every operation a no-op.
class JuceNewsStore : public INewsStore
{
public:
    JuceNewsStore(juce::File folder, std::string key);
    ~JuceNewsStore() override;

    std::optional<std::string> readCache() override;
    void writeCache(const std::string& text) override;
    std::vector<std::string> readMarks() override;
    void writeMarks(const std::vector<std::string>& ids) override;

    juce::File cacheFile() const;
    juce::File readMarksFile() const;

    static constexpr std::size_t maxCacheBytes = 524288;
    static constexpr std::size_t maxMarksBytes = 65536;
    static constexpr std::size_t maxMarks = 1024;

private:
    bool usable() const;

    juce::File mFolder;
    std::string mKey;
};

// The ids of a marks file's text: lines that are valid ids, the first 1024.
std::vector<std::string> parseNewsMarks(std::string_view text);
} // namespace qoru::news
