/*
 * Turns numpad digits and pad presses into prompt state held in the shared page model, then reads
 * that state back once an answer completes and hands one command to performPanelEdit. eraseDigit
 * leads to executeErase and copyDigit to copyOrAppend, redrawing the page while a prompt is still
 * being filled in. beginErase and beginCopy come first: they open the page before the prompt
 * starts and is drawn. A prompt that finishes closes its page and ends its state before the panel
 * is redrawn.
 */
#include "ui/frontpanel/SegmentPromptFamily.h"

#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "sequencer/SegmentCommands.h"
#include "sequencer/SequenceEditCommand.h"
#include "ui/frontpanel/PanelLcd.h"

#include "frontpanel/LcdPageModel.h"
#include "frontpanel/LcdTexts.h"

#include <juce_events/juce_events.h>

namespace ovra::ui
{
namespace
{
// Asks hasSegment first, so a number with no segment yet counts as the default length instead of
// being looked up.
int segmentLengthInBars(ovra::SequencerState& state, int segment)
{
    if (!state.hasSegment(segment))
        return ovra::SegmentEvents::defaultLengthBars;
    return static_cast<int>(state.segment(segment).getSegmentTree().getProperty(
        "lengthBars", ovra::SegmentEvents::defaultLengthBars));
}

// The range test comes first and short-circuits: 100 or -1 answers false without reaching the
// state.
bool segmentHoldsEvents(const ovra::SequencerState& state, int segment)
{
    return segment >= 0 && segment <= 99 && state.segmentHasEvents(segment);
}
} // namespace

using frontpanel::Page;

// One shot of a repeating JUCE timer, used to take the empty-source notice off the copy page.
class SegmentPromptFamily::NoticeTimer : public juce::Timer
{
public:
    explicit NoticeTimer(std::function<void()> done)
        : mDone(std::move(done))
    {
    }
    void timerCallback() override
    {
        // Stopped before the callback, so it fires once and nothing here touches the timer after
        // mDone returns.
        stopTimer();
        mDone();
    }

private:
    std::function<void()> mDone;
};

SegmentPromptFamily::SegmentPromptFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd,
                                         const PanelModels& models, Panel panel)
    : mPages(pages)
    , mLcd(lcd)
    , mModels(models)
    , mPanel(std::move(panel))
{
}

// Defined here because mCopyNotice can only be destroyed where NoticeTimer is a complete type.
SegmentPromptFamily::~SegmentPromptFamily() = default;

void SegmentPromptFamily::beginErase()
{
    mPages.openPages.open(Page::erase);
    mPages.erase.begin();
    drawErasePage();
}

void SegmentPromptFamily::beginCopy()
{
    // The erase prompt is closed and ended before copy opens, so the two are not open together.
    mPages.openPages.close(Page::erase);
    mPages.erase.end();
    mPages.openPages.open(Page::copy);
    mPages.copy.begin();
    // A timer left from an earlier copy prompt would find the copy page open again and could end
    // the new prompt's notice early.
    endCopyNotice();
    drawCopyPage();
}

void SegmentPromptFamily::drawErasePage()
{
    if (mModels.sequencerState != nullptr)
        mLcd.writePrompt(mPages.erase.rows());
}

void SegmentPromptFamily::eraseDigit(int digit)
{
    // Taken before typeDigit, which may move the prompt on to its question. The page is redrawn
    // unless the question was up both before and after the digit.
    const bool asked = mPages.erase.asks();
    if (mPages.erase.typeDigit(digit))
        return executeErase();
    if (!asked || !mPages.erase.asks())
        drawErasePage();
}

// Performs the erase if the prompt is asking and the segment holds events, then closes the page
// either way. With nothing to remove no command is made, so the undo history gains no empty step.
void SegmentPromptFamily::executeErase()
{
    auto* state = mModels.sequencerState;
    if (state == nullptr)
        return;
    const auto& erase = mPages.erase;
    const int segment = erase.segment();
    if (erase.asks() && segmentHoldsEvents(*state, segment))
    {
        // Copies the matching events out first; the command carries these records in afterEvents,
        // and the tree is only read here.
        std::vector<ovra::SequenceEvent> removed;
        for (const auto event : state->segment(segment).getEventsTree())
        {
            const auto record = ovra::SegmentEvents::readEvent(event);
            if (erase.clears(record.eventPad))
                removed.push_back(record);
        }
        if (!removed.empty())
        {
            const bool wholeSegment = erase.clearsWholeSegment();
            // Told before the edit, while the segment still holds its events.
            if (wholeSegment)
                mPanel.segmentCleared("Clear Segment " + frontpanel::twoDigits(segment));
            auto command = std::make_unique<ovra::SequenceEditCommand>();
            command->type = wholeSegment ? ovra::SequenceEditCommand::clearSegment
                                         : ovra::SequenceEditCommand::clearPadRow;
            command->state = state;
            command->segment = segment;
            command->afterEvents = std::move(removed);
            // release() gives up ownership, so the command must be fully filled in by now. The
            // undo name is read here too, because erase refers to the live prompt that is ended
            // just below.
            performPanelEdit(mModels, command.release(), erase.undoName());
        }
    }
    mPages.openPages.close(Page::erase);
    mPages.erase.end();
    mPanel.refresh();
}

void SegmentPromptFamily::pickPad(int pad)
{
    if (!mPages.openPages.isOpen(Page::erase) || !ovra::isValidPadNumber(pad))
        return;
    // While a bank's multi mode is on (non-zero), its pads are replaced by the bank's source pad,
    // so pressing any of them picks the same one.
    if (mModels.padManager != nullptr)
        if (const auto* multi = mModels.padManager->bankMultiMode(ovra::bankOfPad(pad));
            multi != nullptr && multi->getActiveMode() != 0)
            pad = ovra::padNumber(ovra::bankOfPad(pad), multi->getSourcePad());
    mPages.erase.pickPad(pad,
                         mModels.sequencerState != nullptr ? mModels.sequencerState->getActiveSegment() : 1);
    drawErasePage();
}

//==============================================================================
bool SegmentPromptFamily::destinationHoldsEvents() const
{
    return mModels.sequencerState != nullptr &&
           segmentHoldsEvents(*mModels.sequencerState, mPages.copy.destination());
}

// Whether the destination holds events is looked up at each draw, so the rows follow the state as
// it is now.
void SegmentPromptFamily::drawCopyPage()
{
    if (mModels.sequencerState != nullptr)
        mLcd.writePrompt(mPages.copy.rows(destinationHoldsEvents()));
}

void SegmentPromptFamily::endCopyNotice()
{
    mCopyNotice.reset();
}

// The prompt is ended before refresh, which would otherwise redraw while the copy page still
// counted as open.
void SegmentPromptFamily::closeCopyPage()
{
    mPages.openPages.close(Page::copy);
    mPages.copy.end();
    endCopyNotice();
    mPanel.refresh();
}

void SegmentPromptFamily::copyDigit(int digit)
{
    using Typed = frontpanel::CopyPrompt::Typed;
    // Lets the prompt test a typed segment for events without knowing the sequencer state; with no
    // state each segment counts as empty.
    const auto holdsEvents = [this](int segment)
    { return mModels.sequencerState != nullptr && segmentHoldsEvents(*mModels.sequencerState, segment); };
    switch (mPages.copy.typeDigit(digit, holdsEvents))
    {
        case Typed::ignored:
            return;
        case Typed::answeredNo:
            return closeCopyPage();
        case Typed::answeredYes:
            return copyOrAppend();
        case Typed::sourceEmpty:
        {
            drawCopyPage();
            juce::WeakReference<SegmentPromptFamily> self(this);
            // Replacing the pointer destroys any earlier timer, so the notice gets its full time
            // from the latest digit.
            mCopyNotice = std::make_unique<NoticeTimer>(
                [self]
                {
                    auto* prompts = self.get();
                    // The prompt may have closed or moved on by the time this fires; only a notice
                    // that is still up leads to a redraw.
                    if (prompts == nullptr || !prompts->mPages.openPages.isOpen(Page::copy) ||
                        !prompts->mPages.copy.endEmptyNotice())
                        return;
                    prompts->drawCopyPage();
                });
            mCopyNotice->startTimer(PanelLcd::messageMs);
            return;
        }
        case Typed::typed:
            return drawCopyPage();
    }
}

// Gathers what both segments hold and how long they are, and lets the prompt choose between
// duplicate, append, too long and nothing. Without a state the choice is nothing, which just
// closes the page.
void SegmentPromptFamily::copyOrAppend()
{
    using Edit = frontpanel::CopyPrompt::Edit;
    auto* state = mModels.sequencerState;
    const int source = mPages.copy.source();
    const int destination = mPages.copy.destination();
    const auto edit =
        state == nullptr
            ? Edit::nothing
            : mPages.copy.edit(segmentHoldsEvents(*state, source), destinationHoldsEvents(),
                               segmentLengthInBars(*state, source), segmentLengthInBars(*state, destination));
    switch (edit)
    {
        case Edit::duplicate:
            // create may answer null; then no edit is performed and the page still closes below.
            if (auto command = ovra::SegmentDuplicateCommand::create(state, source, destination))
                performPanelEdit(mModels, command.release(), frontpanel::CopyPrompt::undoName(edit));
            break;
        case Edit::append:
            if (auto command = ovra::SegmentAppendCommand::create(state, source, destination))
                performPanelEdit(mModels, command.release(), frontpanel::CopyPrompt::undoName(edit));
            break;
        case Edit::tooLong:
            // Closes by hand and returns instead of using closeCopyPage, so no refresh follows the
            // message.
            mPages.openPages.close(Page::copy);
            mPages.copy.end();
            endCopyNotice();
            return mLcd.showMessage("Segment too long (max 99 bars)", PanelLcd::messageMs);
        case Edit::nothing:
            break;
    }
    closeCopyPage();
}
} // namespace ovra::ui
