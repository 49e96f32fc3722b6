#pragma once

#include "ui/frontpanel/PageFamilyParts.h"
#include "ui/frontpanel/PanelModels.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace ovra::ui
{
// The front panel's erase and copy prompts: two-digit segment numbers from the numpad, a
// yes/no answer with 9 and 7, the pads an erase picks, and one undoable command for the whole
// operation on the sequencer state. Their state is the page model's. Nothing happens without a
// sequencer state. Message thread only.
class SegmentPromptFamily
{
public:
    // What the prompts ask of the panel they sit on.
    struct Panel
    {
        // Redraws the page the panel shows (a prompt closed).
        std::function<void()> refresh;
        // Told the text of a whole-segment clear just before it is performed.
        std::function<void(const juce::String&)> segmentCleared;
    };

    SegmentPromptFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd, const PanelModels& models,
                        Panel panel);
    ~SegmentPromptFamily();

    // Open the prompts (the panel has closed what they replace).
    void beginErase();
    void beginCopy();

    void drawErasePage();
    void eraseDigit(int digit);
    void executeErase();
    // A pad pressed while the erase prompt chooses (a multi bank's pad stands for its source).
    void pickPad(int pad);

    void drawCopyPage();
    void copyDigit(int digit);
    void copyOrAppend();
    // Drops the copy prompt's notice of an empty source.
    void endCopyNotice();

private:
    class NoticeTimer;

    bool destinationHoldsEvents() const;
    void closeCopyPage();

    frontpanel::LcdPageModel& mPages;
    PanelLcd& mLcd;
    const PanelModels& mModels;
    Panel mPanel;
    std::unique_ptr<NoticeTimer> mCopyNotice;

    JUCE_DECLARE_WEAK_REFERENCEABLE(SegmentPromptFamily)
};
} // namespace ovra::ui
