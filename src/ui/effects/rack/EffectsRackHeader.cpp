// The rack's header: a press on the close cross, the transport square, the Solo button or a
// target chip; the target and number menus; and the rack's keys.
#include "ui/effects/rack/EffectsRackComponent.h"

#include "engine/AudioEngine.h"
#include "model/PadManager.h"
#include "ui/effects/rack/RackMenuLookAndFeel.h"
#include "ui/help/HelpModeSearch.h"

namespace ovra::ui
{
namespace
{
// A rectangle that has no size, such as one not laid out, takes no press.
bool containsPoint(juce::Rectangle<int> r, juce::Point<int> p)
{
    return r.getWidth() > 0 && r.getHeight() > 0 && r.contains(p);
}
} // namespace

void EffectsRackComponent::togglePlayStop()
{
    // Asks for the opposite of what the transport reports at this moment; the rack keeps no play
    // state of its own here.
    mServices.setPlaying(!mServices.engine.getInternalTransport().playing.load());
}

void EffectsRackComponent::mouseDown(const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    // The areas are tested in this order and the first hit ends the handler.
    if (mCloseBounds.contains(p))
        return dismiss();
    if (containsPoint(mTransportBounds, p))
        return togglePlayStop();
    if (containsPoint(mSoloBounds, p))
    {
        if (onToggleSolo)
            onToggleSolo(mTargetKind, mTargetIndex);
        // Read after the callback has run, so that the button is redrawn with the state the toggle
        // left behind.
        mTargetSoloed = targetIsSoloed();
        repaintGrown(mSoloBounds);
        return;
    }
    if (mTargetChipBounds.contains(p))
        return showTargetMenu();
    if (mTargetKind != EffectChainTarget::Master && mIndexChipBounds.contains(p))
        return showIndexMenu();
    // Chain presets cannot be opened while a playing mix is active.
    if (mChainPresetChipBounds.contains(p) && !mPlayingMix.active && mMenus != nullptr)
        mMenus->showChainPresetMenu();
}

void EffectsRackComponent::showTargetMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(mMenuLookAndFeel.get());
    menu.addItem(1, "Master", true, mTargetKind == EffectChainTarget::Master);
    menu.addItem(2, "Group", true, mTargetKind == EffectChainTarget::Group);
    menu.addItem(3, "Per-Pad", true, mTargetKind == EffectChainTarget::Pad);
    // The menu returns at once and answers later, when the rack may already be deleted; the
    // SafePointer is then null and the choice is dropped.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea(localAreaToGlobal(mTargetChipBounds)),
                       [safe = juce::Component::SafePointer<EffectsRackComponent>(this)](int result)
                       {
                           if (safe != nullptr)
                               safe->applyTargetChoice(result);
                       });
}

void EffectsRackComponent::applyTargetChoice(int result)
{
    // JUCE reports 0 when a menu is closed without a choice.
    if (result <= 0)
        return;
    if (result == 3)
    {
        mTargetKind = EffectChainTarget::Pad;
        // Pad indices count from 0 and group indices from 1. A switch to pads starts at the
        // selected pad, a switch to groups at group 1.
        mTargetIndex = mServices.pads.getSelectedPad();
    }
    else if (result == 2)
    {
        mTargetKind = EffectChainTarget::Group;
        mTargetIndex = 1;
    }
    else
    {
        mTargetKind = EffectChainTarget::Master;
        mTargetIndex = 0;
    }
    // The selected slot belonged to the previous chain. The layout is redone because the number
    // chip exists only for groups and pads.
    mSelectedSlot = -1;
    resized();
    repaint();
    rebuild();
}

void EffectsRackComponent::showIndexMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(mMenuLookAndFeel.get());
    // The kind is kept with the menu so that applyIndexChoice can tell whether the target kind has
    // changed since it opened.
    const auto kind = mTargetKind;
    // Item ids start at 1 because 0 is the menu's "no choice" result. Item 5 therefore stands for
    // pad index 4 but group index 5.
    for (int id = 1; id <= 32; ++id)
    {
        if (kind == EffectChainTarget::Pad)
            menu.addItem(id, padLabel(id - 1), true, id - 1 == mTargetIndex);
        else
            menu.addItem(id, "Group " + juce::String(id), true, id == mTargetIndex);
    }
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea(localAreaToGlobal(mIndexChipBounds)),
                       [safe = juce::Component::SafePointer<EffectsRackComponent>(this), kind](int result)
                       {
                           if (safe != nullptr)
                               safe->applyIndexChoice(kind, result);
                       });
}

void EffectsRackComponent::applyIndexChoice(EffectChainTarget kindWhenOpened, int result)
{
    if (result <= 0 || mTargetKind != kindWhenOpened)
        return;
    // Reverses the numbering of showIndexMenu: result 5 gives group 5 or pad index 4.
    mTargetIndex = kindWhenOpened == EffectChainTarget::Group ? result : result - 1;
    mSelectedSlot = -1;
    resized();
    repaint();
    rebuild();
}

bool EffectsRackComponent::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown() && !mods.isCommandDown();
    // A plain Escape goes to help mode first. Only when leaveHelpMode returns false does the same
    // key reach the dismiss below, so leaving help does not also close the rack.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && plain && help::leaveHelpMode(getParentComponent()))
        return true;
    if (key.getKeyCode() == juce::KeyPress::spaceKey && plain)
    {
        togglePlayStop();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::escapeKey && plain)
    {
        dismiss();
        return true;
    }
    if (mods.isCommandDown())
    {
        // Upper-cased so that the comparisons hold for either letter case.
        const auto c = juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(key.getKeyCode()));
        // Redo has to be tested before undo, since Command+Shift+Z would also match the plain 'Z'
        // test below.
        if (c == 'Y' || (c == 'Z' && mods.isShiftDown()))
        {
            if (onRedo)
                onRedo();
            // The key counts as handled even with no callback set, so it is not passed on.
            return true;
        }
        if (c == 'Z')
        {
            if (onUndo)
                onUndo();
            return true;
        }
    }
    return false;
}
} // namespace ovra::ui
