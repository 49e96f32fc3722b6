/*
 * Combines the kind of the path with the system's own access() answer.
 */
#include "platform/WritableFolder.h"

#include <unistd.h>

namespace ovra::platform
{
bool canWriteInto(const juce::File& folder)
{
    // Making an entry needs search permission (X_OK) besides write.
    return folder.isDirectory() && ::access(folder.getFullPathName().toRawUTF8(), W_OK | X_OK) == 0;
}

bool canWriteFile(const juce::File& file)
{
    return file.existsAsFile() && ::access(file.getFullPathName().toRawUTF8(), W_OK) == 0;
}
} // namespace ovra::platform
