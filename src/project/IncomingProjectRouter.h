#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ovra::project
{
// The hand-off point for project files that arrive as temporary copies: one registered
// receiver, one file waiting for a receiver, and the rule for throwing a copy away.
// Message thread only.
class IncomingProjectRouter
{
public:
    using Receiver = std::function<void(const juce::File&)>;

    IncomingProjectRouter() = delete;

    // Replaces the receiver (an empty one unregisters); a waiting file is delivered to the
    // new receiver asynchronously.
    static void setIncomingFileCallback(Receiver receiver, const void* owner);
    // Empties the receiver when `owner` registered the current one.
    static void clearIncomingFileCallback(const void* owner);
    // Puts a copy into the waiting slot.
    static void setPendingFile(const juce::File& file);
    static juce::String pendingFile();

    // Deletes a hand-over copy: its whole "ovra-incoming-" folder when it lies in one inside
    // the system's temporary folder, else the file alone.
    static void discardIncomingCopy(const juce::File& file);
};
} // namespace ovra::project
