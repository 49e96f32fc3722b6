#pragma once

#include "effects/IEffectChainControl.h"
#include "model/BankSwitchListener.h"
#include "model/EffectChainTarget.h"
#include "model/MixChainView.h"
#include "ui/effects/EffectFaceplateComponent.h"
#include "ui/effects/HostedFaceplateComponent.h"
#include "ui/effects/rack/EffectsRackServices.h"
#include "ui/effects/rack/RackMenus.h"
#include "ui/help/HelpToggleButton.h"
#include "ui/kit/ButtonComponent.h"
#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/ScaledImageCache.h"
#include "ui/kit/StaticLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovra::ui
{
class EffectPickerComponent;
class RackMenuLookAndFeel;

// The effects rack: one effect chain at a time (a pad 0..31, a group 1..32 or the master) as a
// stack of eight rack slots, each showing its effect's drawn faceplate or plain controls, with a
// title band (transport, Solo, DSP load, close), a target header, the selected slot's sidechain
// and parameter rows below, and the add-effect picker over it all.
//
// The rack writes nothing itself: every change is an edit of the effects controller, which
// applies the chain and tells its listeners; the rack answers by rebuilding (posted, while it is
// shown). While the song plays a stored mix the rack shows that mix's chain read-only.
//
// Every drag (a faceplate knob, a wet/dry slider, a parameter slider) is one gesture: its
// target and effect are taken at its start, it stops the rack following played pads, the
// control under the hand keeps its place and value through rebuilds, its end commits only to
// that effect, and a control that goes away mid-drag closes the gesture's undo step.
// Message thread only.
class EffectsRackComponent : public juce::Component,
                             public BankSwitchListener,
                             public IEffectChainControl::ChainListener,
                             public HelpTargetProvider,
                             public juce::Timer
{
public:
    class SlotStrip;
    class LcdChipButton;
    class SlotLink;

    static constexpr int slotCount = 8;
    static constexpr int tickMs = 66;

    explicit EffectsRackComponent(EffectsRackServices services);
    ~EffectsRackComponent() override;

    // Set by the main view right after construction; each may stay empty.
    std::function<void(EffectChainTarget, int, long long)> onOpenPluginEditor;
    // Whether the editor window of the hosted effect with this instance id is open.
    std::function<bool(EffectChainTarget, int, long long)> isPluginEditorOpen;
    // After the rack has closed (the editor windows it opened close with it).
    std::function<void()> onDismissed;
    std::function<void(EffectChainTarget, int)> onToggleSolo;
    // Told whenever the rack shows another chain.
    std::function<void(EffectChainTarget, int)> onTargetShown;
    std::function<void()> onUndo;
    std::function<void()> onRedo;

    // The menus of the presets and of the faceplates' choice chips, opened on a plain click of
    // their chip or button (null: none). They outlive the rack or are set back to null first.
    void setMenus(RackMenus* menus) noexcept { mMenus = menus; }

    // Written by the main view before open().
    EffectChainTarget mTargetKind = EffectChainTarget::Master;
    int mTargetIndex = 0;
    // The chain the last rebuild showed: another chain starts at the top of the strip.
    EffectChainTarget mShownKind = EffectChainTarget::Master;
    int mShownIndex = -1;
    int mSelectedSlot = -1;

    void open();
    void dismiss();
    // Hides the add-effect picker and forgets the slot it was open for.
    void hidePicker();
    void rebuild();
    void revealSlotForInstance(long long instanceId);
    int slotEffectType(int position) const;

    juce::ValueTree slotTreeAt(int position) const;
    long long slotInstanceId(int position) const;
    bool targetIsSoloed() const;
    void showPadTarget(int pad);
    static juce::String padLabel(int pad);
    // The text of a sidechain choice: 1 none, 2..33 the pads, 34..65 the groups, with their names.
    juce::String sidechainSourceLabel(int itemId) const;

    // Layout (also for tests and the help lookup).
    void layoutRack();
    void layoutSlotRows();
    juce::Rectangle<int> dspMeterBounds() const;
    int closeCornerInset() const;
    int slotAtPoint(juce::Point<int> point, bool hover) const;

    void showTargetMenu();
    void showIndexMenu();
    // What a choice in those menus does (1 Master, 2 Group, 3 Per-Pad; 1..32 a pad or group);
    // a number choice is dropped when the kind changed while its menu was open.
    void applyTargetChoice(int result);
    void applyIndexChoice(EffectChainTarget kindWhenOpened, int result);

    // The DSP meter's text and bar colour for a load (1 = the whole block time).
    static juce::String dspMeterText(float load);
    static juce::Colour dspMeterColour(float load);

    // What tests and the main view read.
    juce::Viewport& viewport() noexcept { return *mViewport; }
    SlotStrip& slotStrip() noexcept { return *mSlotStrip; }
    EffectPickerComponent* picker() noexcept { return mPicker.get(); }
    RackMenuLookAndFeel& menuLook() noexcept { return *mMenuLookAndFeel; }
    const MixChainView& playingMix() const noexcept { return mPlayingMix; }
    const std::vector<juce::Rectangle<int>>& slotBounds() const noexcept { return mSlotBounds; }
    juce::Rectangle<int> targetChipBounds() const noexcept { return mTargetChipBounds; }
    juce::Rectangle<int> indexChipBounds() const noexcept { return mIndexChipBounds; }
    juce::Rectangle<int> chainPresetChipBounds() const noexcept { return mChainPresetChipBounds; }
    // What the chain-preset chip shows: the loaded chain preset's name, else "Presets".
    juce::String chainPresetChipText() const;
    // The effects of the shown chain that have no place on the strip (an older project's slots
    // past the eighth), and the two lines the header shows about them; empty when none.
    int hiddenSlotCount() const;
    juce::StringArray hiddenSlotsNotice() const;
    juce::Rectangle<int> hiddenSlotsNoticeBounds() const;
    juce::Rectangle<int> closeBounds() const noexcept { return mCloseBounds; }
    juce::Rectangle<int> transportBounds() const noexcept { return mTransportBounds; }
    juce::Rectangle<int> soloBounds() const noexcept { return mSoloBounds; }
    bool isGestureActive() const noexcept { return mKnobGestureActive; }
    int flashSlot() const noexcept { return mFlashSlot; }
    int flashLevel() const noexcept { return mFlashLevel; }
    int insertSlot() const noexcept { return mInsertSlot; }
    int hoverSlot() const noexcept { return mHoverSlot; }
    float shownDspLoad() const noexcept { return mDspLoad; }
    juce::ComboBox& sidechainBox() noexcept { return *mSidechainBox; }
    juce::Label& sidechainLabel() noexcept { return *mSidechainLabel; }
    int numParamControls() const noexcept { return mParamControls.size(); }
    juce::Slider* paramControl(int i) const noexcept { return mParamControls[i]; }
    juce::Label* paramLabel(int i) const noexcept { return mParamLabels[i]; }
    help::HelpToggleButton& helpButton() noexcept { return mHelpButton; }

    struct SlotRow
    {
        std::unique_ptr<juce::Label> numberLabel;
        std::unique_ptr<juce::TextButton> nameButton;
        std::unique_ptr<juce::TextButton> bypassButton;
        std::unique_ptr<juce::TextButton> removeButton;
        std::unique_ptr<juce::TextButton> upButton;
        std::unique_ptr<juce::TextButton> downButton;
        std::unique_ptr<juce::TextButton> presetButton;
        std::unique_ptr<juce::Slider> wetDrySlider;
        std::unique_ptr<juce::Label> wetDryLabel;
        std::unique_ptr<EffectFaceplateComponent> faceplate;
        juce::String choiceText;
        std::unique_ptr<HostedFaceplateComponent> hostedFaceplate;
        std::unique_ptr<ButtonComponent> upImageButton;
        std::unique_ptr<ButtonComponent> downImageButton;
        std::unique_ptr<ButtonComponent> removeImageButton;
        std::unique_ptr<LcdChipButton> presetChip;
    };
    const SlotRow& row(int position) const { return mSlotRows[static_cast<size_t>(position)]; }

    // juce::Component
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    void visibilityChanged() override;

    void chainApplied(EffectChainTarget target, int index) override;
    HelpTarget helpTargetAt(juce::Point<int> point) const override;
    HelpTarget stripHelpTargetAt(juce::Point<int> point) const;
    void bankChanged(int bank) override;
    void selectedPadChanged(int selectedPad) override;
    // A project opened or made new: the shown chain is another one.
    void banksRebuilt(int activeBank) override;
    void timerCallback() override;

private:
    friend class SlotStrip;

    void buildRow(int position);
    void rebuildRow(int position, bool readOnly);
    // A row's drawn plate for a built-in effect (hidden for others), and which of its plain
    // controls and plate buttons show.
    void rebuildPlate(SlotRow& row, const juce::ValueTree& slot, int type, const FaceplateSpec* spec, bool readOnly);
    void showRowControls(int position, bool hasSlot, bool known, bool drawnPlate, bool faceplateMode, bool readOnly);
    void rebuildSelectedSlot(bool readOnly);
    bool followPad(int pad);
    void togglePlayStop();
    void repaintSlot(int position);
    // The parts paint draws, in order; each notes where its buttons lie for the clicks.
    void paintTitleBand(juce::Graphics& g, int band, int inner, bool assets);
    void paintCloseAndDspMeter(juce::Graphics& g, int inner);
    void paintTransport(juce::Graphics& g, int tx, int ty);
    void paintSolo(juce::Graphics& g, int tx, int ty, bool assets);
    void paintHeaderChips(juce::Graphics& g);
    void paintNotices(juce::Graphics& g, bool assets);
    void repaintGrown(juce::Rectangle<int> area);
    void closePickerForChange();

    // One gesture at a time: its start takes the target and effect; its end commits only there.
    void beginGesture(const juce::String& undoName, int position, juce::Component* control, float startValue);
    bool gestureCommits(juce::Component* control, float value, bool requireChange) const;
    void endGesture();
    bool inGesture(const juce::Component* control) const noexcept
    {
        return mKnobGestureActive && control != nullptr && mGestureControl.getComponent() == control;
    }
    void cancelGesture();
    void setWetDryLive(EffectChainTarget target, int index, long long instanceId, float value);
    void knobStart(int position, const FaceplateKnobSpec& knob, float value);
    void knobValue(int position, const FaceplateKnobSpec& knob, float value);
    void knobEnd(int position, const FaceplateKnobSpec& knob, float value);
    void hostedKnobStart(int position, int knob, const juce::String& paramId, float value);
    void hostedKnobValue(int position, int knob, const juce::String& paramId, float value);
    void hostedKnobEnd(int position, int knob, const juce::String& paramId, float value);
    float meterReading(int position) const;
    juce::String sidechainText(int position) const;
    int modeOf(int position) const;
    void selectMode(int position, int mode);
    void selectSlot(int position);
    void toggleBypassAt(int position);
    void removeAt(int position);
    void moveBy(int position, int delta);
    void sidechainChosen();

    std::vector<ui::StaticLayer> mSlotLayers;
    ui::StaticLayer mHeaderLayer;
    int mHeaderTitleRight = 34;
    int mHoverSlot = -1;
    int mPickerSlot = -1;
    juce::Rectangle<int> mTransportBounds;
    bool mTransportPlaying = false;
    juce::Rectangle<int> mSoloBounds;
    bool mTargetSoloed = false;
    int mLastEnginePad = -1;
    int mInsertSlot = -1;
    std::unique_ptr<EffectPickerComponent> mPicker;
    EffectsRackServices mServices;
    int mFlashSlot = -1;
    int mFlashLevel = 0;
    std::unique_ptr<juce::LookAndFeel_V4> mRackLookAndFeel;
    std::unique_ptr<RackMenuLookAndFeel> mMenuLookAndFeel;
    juce::Rectangle<int> mCloseBounds;
    bool mCloseHovered = false;
    help::HelpToggleButton mHelpButton;
    juce::Rectangle<int> mTargetChipBounds;
    juce::Rectangle<int> mIndexChipBounds;
    RackMenus* mMenus = nullptr;
    // Before the rows: the plates ask their slot's link until they go.
    std::vector<std::unique_ptr<SlotLink>> mSlotLinks;
    std::vector<SlotRow> mSlotRows;
    bool mKnobGestureActive = false;
    long long mGestureInstanceId = 0;
    float mGestureStartValue = 0.0f;
    // Where the gesture began and the control it runs on.
    EffectChainTarget mGestureTarget = EffectChainTarget::Master;
    int mGestureIndex = 0;
    int mGestureSlot = -1;
    juce::Component::SafePointer<juce::Component> mGestureControl;
    std::unique_ptr<juce::Viewport> mViewport;
    std::unique_ptr<SlotStrip> mSlotStrip;
    std::vector<juce::Rectangle<int>> mSlotBounds;
    juce::Rectangle<int> mChainPresetChipBounds;
    juce::OwnedArray<juce::Slider> mParamControls;
    juce::OwnedArray<juce::Label> mParamLabels;
    long long mParamRowsInstanceId = 0;
    std::unique_ptr<juce::ComboBox> mSidechainBox;
    std::unique_ptr<juce::Label> mSidechainLabel;
    float mDspLoad = 0.0f;
    juce::Rectangle<int> mDspMeterBounds;
    MixChainView mPlayingMix;
    // Shows the tooltips of the rack's chips and plates (a preset's or a parameter's whole name).
    // A tooltip window polls the pointer eight times a second for as long as it lives, so the
    // rack keeps one only while it is visible.
    std::unique_ptr<juce::TooltipWindow> mTooltips;

    JUCE_DECLARE_WEAK_REFERENCEABLE(EffectsRackComponent)
    JUCE_DECLARE_NON_COPYABLE(EffectsRackComponent)
};

// The slot stack inside the rack's viewport: draws the eight rack slots (empty, hovered,
// filled) under their rows and the reveal flash, and opens the picker on an empty slot's add
// area.
class EffectsRackComponent::SlotStrip : public juce::Component, public HelpTargetProvider
{
public:
    explicit SlotStrip(EffectsRackComponent& rack);
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    HelpTarget helpTargetAt(juce::Point<int> point) const override;

private:
    void setHover(int slot);
    EffectsRackComponent& mRack;
};

// A small LCD chip with a drop-down arrow; a plain left click that ends on it runs onClick.
class EffectsRackComponent::LcdChipButton : public juce::Component, public juce::TooltipClient
{
public:
    LcdChipButton(EffectsRackComponent& owner, juce::String text);
    ~LcdChipButton() override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    juce::String mText;
    std::function<void()> onClick;
    // The text shown: mText, or in its place the name of the preset the slot holds.
    void setShownText(const juce::String& text);
    const juce::String& shownText() const noexcept { return mShown; }
    // The text as the chip draws it: whole, or cut in its middle where even narrowed it does not fit.
    juce::String drawnText() const;
    // The whole name of the preset the chip shows; empty while it shows its placeholder.
    juce::String getTooltip() override;

private:
    bool enabledUpTheTree() const;
    EffectsRackComponent& mOwner;
    juce::String mShown;
};
} // namespace ovra::ui
