#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra
{
class IPadManager;
class PadAnalysisController;
} // namespace ovra

namespace ovra::ui
{
// The read-out row at the top of the pad context menu: the pad's key and tempo as the pad plays
// them (transposed by its pitch), "*" for values set by hand, "..." while an analysis is pending
// and "--" when nothing is known. Clicking it does nothing; it repaints whenever the analysis
// controller reports a change.
class KeyBpmInfoItem : public juce::PopupMenu::CustomComponent, public juce::ChangeListener
{
public:
    KeyBpmInfoItem(IPadManager& padManager, PadAnalysisController* analysis, int pad);
    ~KeyBpmInfoItem() override;

    // The two values as shown.
    juce::String keyText() const;
    juce::String bpmText() const;

    void paint(juce::Graphics& g) override;
    void getIdealSize(int& idealWidth, int& idealHeight) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

private:
    juce::String unknownText() const;

    IPadManager& mPadManager;
    PadAnalysisController* mAnalysis;
    int mPad;
};
} // namespace ovra::ui
