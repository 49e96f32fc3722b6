/*
 * Words write failures for the user, and catches two of them, an overlong name and a folder that
 * cannot be made, before a file is opened. Those two checks return an empty string when there is
 * nothing to report.
 */
#include "project/WriteFailureCause.h"

#include <cerrno>
#include <cstring>

namespace ovra::project
{
juce::String plainWriteCause(const juce::String& systemMessage)
{
    const auto is = [&systemMessage](int code) { return systemMessage == juce::String(std::strerror(code)); };
    if (is(ENOSPC) || is(EDQUOT))
        return "the disk is full";
    if (is(EFBIG))
        return "the file is larger than the disk allows";
    if (is(EROFS))
        return "the disk is read-only";
    if (is(EACCES) || is(EPERM))
        return "no permission to write in that folder";
    if (is(ENAMETOOLONG))
        return "the name is too long";
    return systemMessage.isEmpty() ? juce::String("the system gave no reason") : systemMessage;
}

juce::String refusedTargetName(const juce::File& target)
{
    // The limit counts bytes, not characters: 130 two-byte letters make 260 and are refused.
    if (target.getFileName().getNumBytesAsUTF8() <= 255)
        return {};
    return "Could not open " + target.getFileName() + " for writing: " + plainWriteCause(std::strerror(ENAMETOOLONG));
}

juce::String createFolderForWriting(const juce::File& folder)
{
    const auto made = folder.createDirectory();
    if (made.wasOk())
        return {};
    // A file where the folder or one of its parents should be is the commonest cause, and the
    // system's text for it ("File exists") does not say which.
    juce::String reason;
    // Climbs from the folder towards the root, whose parent is itself, and stops at the nearest
    // file. For a/b/c where b is a file, the reason is "b is a file, not a folder".
    for (auto step = folder; reason.isEmpty() && step.getParentDirectory() != step; step = step.getParentDirectory())
        if (step.existsAsFile())
            reason = step == folder ? juce::String("a file has that name") : step.getFileName() + " is a file, not a folder";
    if (reason.isEmpty())
        reason = plainWriteCause(made.getErrorMessage());
    return "Could not create " + folder.getFileName() + ": " + reason;
}
} // namespace ovra::project
