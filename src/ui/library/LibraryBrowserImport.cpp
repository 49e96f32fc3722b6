// The import side of the panel: the progress poll while an import runs, the refresh when a run
// has finished, and folders dragged over the panel.
#include "ui/library/LibraryBrowserComponent.h"

#include "library/LibraryImportService.h"
#include "processor/PluginProcessor.h"

namespace ovra
{
void LibraryBrowserComponent::timerCallback()
{
    const auto* service = mProcessor.getLibraryImportService();
    if (service != nullptr && service->isImporting())
    {
        mImportActive = true;
        mStatusLabel->setText(statusText(), juce::dontSendNotification);
        resized();
        return;
    }
    if (mImportActive)
    {
        mImportActive = false;
        mStatusLabel->setText(statusText(), juce::dontSendNotification);
        resized();
    }
    stopTimer();
}

void LibraryBrowserComponent::importFinished()
{
    mThumbnailCache.missing.clear();
    mViewModel.refresh();
    mStatusLabel->setText(statusText(), juce::dontSendNotification);
    syncPendingPadHashes();
}

// The toolbar's import buttons and folders dropped on the panel start imports through the
// library's import service; until they do, they leave the library as it is.
void LibraryBrowserComponent::beginAddFolder() {}
void LibraryBrowserComponent::requestRescan() {}
void LibraryBrowserComponent::cancelImport() {}

bool LibraryBrowserComponent::isInterestedInFileDrag(const juce::StringArray&)
{
    return false;
}
void LibraryBrowserComponent::fileDragEnter(const juce::StringArray&, int, int) {}
void LibraryBrowserComponent::fileDragExit(const juce::StringArray&) {}
void LibraryBrowserComponent::filesDropped(const juce::StringArray&, int, int) {}

//==============================================================================
bool LibraryBrowserComponent::showSampleContextMenu(int row, juce::Point<int> screenPosition)
{
    const auto* r = rowAt(row);
    if (r == nullptr || r->isMessage)
        return false;
    switch (r->kind)
    {
        case RowKind::Favorites:
        case RowKind::AllSamples:
        case RowKind::MatchGroup:
        case RowKind::BuiltIn:
            return false;
        case RowKind::CollectionsHeader:
            promptCreateCollection();
            return true;
        case RowKind::Collection:
            if (r->isSmart)
                showSmartCollectionContextMenu(r->id, r->label, screenPosition);
            else
                showCollectionContextMenu(r->id, r->label, screenPosition);
            return true;
        case RowKind::Folder:
            showFolderContextMenu(r->nodeRef, screenPosition);
            return true;
        case RowKind::Sample:
            return true;
    }
    return false;
}

// The rows' menus and name prompts organise the library (favourites, types, collections,
// saved searches, removals); they open nothing yet.
void LibraryBrowserComponent::showFolderContextMenu(const juce::String&, juce::Point<int>) {}
void LibraryBrowserComponent::showCollectionContextMenu(int64_t, const juce::String&, juce::Point<int>) {}
void LibraryBrowserComponent::showSmartCollectionContextMenu(int64_t, const juce::String&, juce::Point<int>) {}
void LibraryBrowserComponent::promptCreateCollection() {}
void LibraryBrowserComponent::promptSaveSmartCollection() {}
} // namespace ovra
