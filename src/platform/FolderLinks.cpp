/*
 * Gives folders whose names are not UTF-8 a path that juce::File can hold, by reaching them
 * through symbolic links with readable names. On the way in, usablePathOfBytes splits the path
 * after its last odd name, links to that part and appends the rest. On the way out,
 * pathBytesOfText recognises such a link by its place and name and puts the real bytes back. Link
 * names end in a hash of the target, so the same folder leads to the same link each time.
 */
#include "platform/FolderLinks.h"

#include "platform/SettingsFolder.h"
#include "platform/Utf8Text.h"

#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <vector>

namespace ovra::platform
{
namespace
{
// A 64-bit hash written in hexadecimal takes 16 digits.
constexpr size_t hashDigits = 16;
// How much of the folder's name a link's name shows (the hash and a blank follow).
constexpr size_t shownNameBytes = 96;

bool isText(const std::string& bytes)
{
    return utf8TextFromBytes(bytes.data(), bytes.size()).has_value();
}

juce::String textOf(const std::string& bytes)
{
    return utf8TextFromBytes(bytes.data(), bytes.size()).value_or(juce::String());
}

// The bytes of a string the framework made without checking them (its storage always ends in a
// zero byte, so they can be taken whatever they are).
std::string rawBytesOf(const juce::String& text)
{
    return text.getCharPointer().getAddress();
}

std::string lastNameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text of the first `limit` bytes at most, never ending inside a character.
juce::String cutText(const juce::String& text, size_t limit)
{
    juce::String cut;
    size_t used = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto size = juce::CharPointer_UTF8::getBytesRequiredFor(*p);
        // The size is checked before the character is added: with 95 of 96 bytes used, a two-byte
        // character is left out whole.
        if (used + size > limit)
            break;
        cut += juce::String::charToString(*p);
        used += size;
    }
    return cut;
}

juce::String linkNameFor(const std::string& target)
{
    const auto name = lastNameOf(target);
    // Leading dots are removed so that the link is not a hidden file. A name with nothing left is
    // shown by its hash alone.
    auto shown = cutText(wellFormedTextOfBytes(name.data(), name.size()), shownNameBytes)
                     .trimCharactersAtStart(".")
                     .trim();
    // The whole path is hashed, so folders of the same name in different places get different
    // links. The padding restores leading zeros, without which isLinkName would not find its 16
    // digits.
    const auto hash = juce::String::toHexString(static_cast<juce::int64>(XXH64(target.data(), target.size(), 0)))
                          .paddedLeft('0', static_cast<int>(hashDigits));
    return shown.isEmpty() ? hash : shown + " " + hash;
}

bool isLinkName(const juce::String& name)
{
    const auto hash = name.getLastCharacters(static_cast<int>(hashDigits));
    const bool hashOnly = name.length() == static_cast<int>(hashDigits);
    // The digits must be the whole name or follow a blank; a shorter name fails the length check.
    return hash.length() == static_cast<int>(hashDigits) && hash.containsOnly("0123456789abcdef") &&
           (hashOnly || name.dropLastCharacters(static_cast<int>(hashDigits)).endsWithChar(' '));
}

std::optional<std::string> linkTargetOf(const std::string& link)
{
    std::vector<char> buffer(PATH_MAX + 1);
    const auto size = ::readlink(link.c_str(), buffer.data(), buffer.size());
    // readlink cuts a long target without saying so, so a completely filled buffer is treated as a
    // failure.
    if (size <= 0 || static_cast<size_t>(size) >= buffer.size())
        return std::nullopt;
    return std::string(buffer.data(), static_cast<size_t>(size));
}

juce::String reasonOf(int error)
{
    return juce::String(std::strerror(error));
}

// The link to `target` in the links folder, made when it is not there yet; its path, or the
// reason there is none.
UsablePath linkTo(const std::string& target)
{
    const auto folder = folderLinksFolder();
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        return {{}, "its folder's name is not UTF-8 text, and the folder " + folder.getFullPathName() +
                        " that would reach it cannot be made"};
    const auto link = folder.getChildFile(linkNameFor(target));
    const auto linkPath = rawBytesOf(link.getFullPathName());
    // A missing link compares unequal to the target. One that points elsewhere is also made anew,
    // and the rename below replaces it.
    if (linkTargetOf(linkPath) == target)
        return {link, {}};
    // Made whole under another name, then put in place: a reader never sees half a link, and two
    // processes making the same link both end with it.
    const auto staged = linkPath + ".new-" + std::to_string(::getpid()) + "-" +
                        juce::String::toHexString(juce::Random().nextInt64()).toStdString();
    if (::symlink(target.c_str(), staged.c_str()) != 0 || ::rename(staged.c_str(), linkPath.c_str()) != 0)
    {
        // Kept before the unlink, which can change errno.
        const int error = errno;
        ::unlink(staged.c_str());
        return {{}, "its folder's name is not UTF-8 text, and no link to it could be made in " +
                        folder.getFullPathName() + " (" + reasonOf(error) + ")"};
    }
    return {link, {}};
}
} // namespace

juce::File folderLinksFolder()
{
    return settingsFolder().getChildFile("Folder Links");
}

// A path that is text throughout is returned directly and needs no link or disk access. Otherwise
// the part up to the last odd name must be an existing folder, and that folder gets the link.
UsablePath usablePathOfBytes(const std::string& bytes)
{
    if (bytes.empty())
        return {{}, "no path was given"};
    // System calls end a path at its first zero byte and would act on a shorter one.
    if (bytes.find('\0') != std::string::npos)
        return {{}, "the path holds a zero byte"};
    if (isText(bytes))
    {
        const auto text = textOf(bytes);
        if (!juce::File::isAbsolutePath(text))
            return {{}, "it is not a full path"};
        return {juce::File(text), {}};
    }
    if (bytes.front() != '/')
        return {{}, "it is not a full path"};

    // The last name that is not text, and what follows it.
    size_t end = bytes.size();
    // The search goes backwards so that one link covers every odd name. In "/a/X/b/Y/c", with X
    // and Y not text, the target is "/a/X/b/Y" and the rest is "/c".
    size_t oddEnd = std::string::npos;
    while (end > 0)
    {
        const auto slash = bytes.rfind('/', end - 1);
        const auto start = slash == std::string::npos ? 0 : slash + 1;
        if (!isText(bytes.substr(start, end - start)))
        {
            oddEnd = end;
            break;
        }
        if (slash == std::string::npos || slash == 0)
            break;
        end = slash;
    }
    if (oddEnd == std::string::npos)
        return {{}, "it is not a path"};
    const auto target = bytes.substr(0, oddEnd);
    const auto rest = bytes.substr(oddEnd);
    // The framework would take "." and ".." after the link as steps of the link's own path.
    for (const auto* step : {"/./", "/../"})
        if ((rest + "/").find(step) != std::string::npos || (target + "/").find(step) != std::string::npos)
            return {{}, "it is not a plain path"};
    struct stat status
    {
    };
    if (::stat(target.c_str(), &status) != 0)
        return {{}, "it was not found (" + reasonOf(errno) + ")"};
    // Links are made to folders only, so a file whose own name is odd is refused, even though it
    // exists.
    if (rest.empty() && !S_ISDIR(status.st_mode))
        return {{}, "its name is not UTF-8 text"};
    if (!S_ISDIR(status.st_mode))
        return {{}, "it was not found (" + reasonOf(ENOTDIR) + ")"};
    auto linked = linkTo(target);
    if (!linked.usable())
        return linked;
    const auto restText = textOf(rest);
    // The rest starts with its own slash, so it can be joined to the link's path as it stands.
    return {rest.empty() ? linked.file : juce::File(linked.file.getFullPathName() + restText), {}};
}

UsablePath usablePathOfText(const juce::String& unchecked)
{
    return usablePathOfBytes(rawBytesOf(unchecked));
}

UsablePath usablePathOf(const juce::File& unchecked)
{
    const auto bytes = rawBytesOf(unchecked.getFullPathName());
    if (isText(bytes))
        return {unchecked, {}};
    return usablePathOfBytes(bytes);
}

std::string pathBytesOf(const juce::File& file)
{
    return pathBytesOfText(file.getFullPathName());
}

// The reverse of usablePathOfBytes. A path that does not run through a readable link of the
// expected form comes back unchanged, so any path can be passed in.
std::string pathBytesOfText(const juce::String& text)
{
    const auto path = rawBytesOf(text);
    // The closing slash keeps a neighbour whose name merely begins with the folder's name from
    // matching.
    const auto folder = rawBytesOf(folderLinksFolder().getFullPathName()) + "/";
    if (path.compare(0, folder.size(), folder) != 0)
        return path;
    const auto nameEnd = path.find('/', folder.size());
    const auto name = path.substr(folder.size(), nameEnd == std::string::npos ? std::string::npos : nameEnd - folder.size());
    if (!isText(name) || !isLinkName(textOf(name)))
        return path;
    const auto target = linkTargetOf(folder + name);
    // The links made here point to full paths, so an empty or relative target is not followed.
    if (!target || target->empty() || target->front() != '/')
        return path;
    // What follows the link's name is carried over, slash included; without it the target alone is
    // the answer.
    return *target + (nameEnd == std::string::npos ? std::string() : path.substr(nameEnd));
}

// Shows the real location instead of the link. The text is for display: pathBytesOf gives the
// bytes to open.
juce::String shownPath(const juce::File& file)
{
    const auto bytes = pathBytesOf(file);
    return wellFormedTextOfBytes(bytes.data(), bytes.size());
}

juce::String shownName(const juce::File& file)
{
    const auto name = lastNameOf(pathBytesOf(file));
    return wellFormedTextOfBytes(name.data(), name.size());
}
} // namespace ovra::platform
