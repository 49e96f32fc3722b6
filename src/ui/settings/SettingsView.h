#pragma once

#include "ui/help/HelpToggleButton.h"
#include "ui/kit/FaceTextureRenderer.h"
#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/SettingsHeadings.h"
#include "ui/settings/AppearancePage.h"
#include "ui/settings/AudioDevicePanel.h"
#include "ui/settings/SettingsFrameLayout.h"
#include "ui/settings/SettingsViewServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ovra::ui
{
class LCDDisplayComponent;
} // namespace ovra::ui

namespace ovra
{
struct SettingDescriptor;
} // namespace ovra

namespace ovra::ui
{
class SettingsLookAndFeel;
class HostSlotsPanel;
class StoragePanel;
class ConfirmDialog;
class RenamePadDialog;
class ShellDialogs;
class SettingsSectionHeader;

// The settings screen of the main view: a header bar (title, help button, close corner and,
// while the open project brings its own engine settings, a "FROM PROJECT" badge), a sidebar of
// tabs and one page at a time in a scrolling viewport. Every control writes the machine
// settings at once; a timer (125 ms, only while the view shows) brings every row in line with
// what was changed elsewhere. The view owns the page it shows and builds it again whenever the
// tab changes; the audio device panel and the appearance page are parts of their own. Message
// thread only.
class SettingsView : public juce::Component,
                     public HelpTargetProvider,
                     private AppearancePageHost,
                     private AudioDevicePanelHost,
                     private juce::Timer
{
public:
    static constexpr int timerIntervalMs = 125;

    enum class Tab
    {
        audio,
        engine,
        metronome,
        midi,
        appearance,
        plugins,
        macros,
        turntable,
        library,
        help,
        files,
        storage
    };

    struct TabEntry
    {
        Tab id;
        juce::String label;
    };

    using LayoutEntry = settingsframe::LayoutEntry;

    using MachineChromeSnapshot = ui::MachineChromeSnapshot;

    explicit SettingsView(SettingsViewServices services);
    ~SettingsView() override;

    // Set by the owner; each may stay empty.
    std::function<void()> onOpenManual;
    std::function<void()> onShowNews;
    std::function<void(int)> onSp1200ModeRequest;
    std::function<MachineChromeSnapshot(int)> mChromeSnapshotProvider;

    // The main view's picture catalogues (not owned); the appearance page is built again when it
    // shows.
    void setBackgroundCatalogue(appearance::ImageCatalogue* catalogue);
    void setTextureCatalogue(appearance::ImageCatalogue* catalogue);
    // The message boxes and file choosers (not owned; the framework's own while none is set).
    void setShellDialogs(ShellDialogs* dialogs) noexcept { mDialogs = dialogs; }

    void showView();
    void close();
    void selectTab(Tab tab);
    void rebuildPage();
    void refreshProjectBadge();
    void refreshRows();

    static std::vector<TabEntry> tabEntries(bool standalone);
    // Whether a tab of the sidebar can be chosen: the library's belongs to the standalone
    // program (the sample library lives only there); inside a host it is shown dimmed.
    static bool isTabOffered(Tab tab, bool standalone) noexcept { return standalone || tab != Tab::library; }
    static bool isApcMiniConnected();

    Tab currentTab() const noexcept { return mCurrentTab; }
    bool isBadgeShown() const noexcept { return mProjectOverrideShown; }
    const std::vector<juce::Rectangle<int>>& tabAreas() const noexcept { return mTabAreas; }
    juce::Rectangle<int> closeArea() const noexcept { return mCloseArea; }
    juce::Rectangle<int> badgeArea() const;
    // The words beside the badge that say what it means, for a title ending at titleEnd (empty
    // when the header has no room), and where they stand.
    juce::String badgeCaption(float titleEnd) const;
    juce::Rectangle<int> badgeCaptionArea(float titleEnd) const;
    float titleEnd() const { return 16.0f + settingsHeadingWidth("Settings", 22.0f); }
    help::HelpToggleButton& helpButton() noexcept { return mHelpButton; }
    juce::Viewport& viewport() noexcept { return mViewport; }
    juce::Component& pageContent() noexcept { return mPageContent; }
    ConfirmDialog& confirmDialog() noexcept { return *mConfirmDialog; }
    RenamePadDialog& nameDialog() noexcept { return *mNameDialog; }
    const std::vector<LayoutEntry>& layoutEntries() const noexcept { return mLayout; }
    int rowCount() const noexcept { return mRowLabels.size(); }
    juce::Component* rowLabel(int index) const { return mRowLabels[index]; }
    juce::Component* rowControl(int index) const { return mRowControls[index]; }
    int headerCount() const noexcept { return mHeaders.size(); }
    juce::Component* header(int index) const { return mHeaders[index]; }
    juce::TextButton* advancedButton(int stage) const;
    juce::Component* pluginsPanel() const noexcept { return mPluginsPage.panel.get(); }
    juce::Component* midiPanel() const noexcept { return mMidiPage.panel.get(); }
    HostSlotsPanel* macrosPanel() const noexcept { return mMacrosPanel.get(); }
    StoragePanel* storagePanel() const noexcept { return mStoragePanel.get(); }
    juce::Label* filesHeader() const noexcept { return mFilesHeader.get(); }
    AudioDevicePanel& audioPanel() noexcept { return *mAudioPanel; }
    AppearancePage& appearance() noexcept { return *mAppearance; }
    // The LCD character colour of a stored text: six or eight hex digits, else 0xff020202.
    static juce::Colour lcdColourFromText(const juce::String& text)
    {
        return AppearancePage::lcdColourFromText(text);
    }

    // The files page's folder change.
    void setOvraFolderLocation(const juce::String& path);

    // juce::Component
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

    // HelpTargetProvider
    HelpTarget helpTargetAt(juce::Point<int> point) const override;

private:
    void timerCallback() override;
    bool isStandalone() const;
    void postRebuild();
    void repaintWindow();
    ShellDialogs& dialogs();
    void clearPage();

    // AppearancePageHost
    ShellDialogs& shellDialogs() override { return dialogs(); }
    ConfirmDialog* pageConfirmDialog() override { return mConfirmDialog.get(); }
    RenamePadDialog* pageNameDialog() override { return mNameDialog.get(); }
    void layOutPage() override { resized(); }
    void repaintWholeWindow() override { repaintWindow(); }
    std::optional<MachineChromeSnapshot> takeChromeSnapshot(int width) override;
    // AudioDevicePanelHost
    juce::ComboBox& addChoiceRow(const juce::String& labelText, const juce::String& componentId) override;
    void rebuildPageLater() override { postRebuild(); }

    // Layout steps.
    int pageContentHeight(int viewportWidth, int viewportHeight, int scrollBar) const;
    bool isSelfScrollingPage() const;
    bool layOutPanelPage(juce::Rectangle<int>& area);
    bool layOutAudioPage(juce::Rectangle<int>& area);

    // Row pages.
    void buildTabPage(int section);
    void buildEngineSections(int stage);
    void addSectionHeader(const juce::String& text);
    void addSubHeader(const juce::String& text, int group);
    void addDescriptorRow(const juce::Identifier& key, bool indented, int group);
    int renderDescriptorRow(const SettingDescriptor& descriptor);
    juce::Label* addRowLabel(const juce::String& text, const juce::String& componentId);
    void addToggleRow(const juce::Identifier& key, juce::Label& label);
    void addIntChoiceRow(const juce::Identifier& key);
    void addRateRow(const juce::Identifier& key);
    void addSliderRow(const SettingDescriptor& descriptor);
    void addTextChoiceRow(const juce::Identifier& key, juce::ComboBox& combo);
    void addStockSamplesRow(const juce::Identifier& key);
    void addSoundRow(const juce::Identifier& key);
    void launchCustomMetronomeChooser();
    void layoutRows(juce::Rectangle<int>& area);
    void layoutRow(int index, int indent, int height, juce::Rectangle<int>& area, int labelColumn,
                   int controlColumn);

    // Files, macros, help, storage.
    void buildFilesTab();
    void buildMacrosTab();
    void buildHelpTab();
    void buildStorageTab();
    juce::TextButton* addButtonRow(const juce::String& labelText, const juce::String& buttonText,
                                   const juce::String& componentId, std::function<void()> action);
    void addHelpRow(const juce::String& labelText, const juce::String& buttonText,
                    std::function<void()> SettingsView::* member, const juce::String& componentId);
    void refreshFolderLocationText();
    void launchOvraFolderChooser();

    SettingsViewServices mServices;
    Tab mCurrentTab = Tab::engine;
    bool mApcMiniConnected = false;
    bool mProjectOverrideShown = false;
    std::unique_ptr<SettingsLookAndFeel> mLookAndFeel;
    ShellDialogs* mDialogs = nullptr;
    std::unique_ptr<ShellDialogs> mOwnDialogs;

    juce::Rectangle<int> mCloseArea;
    bool mCloseHovered = false;
    std::vector<juce::Rectangle<int>> mTabAreas;
    int mHoveredTab = -1;
    help::HelpToggleButton mHelpButton;
    juce::Viewport mViewport;
    juce::Component mPageContent;

    juce::OwnedArray<juce::Component> mRowLabels;
    juce::OwnedArray<juce::Component> mRowControls;
    std::vector<std::function<void()>> mRowRefreshers;
    juce::OwnedArray<juce::Component> mHeaders;
    std::vector<LayoutEntry> mLayout;
    juce::OwnedArray<juce::Component> mAdvancedButtons;
    bool mAdvancedShown[2] = {false, false};

    SettingsPanelPage mPluginsPage;
    SettingsPanelPage mMidiPage;
    std::unique_ptr<HostSlotsPanel> mMacrosPanel;
    std::unique_ptr<StoragePanel> mStoragePanel;
    std::unique_ptr<juce::Label> mFilesHeader;

    std::unique_ptr<AudioDevicePanel> mAudioPanel;
    std::unique_ptr<AppearancePage> mAppearance;

    std::unique_ptr<ConfirmDialog> mConfirmDialog;
    std::unique_ptr<RenamePadDialog> mNameDialog;

    JUCE_DECLARE_WEAK_REFERENCEABLE(SettingsView)
};
} // namespace ovra::ui
