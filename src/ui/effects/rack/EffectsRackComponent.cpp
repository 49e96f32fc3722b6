// The effects rack: construction, opening and closing, the slot lookups, following the selected
// pad and the rows' own callbacks (select, bypass, remove, move, wet/dry, sidechain source).
#include "ui/effects/rack/EffectsRackComponent.h"

#include "effectcontrol/EffectsController.h"
#include "effects/Effect.h"
#include "effects/EffectChain.h"
#include "effects/EffectFactory.h"
#include "effects/EffectType.h"
#include "engine/AudioEngine.h"
#include "framework/FlatLookAndFeel.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MixPool.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/SequencerState.h"
#include "ui/effects/EffectPickerComponent.h"
#include "ui/effects/rack/RackColours.h"
#include "ui/effects/rack/RackMenuLookAndFeel.h"
#include "ui/effects/rack/RackSlotLink.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/PadSelectorMenu.h"
#include "ui/padservices/PluginDropAppliers.h"

namespace ovra::ui
{
namespace
{
std::unique_ptr<juce::TextButton> rackTextButton(const juce::String& text)
{
    auto button = std::make_unique<juce::TextButton>(text);
    return button;
}

// The image button's click: the text button's callback, inert while a stored mix plays.
std::function<void()> forwardClick(EffectsRackComponent& rack, std::function<void()> click)
{
    // The callback is taken by value, so it is the one the text button held when this ran; giving
    // the text button another onClick later would not change the image button's.
    return [&rack, click = std::move(click)]
    {
        // Asked at click time, not at construction, because a stored mix can start or stop playing
        // while the rack is open.
        if (click && !rack.playingMix().active)
            click();
    };
}
} // namespace

// Builds all children once and leaves the rack hidden until open(). The order matters: buildRow()
// adds its controls to the slot strip and reads the slot links, so both exist before it runs, and
// the listeners are registered only after the rows are in place.
EffectsRackComponent::EffectsRackComponent(EffectsRackServices services)
    : mServices(std::move(services))
{
    setWantsKeyboardFocus(true);
    mRackLookAndFeel = std::make_unique<qoru::ui::FocusedCaretLookAndFeel>();
    auto& look = *mRackLookAndFeel;
    look.setColour(juce::ComboBox::backgroundColourId, RackColours::panel);
    look.setColour(juce::ComboBox::textColourId, RackColours::text);
    look.setColour(juce::ComboBox::outlineColourId, RackColours::accent);
    look.setColour(juce::Slider::trackColourId, RackColours::accent);
    look.setColour(juce::Slider::backgroundColourId, RackColours::panel);
    look.setColour(juce::TextButton::buttonColourId, RackColours::panel);
    look.setColour(juce::TextButton::textColourOffId, RackColours::text);
    look.setColour(juce::Label::textColourId, RackColours::text);
    // The component keeps only a plain pointer to the look, which the rack itself owns; the
    // destructor takes it off again before the look is destroyed.
    setLookAndFeel(mRackLookAndFeel.get());
    mMenuLookAndFeel = std::make_unique<RackMenuLookAndFeel>();

    mViewport = std::make_unique<juce::Viewport>("rackViewport");
    mViewport->setScrollBarsShown(true, false);
    // A drag inside the strip belongs to a slider or knob, so it must not scroll the viewport as
    // well.
    mViewport->setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::never);
    mSlotStrip = std::make_unique<SlotStrip>(*this);
    // With false the viewport does not delete the strip, which stays owned by mSlotStrip.
    mViewport->setViewedComponent(mSlotStrip.get(), false);
    addAndMakeVisible(*mViewport);

    mSidechainBox = std::make_unique<juce::ComboBox>("sidechainBox");
    // A combo box reserves id 0 for no selection, so the ids start at 1. Pad 9 gets 2 + 9 = 11 and
    // reads "Pad B2". sidechainChosen() and sidechainSourceLabel() undo the same arithmetic, so
    // the three have to change together.
    mSidechainBox->addItem("None", 1);
    for (int pad = 0; pad < numPads; ++pad)
        mSidechainBox->addItem("Pad " + padLabel(pad), 2 + pad);
    // Groups count from 1, so group 1 gets 34, straight after the last pad's 33, and group 32 gets
    // 65.
    for (int group = 1; group <= 32; ++group)
        mSidechainBox->addItem("Group " + juce::String(group), 33 + group);
    mSidechainBox->onChange = [this] { sidechainChosen(); };
    addChildComponent(*mSidechainBox);
    mSidechainLabel = std::make_unique<juce::Label>("scLabel", "Sidechain");
    addChildComponent(*mSidechainLabel);

    mSlotRows.resize(slotCount);
    for (int position = 0; position < slotCount; ++position)
    {
        // The link has to be in the list before buildRow() for the same position, which hands it
        // to both faceplates as their owner.
        mSlotLinks.push_back(std::make_unique<SlotLink>(*this, position));
        buildRow(position);
    }

    mServices.pads.addBankSwitchListener(this);
    mServices.effects.addChainListener(this);
    addAndMakeVisible(mHelpButton);

    mPicker = std::make_unique<EffectPickerComponent>();
    mPicker->effectMode = true;
    // The weak pointer turns a dismissal that arrives after the rack is gone into a no-op.
    mPicker->onDismiss = [safe = juce::Component::SafePointer<EffectsRackComponent>(this)]
    {
        if (safe != nullptr)
            safe->hidePicker();
    };
    // Added as the last child so that it lies above the viewport, the sidechain box and the help
    // button when it is shown.
    addChildComponent(*mPicker);
    // It paints every pixel of its bounds (the header's layer, the ground, the opaque slots).
    setOpaque(true);
    setVisible(false);
}

// Keeps the slot number before resetting it, because that slot still has to be redrawn without its
// picker. Resetting mInsertSlot also lets followPad() switch pads again. With no slot pending the
// number is -1, which repaintSlot() ignores.
void EffectsRackComponent::hidePicker()
{
    mPicker->setVisible(false);
    const int slot = mInsertSlot;
    mInsertSlot = -1;
    mPickerSlot = -1;
    repaintSlot(slot);
}

// Cuts the incoming calls first (listeners, menus, timer), then takes the controls down. Rebuilds
// already posted may still arrive later; they hold a weak pointer and do nothing.
EffectsRackComponent::~EffectsRackComponent()
{
    mServices.pads.removeBankSwitchListener(this);
    mServices.history.endTransaction();
    mServices.effects.removeChainListener(this);
    juce::PopupMenu::dismissAllActiveMenus();
    stopTimer();
    // The rows go before the looks they use.
    mParamControls.clear();
    mParamLabels.clear();
    mSlotRows.clear();
    // A look must not be destroyed while a component still uses it, so the rack lets go before its
    // members are destroyed.
    setLookAndFeel(nullptr);
}

// Showing a rack that already has its tooltip window keeps that window. A tip appears after the
// pointer has rested for 700 ms.
void EffectsRackComponent::visibilityChanged()
{
    if (!isVisible())
        mTooltips.reset();
    else if (mTooltips == nullptr)
        mTooltips = std::make_unique<juce::TooltipWindow>(this, 700);
}

// Creates the controls of one position, once, from the constructor. The callbacks capture the
// position and not an effect, so after a reorder a button acts on whatever effect then sits at
// that position.
void EffectsRackComponent::buildRow(int p)
{
    auto& row = mSlotRows[static_cast<size_t>(p)];
    auto& strip = *mSlotStrip;
    const auto digit = juce::String(p);

    // The component's name counts from 0 and the text from 1: position 0 is named "n0" and shows
    // "1".
    row.numberLabel = std::make_unique<juce::Label>("n" + digit, juce::String(p + 1));
    row.numberLabel->setJustificationType(juce::Justification::centred);
    strip.addAndMakeVisible(*row.numberLabel);

    row.nameButton = rackTextButton({});
    row.nameButton->setColour(juce::TextButton::buttonColourId, RackColours::panel);
    row.nameButton->onClick = [this, p] { selectSlot(p); };
    row.bypassButton = rackTextButton("Byp");
    row.bypassButton->onClick = [this, p] { toggleBypassAt(p); };
    row.removeButton = rackTextButton("X");
    row.removeButton->onClick = [this, p] { removeAt(p); };
    row.upButton = rackTextButton(juce::String::fromUTF8("\xe2\x96\xb2"));
    row.upButton->onClick = [this, p] { moveBy(p, -1); };
    row.downButton = rackTextButton(juce::String::fromUTF8("\xe2\x96\xbc"));
    row.downButton->onClick = [this, p] { moveBy(p, 1); };
    row.presetButton = rackTextButton("Pre");
    // Looked up on click because setMenus() can be called only after construction, and may set the
    // menus back to null.
    row.presetButton->onClick = [this, p]
    {
        if (mMenus != nullptr)
            mMenus->showPresetMenuForSlot(p);
    };
    for (auto* button : {row.nameButton.get(), row.bypassButton.get(), row.removeButton.get(), row.upButton.get(),
                         row.downButton.get(), row.presetButton.get()})
        strip.addChildComponent(*button);

    row.wetDrySlider = std::make_unique<juce::Slider>(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    // An interval of 0 means the slider moves continuously, without steps.
    row.wetDrySlider->setRange(0.0, 1.0, 0.0);
    // With this off, the wheel over a slider goes on to the viewport and scrolls it. A wheel turn
    // would also change the value without a drag, and so outside any gesture.
    row.wetDrySlider->setScrollWheelEnabled(false);
    // The raw pointer is good for as long as the callbacks exist, since the slider that owns them
    // is the one it points to.
    auto* slider = row.wetDrySlider.get();
    slider->onDragStart = [this, p, slider]
    { beginGesture("Set wet/dry", p, slider, static_cast<float>(slider->getValue())); };
    // Sends the value on only while the running gesture belongs to this slider, and to the chain
    // and effect noted at its start, not to whatever the rack shows by now.
    slider->onValueChange = [this, slider]
    {
        if (mKnobGestureActive && mGestureControl == slider)
            setWetDryLive(mGestureTarget, mGestureIndex, mGestureInstanceId, static_cast<float>(slider->getValue()));
    };
    // If the gesture was cancelled or has passed to another control during the drag, the release
    // neither commits nor ends anything.
    slider->onDragEnd = [this, slider]
    {
        if (mGestureControl != slider)
            return;
        const auto value = static_cast<float>(slider->getValue());
        if (gestureCommits(slider, value, false))
            mServices.effects.setWetDry(mGestureTarget, mGestureIndex, mGestureInstanceId, value);
        // Reached whether or not the value was committed, so a refused commit still closes the
        // gesture.
        endGesture();
    };
    strip.addChildComponent(*slider);
    row.wetDryLabel = std::make_unique<juce::Label>("wdl" + digit, "W/D");
    row.wetDryLabel->setColour(juce::Label::textColourId, RackColours::dimText);
    strip.addChildComponent(*row.wetDryLabel);

    row.faceplate = std::make_unique<EffectFaceplateComponent>();
    strip.addChildComponent(*row.faceplate);
    row.faceplate->setOwner(mSlotLinks[static_cast<size_t>(p)].get());
    row.hostedFaceplate = std::make_unique<HostedFaceplateComponent>();
    strip.addChildComponent(*row.hostedFaceplate);
    row.hostedFaceplate->setOwner(mSlotLinks[static_cast<size_t>(p)].get());

    row.upImageButton = std::make_unique<ButtonComponent>(ButtonType::Standard);
    row.upImageButton->setIcon(MachineAssets::image(MachineImage::rackarrowup_png));
    row.upImageButton->setUseTintedImages(false);
    // Copies the text button's callback, so this has to come after upButton's onClick is assigned;
    // before that it would copy an empty function and the image would do nothing. The same holds
    // for the down and remove images.
    row.upImageButton->onPress = forwardClick(*this, row.upButton->onClick);
    row.downImageButton = std::make_unique<ButtonComponent>(ButtonType::Standard);
    row.downImageButton->setIcon(MachineAssets::image(MachineImage::rackarrowdown_png));
    row.downImageButton->setUseTintedImages(false);
    row.downImageButton->onPress = forwardClick(*this, row.downButton->onClick);
    row.removeImageButton = std::make_unique<ButtonComponent>(ButtonType::Red);
    row.removeImageButton->setIcon(MachineAssets::image(MachineImage::rackremove_png));
    row.removeImageButton->setUseTintedImages(false);
    row.removeImageButton->onPress = forwardClick(*this, row.removeButton->onClick);
    for (auto* button : {row.upImageButton.get(), row.downImageButton.get(), row.removeImageButton.get()})
        strip.addChildComponent(*button);

    row.presetChip = std::make_unique<LcdChipButton>(*this, "Preset");
    row.presetChip->onClick = [this, p]
    {
        if (mMenus != nullptr)
            mMenus->showPresetMenuForSlot(p);
    };
    strip.addChildComponent(*row.presetChip);
}

//==============================================================================
void EffectsRackComponent::open()
{
    // Drops a reveal flash that was still showing.
    mFlashSlot = -1;
    mFlashLevel = 0;
    resized();
    repaint();
    // slotTreeAt() chooses between the live chain and the stored mix by this view, so it is
    // brought up to date before the rows are rebuilt.
    MixPool::refreshChainView(mPlayingMix, mServices.engine.getSequencerEngine().getMixIdForViews(),
                              mServices.mixes, static_cast<int>(mTargetKind), mTargetIndex);
    rebuild();
    setVisible(true);
    toFront(true);
    // Only a component that is really on screen can take the keyboard focus; being visible is not
    // enough while a parent is hidden.
    if (isShowing())
        grabKeyboardFocus();
    auto& engine = mServices.engine;
    // The present engine state is noted before the timer starts, so the first tick does not meet
    // values left from an earlier opening.
    mLastEnginePad = engine.getLastTriggeredPad();
    mTransportPlaying = engine.getInternalTransport().playing.load(std::memory_order_relaxed);
    mTargetSoloed = targetIsSoloed();
    startTimer(tickMs);
}

// Ends the gesture and its undo step first, then clears the picker, flash and timer state and
// hides the rack. onDismissed comes last, so its receiver finds the rack already closed.
void EffectsRackComponent::dismiss()
{
    // A gesture cut short by the dismissal must not absorb later edits.
    cancelGesture();
    mServices.history.endTransaction();
    if (mPicker != nullptr)
        mPicker->setVisible(false);
    const int slot = mInsertSlot;
    mInsertSlot = -1;
    mPickerSlot = -1;
    repaintSlot(slot);
    for (auto& row : mSlotRows)
        row.hostedFaceplate->setVisible(false);
    stopTimer();
    mFlashSlot = -1;
    mFlashLevel = 0;
    setVisible(false);
    if (onDismissed)
        onDismissed();
}

// Selects, scrolls to and flashes the effect with this id in the chain of the current target. An
// id of 0 means no effect, and one that is not found, or that sits past the eighth slot, leaves
// the selection and scroll position as they were.
void EffectsRackComponent::revealSlotForInstance(long long instanceId)
{
    if (instanceId == 0)
        return;
    const auto chain = mServices.effects.findChainTree(mTargetKind, mTargetIndex);
    const int position = slotIndexOfInstance(chain, instanceId);
    if (position < 0 || position >= slotCount)
        return;
    mSelectedSlot = position;
    rebuild();
    // The bounds are read after the rebuild and may still be missing if the strip has not been
    // laid out; then only the scrolling is skipped.
    if (position < static_cast<int>(mSlotBounds.size()))
        mViewport->setViewPosition(0, juce::jmax(0, mSlotBounds[static_cast<size_t>(position)].getY()));
    mFlashSlot = position;
    mFlashLevel = 4;
    repaintSlot(position);
}

// Single source for what sits at a position: the live chain, or the stored mix's chain while one
// plays. An invalid tree means an empty position, which callers must check.
juce::ValueTree EffectsRackComponent::slotTreeAt(int position) const
{
    if (!mPlayingMix.active)
        return mServices.effects.findSlotAt(mTargetKind, mTargetIndex, position);
    int n = 0;
    for (const auto& child : mPlayingMix.chain)
    {
        // Only effect slots are counted, so the position is the nth slot and not the nth child.
        // With children slot A, another node, slot B, position 1 returns slot B.
        if (!child.hasType(ids::effectSlot))
            continue;
        if (n++ == position)
            return child;
    }
    return {};
}

int EffectsRackComponent::hiddenSlotCount() const
{
    if (mPlayingMix.active)
        return 0;
    return EffectsController::hiddenSlotCount(mServices.effects.findChainTree(mTargetKind, mTargetIndex));
}

juce::StringArray EffectsRackComponent::hiddenSlotsNotice() const
{
    const int hidden = hiddenSlotCount();
    if (hidden <= 0)
        return {};
    // One hidden effect gives "1 more effect plays past slot 8", three give "3 more effects play
    // past slot 8".
    return {juce::String(hidden) + (hidden == 1 ? " more effect plays" : " more effects play") + " past slot " +
                juce::String(slotCount),
            juce::String::fromUTF8("Chain Preset â¸ Remove ") + (hidden == 1 ? "it" : "them")};
}

// Returns 0 for an empty position or a slot without an id, and the edit callbacks take 0 as
// nothing to act on.
long long EffectsRackComponent::slotInstanceId(int position) const
{
    const auto slot = slotTreeAt(position);
    if (!slot.isValid() || !slot.hasProperty(ids::effectInstanceId))
        return 0;
    return static_cast<long long>(static_cast<juce::int64>(slot.getProperty(ids::effectInstanceId)));
}

int EffectsRackComponent::slotEffectType(int position) const
{
    const auto slot = slotTreeAt(position);
    return slot.isValid() ? effectTypeFromId(slot.getProperty(ids::effectType).toString()) : 0;
}

// A group counts as soloed as soon as one of its pads is: with pads 3 and 5 in the group and only
// 5 soloed, this is true. A group without pads and the master give false.
bool EffectsRackComponent::targetIsSoloed() const
{
    auto& sequencer = mServices.sequencer;
    if (mTargetKind == EffectChainTarget::Pad)
        return isValidPadNumber(mTargetIndex) && sequencer.isPadSoloed(mTargetIndex);
    if (mTargetKind == EffectChainTarget::Group)
    {
        for (int pad : mServices.groups.padsOfGroup(mTargetIndex))
            if (sequencer.isPadSoloed(pad))
                return true;
    }
    return false;
}

// Switches without any check of the pad or of a running gesture; followPad() makes those checks
// first. The selection and flash are reset because their positions belong to the chain shown
// before.
void EffectsRackComponent::showPadTarget(int pad)
{
    mTargetKind = EffectChainTarget::Pad;
    mTargetIndex = pad;
    mSelectedSlot = -1;
    mFlashSlot = -1;
    mFlashLevel = 0;
    resized();
    repaint();
    rebuild();
}

// Eight pads to a bank, lettered A to D: pad 9 is bank 1, place 2, so "B2", and pad 31 is "D8". A
// bank past the fourth shows "?", so 32 gives "?1".
juce::String EffectsRackComponent::padLabel(int pad)
{
    const int bank = pad / 8;
    const juce::String letter = bank >= 0 && bank <= 3 ? juce::String::charToString(static_cast<juce::juce_wchar>('A' + bank))
                                                       : juce::String("?");
    return letter + juce::String(pad % 8 + 1);
}

// Turns a sidechain box id back into text: 11 is pad 9, so "Pad B2", followed by " - " and the
// pad's name if it has one; 36 is group 3. Ids outside both ranges give "None".
juce::String EffectsRackComponent::sidechainSourceLabel(int itemId) const
{
    if (itemId >= 2 && itemId <= 33)
    {
        const int pad = itemId - 2;
        auto text = "Pad " + padLabel(pad);
        const auto name = PadSelectorMenu::itemName(mServices.pads, pad).trim();
        if (name.isNotEmpty())
            text << " - " << name;
        return text;
    }
    if (itemId >= 34 && itemId <= 65)
    {
        const int group = itemId - 33;
        auto text = "Group " + juce::String(group);
        auto& groups = mServices.groups;
        if (groups.hasCustomName(group))
        {
            // A custom name that merely repeats "Group 3" is left out, so the text does not say it
            // twice.
            const auto name = groups.displayName(group).trim();
            if (name.isNotEmpty() && name != text)
                text << " - " << name;
        }
        return text;
    }
    return "None";
}

//==============================================================================
void EffectsRackComponent::chainApplied(EffectChainTarget, int)
{
    // Posted and not run at once, so that the edit, which may come from a row's own button,
    // finishes before the rows are rebuilt. The arguments are ignored: a change to any chain
    // rebuilds the shown one.
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<EffectsRackComponent>(this)]
        {
            // Tested on delivery, since the rack may have been closed or destroyed meanwhile. A
            // closed rack misses nothing, as open() rebuilds.
            if (safe == nullptr || !safe->isVisible())
                return;
            safe->rebuild();
            safe->repaint();
        });
}

// Nothing to do: the target is a pad number that runs across all banks, so it does not depend on
// the active one.
void EffectsRackComponent::bankChanged(int) {}

void EffectsRackComponent::banksRebuilt(int)
{
    // After the load has bound the new chains; the picker of a slot of the old chain goes.
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<EffectsRackComponent>(this)]
        {
            if (safe == nullptr || !safe->isVisible())
                return;
            safe->closePickerForChange();
            // The selected position referred to the old project's chain.
            safe->mSelectedSlot = -1;
            safe->rebuild();
            safe->repaint();
        });
}

void EffectsRackComponent::selectedPadChanged(int)
{
    followPad(mServices.pads.getSelectedPad());
}

// Returns true only when the rack really moved to another pad.
bool EffectsRackComponent::followPad(int pad)
{
    // The rack stays put while a stored mix plays, during a drag, while a slot waits for the
    // picker's choice, and when it shows a group or the master, so that playing pads cannot swap
    // the chain under the user's hand.
    if (!isValidPadNumber(pad) || !isVisible() || mPlayingMix.active || mKnobGestureActive ||
        mInsertSlot >= 0 || mTargetKind != EffectChainTarget::Pad || pad == mTargetIndex)
        return false;
    showPadTarget(pad);
    return true;
}

// Accepts -1 or a position not laid out yet and then does nothing, so callers can pass a
// remembered slot unchecked. The bounds are in the strip's coordinates, hence the repaint on the
// strip and not on the rack.
void EffectsRackComponent::repaintSlot(int position)
{
    if (position < 0 || position >= static_cast<int>(mSlotBounds.size()) || mSlotStrip == nullptr)
        return;
    const auto area = mSlotBounds[static_cast<size_t>(position)].getIntersection(mSlotStrip->getLocalBounds());
    if (!area.isEmpty())
        mSlotStrip->repaint(area);
}

void EffectsRackComponent::repaintGrown(juce::Rectangle<int> area)
{
    // Adds 2 pixels on all four sides, so a 20 by 10 area becomes 24 by 14, then cuts it to the
    // rack.
    const auto grown = area.expanded(2).getIntersection(getLocalBounds());
    if (!grown.isEmpty())
        repaint(grown);
}

//==============================================================================
// The rows' callbacks: each acts on the rack's target as it is when it runs.

void EffectsRackComponent::selectSlot(int p)
{
    // Clicking an empty position clears the selection. This also works while a stored mix plays,
    // because selecting edits nothing.
    mSelectedSlot = slotEffectType(p) != noEffectType ? p : -1;
    rebuild();
}

void EffectsRackComponent::toggleBypassAt(int p)
{
    const auto id = slotInstanceId(p);
    if (id == 0 || mPlayingMix.active)
        return;
    auto& effects = mServices.effects;
    // A slot without the property counts as not bypassed, so its first toggle turns bypass on.
    const bool bypassed = static_cast<bool>(effects.findSlotAt(mTargetKind, mTargetIndex, p).getProperty(ids::bypass, false));
    // The effect is named by its id, not its position. The rows are not touched here; they follow
    // when chainApplied() reports the edit.
    effects.setBypass(mTargetKind, mTargetIndex, id, !bypassed);
}

void EffectsRackComponent::removeAt(int p)
{
    const auto id = slotInstanceId(p);
    if (id != 0 && !mPlayingMix.active)
        mServices.effects.removeEffect(mTargetKind, mTargetIndex, id);
    if (mSelectedSlot == p)
        mSelectedSlot = -1;
}

void EffectsRackComponent::moveBy(int p, int delta)
{
    const auto id = slotInstanceId(p);
    if (id == 0 || mPlayingMix.active)
        return;
    const int to = p + delta;
    // Moving slot 0 up gives -1 and moving slot 7 down gives 8; both are dropped, so an effect
    // does not wrap round or leave the visible slots.
    if (to < 0 || to > slotCount - 1)
        return;
    mServices.effects.reorderEffect(mTargetKind, mTargetIndex, id, to);
}

// Applies the box's choice to the selected slot. It stops without an edit when nothing is
// selected, a stored mix plays, the slot is empty or its effect takes no sidechain.
void EffectsRackComponent::sidechainChosen()
{
    const int p = mSelectedSlot;
    if (p < 0 || mPlayingMix.active)
        return;
    const auto id = slotInstanceId(p);
    if (id == 0)
        return;
    auto& effects = mServices.effects;
    const auto type = effectTypeFromId(effects.findSlotAt(mTargetKind, mTargetIndex, p).getProperty(ids::effectType).toString());
    // A temporary effect, created only to ask its type whether it uses a sidechain; it is dropped
    // on return and never joins a chain.
    const auto probe = createEffect(static_cast<EffectType>(type));
    if (probe == nullptr || !probe->usesSidechain())
        return;
    // Box id 11 becomes "pad:9" and 36 becomes "channel:3". "None" falls in neither range and
    // leaves the source empty.
    const int n = mSidechainBox->getSelectedId();
    juce::String source;
    if (n >= 2 && n <= 33)
        source = "pad:" + juce::String(n - 2);
    else if (n >= 34 && n <= 65)
        source = "channel:" + juce::String(n - 33);
    effects.setSidechainSource(mTargetKind, mTargetIndex, id, source);
}
} // namespace ovra::ui
