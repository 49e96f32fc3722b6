#pragma once

#include "ui/frontpanel/PageFamilyParts.h"
#include "ui/frontpanel/PanelModels.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace juce
{
class ValueTree;
} // namespace juce

namespace ovra::frontpanel
{
class SwingEntry;
} // namespace ovra::frontpanel

namespace ovra::ui
{
// The front panel's five sequence set-up pages (quantize, segment length, time signature, swing,
// count-in): their texts, the arrow steps, the swing digits and the undoable segment commands
// they issue on the active segment. Nothing happens without a sequencer state. Message thread
// only.
class SequenceSetupFamily
{
public:
    // What the pages ask of the panel they sit on.
    struct Panel
    {
        // Redraws the page the panel shows (a command was applied, undone or redone).
        std::function<void()> refresh;
        // Told the quantize value and the time signature the active segment has now.
        std::function<void(int)> quantizeChanged;
        std::function<void(int, int)> timeSignatureChanged;
        // The machine's own mode: the swing page shows the stored swing only.
        std::function<bool()> machineMode;
    };

    SequenceSetupFamily(frontpanel::SwingEntry& swing, PanelLcd& lcd, const PanelModels& models, Panel panel);
    ~SequenceSetupFamily();

    void stepQuantize(int delta);
    void stepSegmentLength(int delta);
    void stepTimeSignature(int delta);
    void stepSwing(int delta);
    void stepCountIn(int delta);
    void swingDigit(int digit);

    void drawQuantizePage();
    void drawSegmentLengthPage();
    void drawTimeSignaturePage();
    void drawSwingPage();
    void drawCountInPage();

private:
    juce::ValueTree activeSegment() const;
    int activeSegmentIndex() const;
    // What a command's onApplied runs: the step on this family while it lives.
    std::function<void()> whileAlive(std::function<void(SequenceSetupFamily&)> step);
    // Clears the LCD and writes the title on row 0 and the value on the row, centred.
    void writePage(const juce::String& title, int valueRow, const juce::String& value);

    frontpanel::SwingEntry& mSwing;
    PanelLcd& mLcd;
    const PanelModels& mModels;
    Panel mPanel;

    JUCE_DECLARE_WEAK_REFERENCEABLE(SequenceSetupFamily)
};
} // namespace ovra::ui
