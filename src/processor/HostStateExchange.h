#pragma once

#include "engine/LoadResult.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace ovra
{
class HostSlots;
class HostTelling;
class MidiAssignController;

namespace project
{
class HostContainerWriter;
class HostState;
class ProjectDocument;
struct ProjectBundle;
} // namespace project

// The whole project as the plug-in host's state chunk: the host's get and set calls, which may
// come from any thread, run on the message thread when it answers; the notice a restore or load
// leaves for the user waits here until the user interface takes it. Nothing escapes to the host:
// a failure hands out the last chunk written, or tells the user why the restore failed.
class HostStateExchange
{
public:
    // What a host state call needs of the processor around it; all of it outlives this.
    struct Services
    {
        project::ProjectDocument& document;
        HostTelling& host;
        HostSlots* slots = nullptr;
        MidiAssignController* assign = nullptr;
        // Held while a restore rebuilds the engine's chains: a host may prepare meanwhile.
        std::recursive_mutex& prepareLock;
        std::function<void()> waitForOfflineRender;
        std::function<bool()> isOfflineRendering;
        std::function<bool()> isStockKitPending;
        std::function<void()> cancelStockKit;
        std::function<void()> requestStockKitAfterRestore;
        // The routes and bindings of the host's own MIDI input as text, and what puts a text of
        // them back (an empty one: none). The host's session keeps them with the project.
        std::function<juce::String()> captureHostMidiMap;
        std::function<void(const juce::String&)> restoreHostMidiMap;
    };

    explicit HostStateExchange(Services services);
    ~HostStateExchange();

    HostStateExchange(const HostStateExchange&) = delete;
    HostStateExchange& operator=(const HostStateExchange&) = delete;

    void getState(juce::MemoryBlock& destData);
    void setState(const void* data, int sizeInBytes);

    // The body of a restore once the chunk was read: applies the bundle as a load, composes the
    // notice and keeps a container chunk as the cached host chunk. Message thread, or the calling
    // thread when there is no message thread at all.
    LoadResult applyRestoredBundle(project::ProjectBundle& bundle, const void* data, int size,
                                   bool callerIsMessageThread, bool hostThreadWaits);

    // The notice for the user that the last restore or load left; empty once taken. Any thread.
    std::optional<juce::String> takePendingNotice();
    void setPendingNotice(const juce::String& notice);

private:
    // Reads the chunk into the bundle; false when the restore ends here (not ours, or refused
    // with its notice told).
    bool readChunk(const void* data, int size, project::ProjectBundle& bundle);
    // Runs the restore on the message thread, or later there when it does not answer in time.
    void restoreOnMessageThread(project::ProjectBundle& bundle, const void* data, int size);
    // Tells the document's listeners on the message thread, now or later.
    void notifyLoadFinishedOnMessageThread(const LoadResult& result);

    Services mServices;
    juce::SpinLock mNoticeLock;
    std::optional<juce::String> mPendingNotice;
    std::unique_ptr<project::HostContainerWriter> mContainerWriter;
    std::unique_ptr<project::HostState> mHostState;

    JUCE_DECLARE_WEAK_REFERENCEABLE(HostStateExchange)
};
} // namespace ovra
