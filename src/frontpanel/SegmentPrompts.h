#pragma once

#include "frontpanel/LcdCell.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

// The erase and copy prompts of the programming panel, while their pages are open: what they wait
// for, the segment numbers and the pad they took, the four rows they show and the one edit each
// asks for with the name of its undo step. Message thread only.
namespace ovra::frontpanel
{
// The rows of a prompt, each centred on the LCD, and the cell where the cursor blinks (none
// when it does not show).
struct PromptRows
{
    juce::StringArray rows{"", "", "", ""};
    std::optional<LcdCell> cursor;
};

// The cell right after a centred text on its row.
int cellAfterCentred(const juce::String& text) noexcept;

class ErasePrompt
{
public:
    enum class Stage
    {
        // Waiting for a pad or a segment number.
        choosing,
        // A typed segment, all of its notes cleared on yes.
        wholeSegment,
        // A pressed pad, its notes in the active segment cleared on yes.
        padRow,
    };

    // Opens the prompt waiting for a pad or a number.
    void begin() noexcept;
    // A digit while waiting: types the segment, whose second digit asks for the whole segment's
    // clear. Once asked, 7 goes back to waiting; true for 9, the yes.
    bool typeDigit(int digit) noexcept;
    // A pad pressed while the prompt waits or asks.
    void pickPad(int pad, int activeSegment) noexcept;
    // The prompt ends, done or not (the segment it asked for stays readable).
    void end() noexcept;

    // Enter and 9 answer a question; while choosing there is none.
    bool asks() const noexcept { return mStage != Stage::choosing; }
    Stage stage() const noexcept { return mStage; }
    int pad() const noexcept { return mPad; }
    int segment() const noexcept { return mSegment; }
    // Whether an event of the pad goes with the clear.
    bool clears(int eventPad) const noexcept { return mStage == Stage::wholeSegment || eventPad == mPad; }
    bool clearsWholeSegment() const noexcept { return mStage == Stage::wholeSegment; }
    // The undo step of the clear.
    juce::String undoName() const;
    PromptRows rows() const;

private:
    Stage mStage = Stage::choosing;
    TwoDigitEntry mTyped;
    int mPad = -1;
    int mSegment = -1;
};

// The live-erase hint, shown over every page while a live erase runs.
PromptRows liveEraseHintRows();

class CopyPrompt
{
public:
    enum class Stage
    {
        source,
        destination,
        // Both numbers typed: the question.
        confirm,
    };

    // What a typed digit did.
    enum class Typed
    {
        // Not taken: the notice of an empty source shows, or the number is full.
        ignored,
        typed,
        // The source's second digit named a segment without notes: the notice shows until
        // endEmptyNotice.
        sourceEmpty,
        // 7 or 9 on the question.
        answeredNo,
        answeredYes,
    };

    void begin() noexcept;
    // holdsEvents answers whether a segment has notes.
    Typed typeDigit(int digit, const std::function<bool(int)>& holdsEvents);
    // The empty-source notice ends, the source typed anew; false when the prompt moved on.
    bool endEmptyNotice() noexcept;
    void end() noexcept;

    bool asks() const noexcept { return mStage == Stage::confirm; }
    Stage stage() const noexcept { return mStage; }
    int source() const noexcept { return mSource; }
    int destination() const noexcept { return mDestination; }
    bool showsEmptyNotice() const noexcept { return mEmptyNotice; }

    // The edit the yes asks for: the source duplicated into an empty other segment, or appended
    // to the destination's notes (the source itself included) unless the two lengths together
    // pass 99 bars.
    enum class Edit
    {
        nothing,
        duplicate,
        append,
        tooLong,
    };
    Edit edit(bool sourceHoldsEvents, bool destinationHoldsEvents, int sourceBars,
              int destinationBars) const noexcept;
    static juce::String undoName(Edit edit);
    // Rows of the page; destinationHoldsEvents decides "Append" over "Copy" on the question.
    PromptRows rows(bool destinationHoldsEvents) const;

private:
    Stage mStage = Stage::source;
    TwoDigitEntry mTyped;
    int mSource = -1;
    int mDestination = -1;
    bool mEmptyNotice = false;
};
} // namespace ovra::frontpanel
