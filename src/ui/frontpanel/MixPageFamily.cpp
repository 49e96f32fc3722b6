/*
 * Opens, draws and steps a list of stored mixes on the LCD, applies the highlighted one and stores
 * the desk as a new one. The list's open state and highlight sit in the page model, while the
 * mixes themselves are read afresh from the pool's tree for every draw, step and apply. Applying
 * and defining each build a command and hand it to performPanelEdit, and the command reports back
 * through onApplied.
 */
#include "ui/frontpanel/MixPageFamily.h"

#include "effectcontrol/EffectsController.h"
#include "model/MixApplyCommand.h"
#include "model/MixDefineCommand.h"
#include "model/MixPool.h"
#include "ui/frontpanel/PanelLcd.h"

#include "frontpanel/LcdPageModel.h"
#include "frontpanel/SyncPages.h"

namespace ovra::ui
{
using frontpanel::Page;

MixPageFamily::MixPageFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd, const PanelModels& models,
                             Panel panel)
    : mPages(pages)
    , mLcd(lcd)
    , mModels(models)
    , mPanel(std::move(panel))
{
}

MixPageFamily::~MixPageFamily() = default;

juce::ValueTree MixPageFamily::mixesTree() const
{
    return mModels.mixPool != nullptr ? mModels.mixPool->getMixesTree() : juce::ValueTree();
}

void MixPageFamily::openList()
{
    if (!mixesTree().isValid())
        return;
    mPages.openPages.open(Page::mixSelect);
    mPages.mixList.start();
    mPanel.refresh();
}

void MixPageFamily::drawList()
{
    const auto mixes = mixesTree();
    const int count = ovra::MixDefineCommand::countMixes(mixes);
    int mixId = 0;
    juce::String name;
    // With no stored mix the lookup is skipped, and the page is written with an empty name and a
    // count of 0.
    if (count > 0)
        ovra::MixPool::findStoredMixAt(mixes, mPages.mixList.keepWithin(count), mixId, name);
    mLcd.writeRows(frontpanel::mixSelectPageRows(name, mPages.mixList.highlight(), count));
}

void MixPageFamily::stepList(int delta)
{
    mPages.mixList.step(delta, ovra::MixDefineCommand::countMixes(mixesTree()));
    mPanel.refresh();
}

void MixPageFamily::closeList()
{
    // The page is marked closed before either callback runs, so neither finds the list still open.
    mPages.openPages.close(Page::mixSelect);
    if (mModels.menuNav != nullptr)
        mPanel.closeMenu();
    else
        mPanel.refresh();
}

void MixPageFamily::applyHighlighted()
{
    const auto mixes = mixesTree();
    if (!mixes.isValid() || mModels.padManager == nullptr || mModels.sequencerState == nullptr)
        return;
    const int count = ovra::MixDefineCommand::countMixes(mixes);
    if (count == 0)
        return;
    int mixId = 0;
    juce::String name;
    // This is the same lookup as in drawList, so the mix applied is the one named on the LCD.
    if (!ovra::MixPool::findStoredMixAt(mixes, mPages.mixList.keepWithin(count), mixId, name))
        return;
    auto command =
        ovra::MixApplyCommand::create(mModels.mixPool, mModels.padManager, mModels.sequencerState, mixId,
                                      mModels.effects, mModels.mixerGroups, mModels.masterStrip);
    if (command == nullptr)
        return;
    // The command is given away below and can call onApplied again on undo or redo. If this family
    // is gone by then, the weak reference yields null and the callback does nothing.
    juce::WeakReference<MixPageFamily> self(this);
    command->onApplied = [self]
    {
        if (auto* mix = self.get())
        {
            mix->mPanel.mixApplied();
            mix->mPanel.refresh();
        }
    };
    performPanelEdit(mModels, command.release(), "Apply Mix");
}

void MixPageFamily::defineMixFromDesk()
{
    if (!mixesTree().isValid() || mModels.padManager == nullptr || mModels.sequencerState == nullptr)
        return;
    if (ovra::MixDefineCommand::countMixes(mixesTree()) >= ovra::MixDefineCommand::mostMixes)
    {
        // The menu closes first so that a redraw on closing cannot overwrite the message.
        mPanel.closeMenu();
        return mLcd.showMessage("Mix pool full", PanelLcd::messageMs);
    }
    auto command = ovra::MixDefineCommand::create(mModels.mixPool, mModels.padManager, mModels.sequencerState,
                                                  mModels.effects, mModels.mixerGroups, mModels.masterStrip);
    // The number is read before release(), which leaves this pointer null.
    const int number = command->ordinal();
    juce::WeakReference<MixPageFamily> self(this);
    command->onApplied = [self]
    {
        if (auto* mix = self.get())
            mix->mPanel.refresh();
    };
    performPanelEdit(mModels, command.release(), "Define Mix");
    mPanel.closeMenu();
    mLcd.showMessage("Defined Mix " + juce::String(number), PanelLcd::messageMs);
}
} // namespace ovra::ui
