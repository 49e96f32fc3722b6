#pragma once

#include "ui/frontpanel/PageFamilyParts.h"
#include "ui/frontpanel/PanelModels.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace juce
{
class ValueTree;
} // namespace juce

namespace ovra::ui
{
// The front panel's stored mixes: the define-mix verb, which stores the desk's state as a new
// mix, and the mix list, which applies the highlighted mix to the pads, the mute and solo flags
// and the desk, each an undo step. Its state is the page model's; the mixes are the mix pool's.
// Message thread only.
class MixPageFamily
{
public:
    // What the pages ask of the panel they sit on.
    struct Panel
    {
        // Redraws the page the panel shows.
        std::function<void()> refresh;
        // Closes the open menu.
        std::function<void()> closeMenu;
        // A mix was applied (or its apply undone or redone): the flags and the desk changed.
        std::function<void()> mixApplied;
    };

    MixPageFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd, const PanelModels& models, Panel panel);
    ~MixPageFamily();

    // The pool's `mixes` node; invalid without a pool.
    juce::ValueTree mixesTree() const;
    void defineMixFromDesk();
    // Opens the mix list when the pool has its mixes node.
    void openList();
    void drawList();
    void stepList(int delta);
    void applyHighlighted();
    void closeList();

private:
    frontpanel::LcdPageModel& mPages;
    PanelLcd& mLcd;
    const PanelModels& mModels;
    Panel mPanel;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MixPageFamily)
};
} // namespace ovra::ui
