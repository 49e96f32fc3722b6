#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ovra
{
class OnDemandThreadPool;
class SettingsStore;
} // namespace ovra

namespace ovra::ui
{
class LCDDisplayComponent;
class BackgroundRow;
class ConfirmDialog;
class MachineTexturePreview;
class RenamePadDialog;
class SettingsSectionHeader;
class ShellDialogs;
namespace appearance
{
class ImageCatalogue;
struct PreparedImage;
}

// The machine drawn without its body surface, for the texture preview.
struct MachineChromeSnapshot
{
    juce::Image image;
    juce::Rectangle<int> sourceArea;
    juce::Rectangle<int> faceplateBounds;
};

// What the appearance page asks of the screen that shows it: the dialogs it opens, a new layout
// of the page, a repaint of the whole window (the machine behind shows every change) and the
// machine's picture for the texture preview.
class AppearancePageHost
{
public:
    virtual ~AppearancePageHost() = default;
    virtual ShellDialogs& shellDialogs() = 0;
    virtual ConfirmDialog* pageConfirmDialog() = 0;
    virtual RenamePadDialog* pageNameDialog() = 0;
    virtual void layOutPage() = 0;
    virtual void repaintWholeWindow() = 0;
    // The machine's picture at that width, nothing while no one draws it.
    virtual std::optional<MachineChromeSnapshot> takeChromeSnapshot(int width) = 0;
};

// The appearance page of the settings screen: the LCD with its live preview, the machine's
// colours, the background and texture pickers with the texture's controls, and the shortcut
// hints. Built into the screen's page content each time the tab shows, taken down when another
// shows. Every control writes the machine settings at once. Message thread only.
class AppearancePage : private juce::ChangeListener
{
public:
    // One picture chooser of the page over a catalogue of the main view.
    struct ImagePicker
    {
        appearance::ImageCatalogue* catalogue = nullptr;
        juce::Identifier settingKey;
        juce::String kindLabel;
        juce::String idBase;
        std::unique_ptr<SettingsSectionHeader> header;
        std::vector<std::unique_ptr<BackgroundRow>> rows;
        std::unique_ptr<juce::TextButton> addButton;
        std::function<void()> onChanged;
        // A named picture is being made ready in the background; its add button says so.
        bool importing = false;
    };

    AppearancePage(SettingsStore& settings, juce::Component& content, AppearancePageHost& host);
    ~AppearancePage() override;

    void build();
    void destroy();
    bool isBuilt() const noexcept { return mLcdPreview != nullptr; }
    // The page's height at that content width, and its parts placed at that width.
    int contentHeight(int contentWidth) const;
    void layout(int contentWidth);

    LCDDisplayComponent* lcdPreview() const noexcept { return mLcdPreview.get(); }
    juce::ToggleButton* lcdGlareToggle() const noexcept { return mLcdGlareToggle.get(); }
    juce::ToggleButton* lcdInvertToggle() const noexcept { return mLcdInvertToggle.get(); }
    juce::Slider* lcdHueSlider() const noexcept { return mLcdHueSlider.get(); }
    juce::Slider* lcdSaturationSlider() const noexcept { return mLcdSaturationSlider.get(); }
    juce::TextButton* lcdTextColourButton() const noexcept { return mLcdTextColourButton.get(); }
    juce::Colour lcdTextColour() const noexcept { return mLcdTextColour; }
    juce::TextButton* machineColourButton(int slot) const
    {
        return mMachineColourButtons[clampSlot(slot)].get();
    }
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
    bool isImportingImage() const noexcept { return mBackgroundPicker.importing || mTexturePicker.importing; }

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

private:
    static int clampSlot(int slot) noexcept { return slot < 0 ? 0 : (slot > 2 ? 2 : slot); }
    // juce::ChangeListener: the colour selectors.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    void buildLcdSection();
    void connectLcdSection();
    void buildButtonsPadsSection();
    void buildShortcutsSection();
    void makeRowLabel(std::unique_ptr<juce::Label>& label, const juce::String& text);
    void makeRowLabel(std::unique_ptr<juce::Label>& label, const juce::String& text,
                      const juce::String& componentId);
    std::unique_ptr<juce::ToggleButton> makeAppearanceToggle(const juce::String& componentId);
    std::unique_ptr<juce::Slider> makeAppearanceSlider(double min, double max, double interval,
                                                       const juce::String& componentId);
    juce::Colour shownLcdColour() const;
    void openColourSelector(int target); // -1: the LCD, 0..2: a machine colour slot
    void showInCallout(std::unique_ptr<juce::Component> content, juce::Component& target);
    void lcdColourChosen(juce::Colour colour);
    void resetMachineColours();
    void layoutLcdSection(int x, int w, int column, int& y, int bottom);
    void layoutColoursAndShortcuts(int x, int w, int& y, int bottom);

    void buildImagePickerSection(ImagePicker& picker, const juce::String& title);
    void buildTextureSection();
    void makeTextureSlider(std::unique_ptr<juce::Slider>& slot, const juce::String& componentId,
                           const juce::String& title, double defaultValue);
    void pickImage(ImagePicker& picker, const juce::String& id);
    void reportImageProblem(const juce::String& title, const juce::String& message);
    // A named picture is decoded, scaled and encoded by a job of its own (a large picture takes
    // seconds), then added to the catalogue here on the message thread.
    void startImport(ImagePicker& picker, juce::MemoryBlock bytes, const juce::String& name);
    void finishImport(ImagePicker& picker, const appearance::PreparedImage& prepared, const juce::String& name);
    void showImportState(ImagePicker& picker);
    int pickerSectionHeight(const ImagePicker& picker, bool texture, int column) const;
    void layoutPicker(ImagePicker& picker, int x, int width, int& y, int bottom, bool texture);
    void layoutTextureControls(int x, int width, int& y, int bottom);

    SettingsStore& mSettings;
    juce::Component& mContent;
    AppearancePageHost& mHost;

    std::unique_ptr<SettingsSectionHeader> mLcdHeader, mButtonsPadsHeader, mShortcutsHeader;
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
    // Made with the first import; it waits for a running import when the page goes.
    std::unique_ptr<OnDemandThreadPool> mImportJobs;

    JUCE_DECLARE_WEAK_REFERENCEABLE(AppearancePage)
};
} // namespace ovra::ui
