#pragma once

#include "model/BankSwitchListener.h"
#include "ui/face/ButtonComponent.h"
#include "ui/face/KnobComponent.h"
#include "ui/face/LCDDisplayComponent.h"
#include "performance/PerformanceModeManager.h"

#include "frontpanel/MenuNavigationManager.h"
#include "frontpanel/ScreenModeManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace ovra
{
class IPadManager;
class PluginProcessor;
class SongEditViewModel;
class SongState;
} // namespace ovra

struct PadSampleEditContext;

// The master control panel of the upper face in a first, minimal form: the LCD with its home page, the
// Tempo, left, right and Enter keys, the numpad, the mix and metronome volume knobs, the erase
// and copy prompts' first stage, the live-erase hint, the tempo entry with tap tempo, mute and
// solo requests and the pad-pick hand-over of the erase prompt. The programming pages of the
// front panel build on it. Message thread only.
class MasterControlComponent : public juce::Component, public ovra::BankSwitchListener
{
public:
    MasterControlComponent();
    ~MasterControlComponent() override;

    void setProcessor(ovra::PluginProcessor* processor) { mProcessor = processor; }
    void setMenuNavigationManager(MenuNavigationManager* navigation) { mMenuNav = navigation; }
    void setScreenModeManager(ScreenModeManager* screenMode);
    void setSongEditViewModel(ovra::SongEditViewModel* model) { mSongEditor = model; }
    void setPerformanceModeManager(PerformanceModeManager* manager) { mPerformance = manager; }
    // Registers with the pad manager's bank notices (leaving an earlier one first).
    void setPadManager(ovra::IPadManager* pads);
    void setSongState(ovra::SongState* songs) { mSongState = songs; }
    void setPadEditContext(PadSampleEditContext* context) { mPadEditContext = context; }
    // The LCD tap in the portrait arrangement (shows or hides the portrait numpad).
    void setOnLcdTapped(std::function<void()> callback);

    std::function<std::optional<int>(const juce::String&)> checkpointCreator;
    std::function<void()> liveEraseStopCallback;
    std::function<void(int)> padFlashCallback;

    // State of the prompts the face reads and writes.
    int mEraseState = 0; // 0 closed, 1 waiting for a pad or segment, 3 pad chosen
    int mErasePad = -1;
    int mCopyState = 0; // 0 closed, 1 waiting for the source
    bool mEraseHintShown = false;
    bool mTempoEntryActive = false;
    // The home page's segment number entry.
    bool mSegmentEntryActive = false;
    int mSegmentEntryValue = 0;
    int mSegmentEntrySecond = -1;
    int portraitKeySize = 50;

    void beginErasePrompt();
    void beginCopySegmentPrompt();
    void showEraseHint();
    void refreshLcd();
    void refreshHomePage();
    bool isAtRestScreen() const;
    bool wantsNumpad() const;
    bool canFollowSong() const;
    void followSongPosition();
    void drawSongTime();
    void tapTempo();
    void requestMutePad(int pad);
    void requestSoloPad(int pad);
    // A pad pressed while a prompt waits for one (the erase prompt).
    void onPadPressedDuringPrompt(int pad);
    // Non-zero while a prompt waits for a pad.
    int padPickState() const noexcept { return mEraseState == 1 ? 1 : 0; }

    void setPortraitLayout(bool portrait);
    bool isPortrait() const noexcept { return mPortrait; }
    void setLabelScale(bool large);
    // Takes the ten digit keys back from the portrait numpad.
    void reclaimNumpadButtons();

    LCDDisplayComponent& lcd() noexcept { return *mLcd; }
    ButtonComponent& tempoKey() noexcept { return *mTempoKey; }
    ButtonComponent& leftKey() noexcept { return *mLeftKey; }
    ButtonComponent& rightKey() noexcept { return *mRightKey; }
    ButtonComponent& enterKey() noexcept { return *mEnterKey; }
    ButtonComponent& numpadButton(int digit) noexcept { return *mNumpad[static_cast<size_t>(digit)]; }
    KnobComponent& mixVolumeKnob() noexcept { return *mMixKnob; }
    // Document notices on the LCD (least forms; the programming pages complete them). Each
    // shows its lines until `ms` has passed, then the page underneath comes back.
    void showLcdLinesTransient(const juce::StringArray& lines, int ms);
    void onProjectSaveStarted();
    // "Saved <name>" or "Save failed" and the reason.
    void onProjectSaveFinished(bool ok, const juce::String& text);
    // "Loaded <name>" with the fixes and a detail, or "Load failed" and the reason.
    void onLoadFinished(bool ok, const juce::String& text, int fixed, const juce::String& detail,
                        const juce::String& extra);
    // A yes/no question on the LCD: 9 answers yes, 0 or 7 no.
    void showConfirmPrompt(const juce::String& first, const juce::String& second,
                           std::function<void(bool)> answer);
    bool isConfirmPromptOpen() const noexcept { return static_cast<bool>(mConfirmAnswer); }
    bool isLoadingOnPanel() const noexcept { return mLoadingOnPanel; }
    void setLoadingOnPanel(bool loading) noexcept { mLoadingOnPanel = loading; }
    // The SP-1200 mode item's reach into the view.
    std::function<int()> mGetSp1200Mode;
    std::function<void(int)> mSetSp1200Mode;

    KnobComponent& metronomeVolumeKnob() noexcept { return *mMetronomeKnob; }

    void bankChanged(int bank) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void digitPressed(int digit);
    void enterPressed();
    void closePrompts();
    int faderMode() const { return mPerformance != nullptr ? mPerformance->getMode() : 0; }

    ovra::PluginProcessor* mProcessor = nullptr;
    MenuNavigationManager* mMenuNav = nullptr;
    ScreenModeManager* mScreenMode = nullptr;
    ovra::SongEditViewModel* mSongEditor = nullptr;
    PerformanceModeManager* mPerformance = nullptr;
    ovra::IPadManager* mPads = nullptr;
    ovra::SongState* mSongState = nullptr;
    PadSampleEditContext* mPadEditContext = nullptr;
    std::function<void()> mOnLcdTapped;
    std::function<void(bool)> mConfirmAnswer;
    bool mLoadingOnPanel = false;
    int mNoticeGeneration = 0;
    bool mPortrait = false;
    bool mLargeLabels = false;
    double mLastTapMs = -1.0;

    std::unique_ptr<LCDDisplayComponent> mLcd;
    std::unique_ptr<ButtonComponent> mTempoKey;
    std::unique_ptr<ButtonComponent> mLeftKey;
    std::unique_ptr<ButtonComponent> mRightKey;
    std::unique_ptr<ButtonComponent> mEnterKey;
    std::array<std::unique_ptr<ButtonComponent>, 10> mNumpad;
    std::unique_ptr<KnobComponent> mMixKnob;
    std::unique_ptr<KnobComponent> mMetronomeKnob;
};
