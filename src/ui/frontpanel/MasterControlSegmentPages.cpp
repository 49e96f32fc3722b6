// The erase and copy pages: two-digit segment numbers from the numpad, a yes/no answer with 9
// and 7, and one undoable command for the whole operation; and the live-erase hint.
#include "ui/frontpanel/MasterControlComponent.h"

#include "model/EditHistory.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "sequencer/SegmentCommands.h"
#include "sequencer/SequenceEditCommand.h"

#include "frontpanel/LcdTexts.h"

namespace
{
// The cell right after a centred text on its row.
int cellAfterCentred(const juce::String& text)
{
    const int n = juce::jmin(20, text.length());
    return juce::jlimit(0, 19, n + (20 - n) / 2);
}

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

void MasterControlComponent::showEraseHint()
{
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, "[Live Erase]", alignCentre);
    mLcd->setLine(1, "Hold a pad while", alignCentre);
    mLcd->setLine(2, "recording to erase", alignCentre);
    mLcd->setLine(3, "individual notes", alignCentre);
}

void MasterControlComponent::placeCursorAfter(int row, const juce::String& text)
{
    mLcd->setCursor(cellAfterCentred(text), row);
    mLcd->setBlinking(true);
}

void MasterControlComponent::drawErasePage()
{
    if (mSequencerState == nullptr)
        return;
    mLcd->clear();
    mLcd->setBlinking(false);
    if (mEraseState == 3)
    {
        const auto label = padLabel(mErasePad);
        mLcd->setLine(0, "Erase " + label, alignCentre);
        mLcd->setLine(2, "Confirm? (yes/no)", alignCentre);
        mLcd->setLine(3, "Erase " + label + " from Seg " + ovra::frontpanel::twoDigits(mEraseSegment),
                      alignCentre);
        return;
    }
    if (mEraseState == 2)
    {
        mLcd->setLine(0, "Erase Segment " + ovra::frontpanel::twoDigits(mEraseSegment), alignCentre);
        mLcd->setLine(3, "Confirm? (yes/no)", alignCentre);
        return;
    }
    mLcd->setLine(2, "(Select Pad or", alignCentre);
    mLcd->setLine(3, "Enter Segment #)", alignCentre);
    if (mPages.eraseSegment.count() == 0)
    {
        mLcd->setLine(0, "Erase", alignCentre);
        mLcd->setCursor(13, 0);
        mLcd->setBlinking(true);
        return;
    }
    const auto text = "Erase Segment " + juce::String(mPages.eraseSegment.firstDigit());
    mLcd->setLine(0, text, alignCentre);
    placeCursorAfter(0, text);
}

bool MasterControlComponent::handleEraseDigit(int digit)
{
    if (!isPageOpen(Page::erase))
        return false;
    if (mEraseState == 1)
    {
        if (digit >= 0 && digit <= 9 && mPages.eraseSegment.push(digit))
        {
            if (mPages.eraseSegment.isFull())
            {
                mEraseSegment = juce::jlimit(0, 99, mPages.eraseSegment.value());
                mEraseState = 2;
            }
            drawErasePage();
        }
        return true;
    }
    if (digit == 7)
    {
        mEraseState = 1;
        mPages.eraseSegment.clear();
        drawErasePage();
    }
    else if (digit == 9)
        executeErase();
    return true;
}

void MasterControlComponent::executeErase()
{
    if (mSequencerState == nullptr)
        return;
    const int segment = mEraseSegment;
    if ((mEraseState == 2 || mEraseState == 3) && segmentHoldsEvents(*mSequencerState, segment))
    {
        std::vector<ovra::SequenceEvent> removed;
        const auto& events = mSequencerState->segment(segment).getEventsTree();
        for (const auto event : events)
        {
            const auto record = ovra::SegmentEvents::readEvent(event);
            if (mEraseState == 2 || record.eventPad == mErasePad)
                removed.push_back(record);
        }
        if (!removed.empty())
        {
            const bool wholeSegment = mEraseState == 2;
            if (wholeSegment && services.sequence.onSegmentCleared)
                services.sequence.onSegmentCleared("Clear Segment " + ovra::frontpanel::twoDigits(segment));
            auto command = std::make_unique<ovra::SequenceEditCommand>();
            command->type = wholeSegment ? ovra::SequenceEditCommand::clearSegment
                                         : ovra::SequenceEditCommand::clearPadRow;
            command->state = mSequencerState;
            command->segment = segment;
            command->afterEvents = std::move(removed);
            performSegmentCommand(command.release(), wholeSegment ? "Clear Segment" : "Clear Pad Row");
        }
    }
    closePage(Page::erase);
    mPages.eraseSegment.clear();
    mErasePad = -1;
    refreshLcd();
}

//==============================================================================
void MasterControlComponent::drawCopyPage()
{
    if (mSequencerState == nullptr)
        return;
    mLcd->clear();
    mLcd->setBlinking(false);
    if (mCopyState == 1)
    {
        if (mCopySourceEmptyShown)
        {
            mLcd->setLine(0, "Copy Seg " + ovra::frontpanel::twoDigits(mCopySource), alignCentre);
            mLcd->setLine(3, "Segment " + ovra::frontpanel::twoDigits(mCopySource) + " is empty",
                          alignCentre);
            return;
        }
        mLcd->setLine(3, "Enter Seg # to Copy", alignCentre);
        if (mPages.copySegment.count() == 0)
        {
            mLcd->setLine(0, "Copy Seg", alignCentre);
            mLcd->setCursor(15, 0);
            mLcd->setBlinking(true);
            return;
        }
        const auto text = "Copy Seg " + juce::String(mPages.copySegment.firstDigit());
        mLcd->setLine(0, text, alignCentre);
        placeCursorAfter(0, text);
        return;
    }
    if (mCopyState == 2)
    {
        mLcd->setLine(0, "Copy Segment " + ovra::frontpanel::twoDigits(mCopySource), alignCentre);
        mLcd->setLine(3, "Enter Seg# to Paste", alignCentre);
        if (mPages.copySegment.count() == 0)
        {
            mLcd->setLine(1, "To Segment", alignCentre);
            mLcd->setCursor(15, 1);
            mLcd->setBlinking(true);
            return;
        }
        const auto text = "To Segment " + juce::String(mPages.copySegment.firstDigit());
        mLcd->setLine(1, text, alignCentre);
        placeCursorAfter(1, text);
        return;
    }
    const bool appends =
        mCopyDestination == mCopySource || segmentHoldsEvents(*mSequencerState, mCopyDestination);
    mLcd->setLine(0,
                  (appends ? "Append Segment " : "Copy Segment ") + ovra::frontpanel::twoDigits(mCopySource),
                  alignCentre);
    mLcd->setLine(1, "To Segment " + ovra::frontpanel::twoDigits(mCopyDestination), alignCentre);
    mLcd->setLine(3, "Confirm? (yes/no)", alignCentre);
}

void MasterControlComponent::closeCopyPage()
{
    closePage(Page::copy);
    mPages.copySegment.clear();
    mCopySourceEmptyShown = false;
    mCopyNoticeTimer.reset();
    refreshLcd();
}

bool MasterControlComponent::handleCopyMenuNumpad(int digit)
{
    if (!isPageOpen(Page::copy))
        return false;
    if (mCopyState == 3)
    {
        if (digit == 7)
            closeCopyPage();
        else if (digit == 9)
            copyOrAppendSegment();
        return true;
    }
    if (digit < 0 || digit > 9 || mCopySourceEmptyShown || !mPages.copySegment.push(digit))
        return true;
    if (mPages.copySegment.isFull())
    {
        const int value = juce::jlimit(0, 99, mPages.copySegment.value());
        if (mCopyState == 1)
        {
            mCopySource = value;
            if (mSequencerState == nullptr || !segmentHoldsEvents(*mSequencerState, value))
            {
                mCopySourceEmptyShown = true;
                drawCopyPage();
                auto timer = std::make_unique<TransientLcdTimer>();
                juce::WeakReference<MasterControlComponent> self(this);
                timer->action = [self]
                {
                    auto* panel = self.get();
                    if (panel == nullptr || !panel->isPageOpen(Page::copy) || panel->mCopyState != 1)
                        return;
                    panel->mCopySourceEmptyShown = false;
                    panel->mPages.copySegment.clear();
                    panel->drawCopyPage();
                };
                mCopyNoticeTimer = std::move(timer);
                mCopyNoticeTimer->startTimer(transientMs);
                return true;
            }
            mCopyState = 2;
            mPages.copySegment.clear();
        }
        else
        {
            mCopyDestination = value;
            mCopyState = 3;
        }
    }
    drawCopyPage();
    return true;
}

void MasterControlComponent::copyOrAppendSegment()
{
    const int source = mCopySource;
    const int destination = mCopyDestination;
    if (mSequencerState != nullptr && source >= 0 && source <= 99 && destination >= 0 && destination < 100 &&
        segmentHoldsEvents(*mSequencerState, source))
    {
        if (source != destination && !segmentHoldsEvents(*mSequencerState, destination))
        {
            if (auto command = ovra::SegmentDuplicateCommand::create(mSequencerState, source, destination))
                performSegmentCommand(command.release(), "Duplicate Segment");
        }
        else if (lengthBarsOf(*mSequencerState, destination) + lengthBarsOf(*mSequencerState, source) > 99)
        {
            closePage(Page::copy);
            mPages.copySegment.clear();
            mCopySourceEmptyShown = false;
            mCopyNoticeTimer.reset();
            return showLcdMessageTransient("Segment too long (max 99 bars)", transientMs);
        }
        else if (auto command = ovra::SegmentAppendCommand::create(mSequencerState, source, destination))
            performSegmentCommand(command.release(), "Append Segment");
    }
    closeCopyPage();
}
