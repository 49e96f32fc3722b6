#pragma once

#include "ui/help/HelpToggleButton.h"
#include "ui/kit/FaceTextureRenderer.h"
#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/SettingsHeadings.h"
#include "ui/settings/SettingsFrameLayout.h"
#include "ui/settings/SettingsViewServices.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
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
class BackgroundRow;
class MachineTexturePreview;
namespace appearance
{
class ImageCatalogue;
}
class SettingsSectionHeader;

// The settings screen of the main view: a header bar (title, help button, close corner and,
// while the open project brings its own engine settings, a "FROM PROJECT" badge), a sidebar of
// tabs and one page at a time in a scrolling viewport. Every control writes the machine
// settings at once; a timer (125 ms, only while the view shows) brings every row in line with
// what was changed elsewhere. The view owns the page it shows and builds it again whenever the
// tab changes. Message thread only.
class SettingsView : public juce::Component,
                     public juce::ChangeListener,
                     public HelpTargetProvider,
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

    // The machine drawn without its body surface, for the texture preview.
    struct MachineChromeSnapshot
    {
        juce::Image image;
        juce::Rectangle<int> sourceArea;
        juce::Rectangle<int> faceplateBounds;
    };

    // One picture chooser of the appearance page over a catalogue of the main view.
    struct ImagePicker
    {
        appearance::ImageCatalogue* catalogue = nullptr;
        juce::Identifier settingKey;
        juce::String kindLabel;
        juce::String idBase;
        std::unique_ptr<ui::SettingsSectionHeader> header;
        std::vector<std::unique_ptr<BackgroundRow>> rows;
        std::unique_ptr<juce::TextButton> addButton;
        std::function<void()> onChanged;
    };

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
    juce::Label* hostAudioLabel() const noexcept { return mHostAudioLabel.get(); }
    ui::SettingsSectionHeader* routingHeader() const noexcept { return mRoutingHeader.get(); }
    juce::Viewport* routingViewport() const noexcept { return mRoutingViewport.get(); }
    int routingRowCount() const noexcept { return mRoutingChoices.size(); }
    juce::Label* routingLabel(int index) const { return mRoutingLabels[index]; }
    juce::ComboBox* routingChoice(int index) const { return mRoutingChoices[index]; }
    // The device manager the audio page listens to (null while another page shows).
    juce::ChangeBroadcaster* listenedDeviceManager() const noexcept { return mDeviceManager; }

    // The appearance page's parts (null while another page shows).
    LCDDisplayComponent* lcdPreview() const noexcept { return mLcdPreview.get(); }
    juce::ToggleButton* lcdGlareToggle() const noexcept { return mLcdGlareToggle.get(); }
    juce::ToggleButton* lcdInvertToggle() const noexcept { return mLcdInvertToggle.get(); }
    juce::Slider* lcdHueSlider() const noexcept { return mLcdHueSlider.get(); }
    juce::Slider* lcdSaturationSlider() const noexcept { return mLcdSaturationSlider.get(); }
    juce::TextButton* lcdTextColourButton() const noexcept { return mLcdTextColourButton.get(); }
    juce::Colour lcdTextColour() const noexcept { return mLcdTextColour; }
    juce::TextButton* machineColourButton(int slot) const { return mMachineColourButtons[clampSlot(slot)].get(); }
    juce::TextButton* coloursResetButton() const noexcept { return mColoursResetButton.get(); }
    juce::ToggleButton* shortcutHintsToggle() const noexcept { return mShortcutHintsToggle.get(); }
    MachineTexturePreview* texturePreview() const noexcept { return mTexturePreview.get(); }
    const MachineChromeSnapshot& chromeSnapshot() const noexcept { return mChromeSnapshot; }
    int chromeSnapshotsTaken() const noexcept { return mChromeSnapshotsTaken; }
    juce::Component* lcdColourSelector() const noexcept { return mLcdColourSelector.getComponent(); }
    juce::Component* machineColourSelector(int slot) const
    {
        return mMachineColourSelectors[clampSlot(slot)].getComponent();
    }
    ImagePicker& backgroundPicker() noexcept { return mBackgroundPicker; }
    ImagePicker& texturePicker() noexcept { return mTexturePicker; }
    juce::ComboBox* textureFitBox() const noexcept { return mFitBox.get(); }
    juce::ToggleButton* textureTexturedToggle() const noexcept { return mTexturedToggle.get(); }
    juce::Slider* textureBrightnessSlider() const noexcept { return mBrightnessSlider.get(); }
    juce::Slider* textureBlurSlider() const noexcept { return mBlurSlider.get(); }
    bool isPendingImageHeld() const noexcept { return mPendingImageData.getSize() > 0; }

    // The appearance operations other parts call.
    void applyMachineColour(int slot, std::optional<juce::Colour> colour);
    void scheduleTextureChromeRefresh();
    juce::String currentTextureId() const;
    bool textureControlsShown() const;
    void applyTextureEdits(bool save);
    void syncTextureControls();
    // The texture preview's size for a face of that size in the space available.
    static juce::Point<int> texturePreviewSize(int faceWidth, int faceHeight, int available);
    // The effective colour of a machine colour slot: its override made opaque, else the
    // untinted image's average colour.
    static juce::Colour effectiveMachineColour(int slot);
    // The LCD character colour of a stored text: six or eight hex digits, else 0xff020202.
    static juce::Colour lcdColourFromText(const juce::String& text);

    // The picker operations (public for tests, which drive them as the rows do).
    void rebuildImagePickerRows(ImagePicker& picker);
    void launchImageChooser(ImagePicker& picker);
    void requestDeleteImage(ImagePicker& picker, const juce::String& id, const juce::String& name);
    // Takes a chosen picture file as the chooser's answer would.
    void imageFileChosen(ImagePicker& picker, const juce::File& file);

    // The files page's folder change.
    void setOvraFolderLocation(const juce::String& path);

    // juce::Component
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

    // juce::ChangeListener: the device manager of the audio page, the colour selectors.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    // HelpTargetProvider
    HelpTarget helpTargetAt(juce::Point<int> point) const override;

private:
    static int clampSlot(int slot) noexcept { return slot < 0 ? 0 : (slot > 2 ? 2 : slot); }
    void timerCallback() override;
    bool isStandalone() const;
    void postRebuild();
    void repaintWindow();
    ShellDialogs& dialogs();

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

    // Audio page.
    void buildAudioDevicePanel();
    void buildRoutingSection();
    // Takes down the output routing rows, their viewport and header.
    void destroyRoutingRows();
    juce::ComboBox* addChoiceRow(const juce::String& labelText, const juce::String& componentId);
    void applyDeviceSetup(juce::AudioDeviceManager& manager, const juce::AudioDeviceManager::AudioDeviceSetup& setup,
                          const juce::String& previousOutputSetting);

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

    // Appearance page.
    void buildAppearanceSection();
    void buildButtonsPadsSection();
    void buildShortcutsSection();
    void destroyAppearancePage();
    void makeRowLabel(std::unique_ptr<juce::Label>& label, const juce::String& text);
    void makeRowLabel(std::unique_ptr<juce::Label>& label, const juce::String& text, const juce::String& componentId);
    std::unique_ptr<juce::ToggleButton> makeAppearanceToggle(const juce::String& componentId);
    std::unique_ptr<juce::Slider> makeAppearanceSlider(double min, double max, double interval,
                                                       const juce::String& componentId);
    juce::Colour shownLcdColour() const;
    void openColourSelector(int target); // -1: the LCD, 0..2: a machine colour slot
    void showInCallout(std::unique_ptr<juce::Component> content, juce::Component& target);
    void lcdColourChosen(juce::Colour colour);
    void resetMachineColours();
    int appearanceContentHeight(int contentWidth) const;
    void layoutAppearance(int width);

    // Pickers and texture controls.
    void buildImagePickerSection(ImagePicker& picker, const juce::String& title);
    void buildTextureSection();
    void makeTextureSlider(std::unique_ptr<juce::Slider>& slot, const juce::String& componentId,
                           const juce::String& title, double defaultValue);
    void pickImage(ImagePicker& picker, const juce::String& id);
    void reportImageProblem(const juce::String& title, const juce::String& message);
    int pickerSectionHeight(const ImagePicker& picker, bool texture, int column) const;
    void layoutPicker(ImagePicker& picker, int x, int width, int& y, int bottom, bool texture);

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

    std::unique_ptr<juce::Label> mHostAudioLabel;
    std::unique_ptr<ui::SettingsSectionHeader> mRoutingHeader;
    std::unique_ptr<juce::Viewport> mRoutingViewport;
    std::unique_ptr<juce::Component> mRoutingContent;
    juce::OwnedArray<juce::Label> mRoutingLabels;
    juce::OwnedArray<juce::ComboBox> mRoutingChoices;
    juce::AudioDeviceManager* mDeviceManager = nullptr;
    bool mDeviceSyncGuard = false;

    // Appearance page.
    std::unique_ptr<ui::SettingsSectionHeader> mLcdHeader, mButtonsPadsHeader, mShortcutsHeader;
    std::unique_ptr<juce::Label> mLcdGlareLabel, mLcdInvertLabel, mLcdHueLabel, mLcdSaturationLabel,
        mLcdTextColourLabel;
    std::unique_ptr<juce::ToggleButton> mLcdGlareToggle, mLcdInvertToggle;
    std::unique_ptr<LCDDisplayComponent> mLcdPreview;
    std::unique_ptr<juce::Slider> mLcdHueSlider, mLcdSaturationSlider;
    std::unique_ptr<juce::TextButton> mLcdTextColourButton;
    juce::Colour mLcdTextColour{0xff020202};
    std::array<std::unique_ptr<juce::Label>, 3> mMachineColourLabels;
    std::array<std::unique_ptr<juce::TextButton>, 3> mMachineColourButtons;
    std::unique_ptr<juce::TextButton> mColoursResetButton;
    std::unique_ptr<juce::Label> mShortcutHintsLabel;
    std::unique_ptr<juce::ToggleButton> mShortcutHintsToggle;
    std::unique_ptr<MachineTexturePreview> mTexturePreview;
    MachineChromeSnapshot mChromeSnapshot;
    int mChromeSnapshotsTaken = 0;
    bool mChromeRefreshPending = false;
    juce::Component::SafePointer<juce::Component> mLcdColourSelector;
    std::array<juce::Component::SafePointer<juce::Component>, 3> mMachineColourSelectors;
    juce::Component::SafePointer<juce::Component> mOpenCallout;

    ImagePicker mBackgroundPicker;
    ImagePicker mTexturePicker;
    juce::MemoryBlock mPendingImageData;
    std::unique_ptr<juce::Label> mFitLabel, mTexturedLabel, mBrightnessLabel, mBlurLabel;
    std::unique_ptr<juce::ComboBox> mFitBox;
    std::unique_ptr<juce::ToggleButton> mTexturedToggle;
    std::unique_ptr<juce::Slider> mBrightnessSlider, mBlurSlider;
    bool mTextureSliderDragging = false;

    std::unique_ptr<ConfirmDialog> mConfirmDialog;
    std::unique_ptr<RenamePadDialog> mNameDialog;

    JUCE_DECLARE_WEAK_REFERENCEABLE(SettingsView)
};
} // namespace ovra::ui
