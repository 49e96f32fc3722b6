// The erase and copy pages: two-digit segment numbers from the numpad, a yes/no answer with 9
// and 7, and one undoable command for the whole operation; and the live-erase hint.
#include "ui/frontpanel/MasterControlComponent.h"

#include "model/EditHistory.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "sequencer/SegmentCommands.h"
#include "sequencer/SequenceEditCommand.h"

#include "frontpanel/LcdTexts.h"

namespace ovra::ui
{
namespace
{
int lengthBarsOf(ovra::SequencerState& state, int segment)
{
    if (!state.hasSegment(segment))
        return ovra::SegmentEvents::defaultLengthBars;
    return static_cast<int>(state.segment(segment).getSegmentTree().getProperty(
        "lengthBars", ovra::SegmentEvents::defaultLengthBars));
}

bool segmentHoldsEvents(const ovra::SequencerState& state, int segment)
{
    return segment >= 0 && segment <= 99 && state.segmentHasEvents(segment);
}
} // namespace

void MasterControlComponent::performSegmentCommand(juce::UndoableAction* command, const juce::String& name)
{
    if (mModels.editHistory != nullptr)
        mModels.editHistory->perform(command, -1, name);
    else
    {
        std::unique_ptr<juce::UndoableAction> once(command);
        once->perform();
    }
}

void MasterControlComponent::showLiveEraseHint()
{
    if (isPageOpen(Page::liveEraseHint))
        return;
    openPage(Page::liveEraseHint);
    mLcdWriter.writePrompt(ovra::frontpanel::liveEraseHintRows());
}

void MasterControlComponent::hideLiveEraseHint()
{
    if (!isPageOpen(Page::liveEraseHint))
        return;
    closePage(Page::liveEraseHint);
    refreshLcd();
}

void MasterControlComponent::drawErasePage()
{
    if (mModels.sequencerState == nullptr)
        return;
    mLcdWriter.writePrompt(mPages.erase.rows());
}

void MasterControlComponent::handleEraseDigit(int digit)
{
    const bool asked = mPages.erase.asks();
    if (mPages.erase.typeDigit(digit))
        return executeErase();
    if (!asked || !mPages.erase.asks())
        drawErasePage();
}

void MasterControlComponent::executeErase()
{
    if (mModels.sequencerState == nullptr)
        return;
    const auto& erase = mPages.erase;
    const int segment = erase.segment();
    if (erase.asks() && segmentHoldsEvents(*mModels.sequencerState, segment))
    {
        std::vector<ovra::SequenceEvent> removed;
        const auto& events = mModels.sequencerState->segment(segment).getEventsTree();
        for (const auto event : events)
        {
            const auto record = ovra::SegmentEvents::readEvent(event);
            if (erase.clears(record.eventPad))
                removed.push_back(record);
        }
        if (!removed.empty())
        {
            const bool wholeSegment = erase.clearsWholeSegment();
            if (wholeSegment && services.sequence.onSegmentCleared)
                services.sequence.onSegmentCleared("Clear Segment " + ovra::frontpanel::twoDigits(segment));
            auto command = std::make_unique<ovra::SequenceEditCommand>();
            command->type = wholeSegment ? ovra::SequenceEditCommand::clearSegment
                                         : ovra::SequenceEditCommand::clearPadRow;
            command->state = mModels.sequencerState;
            command->segment = segment;
            command->afterEvents = std::move(removed);
            performSegmentCommand(command.release(), erase.undoName());
        }
    }
    closePage(Page::erase);
    mPages.erase.end();
    refreshLcd();
}

//==============================================================================
bool MasterControlComponent::copyDestinationHoldsEvents() const
{
    return mModels.sequencerState != nullptr && segmentHoldsEvents(*mModels.sequencerState, mPages.copy.destination());
}

void MasterControlComponent::drawCopyPage()
{
    if (mModels.sequencerState == nullptr)
        return;
    mLcdWriter.writePrompt(mPages.copy.rows(copyDestinationHoldsEvents()));
}

void MasterControlComponent::closeCopyPage()
{
    closePage(Page::copy);
    mPages.copy.end();
    mCopyNoticeTimer.reset();
    refreshLcd();
}

void MasterControlComponent::handleCopyMenuNumpad(int digit)
{
    using Typed = ovra::frontpanel::CopyPrompt::Typed;
    const auto holdsEvents = [this](int segment)
    { return mModels.sequencerState != nullptr && segmentHoldsEvents(*mModels.sequencerState, segment); };
    switch (mPages.copy.typeDigit(digit, holdsEvents))
    {
        case Typed::ignored:
            return;
        case Typed::answeredNo:
            return closeCopyPage();
        case Typed::answeredYes:
            return copyOrAppendSegment();
        case Typed::sourceEmpty:
        {
            drawCopyPage();
            auto timer = std::make_unique<TransientLcdTimer>();
            juce::WeakReference<MasterControlComponent> self(this);
            timer->action = [self]
            {
                auto* panel = self.get();
                if (panel == nullptr || !panel->isPageOpen(Page::copy) ||
                    !panel->mPages.copy.endEmptyNotice())
                    return;
                panel->drawCopyPage();
            };
            mCopyNoticeTimer = std::move(timer);
            mCopyNoticeTimer->startTimer(transientMs);
            return;
        }
        case Typed::typed:
            return drawCopyPage();
    }
}

void MasterControlComponent::copyOrAppendSegment()
{
    using Edit = ovra::frontpanel::CopyPrompt::Edit;
    const int source = mPages.copy.source();
    const int destination = mPages.copy.destination();
    const auto edit =
        mModels.sequencerState == nullptr
            ? Edit::nothing
            : mPages.copy.edit(segmentHoldsEvents(*mModels.sequencerState, source), copyDestinationHoldsEvents(),
                               lengthBarsOf(*mModels.sequencerState, source),
                               lengthBarsOf(*mModels.sequencerState, destination));
    switch (edit)
    {
        case Edit::duplicate:
            if (auto command = ovra::SegmentDuplicateCommand::create(mModels.sequencerState, source, destination))
                performSegmentCommand(command.release(), ovra::frontpanel::CopyPrompt::undoName(edit));
            break;
        case Edit::append:
            if (auto command = ovra::SegmentAppendCommand::create(mModels.sequencerState, source, destination))
                performSegmentCommand(command.release(), ovra::frontpanel::CopyPrompt::undoName(edit));
            break;
        case Edit::tooLong:
            closePage(Page::copy);
            mPages.copy.end();
            mCopyNoticeTimer.reset();
            return showLcdMessageTransient("Segment too long (max 99 bars)", transientMs);
        case Edit::nothing:
            break;
    }
    closeCopyPage();
}
} // namespace ovra::ui
