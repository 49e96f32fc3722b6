#pragma once

#include "model/EffectChainTarget.h"
#include "ui/frontpanel/EffectSlotPainter.h"
#include "ui/frontpanel/PageFamilyParts.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace ovra
{
class PadParameters;
} // namespace ovra

namespace ovra::ui
{
// The pad pages of the fader modes: the fader bars of tune, mix and pan, the START/END/LOOP page
// of truncate, the envelope and filter pages, and the effect slot page of the master and pad FX
// modes with its add-effect browser and remove prompt. They read the selected pad (or, in a
// multi bank, its source pad or instance) through the attached models; the browser's choice is
// the page model's. Message thread only.
class PadFaderPageFamily
{
public:
    // What the pages ask of the panel they sit on.
    struct Panel
    {
        // Draws the page the state selects (an effect added or removed).
        std::function<void()> refreshLcd;
    };

    PadFaderPageFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd, const PanelModels& models,
                       Panel panel);

    void drawFaderColumn(int fader, int position);
    void drawFaderBarsPage(int mode);
    void drawStartEndPage();
    void drawEnvelopePage();
    void drawFilterPage();
    void drawMasterFxPage();
    void drawPadFxPage();
    void drawEffectSlotPage(EffectChainTarget target, int targetIndex, const juce::String& title, bool multi);

    void addBrowsedEffect();
    void removeSelectedEffect();

    // The parameters the pages show for the selected pad: its instance's in a multi bank with all
    // its instances (isInstance set), else the pad's own; null without a pad manager or pad.
    PadParameters* instanceViewParameters(bool& isInstance) const;
    // The effect chain the fader mode edits; false outside the effect modes.
    bool effectChainOfMode(EffectChainTarget& target, int& index) const;
    juce::ValueTree slotAt(EffectChainTarget target, int index, int slot) const;

private:
    int sourceViewPad(bool requireInstances) const;
    void finishEffectEdit();

    frontpanel::LcdPageModel& mPages;
    PanelLcd& mLcd;
    const PanelModels& mModels;
    Panel mPanel;
    EffectSlotPainter mEffectSlotPainter;
};
} // namespace ovra::ui
