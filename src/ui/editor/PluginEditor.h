#pragma once

#include "processor/ActivityWake.h"
#include "ui/editor/AppMenuBarModel.h"
#include "ui/editor/ClosedWindowRepainter.h"
#include "ui/editor/KeyboardMap.h"
#include "ui/help/HelpModeViewModel.h"
#include "ui/kit/CornerGripLook.h"
#include "ui/kit/PhysicalKey.h"
#include "ui/mainview/MachineView.h"
#include "ui/overlays/EditorOverlays.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ovra
{
class PluginProcessor;
}

namespace ovra::ui
{
// The program's top-level component, the processor's editor: it builds the main view and lays
// the program-wide overlays over it (update notice bar, help bubbles, news backdrop and news
// overlay, owned by EditorOverlays), turns the computer keyboard into presses of the machine's buttons, pads and faders
// (framework key events, the native monitor of the modifier-like keys and polling of the
// physical key state), gives the face controls their key hints and, in plug-in builds, offers
// the application's menus from the header's menu button and keeps its size. A click or key on
// it wakes the machine's watchers. Message thread only.
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::KeyListener,
                     public juce::Timer,
                     public ovra::ui::help::HelpModeHost,
                     public ovra::ui::IEditorOverlayHost
{
public:
    static constexpr int defaultWidth = 894;
    static constexpr int defaultHeight = 671;
    static constexpr int minWidth = 560;
    static constexpr int minHeight = 420;
    static constexpr int maxWidth = 2234;
    static constexpr int maxHeight = 1678;
    static constexpr int timerMs = 250;
    static constexpr int capsTapMs = 100;
    static constexpr juce::uint32 backgroundColour = 0xFF1A1A1A;

    // The editor of the processor with the processor's news client.
    explicit PluginEditor(ovra::PluginProcessor& processor);
    // With another news client (none: no news paths).
    PluginEditor(ovra::PluginProcessor& processor, qoru::news::NewsFeedClient* newsClient);
    ~PluginEditor() override;

    class PluginMenuActions;

    // The user manual's address: the site with its trailing slashes trimmed and the manual's path.
    static juce::String manualUrl();
    // The download page's address.
    static juce::String downloadPageUrl();

    mainview::MachineView* machineView() noexcept { return mMainView.get(); }
    // The screen's one help model is the main view's.
    ovra::ui::help::HelpModeViewModel& getHelpModeViewModel() override { return mMainView->getHelpModeViewModel(); }
    // The update bar, help bubbles and news panel over the main view.
    ovra::ui::EditorOverlays& overlays() noexcept { return *mOverlays; }
    const ovra::ui::KeyboardMap& keyboardMap() const noexcept { return *mKeyboardMap; }
    AppMenuBarModel* pluginMenuModel() noexcept { return mMenuModel.get(); }
    bool isPluginBuild() const;

    // Opens web addresses (the download page, the manual, news links) and folders, each as one
    // argument of the desktop's opener.
    std::function<void(const juce::String&)> openUrl;

    // Shows the news overlay over the machine area and marks the news read.
    void showNewsOverlay();
    // Opens the plug-in build's menu at the anchor (asynchronously).
    void showPluginMenu(juce::Component& anchor);

    // Acts on a key action of the keyboard map.
    void triggerKeyAction(int keyAction);
    // A key edge of the native key monitor (Return, Caps Lock, Alt and Shift keys).
    void handleNativeKeyEvent(PhysicalKey key, bool down);
    bool isKeyboardInputBlocked() const;
    bool isFullScreenViewOpen() const;

    // What the overlays ask of the editor and its main view.
    juce::Rectangle<float> machineArea() override;
    std::optional<int> footerTop() override;
    bool isFullViewOpen() override { return isFullScreenViewOpen(); }
    bool isMixerDeskVisible() override;
    bool isModalDialogShowing() override;
    bool isPortraitFullCover() override;
    juce::Component* helpIntroAnchor() override;
    ovra::ui::help::HelpContext helpContext() override;
    bool wasPluginScanOffered() override { return false; }
    std::vector<juce::Rectangle<int>> cardsShown() override;
    juce::Component* mainViewComponent() override { return mMainView.get(); }
    // Lets go of every key the editor holds down: pads, buttons, arrows and modifiers.
    void releaseAllHeldKeys();
    void releaseHeldDigitKeys();

    // juce::Component
    void parentHierarchyChanged() override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void modifierKeysChanged(const juce::ModifierKeys& modifiers) override;
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void resized() override;

    // juce::KeyListener (registered on the top-level component)
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    bool keyStateChanged(bool isKeyDown, juce::Component* origin) override;

    void timerCallback() override;

private:
    // Keys and buttons the editor holds down, each released once.
    struct HeldKeys
    {
        std::array<bool, 8> pads{};
        std::array<bool, 4> menus{};
        std::array<bool, 8> programming{};
        std::array<bool, 10> digits{};
        bool left = false;
        bool right = false;
        bool enter = false;
        bool runStop = false;
        bool turntableSpace = false;
        bool tempo = false;
        bool escape = false;
        bool leftOption = false;
        bool rightOption = false;
        bool leftShift = false;
        bool rightShift = false;
    };

    // Wakes the machine's watchers for the clicks, drags and wheel turns on the editor.
    class InputWake;
    struct InputWakeDeleter
    {
        void operator()(InputWake* wake) const;
    };
    // Whether the 250 ms tick still has something to follow: keys held, the help intro or help
    // mode, an update check without result.
    bool tickHasWork();

    void assignKeyHints();
    bool isNewsOverlayVisible() const;
    bool isForegroundPanelOpen() const;

    // The machine's controls the keys press.
    ButtonComponent* masterControlButton(int index) const;
    ButtonComponent* menuButton(int index) const;
    ButtonComponent* programmingButton(int index) const;
    ButtonComponent* songSegmentButton() const;
    ButtonComponent* bankButton() const;
    ButtonComponent* runStopButton() const;
    ButtonComponent* recEditButton() const;
    ButtonComponent* tapRepeatButton() const;
    void pressMasterControlButton(int index);
    void releaseMasterControlButton(int index);
    void pressMenuButton(int index);
    void pressProgrammingButton(int index);
    void pressNumpadButton(int digit);
    void pressRunStopButton();
    void pressSongSegmentButton();
    void pressBankButton();
    void releaseBankButton();
    void pressRecEditButton();
    void releaseRecEditButton();
    void pressTapRepeatButton();
    void releaseTapRepeatButton();
    void releaseEnterButton();
    // The steps of a key press, in their order: each gives the answer when it took the key.
    std::optional<bool> keyForDialogOrHelp(const juce::KeyPress& key);
    std::optional<bool> keyWithCommand(const juce::KeyPress& key);
    std::optional<bool> keyOfReturnPadsOrTurntable(const juce::KeyPress& key);
    std::optional<bool> keyOfEscapeOrViewCommand(const juce::KeyPress& key);
    bool machineKey(const juce::KeyPress& key);
    // A pad's computer key: plays the pad at the position (0..7) as a key press; its release.
    void playPadFromKey(int position);
    void releasePadFromKey(int position);
    bool toggleSelectedPadMute();
    static void releaseButton(ButtonComponent* button);
    bool anyKeyHeld() const;

    ovra::PluginProcessor& mProcessor;
    // The resize corner's grip, readable on the wood and on every view.
    ovra::ui::CornerGripLook mCornerLook;
    // The plug-in menu's objects, made on first use and destroyed last.
    std::unique_ptr<PluginMenuActions> mMenuActions;
    std::unique_ptr<AppMenuBarModel> mMenuModel;

    std::unique_ptr<ovra::ui::KeyboardMap> mKeyboardMap;
    std::unique_ptr<mainview::MachineView> mMainView;
    std::unique_ptr<ovra::ui::EditorOverlays> mOverlays;
    HeldKeys mHeld;
    bool mReturnDown = false;
    int mNativeMonitorId = 0;
    std::unique_ptr<InputWake, InputWakeDeleter> mInputWake;
    ovra::ActivityTick mTick{*this, timerMs, 2000.0};
    // The face repaints at once what a closed message box, menu or dialog uncovered.
    juce::SharedResourcePointer<ovra::ui::ClosedWindowRepainter> mClosedWindowRepainter;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PluginEditor)
    JUCE_DECLARE_NON_COPYABLE(PluginEditor)
};
} // namespace ovra::ui

namespace ovra::ui
{
// Makes every processor's editor a PluginEditor; installed once at start-up.
void installMachineEditor();
} // namespace ovra::ui
