#pragma once

#include "hosting/PluginCatalog.h"
#include "ui/plugins/PluginPageSources.h"
#include "ui/plugins/PluginsSettingsRows.h"
#include "ui/plugins/ScanProgressStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace ovra::ui
{
// The plug-ins page of the settings screen: full and changed-only rescans with their progress
// and a cancel, the known plug-ins with a filter and stars, the blacklist (plug-ins that
// crashed, hung or failed) with Remove, Rescan and Remove All, the extra scan folders and the
// formats to scan. Every list is read from the processor's plug-in settings and every edit is
// written there at once. Outside the standalone application the scan, folder, format and
// blacklist controls stay disabled and a notice says why. Message thread.
class PluginsSettingsPanel : public juce::Component
{
public:
    // The plug-in settings it lists and edits, the scans it starts and follows; outside the
    // standalone application (standalone false) the page only lists.
    PluginsSettingsPanel(PluginSettings& settings, ScanController& scans, bool standalone);
    ~PluginsSettingsPanel() override;

    void rebuildList();
    void updateScanStatus();
    // The status once a run has ended: how many plug-ins are known, then how many items the run
    // failed on with the first names, e.g. "20 plugins available. 1 failed: Broken.vst3."
    static juce::String idleStatusText(int available, const juce::StringArray& failedItems, int namesNotText = 0);
    void addSearchFolder();
    // What the folder chooser hands back (also for tests).
    void folderChosen(const juce::File& folder);

    void resized() override;

    juce::TextButton& rescanButton() noexcept { return mRescan; }
    juce::TextButton& rescanChangedButton() noexcept { return mRescanChanged; }
    juce::TextButton& cancelButton() noexcept { return mCancel; }
    juce::TextButton& removeAllButton() noexcept { return mRemoveAll; }
    juce::TextButton& addFolderButton() noexcept { return mAddFolder; }
    juce::Label& statusLabel() noexcept { return mStatus; }
    juce::Label& standaloneNotice() noexcept { return mNotice; }
    juce::TextEditor& filterEditor() noexcept { return mFilter; }
    ScanProgressStrip& progressBar() noexcept { return *mProgressBar; }
    PluginStarRowsComponent& pluginRows() noexcept { return mPluginRows; }
    PluginTextRowsComponent& blacklistRows() noexcept { return mBlacklistRows; }
    PluginTextRowsComponent& folderRows() noexcept { return mFolderRows; }
    juce::OwnedArray<juce::ToggleButton>& formatToggles() noexcept { return mFormatToggles; }
    juce::OwnedArray<juce::Label>& formatLabels() noexcept { return mFormatLabels; }
    juce::OwnedArray<juce::TextButton>& blacklistRemoveButtons() noexcept { return mBlacklistRemove; }
    juce::OwnedArray<juce::TextButton>& blacklistRescanButtons() noexcept { return mBlacklistRescan; }
    juce::OwnedArray<juce::TextButton>& folderRemoveButtons() noexcept { return mFolderRemove; }
    juce::Viewport& listViewport() noexcept { return mListViewport; }
    bool isFolderChooserOpen() const noexcept { return mChooserOpen; }

private:
    void formatToggled();
    // Rescan (false) and Rescan changed (true).
    void startScan(bool onlyChanged);
    void rebuildLater(bool thenUpdateStatus);
    bool editable() const;

    PluginSettings& mPluginSettings;
    ScanController& mScans;
    const bool mStandalone;
    juce::TextButton mRescan{"Rescan"};
    juce::TextButton mRescanChanged{"Rescan changed"};
    juce::TextButton mCancel{"Cancel"};
    juce::Label mStatus;
    std::unique_ptr<ScanProgressStrip> mProgressBar;
    juce::Label mNotice;
    juce::TextEditor mFilter;
    juce::Viewport mListViewport;
    PluginStarRowsComponent mPluginRows;
    juce::Viewport mBlacklistViewport;
    PluginTextRowsComponent mBlacklistRows{196};
    juce::OwnedArray<juce::TextButton> mBlacklistRemove;
    juce::OwnedArray<juce::TextButton> mBlacklistRescan;
    juce::TextButton mRemoveAll{"Remove All"};
    PluginSectionHeader mBlacklistHeader{"Blacklisted / Failed"};
    PluginSectionHeader mFoldersHeader{"Scan Folders"};
    PluginSectionHeader mFormatsHeader{"Formats"};
    juce::TextButton mAddFolder{"Add Folder..."};
    PluginTextRowsComponent mFolderRows{100};
    juce::Viewport mFolderViewport;
    juce::OwnedArray<juce::TextButton> mFolderRemove;
    juce::OwnedArray<juce::ToggleButton> mFormatToggles;
    juce::OwnedArray<juce::Label> mFormatLabels;
    bool mChooserOpen = false;
    std::vector<KnownPluginEntry> mPluginList;
    std::vector<KnownPluginEntry> mBlacklisted;
    bool mWasScanning = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PluginsSettingsPanel)
};
} // namespace ovra::ui
