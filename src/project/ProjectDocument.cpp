#include "project/ProjectDocument.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "platform/StoredPath.h"
#include "processor/settings/SettingsStore.h"
#include "project/CaptureSession.h"
#include "project/FileNames.h"
#include "project/ProjectFolders.h"
#include "project/IProjectProcessor.h"

namespace ovra::project
{
namespace
{
bool inTransientBranch(juce::ValueTree tree)
{
    for (; tree.isValid(); tree = tree.getParent())
        if (tree.hasType(ids::mixScratch) || tree.hasType(ids::multiModeCache))
            return true;
    return false;
}

bool isUncountedProperty(const juce::Identifier& property)
{
    return property == ids::loading || property == ids::activeBank || property == ids::activeSegment
           || property == ids::turntableSelectedPad || property == ids::opaqueState
           || property == ids::padContentHash || property == ids::mixCompareTarget;
}

bool isLoadingPad(const juce::ValueTree& tree)
{
    return tree.hasType(ids::pad) && static_cast<bool>(tree.getProperty(ids::loading, false));
}

// A load shows its sample id on the pad at once and gives the pad back what it had when the
// sound is refused; the document counts the load when the engine says the sound is in.
bool isLoadingPadSoundProperty(const juce::ValueTree& tree, const juce::Identifier& property)
{
    return isLoadingPad(tree)
           && (property == ids::sampleId || property == ids::padName || property == ids::padBpm
               || property == ids::padBpmManual || property == ids::padKey || property == ids::padKeyManual);
}

// The cue points of a pad whose sound is loading (the list itself, or inside it).
bool inLoadingPadCues(const juce::ValueTree& tree)
{
    if (tree.hasType(ids::cuePoints))
        return isLoadingPad(tree.getParent());
    return tree.getParent().hasType(ids::cuePoints) && isLoadingPad(tree.getParent().getParent());
}
} // namespace

// Watches the live tree, the pad manager and the engine for changes that make the project
// differ from its file.
class ProjectDocument::Observer final : public juce::ValueTree::Listener,
                                        public BankSwitchListener,
                                        public SampleAssignmentListener
{
public:
    explicit Observer(ProjectDocument& document)
        : mDocument(document)
    {
    }

    void attach()
    {
        mTree = mDocument.mProcessor.getProjectState();
        mTree.addListener(this);
        mDocument.mProcessor.getPadManager().addBankSwitchListener(this);
        mDocument.mProcessor.getEngine().addDocumentObserver(this);
        mDocument.mProcessor.getEngine().onExternalEdit =
            [document = juce::WeakReference<ProjectDocument>(&mDocument)]
        {
            if (document != nullptr)
                document->markExternalEdit();
        };
    }

    void detach()
    {
        mDocument.mProcessor.getEngine().onExternalEdit = nullptr;
        mDocument.mProcessor.getEngine().removeDocumentObserver(this);
        mDocument.mProcessor.getPadManager().removeBankSwitchListener(this);
        if (mTree.isValid())
            mTree.removeListener(this);
        mTree = {};
    }

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override
    {
        if (quiet() || isUncountedProperty(property) || isLoadingPadSoundProperty(tree, property))
            return;
        if (property == ids::padBpm || property == ids::padKey)
        {
            const auto& manual = property == ids::padBpm ? ids::padBpmManual : ids::padKeyManual;
            if (static_cast<bool>(tree.getProperty(manual, false)))
                mDocument.countChange();
            return;
        }
        if (!inTransientBranch(tree))
            mDocument.countChange();
    }

    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) override
    {
        if (quiet() || inTransientBranch(child) || inTransientBranch(parent) || inLoadingPadCues(child))
            return;
        const bool emptyContainer = (child.hasType(ids::song) || child.hasType(ids::segment)
                                     || child.hasType(ids::steps) || child.hasType(ids::events))
                                    && child.getNumChildren() == 0;
        if (!emptyContainer)
            mDocument.countChange();
    }

    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int) override
    {
        if (quiet() || child.hasType(ids::mixScratch) || child.hasType(ids::multiModeCache)
            || inTransientBranch(parent) || (child.hasType(ids::cuePoints) ? isLoadingPad(parent) : inLoadingPadCues(parent)))
            return;
        mDocument.countChange();
    }

    void valueTreeChildOrderChanged(juce::ValueTree& parent, int, int) override
    {
        if (!quiet() && !inTransientBranch(parent))
            mDocument.countChange();
    }

    void bankChanged(int) override {}

    void banksRebuilt(int) override
    {
        if (mTree.isValid())
            mTree.removeListener(this);
        mTree = mDocument.mProcessor.getProjectState();
        mTree.addListener(this);
    }

    void sampleAssigned(int, const juce::String& sampleId) override
    {
        // Only a stock sound can be the kit's own notice: a sound the user chose always counts.
        if (mDocument.mQuietAssignmentNotices > 0 && sampleId.startsWith("stock:"))
        {
            --mDocument.mQuietAssignmentNotices;
            return;
        }
        mDocument.markExternalEdit();
    }

private:
    bool quiet() const { return mDocument.mInternalEditDepth > 0; }

    ProjectDocument& mDocument;
    juce::ValueTree mTree;
};

ProjectDocument::ProjectDocument(IProjectProcessor& processor)
    : mProcessor(processor)
    , mObserver(std::make_unique<Observer>(*this))
    , mLock(std::make_unique<ProjectLock>())
    , mUntitledName(makeUntitledName())
    , mPool(std::make_unique<OnDemandThreadPool>(1))
{
    mObserver->attach();
}

ProjectDocument::~ProjectDocument()
{
    mObserver->detach();
    masterReference.clear(); // results posted by running jobs now find the document gone
    if (mCapture != nullptr)
    {
        mProcessor.getEngine().getCaptureTap().reset();
        mCapture.reset(); // its writer thread stops and its unfinished file goes
    }
    mPool->removeAllJobs(true, 60000);
    mPool.reset();
}

juce::String ProjectDocument::projectName() const
{
    const auto metadata = mProcessor.getProjectState().getChildWithName(ids::metadata);
    return metadata.isValid() ? metadata.getProperty(ids::name).toString() : juce::String();
}

juce::String ProjectDocument::fileStem() const
{
    if (mFile != juce::File())
        return sanitiseFileName(mFile.getFileNameWithoutExtension());
    return mUntitledName;
}

void ProjectDocument::addListener(Listener* listener)
{
    if (listener != nullptr && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void ProjectDocument::removeListener(Listener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

void ProjectDocument::notifyDocumentStateChanged()
{
    callListeners([](Listener& l) { l.documentStateChanged(); });
}

void ProjectDocument::notifyLoadFinished(const LoadResult& result)
{
    callListeners([&result](Listener& l) { l.loadFinished(result); });
}

void ProjectDocument::notifyChangesDiscarded()
{
    callListeners([](Listener& l) { l.changesDiscarded(); });
}

void ProjectDocument::countChange()
{
    ++mChangeCounter;
    mProcessor.projectEdited();
    if (!mDirty)
    {
        mDirty = true;
        notifyDocumentStateChanged();
    }
}

void ProjectDocument::markExternalEdit()
{
    if (mInternalEditDepth == 0)
        countChange();
}

void ProjectDocument::rememberProjectToReopen(const juce::File& file)
{
    if (mProcessor.isStandaloneApplication() && file.getFullPathName().isNotEmpty())
        mProcessor.getSettingsStore().set(ids::lastOpenedProject, platform::storedPathText(file));
}

ProjectBundle ProjectDocument::captureQuietly()
{
    ++mInternalEditDepth;
    auto bundle = ProjectSerializer::capture(mProcessor);
    --mInternalEditDepth;
    return bundle;
}

juce::String ProjectDocument::snapshotBlockedReason() const
{
    if (mApplyDepth.load() > 0)
        return "a load is applying";
    if (mRestoring)
        return "a restore is applying";
    if (mExporting || mProcessor.isRenderingOffline())
        return "an export is in flight";
    if (mProcessor.padLoadInFlight())
        return "a pad load is in flight";
    return {};
}

std::shared_ptr<const UnresolvedReceipts> ProjectDocument::unresolvedReceipts() const
{
    static const auto empty = std::make_shared<const UnresolvedReceipts>();
    const std::lock_guard lock(mReceiptsMutex);
    return mUnresolvedReceipts != nullptr ? mUnresolvedReceipts : empty;
}

void ProjectDocument::setUnresolvedReceipts(std::shared_ptr<const UnresolvedReceipts> receipts,
                                            std::set<juce::String> hashes)
{
    std::shared_ptr<const std::set<juce::String>> loaded =
        std::make_shared<const std::set<juce::String>>(std::move(hashes));
    std::shared_ptr<const std::set<juce::String>> encoded;
    {
        const std::lock_guard lock(mReceiptsMutex);
        std::swap(mUnresolvedReceipts, receipts);
        std::swap(mLoadedStoreHashes, loaded);
        std::swap(mEncodedStoreHashes, encoded);
    }
    // the previous objects go here, outside the mutex
}

void ProjectDocument::setEncodedStoreHashes(std::set<juce::String> hashes)
{
    std::shared_ptr<const std::set<juce::String>> encoded =
        std::make_shared<const std::set<juce::String>>(std::move(hashes));
    const std::lock_guard lock(mReceiptsMutex);
    std::swap(mEncodedStoreHashes, encoded);
}

std::set<juce::String> ProjectDocument::referencedStoreHashes() const
{
    std::shared_ptr<const UnresolvedReceipts> receipts;
    std::shared_ptr<const std::set<juce::String>> loaded, encoded;
    {
        const std::lock_guard lock(mReceiptsMutex);
        receipts = mUnresolvedReceipts;
        loaded = mLoadedStoreHashes;
        encoded = mEncodedStoreHashes;
    }
    std::set<juce::String> result;
    if (encoded != nullptr)
        result.insert(encoded->begin(), encoded->end());
    if (loaded != nullptr)
        result.insert(loaded->begin(), loaded->end());
    if (receipts != nullptr)
    {
        const auto hashes = receipts->receiptHashes();
        result.insert(hashes.begin(), hashes.end());
    }
    return result;
}

std::shared_ptr<const History> ProjectDocument::history() const
{
    static const auto empty = std::make_shared<const History>();
    const std::lock_guard lock(mHistoryMutex);
    return mHistory != nullptr ? mHistory : empty;
}

void ProjectDocument::swapHistory(std::shared_ptr<const History>& other)
{
    const std::lock_guard lock(mHistoryMutex);
    std::swap(mHistory, other);
}

void ProjectDocument::installHistory(std::shared_ptr<const History> history)
{
    swapHistory(history);
    // the previous history is released here, outside the mutex
}

void ProjectDocument::replaceHistory(std::shared_ptr<const History> history)
{
    if (history != nullptr)
    {
        int largest = 0;
        for (const auto& checkpoint : history->checkpoints)
            largest = std::max(largest, checkpoint->id);
        if (largest >= history->nextId)
        {
            auto raised = std::make_shared<History>(*history);
            raised->nextId = largest + 1;
            history = std::move(raised);
        }
    }
    else
    {
        auto empty = std::make_shared<History>();
        empty->revision = History::nextRevision();
        history = std::move(empty);
    }
    installHistory(std::move(history));
    if (juce::MessageManager::existsAndIsCurrentThread())
        mCheckpointBlobs.clear();
}

void ProjectDocument::setExporting(bool exporting)
{
    if (mExporting != exporting)
    {
        mExporting = exporting;
        notifyDocumentStateChanged();
    }
}

bool ProjectDocument::isIncomingCopy(const juce::File& file)
{
    return file.getFullPathName().isNotEmpty()
           && file.getParentDirectory().getFileName().startsWith("ovra-incoming-");
}
} // namespace ovra::project
