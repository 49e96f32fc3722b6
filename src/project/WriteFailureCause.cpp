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
} // namespace ovra::project
