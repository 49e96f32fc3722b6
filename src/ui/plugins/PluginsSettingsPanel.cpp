#include "ui/plugins/PluginsSettingsPanel.h"

#include "hosting/PluginSettings.h"
#include "hosting/ScanController.h"
#include "platform/StoredPath.h"
#include "ui/kit/PluginUiStyle.h"
#include "ui/kit/ShellDialogs.h"

#include <algorithm>

namespace ovra::ui
{
namespace
{
void styleButton(juce::TextButton& button, const juce::String& id)
{
    button.setComponentID(id);
    button.setColour(juce::TextButton::buttonColourId, pluginui::surface);
    button.setColour(juce::TextButton::textColourOffId, pluginui::text);
    button.setColour(juce::TextButton::textColourOnId, pluginui::text);
}

void styleNote(juce::Label& label, const juce::String& id)
{
    label.setComponentID(id);
    label.setFont(uiFont(13.0f));
    label.setColour(juce::Label::textColourId, pluginui::dimText);
}

// The slice of `area` taken from its top (or bottom), never below 0.
juce::Rectangle<int> takeTop(juce::Rectangle<int>& area, int height)
{
    return area.removeFromTop(std::max(0, std::min(height, area.getHeight())));
}

juce::Rectangle<int> takeBottom(juce::Rectangle<int>& area, int height)
{
    return area.removeFromBottom(std::max(0, std::min(height, area.getHeight())));
}

juce::Rectangle<int> inset2(juce::Rectangle<int> r)
{
    return r.reduced(std::min(2, r.getWidth() / 2), std::min(2, r.getHeight() / 2));
}
} // namespace

PluginsSettingsPanel::PluginsSettingsPanel(PluginSettings& settings, ScanController& scans, bool standalone)
    : mPluginSettings(settings)
    , mScans(scans)
    , mStandalone(standalone)
{

    styleButton(mRescan, "settings.plugins.rescan");
    styleButton(mRescanChanged, "settings.plugins.rescan-changed");
    styleButton(mCancel, "settings.plugins.cancel");
    styleNote(mStatus, "settings.plugins.status");
    // The status line beside it counts the plug-ins done; the bar draws no second count.
    mProgressBar = std::make_unique<ScanProgressStrip>(pluginui::background, pluginui::accent);
    mProgressBar->setComponentID("settings.plugins.status");
    styleNote(mNotice, "settings.plugins.standalone-only");
    mNotice.setText("Plugin scanning is available in the Standalone app only.", juce::dontSendNotification);
    mFilter.setComponentID("settings.plugins.filter");
    mFilter.setFont(uiFont(14.0f));
    mFilter.setTextToShowWhenEmpty("Filter plugins...", pluginui::dimText);
    mFilter.setColour(juce::TextEditor::backgroundColourId, pluginui::background);
    mFilter.setColour(juce::TextEditor::textColourId, pluginui::text);
    // The field's edge shows where to type, on the page's ground.
    mFilter.setColour(juce::TextEditor::outlineColourId, juce::Colour(0xFF7A7A7A));
    mFilter.setColour(juce::TextEditor::focusedOutlineColourId, pluginui::accent);
    mPluginRows.setComponentID("settings.plugins.list");
    mBlacklistRows.setComponentID("settings.plugins.blacklist");
    mFolderRows.setComponentID("settings.plugins.folders");
    mBlacklistHeader.setComponentID("settings.plugins.blacklist");
    mFoldersHeader.setComponentID("settings.plugins.folders");
    mFormatsHeader.setComponentID("settings.plugins.formats");
    styleButton(mRemoveAll, "settings.plugins.blacklist-remove-all");
    styleButton(mAddFolder, "settings.plugins.folder-add");
    for (auto* viewport : {&mListViewport, &mBlacklistViewport, &mFolderViewport})
        viewport->setScrollBarsShown(true, false);
    mListViewport.setViewedComponent(&mPluginRows, false);
    mBlacklistViewport.setViewedComponent(&mBlacklistRows, false);
    mFolderViewport.setViewedComponent(&mFolderRows, false);

    addAndMakeVisible(mRescan);
    addAndMakeVisible(mRescanChanged);
    addAndMakeVisible(mCancel);
    addAndMakeVisible(mStatus);
    addChildComponent(*mProgressBar);
    addChildComponent(mNotice);
    mNotice.setVisible(!standalone);
    mStatus.setVisible(standalone); // the notice takes the status line's place
    addAndMakeVisible(mFilter);
    addAndMakeVisible(mListViewport);
    addAndMakeVisible(mBlacklistViewport);
    addAndMakeVisible(mFolderViewport);
    addAndMakeVisible(mBlacklistHeader);
    addAndMakeVisible(mFoldersHeader);
    addAndMakeVisible(mFormatsHeader);
    addChildComponent(mRemoveAll);
    addAndMakeVisible(mAddFolder);

    const auto& enabled = settings.enabledFormats();
    for (auto* format : settings.formatManager().getFormats())
    {
        auto* label = mFormatLabels.add(new juce::Label({}, format->getName()));
        label->setComponentID("settings.plugins.formats");
        label->setFont(uiFont(14.0f));
        label->setColour(juce::Label::textColourId, pluginui::text);
        auto* toggle = mFormatToggles.add(new juce::ToggleButton());
        toggle->setComponentID("settings.plugins.formats");
        toggle->setColour(juce::ToggleButton::tickColourId, pluginui::accent);
        toggle->setToggleState(enabled.isEmpty() || enabled.contains(format->getName()),
                               juce::dontSendNotification);
        toggle->onClick = [this] { formatToggled(); };
        addAndMakeVisible(label);
        addAndMakeVisible(toggle);
    }

    mRescan.onClick = [this] { startScan(false); };
    mRescanChanged.onClick = [this] { startScan(true); };
    mCancel.onClick = [this] { mScans.requestCancel(); };
    mFilter.onTextChange = [this] { rebuildList(); };
    mRemoveAll.onClick = [this]
    {
        if (mScans.isScanning())
            return;
        mPluginSettings.clearBlacklist();
        rebuildList();
    };
    mAddFolder.onClick = [this] { addSearchFolder(); };
    // Keyed as the catalogue keys its entries: by the vendor's group name, so a star set here
    // shows in the browser and the pickers too, also for a plug-in without a vendor.
    mPluginRows.isFavourite = [&settings](const KnownPluginEntry& row)
    { return settings.isFavourite(vendorGroupNameOf(row.vendor), row.name); };
    mPluginRows.toggleFavourite = [&settings](const KnownPluginEntry& row)
    {
        const auto group = vendorGroupNameOf(row.vendor);
        settings.setFavourite(group, row.name, !settings.isFavourite(group, row.name));
    };

    juce::WeakReference<PluginsSettingsPanel> self(this);
    scans.setCompletionCallback(
        [self](ScanResult)
        {
            if (self == nullptr)
                return;
            self->rebuildList();
            self->updateScanStatus();
        });
    rebuildList();
    updateScanStatus();
}

PluginsSettingsPanel::~PluginsSettingsPanel()
{
    mScans.setCompletionCallback({});
}

void PluginsSettingsPanel::startScan(bool onlyChanged)
{
    auto& controller = mScans;
    if (!mStandalone || controller.isScanning())
        return;
    controller.startScan(onlyChanged);
    updateScanStatus();
}

void PluginsSettingsPanel::rebuildLater(bool thenUpdateStatus)
{
    // A row button asks for it: the rebuild deletes that button, so it runs after its click.
    juce::WeakReference<PluginsSettingsPanel> self(this);
    juce::MessageManager::callAsync(
        [self, thenUpdateStatus]
        {
            if (self == nullptr)
                return;
            self->rebuildList();
            if (thenUpdateStatus)
                self->updateScanStatus();
        });
}

bool PluginsSettingsPanel::editable() const
{
    return mStandalone && !mScans.isScanning();
}

void PluginsSettingsPanel::rebuildList()
{
    auto& settings = mPluginSettings;
    auto collected = collectKnownPlugins(settings.knownPlugins(), settings.blacklistCopy(), mFilter.getText());
    mPluginList = std::move(collected.known);
    mBlacklisted = std::move(collected.blacklisted);
    mPluginRows.setRows(mPluginList);

    mBlacklistRemove.clear();
    mBlacklistRescan.clear();
    mBlacklistRows.removeAllChildren();
    juce::StringArray texts;
    for (const auto& row : mBlacklisted)
    {
        texts.add(row.name.isNotEmpty() ? row.name : row.fileOrIdentifier);
        const auto item = row.fileOrIdentifier;
        auto* remove = mBlacklistRemove.add(new juce::TextButton("Remove"));
        styleButton(*remove, "settings.plugins.blacklist-remove");
        remove->onClick = [this, item]
        {
            mPluginSettings.unblacklistPlugin(item);
            rebuildLater(false);
        };
        auto* rescan = mBlacklistRescan.add(new juce::TextButton("Rescan"));
        styleButton(*rescan, "settings.plugins.blacklist-rescan");
        rescan->setEnabled(editable());
        rescan->onClick = [this, item]
        {
            if (!editable() || !mScans.rescanOne(item))
                return;
            rebuildLater(true);
        };
        mBlacklistRows.addAndMakeVisible(remove);
        mBlacklistRows.addAndMakeVisible(rescan);
    }
    mRemoveAll.setVisible(!mBlacklisted.empty());
    mBlacklistRows.setRows(texts);

    mFolderRemove.clear();
    mFolderRows.removeAllChildren();
    for (const auto& path : settings.searchPaths())
    {
        auto* remove = mFolderRemove.add(new juce::TextButton("Remove"));
        styleButton(*remove, "settings.plugins.folder-remove");
        remove->onClick = [this, path]
        {
            if (path.isEmpty())
                return;
            auto& store = mPluginSettings;
            ScanConfig config{store.searchPaths(), store.enabledFormats()};
            config.searchPaths.removeString(path);
            store.setScanConfig(config);
            rebuildLater(false);
        };
        mFolderRows.addAndMakeVisible(remove);
    }
    juce::StringArray shownFolders;
    for (const auto& path : settings.searchPaths())
        shownFolders.add(platform::shownStoredPath(path));
    mFolderRows.setRows(shownFolders);
    resized();
    repaint();
}

juce::String PluginsSettingsPanel::idleStatusText(int available, const juce::StringArray& failedItems,
                                                  int namesNotText)
{
    auto text = juce::String(available) + " plugin" + (available == 1 ? "" : "s") + " available.";
    if (namesNotText > 0)
        text << " " << namesNotText << (namesNotText == 1 ? " name" : " names")
             << " in the plugin folders left out (not UTF-8 text).";
    if (failedItems.isEmpty())
        return text;
    constexpr int namesShown = 2;
    juce::StringArray names;
    for (int i = 0; i < std::min(namesShown, failedItems.size()); ++i)
        names.add(juce::File::isAbsolutePath(failedItems[i]) ? juce::File(failedItems[i]).getFileName()
                                                              : failedItems[i]);
    text << " " << failedItems.size() << " failed: " << names.joinIntoString(", ");
    if (failedItems.size() > namesShown)
        text << " +" << (failedItems.size() - namesShown) << " more";
    return text + ".";
}

void PluginsSettingsPanel::updateScanStatus()
{
    auto& scans = mScans;
    const bool standalone = mStandalone;
    const bool scanning = scans.isScanning();
    mProgressBar->setVisible(scanning);
    mCancel.setEnabled(scanning);
    mRescan.setEnabled(standalone && !scanning);
    mRescanChanged.setEnabled(standalone && !scanning);
    const bool canEdit = standalone && !scanning;
    mAddFolder.setEnabled(canEdit && !mChooserOpen);
    mRemoveAll.setEnabled(canEdit);
    for (auto* toggle : mFormatToggles)
        toggle->setEnabled(canEdit);
    for (auto* buttons : {&mBlacklistRemove, &mBlacklistRescan, &mFolderRemove})
        for (auto* button : *buttons)
            button->setEnabled(canEdit);
    mFilter.setEnabled(!scanning);

    juce::String status;
    if (scanning)
    {
        const auto progress = scans.getProgress();
        mProgressBar->setCount(progress.done, progress.total);
        status = "Scanning " + juce::String(progress.done) + " / " + juce::String(progress.total) + "  " +
                 progress.item;
        mWasScanning = true;
    }
    else
    {
        if (scans.wasStandaloneOnly())
            status = "Scanning is available in the Standalone app only.";
        else if (scans.wasHelperUnavailable())
            status = "Scanner unavailable - could not launch the scan process.";
        else if (scans.wasCancelled())
            status = "Scan cancelled.";
        else
        {
            status = idleStatusText(mPluginSettings.knownPlugins().getNumTypes(), scans.lastFailedItems(),
                                    scans.lastNamesNotText());
        }
        if (mWasScanning)
        {
            mWasScanning = false;
            rebuildList();
        }
    }
    mStatus.setText(status, juce::dontSendNotification);
}

void PluginsSettingsPanel::formatToggled()
{
    juce::StringArray enabled;
    for (int i = 0; i < mFormatToggles.size(); ++i)
        if (mFormatToggles[i]->getToggleState())
            enabled.add(mFormatLabels[i]->getText());
    if (enabled.isEmpty())
        for (auto* toggle : mFormatToggles)
            toggle->setToggleState(true, juce::dontSendNotification);
    if (enabled.isEmpty() || enabled.size() == mFormatToggles.size())
        enabled.clear();
    auto& settings = mPluginSettings;
    settings.setScanConfig({settings.searchPaths(), enabled});
}

void PluginsSettingsPanel::addSearchFolder()
{
    if (mChooserOpen)
        return;
    mAddFolder.setEnabled(false);
    mChooserOpen = true;
    juce::WeakReference<PluginsSettingsPanel> self(this);
    ShellDialogs::chooseFileIn(*this, {"Add a plugin scan folder", {}, {}, false, false, true},
                               [self](const juce::File& folder)
                               {
                                   if (self == nullptr)
                                       return;
                                   self->folderChosen(folder);
                               });
}

void PluginsSettingsPanel::folderChosen(const juce::File& chosen)
{
    // A folder of any name: one whose name is not text is reached through a folder link and kept
    // as the system's path (platform/StoredPath.h).
    const auto folder = platform::usablePathOf(chosen).file;
    const auto path = folder.getFullPathName().isNotEmpty() ? platform::storedPathText(folder) : juce::String();
    auto& settings = mPluginSettings;
    if (path.isNotEmpty() && folder.isDirectory() && !mScans.isScanning() &&
        !settings.searchPaths().contains(path))
    {
        auto paths = settings.searchPaths();
        paths.add(path);
        settings.setScanConfig({paths, settings.enabledFormats()});
    }
    mChooserOpen = false;
    mAddFolder.setEnabled(editable());
    rebuildList();
}

void PluginsSettingsPanel::resized()
{
    auto area = getLocalBounds();
    auto top = takeTop(area, 34);
    mRescan.setBounds(inset2(top.removeFromLeft(std::min(110, top.getWidth()))));
    mRescanChanged.setBounds(inset2(top.removeFromLeft(std::min(140, top.getWidth()))));
    mCancel.setBounds(inset2(top.removeFromLeft(std::min(90, top.getWidth()))));
    takeTop(area, 6);
    mProgressBar->setBounds(takeTop(area, 16));
    const auto statusLine = takeTop(area, 20);
    mStatus.setBounds(statusLine);
    mNotice.setBounds(statusLine);
    takeTop(area, 8);
    mFilter.setBounds(takeTop(area, 30));
    takeTop(area, 6);

    auto formats = takeBottom(area, 30);
    for (int i = 0; i < mFormatToggles.size(); ++i)
    {
        auto slot = formats.removeFromLeft(std::min(140, formats.getWidth()));
        mFormatToggles[i]->setBounds(slot.removeFromLeft(std::min(28, slot.getWidth())));
        mFormatLabels[i]->setBounds(slot);
    }
    mFormatsHeader.setBounds(takeBottom(area, 22));
    takeBottom(area, 6);

    // The folders and the blacklist take no more than their rows need (one row at least), so
    // that the known plug-ins' list keeps the rest.
    const auto rowsNeed = [](int rows) { return 40 * std::max(rows, 1); };
    int R = area.getHeight();
    auto folders = takeBottom(area, std::min({R / 3, 154, std::min(R / 3, 30) + rowsNeed(mFolderRows.rows().size())}));
    mFoldersHeader.setBounds(takeBottom(area, 22));
    mAddFolder.setBounds(
        inset2(takeTop(folders, std::min(R / 3, 30)).removeFromLeft(std::min(130, folders.getWidth()))));
    mFolderViewport.setBounds(folders);
    takeBottom(area, 6);

    R = area.getHeight();
    mBlacklistViewport.setBounds(takeBottom(area, std::min({R / 2, 160, rowsNeed(mBlacklistRows.rows().size())})));
    const auto header = takeBottom(area, 24);
    mBlacklistHeader.setBounds(header);
    auto removeAll = header.withLeft(header.getRight() - std::min(header.getWidth(), 110));
    removeAll = removeAll.withTrimmedLeft(std::min(2, removeAll.getWidth()))
                    .withTrimmedRight(std::min(2, removeAll.getWidth()));
    mRemoveAll.setBounds(removeAll.withHeight(header.getHeight() < 4 ? 0 : header.getHeight() - 3));
    takeBottom(area, 6);
    mListViewport.setBounds(area);

    const int listWidth = std::max(10, mListViewport.getMaximumVisibleWidth());
    mPluginRows.setSize(listWidth, std::max(40 * (int)mPluginList.size(), mListViewport.getHeight()));
    const int blacklistWidth = std::max(10, mBlacklistViewport.getMaximumVisibleWidth());
    mBlacklistRows.setSize(blacklistWidth, std::max(40 * mBlacklistRows.rows().size(), 1));
    const int folderWidth = std::max(10, mFolderViewport.getMaximumVisibleWidth());
    mFolderRows.setSize(folderWidth, std::max(40 * mFolderRows.rows().size(), 1));
    for (int j = 0; j < mBlacklistRemove.size(); ++j)
    {
        mBlacklistRemove[j]->setBounds(blacklistWidth - 94, 40 * j + 2, 86, 36);
        mBlacklistRescan[j]->setBounds(blacklistWidth - 190, 40 * j + 2, 86, 36);
    }
    for (int j = 0; j < mFolderRemove.size(); ++j)
        mFolderRemove[j]->setBounds(folderWidth - 94, 40 * j + 2, 86, 36);
}
} // namespace ovra::ui
