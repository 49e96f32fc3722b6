/*
 * Keeps a product's cached feed and seen ids in two files of one folder. Each public read or write
 * first asks usable(), so a bad key or empty folder touches no file. Reads go through one
 * size-limited reader, and writes through one helper that replaces the file or, for empty text,
 * deletes it. Failures are silent: a read gives nothing and a write returns without a report.
 */
#include "framework/feeds/JuceNewsStore.h"

#include "framework/feeds/NewsFeedFormat.h"
#include "platform/AtomicFileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace qoru::news
{
namespace
{
// The whole file when it is a regular file of at most maxBytes, read through one descriptor
// that never asks for more than maxBytes + 1 bytes: a file that grows while it is read, a pipe
// or a device never makes the read wait or fill memory.
std::optional<std::string> readRegularFile(const juce::File& file, std::size_t maxBytes)
{
    // Without O_NONBLOCK, opening a pipe that has no writer would wait here, before fstat could
    // turn it away.
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct FdCloser
    {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    struct stat info
    {
    };
    // The open descriptor is checked, not the path, so the file tested is the one read even if the
    // name is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > maxBytes)
        return std::nullopt;

    std::string bytes;
    // The one extra byte tells a file of exactly maxBytes, which is kept, from one that grew past
    // it after fstat.
    bytes.resize(maxBytes + 1);
    std::size_t held = 0;
    while (held < bytes.size())
    {
        // One read may return fewer bytes than asked, so the loop goes on until end of file or a
        // full buffer.
        const auto got = ::read(fd, bytes.data() + held, bytes.size() - held);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        held += static_cast<std::size_t>(got);
    }
    if (held > maxBytes)
        return std::nullopt;
    bytes.resize(held);
    return bytes;
}

// The key becomes part of a file name; with no slash or dot allowed, it can't lead out of the
// folder.
bool isValidStoreKey(const std::string& key)
{
    if (key.empty() || key.size() > 64)
        return false;
    return std::all_of(key.begin(), key.end(),
                       [](char c)
                       { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'; });
}

void replaceOrDelete(const juce::File& folder, const juce::File& target, const std::string& text)
{
    if (text.empty())
    {
        target.deleteFile();
        return;
    }
    if (!folder.isDirectory() && !folder.createDirectory())
        return;
    ovra::platform::writeFileAtomically(target, text.data(), text.size());
}
} // namespace

std::vector<std::string> parseNewsMarks(std::string_view text)
{
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start < text.size() && ids.size() < JuceNewsStore::maxMarks)
    {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const auto line = text.substr(start, end - start);
        if (isValidNewsId(line))
            ids.emplace_back(line);
        // Steps over the line feed. After a last line without one, start passes the size and the
        // loop ends: "a\nB\nc" gives a and c.
        start = end + 1;
    }
    return ids;
}

JuceNewsStore::JuceNewsStore(juce::File folder, std::string key)
    : mFolder(std::move(folder))
    , mKey(std::move(key))
{
}

JuceNewsStore::~JuceNewsStore() = default;

bool JuceNewsStore::usable() const
{
    return isValidStoreKey(mKey) && mFolder.getFullPathName().isNotEmpty();
}

juce::File JuceNewsStore::cacheFile() const
{
    return mFolder.getChildFile("news-" + juce::String(mKey) + ".json");
}

juce::File JuceNewsStore::readMarksFile() const
{
    return mFolder.getChildFile("news-" + juce::String(mKey) + ".read");
}

std::optional<std::string> JuceNewsStore::readCache()
{
    if (!usable())
        return std::nullopt;
    return readRegularFile(cacheFile(), maxCacheBytes);
}

void JuceNewsStore::writeCache(const std::string& text)
{
    if (!usable() || text.size() > maxCacheBytes)
        return;
    replaceOrDelete(mFolder, cacheFile(), text);
}

std::vector<std::string> JuceNewsStore::readMarks()
{
    if (!usable())
        return {};
    const auto text = readRegularFile(readMarksFile(), maxMarksBytes);
    if (!text)
        return {};
    return parseNewsMarks(*text);
}

void JuceNewsStore::writeMarks(const std::vector<std::string>& ids)
{
    if (!usable())
        return;
    std::string text;
    std::size_t written = 0;
    for (const auto& id : ids)
    {
        if (written == maxMarks)
            break;
        if (!isValidNewsId(id))
            continue;
        // An id has at most 63 bytes, so 1024 lines with their line feeds fill at most 1024 * 64 =
        // 65536 bytes, just what readMarks accepts.
        text += id;
        text += '\n';
        ++written;
    }
    // If no id was valid the text is empty, and the marks file is deleted.
    replaceOrDelete(mFolder, readMarksFile(), text);
}
} // namespace qoru::news
