// Fuzz target: what the library browser makes of outside text and numbers. The samples' tags
// paths of a library.db become its folder tree; a row's stored numbers become its texts (any
// double, NaN and infinities included); the filter fields read what is typed or pasted; key
// names get their colour; a tempo typed into the Set BPM prompt is read or refused.
//
// Input: the bytes as UTF-8 text, one tags path per line, also read as a number field and a key
// name; and the bytes as the numbers of one sample row.
#include "FuzzSupport.h"
#include "ui/kit/KeyColours.h"
#include "ui/library/LibraryBrowserViewModel.h"
#include "ui/library/LibraryBrowserWidgets.h"
#include "ui/library/LibraryFolderTree.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using ovra::ui::libraryui::FolderNode;

// The tree's promises, checked with a stack of its own: every level strictly ordered, names
// without "/", and (in the top 64 levels, where paths are short enough to compare) every
// child's path its parent's path, "/" and its name, found again in the tree.
void checkFolderTree(const std::vector<FolderNode>& top)
{
    constexpr int comparedLevels = 64;
    struct Level
    {
        const std::vector<FolderNode>* nodes;
        juce::String parentPath;
        int depth;
    };
    std::vector<Level> stack{{&top, {}, 0}};
    while (!stack.empty())
    {
        const auto level = stack.back();
        stack.pop_back();
        for (size_t i = 0; i < level.nodes->size(); ++i)
        {
            const auto& node = (*level.nodes)[i];
            if (node.name.isEmpty() || node.name.containsChar('/'))
                std::abort();
            if (i > 0 && !ovra::ui::libraryui::folderNameLess((*level.nodes)[i - 1].name, node.name))
                std::abort();
            juce::String path;
            if (level.depth < comparedLevels)
            {
                path = node.path();
                if (path != (level.parentPath.isEmpty() ? node.name : level.parentPath + "/" + node.name))
                    std::abort();
                if (!ovra::ui::libraryui::containsFolderPath(top, path))
                    std::abort();
            }
            stack.push_back({&node.children, path, level.depth + 1});
        }
    }
}

double readDouble(const uint8_t*& data, size_t& size)
{
    double value = 0.0;
    const size_t n = std::min(size, sizeof(value));
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

int readInt(const uint8_t*& data, size_t& size)
{
    int32_t value = 0;
    const size_t n = std::min(size, sizeof(value));
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

bool isWholeNumberText(const juce::String& text)
{
    const auto digits = text.startsWithChar('-') ? text.substring(1) : text;
    return digits.isNotEmpty() && digits.containsOnly("0123456789");
}

void checkRowTexts(const uint8_t* data, size_t size)
{
    ovra::library::LibraryStore::Record record;
    const int present = readInt(data, size);
    if (present & 1)
        record.bpm = readDouble(data, size);
    if (present & 2)
        record.durationSeconds = readDouble(data, size);
    if (present & 4)
        record.keyPc = readInt(data, size);
    if (present & 8)
        record.keyMode = readInt(data, size);
    if (present & 16)
        record.tonal = readInt(data, size);
    if (present & 32)
        record.classConfidence = readDouble(data, size);
    const auto texts = ovra::ui::libraryui::LibraryBrowserViewModel::formatRowTexts(record);
    // A tempo is "-" or a whole number; a length "-", seconds below a minute with one decimal and
    // "s", or minutes, ":" and two digits of seconds.
    if (texts.bpm != "-" && !isWholeNumberText(texts.bpm))
        std::abort();
    if (texts.duration.endsWithChar('s'))
    {
        const auto number = texts.duration.dropLastCharacters(1);
        const auto whole = number.upToFirstOccurrenceOf(".", false, false);
        const auto tenths = number.fromFirstOccurrenceOf(".", false, false);
        if (!isWholeNumberText(whole) || whole.startsWithChar('-') || whole.getIntValue() > 59 ||
            tenths.length() != 1 || !tenths.containsOnly("0123456789"))
            std::abort();
    }
    else if (texts.duration != "-")
    {
        const auto minutes = texts.duration.upToFirstOccurrenceOf(":", false, false);
        const auto seconds = texts.duration.fromFirstOccurrenceOf(":", false, false);
        if (!isWholeNumberText(minutes) || minutes.startsWithChar('-') || seconds.length() != 2 ||
            !seconds.containsOnly("0123456789") || seconds.getIntValue() > 59)
            std::abort();
    }
    // A key is "-" or a name that has its colour.
    if (texts.key != "-" && ovra::ui::parseKeyName(texts.key).getAlpha() != 0xFF)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    checkRowTexts(data, size);

    const auto* chars = reinterpret_cast<const char*>(data);
    if (size > 1'000'000 || !juce::CharPointer_UTF8::isValidString(chars, static_cast<int>(size)))
        return 0;
    const auto text = juce::String::fromUTF8(chars, static_cast<int>(size));

    std::vector<juce::String> tags;
    for (const auto& line : juce::StringArray::fromLines(text))
        tags.push_back(line);
    checkFolderTree(ovra::ui::libraryui::buildFolderTree(tags));

    // A bound is a finite number, and only from a text with a digit in it.
    if (const auto bound = ovra::ui::libraryui::parseNumberField(text))
        if (!std::isfinite(*bound) || !text.containsAnyOf("0123456789"))
            std::abort();

    // A typed tempo is a number from 20 to 999, and only from digits, points, commas, blanks and
    // "bpm".
    if (const auto bpm = ovra::ui::libraryui::LibraryBrowserViewModel::parseUserBpm(text))
    {
        if (!(*bpm >= 20.0 && *bpm <= 999.0) || !text.containsAnyOf("0123456789"))
            std::abort();
        auto rest = text.trim().toLowerCase();
        if (rest.endsWith("bpm"))
            rest = rest.dropLastCharacters(3).trim();
        if (!rest.containsOnly("0123456789.,"))
            std::abort();
    }

    // A colour is a key's, opaque, or none at all.
    const auto colour = ovra::ui::parseKeyName(text);
    if (colour.getAlpha() != 0 && colour.getAlpha() != 0xFF)
        std::abort();
    if (colour.getAlpha() == 0xFF && !(text.length() <= 3 && text.containsOnly("ABCDEFG#m")))
        std::abort();
    return 0;
}
