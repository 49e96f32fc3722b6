#pragma once

#include "ui/frontpanel/PageFamilyParts.h"
#include "ui/frontpanel/PanelModels.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace ovra::ui
{
// The front panel's multi-mode page of the set-up menu: Multi-Chop, Multi-Pitch with its
// scale, Multi-Level and Exit Multi, each asked with yes/no and performed by the performance
// manager on the selected pad's bank. Its state is the page model's. Message thread only.
class MultiModeFamily
{
public:
    // What the page asks of the panel it sits on.
    struct Panel
    {
        // Redraws the page the panel shows.
        std::function<void()> refresh;
        // Redraws the open menu's page when a menu is open.
        std::function<void()> redrawMenu;
    };

    MultiModeFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd, const PanelModels& models, Panel panel);

    // The set-up item (multi-chop to exit multi) asks for its answer.
    void open(int item);
    void draw();
    void answer(bool yes);
    // The arrows step the multi-pitch scale.
    void stepPitch(int delta);

private:
    // The multi-pitch choices: the eight scales, and the restore of the pad's edits first when
    // the bank keeps them.
    int pitchChoiceCount() const;
    void showBankHasMultiMode(int bank);
    void resetMenu();
    juce::String selectedPad() const;

    frontpanel::LcdPageModel& mPages;
    PanelLcd& mLcd;
    const PanelModels& mModels;
    Panel mPanel;
};
} // namespace ovra::ui
