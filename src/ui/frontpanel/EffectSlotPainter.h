#pragma once

#include "effects/EffectParamDescriptor.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace ovra
{
class Effect;
}

namespace ovra::ui
{
class LCDDisplayComponent;

// What the effect fader modes' slot page shows: the chain's title, the selected slot and what
// stands in it, the page over it and the faders the parameters are read from.
struct EffectSlotView
{
    enum class Over
    {
        nothing,
        // The add-effect browser of an empty slot, showing the effect at browseIndex.
        browser,
        // The remove prompt of an occupied slot.
        removePrompt,
    };

    juce::String title;
    // The bank is in a multi mode (an instance's chain): the title is starred.
    bool multi = false;
    int selectedSlot = 0;
    juce::ValueTree slot;
    Over over = Over::nothing;
    int browseIndex = 0;
    // The eight faders' positions 0..127 and the fader last moved (none without a performance
    // manager: then the first row of parameters shows and the sidechain only for an effect
    // without parameters).
    std::array<int, 8> faderPositions{};
    std::optional<int> lastFader;
};

// Paints the slot page on the LCD: row 0 the title and slot, then the browser, the remove
// prompt, an empty slot's hint, or the effect with its bypass, its parameters (or its sidechain
// source) and its wet/dry mix. It keeps an instance of the slot's effect to read its parameter
// table and which parameters its state enables. Message thread only.
class EffectSlotPainter
{
public:
    EffectSlotPainter();
    ~EffectSlotPainter();

    void paint(LCDDisplayComponent& lcd, const EffectSlotView& view);

private:
    void paintEffectRows(LCDDisplayComponent& lcd, const EffectSlotView& view);
    std::optional<juce::String> parameterRow(const EffectSlotView& view, bool sidechainRow, int selected) const;
    int position(const EffectSlotView& view, int fader) const;
    // The instance of the slot's effect type, loaded with the slot's state.
    void follow(const juce::ValueTree& slot, int type);

    std::unique_ptr<ovra::Effect> mEffect;
    int mEffectType = 0;
    std::vector<ovra::EffectParamDescriptor> mParameters;
};
} // namespace ovra::ui
