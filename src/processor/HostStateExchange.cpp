#include "processor/HostStateExchange.h"

#include "controls/HostSlots.h"
#include "controls/assign/MidiAssignController.h"
#include "model/Identifiers.h"
#include "platform/LogLine.h"
#include "platform/MessageThreadHandoff.h"
#include "platform/Utf8Text.h"
#include "platform/XmlText.h"
#include "processor/HostTelling.h"
#include "project/ContainerReader.h"
#include "project/HostContainerWriter.h"
#include "project/HostState.h"
#include "project/ProjectBundle.h"
#include "project/ProjectDocument.h"
#include "project/ReadReport.h"
#include "project/StockReferences.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace ovra
{
namespace
{
using platform::MessageThreadHandoff;

const juce::String updateHint = "\nUpdate Ovra to open it.";

juce::String describeException(const std::exception_ptr& error)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const std::exception& e)
    {
        return juce::String::fromUTF8(e.what());
    }
    catch (...)
    {
    }
    return "unknown error";
}

bool startsLikeAZipArchive(const void* data, int size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    return data != nullptr && size >= 4 && bytes[0] == 0x50 && bytes[1] == 0x4B && bytes[2] == 0x03 && bytes[3] == 0x04;
}

// The bare project state of an older chunk (the framework's binary XML form), or nothing. The
// text is parsed only when it is valid UTF-8 that the framework's parser can finish: it takes
// the bytes as they are, steps over the end of a broken sequence and reads past the text, and
// never returns from some texts (platform/XmlTextWalk.h). A chunk whose root element is not the
// project state (another plug-in's state, say) is not ours: it is let go of as soon as the
// root's name is read, before anything of it is built, with `foreign` set. A text refused
// leaves the reason in `refused`.
std::unique_ptr<juce::XmlElement> xmlFromStateChunk(const void* data, int size, juce::String& refused, bool& foreign)
{
    const auto text = size > 0 ? platform::binaryXmlText(data, static_cast<size_t>(size)) : std::nullopt;
    if (!text)
        return nullptr;
    platform::XmlTextLimits limits;
    limits.rootTag = ids::projectState.toString();
    platform::XmlTextFacts facts;
    auto xml = platform::parseXmlText(*text, limits, &facts);
    foreign = facts.refusal == platform::XmlRefusal::otherDocument;
    if (foreign)
        refused = "it is no Ovra project (its XML is a <" + facts.rootTag + "> document)";
    else if (xml == nullptr)
        refused = platform::describeXmlRefusal(facts.refusal);
    return xml;
}

// The notice a successful restore leaves for the user; empty when there is nothing to say.
juce::String restoreNotice(const project::ProjectBundle& bundle, const project::ProjectReadReport& report)
{
    const auto summary = project::describeMissingAudio(report);
    const auto newer = "\"" + bundle.name
                       + "\" was saved by a newer Ovra. Newer features were kept in the file but not applied by this "
                         "build. " + project::newerFormatSavingText();
    if (summary.isNotEmpty())
        return report.newerFormat ? summary + " " + newer : summary;
    if (report.newerFormat)
        return newer;
    if (report.updated)
        return "Project updated from format v" + juce::String(report.formatVersion) + ".";
    return {};
}

// Raises the host slots' host-state call counter for the length of a host state call, so
// that the slots keep changed names to themselves meanwhile.
class HostStateCallScope
{
public:
    explicit HostStateCallScope(HostSlots* slots)
        : mSlots(slots)
    {
        if (mSlots != nullptr)
            mSlots->stateIoDepth.fetch_add(1);
    }
    ~HostStateCallScope()
    {
        if (mSlots != nullptr)
            mSlots->stateIoDepth.fetch_sub(1);
    }
    HostStateCallScope(const HostStateCallScope&) = delete;
    HostStateCallScope& operator=(const HostStateCallScope&) = delete;

private:
    HostSlots* mSlots;
};
} // namespace

HostStateExchange::HostStateExchange(Services services)
    : mServices(std::move(services))
{
    mContainerWriter = std::make_unique<project::HostContainerWriter>();
    project::HostState::Environment environment;
    // The host keeps the project in its own session: the kit's sounds, which ship inside the
    // plug-in, go as references, and a kit still to come says so.
    environment.captureBundle = [this]
    {
        auto bundle = mServices.document.captureQuietly();
        project::keepStockSoundsByReference(bundle);
        if (mServices.isStockKitPending() && bundle.state.isValid())
            bundle.state.setProperty(project::stockKitPendingProperty(), true, nullptr);
        return bundle;
    };
    environment.isOfflineRender = [this] { return mServices.isOfflineRendering(); };
    environment.applyDepth = [this] { return mServices.document.applyDepth(); };
    mHostState = std::make_unique<project::HostState>(std::move(environment), *mContainerWriter,
                                                      &mServices.document.stateChunkCache());
}

HostStateExchange::~HostStateExchange() = default;

std::optional<juce::String> HostStateExchange::takePendingNotice()
{
    const juce::SpinLock::ScopedLockType lock(mNoticeLock);
    auto notice = std::move(mPendingNotice);
    mPendingNotice.reset();
    return notice;
}

void HostStateExchange::setPendingNotice(const juce::String& notice)
{
    const juce::SpinLock::ScopedLockType lock(mNoticeLock);
    mPendingNotice = notice;
}

void HostStateExchange::notifyLoadFinishedOnMessageThread(const LoadResult& result)
{
    if (MessageThreadHandoff::callerIsMessageThread() || !MessageThreadHandoff::messageThreadExists())
    {
        mServices.document.notifyLoadFinished(result);
        return;
    }
    juce::MessageManager::callAsync([weak = juce::WeakReference<HostStateExchange>(this), result] {
        if (auto* exchange = weak.get())
            exchange->mServices.document.notifyLoadFinished(result);
    });
}

//==============================================================================
void HostStateExchange::getState(juce::MemoryBlock& destData)
{
    // Nothing escapes to the host: a failure hands out the last chunk written on the message
    // thread, or an empty one. The host never receives a partly written container.
    const HostStateCallScope callScope(mServices.slots);
    // The host's own call on its thread: what waits to be told to it goes now.
    const juce::ScopeGuard tellHostAfterwards{[this] { mServices.host.tellWhatWaits(); }};
    destData.reset();
    try
    {
        juce::MemoryBlock written;
        LoadResult result = LoadResult::failure("not written");
        const int status = MessageThreadHandoff::run([&] { result = mHostState->encodeHostState(written, 0); });

        if (status == MessageThreadHandoff::timedOut || status == MessageThreadHandoff::notRun)
        {
            // The live tree belongs to the message thread; only without one at all may this
            // thread capture it. Otherwise the host gets the last chunk.
            if (!MessageThreadHandoff::messageThreadExists())
                result = mHostState->writeToMemory(written);
            else
                result = LoadResult::failure("the message thread did not answer");
        }

        if (result.ok)
        {
            destData = std::move(written);
            return;
        }
    }
    catch (...)
    {
        platform::logLine("Project",
                      "Saving the host state failed: " + describeException(std::current_exception()));
    }

    try
    {
        if (const auto last = mServices.document.stateChunkCache().getLastChunk())
            destData.replaceAll(last->getData(), last->getSize());
    }
    catch (...)
    {
        destData.reset();
    }
}

void HostStateExchange::setState(const void* data, int sizeInBytes)
{
    const HostStateCallScope callScope(mServices.slots);
    // What the restore changed (the latency, the parameters' names) reaches the host on its own
    // thread: now when this is it, otherwise from the message thread once the host drives it.
    const juce::ScopeGuard tellHostAfterwards{[this] { mServices.host.tellWhatWaits(); }};
    if (mServices.assign != nullptr)
        mServices.assign->endMacroAssign();
    try
    {
        mServices.waitForOfflineRender();
        const int size = std::max(sizeInBytes, 0);
        project::ProjectBundle bundle;
        if (readChunk(data, size, bundle))
            restoreOnMessageThread(bundle, data, size);
    }
    catch (...)
    {
        const auto failure = LoadResult::failure("The project could not be restored: "
                                                 + describeException(std::current_exception()));
        platform::logLine("Project", failure.error);
        try
        {
            setPendingNotice(failure.error);
            notifyLoadFinishedOnMessageThread(failure);
        }
        catch (...)
        {
        }
    }
}

bool HostStateExchange::readChunk(const void* data, int size, project::ProjectBundle& bundle)
{
    juce::String refused;
    bool foreign = false;
    if (auto xml = size > 0 && data != nullptr ? xmlFromStateChunk(data, size, refused, foreign) : nullptr)
    {
        // An older chunk: the bare project state tree, its elements let go of as soon as the
        // tree is made of them.
        auto state = juce::ValueTree::fromXml(*xml);
        xml.reset();
        bundle = project::bundleFromBareState(state);
        return true;
    }
    if (foreign)
    {
        // Nothing of ours to restore, and nothing to tell the user: the project stays as it is.
        platform::logLine("Project", "The saved state was let go of: " + refused + ".");
        return false;
    }
    if (refused.isNotEmpty())
    {
        // Never handed to the framework's parser, nor read as a container.
        const auto report = LoadResult::failure("The saved state could not be read: " + refused + ".");
        platform::logLine("Project", report.error);
        setPendingNotice(report.error);
        notifyLoadFinishedOnMessageThread(report);
        return false;
    }
    LoadResult report;
    bool needsNewerReader = false;
    project::readContainerFromMemory(report, data, static_cast<size_t>(size), bundle, nullptr, {},
                                     &needsNewerReader);
    if (report.ok)
        return true;
    setPendingNotice(report.error + (needsNewerReader ? updateHint : juce::String()));
    notifyLoadFinishedOnMessageThread(report);
    return false;
}

void HostStateExchange::restoreOnMessageThread(project::ProjectBundle& bundle, const void* data, int size)
{
    const bool callerIsMessageThread = MessageThreadHandoff::callerIsMessageThread();
    mServices.host.forgetHeldLatency();
    // What the restore throws is carried back here, so the outer handler reports it.
    std::exception_ptr thrown;
    const int status = MessageThreadHandoff::run([&] {
        try
        {
            applyRestoredBundle(bundle, data, size, callerIsMessageThread, !callerIsMessageThread);
        }
        catch (...)
        {
            thrown = std::current_exception();
        }
    });

    if (thrown != nullptr)
        std::rethrow_exception(thrown);
    if (status == MessageThreadHandoff::ranOnMessageThread)
    {
        mServices.host.tellHeldLatency();
        return;
    }
    if (status != MessageThreadHandoff::timedOut && status != MessageThreadHandoff::notRun)
        return;
    if (!MessageThreadHandoff::messageThreadExists())
    {
        applyRestoredBundle(bundle, data, size, false, false);
        return;
    }
    // The live tree is the message thread's: the restore waits there for its turn, and is
    // dropped when the processor is gone by then.
    auto pending = std::make_shared<project::ProjectBundle>(std::move(bundle));
    auto bytes = std::make_shared<juce::MemoryBlock>(data, static_cast<size_t>(size));
    juce::MessageManager::callAsync([weak = juce::WeakReference<HostStateExchange>(this), pending, bytes] {
        auto* exchange = weak.get();
        if (exchange == nullptr)
            return;
        try
        {
            exchange->applyRestoredBundle(*pending, bytes->getData(), static_cast<int>(bytes->getSize()), true,
                                          false);
        }
        catch (...)
        {
            platform::logLine("Project",
                          "Restoring the host state failed: " + describeException(std::current_exception()));
        }
    });
}

LoadResult HostStateExchange::applyRestoredBundle(project::ProjectBundle& bundle, const void* data, int size,
                                                  bool callerIsMessageThread, bool hostThreadWaits)
{
    mServices.waitForOfflineRender();
    // A restore the message thread runs late (the host stopped waiting for it) rebuilds the
    // engine's chains while the host may be preparing or releasing the engine on its own thread.
    const std::scoped_lock prepareGuard(mServices.prepareLock);

    // A state taken while its instance's kit was still to come brings the kit here too. The
    // mark is the state's, not the project's: it never reaches the live tree.
    const auto& kitPending = project::stockKitPendingProperty();
    const bool kitWasPending = bundle.state.isValid() && static_cast<bool>(bundle.state.getProperty(kitPending, false));
    if (bundle.state.isValid())
        bundle.state.removeProperty(kitPending, nullptr);

    auto& host = mServices.host;
    host.markRestoring(hostThreadWaits);
    const auto result = mServices.document.applyHostBundle(
        bundle, callerIsMessageThread,
        [this, &host, &bundle](const LoadResult& read, const project::ProjectReadReport& report) {
            host.markRestoring(false);
            if (!read.ok)
            {
                const bool newer = bundle.minReaderVersion > project::readerFormatVersion;
                setPendingNotice(read.error + (newer ? updateHint : juce::String()));
                return;
            }
            mServices.cancelStockKit();
            if (const auto notice = restoreNotice(bundle, report); notice.isNotEmpty())
                setPendingNotice(notice);
        });
    host.markRestoring(false);
    if (result.ok && kitWasPending)
        mServices.requestStockKitAfterRestore();

    if (result.ok && startsLikeAZipArchive(data, size))
    {
        auto& cache = mServices.document.stateChunkCache();
        cache.rememberChunk(std::make_shared<const juce::MemoryBlock>(data, static_cast<size_t>(size)),
                            cache.getGeneration());
    }
    return result;
}
} // namespace ovra
