/*
 * Turns a view of one effect slot into four rows of LCD text. The browser and the remove prompt
 * take precedence over the slot's content, and an empty slot gets a hint. For an occupied slot the
 * painter first brings its own effect instance in line with the slot, then uses that instance's
 * parameter table to decide which fader stands for which parameter, the sidechain source and the
 * mix. The values come mostly from the fader positions in the view, not from the slot.
 */
#include "ui/frontpanel/EffectSlotPainter.h"

#include "effects/Effect.h"
#include "effects/EffectFactory.h"
#include "effects/EffectType.h"
#include "model/Identifiers.h"
#include "model/TreeValues.h"
#include "performance/PerformanceModeManager.h"
#include "ui/kit/LCDDisplayComponent.h"

#include "frontpanel/PadPageTexts.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
constexpr int leftAligned = 0;
constexpr int centred = 1;

ovra::frontpanel::EffectParameterText parameterTextOf(const ovra::EffectParamDescriptor& descriptor)
{
    return {descriptor.name, descriptor.minValue, descriptor.maxValue, descriptor.unit, descriptor.choices};
}

// A type id that maps to no effect type is shown as its raw text, and a slot without any type text
// as a question mark.
juce::String effectNameOfSlot(const juce::ValueTree& slot)
{
    const auto typeText = slot.getProperty(ovra::ids::effectType).toString();
    const int type = ovra::effectTypeFromId(typeText);
    if (type != ovra::noEffectType)
        return ovra::effectDisplayName(type);
    return typeText.isNotEmpty() ? typeText : juce::String("?");
}
} // namespace

// Constructor and destructor are defined here because the header only forward-declares Effect, and
// unique_ptr needs the complete type to delete it.
EffectSlotPainter::EffectSlotPainter() = default;
EffectSlotPainter::~EffectSlotPainter() = default;

void EffectSlotPainter::paint(LCDDisplayComponent& lcd, const EffectSlotView& view)
{
    lcd.clear();
    lcd.setBlinking(false);
    lcd.setLine(0, view.title + (view.multi ? "*" : "") + "  Slot " + juce::String(view.selectedSlot + 1) + "/8",
                leftAligned);
    if (view.over == EffectSlotView::Over::browser)
    {
        const auto& order = ovra::effectMenuOrder();
        // An index outside the menu shows the nearest end of it.
        const int at = juce::jlimit(0, static_cast<int>(order.size()) - 1, view.browseIndex);
        lcd.setLine(1, "Add effect:", leftAligned);
        lcd.setLine(2,
                    juce::String::charToString(0x25C0) + " " +
                        ovra::effectDisplayName(order[static_cast<size_t>(at)]) + " " +
                        juce::String::charToString(0x25B6),
                    centred);
        lcd.setLine(3, "Enter=add  7=No", leftAligned);
        return;
    }
    if (view.over == EffectSlotView::Over::removePrompt)
    {
        lcd.setLine(1, "Remove effect?", leftAligned);
        lcd.setLine(2,
                    juce::String::charToString(0x25B6) + " " +
                        (view.slot.isValid() ? effectNameOfSlot(view.slot) : juce::String("(empty)")),
                    centred);
        lcd.setLine(3, "Enter=yes  7=No", leftAligned);
        return;
    }
    if (!view.slot.isValid())
    {
        lcd.setLine(1, "-- empty --", leftAligned);
        lcd.setLine(2, "Enter = add fx", leftAligned);
        lcd.setLine(3, "or use FX rack", leftAligned);
        return;
    }
    paintEffectRows(lcd, view);
}

// Reads 0 for every fader until one has been moved, and for a fader number outside 0..7.
int EffectSlotPainter::position(const EffectSlotView& view, int fader) const
{
    return view.lastFader && fader >= 0 && fader <= 7 ? view.faderPositions[static_cast<size_t>(fader)] : 0;
}

// The instance and its parameter table are rebuilt only when the type changes, but the state is
// loaded on each paint, so the enabled parameters follow edits made to the slot.
void EffectSlotPainter::follow(const juce::ValueTree& slot, int type)
{
    if (type != mEffectType)
    {
        mEffect.reset();
        mEffect = type > ovra::noEffectType ? ovra::createEffect(static_cast<ovra::EffectType>(type)) : nullptr;
        mParameters.clear();
        if (mEffect != nullptr)
            mParameters = mEffect->getParameterTable();
        mEffectType = type;
    }
    if (mEffect != nullptr)
        mEffect->loadState(slot);
}

void EffectSlotPainter::paintEffectRows(LCDDisplayComponent& lcd, const EffectSlotView& view)
{
    const auto& slot = view.slot;
    const bool bypass = static_cast<bool>(slot.getProperty(ovra::ids::bypass, false));
    // This must come before the reads below, since they use the instance and table it sets up.
    follow(slot, ovra::effectTypeFromId(slot.getProperty(ovra::ids::effectType).toString()));
    lcd.setLine(1, effectNameOfSlot(slot) + (bypass ? "  (BYP)" : ""), leftAligned);

    const int count = static_cast<int>(mParameters.size());
    const bool sidechain = mEffect != nullptr && mEffect->usesSidechain();
    const int selected = view.lastFader.value_or(0);
    // The sidechain has the fader just after the parameters: with three parameters on faders 0..2
    // it is fader 3. An effect without parameters also shows it while no fader has been moved.
    const bool sidechainRow = sidechain && (view.lastFader ? selected == count : count == 0);
    if (const auto row = parameterRow(view, sidechainRow, selected))
        lcd.setLine(2, *row, leftAligned);

    // The mix fader follows the parameters and the sidechain, if there is one. Three parameters
    // put it on fader 3, or on fader 4 with a sidechain. A value of 0 means that no fader holds
    // the mix.
    const int s = sidechain ? 1 : 0;
    int wetFader = 0;
    if (sidechainRow)
        wetFader = count + 1;
    else if (count == 1)
        wetFader = 1 + s;
    else if (count >= 2)
        wetFader = count + s;
    double mix = 0.0;
    // Seven parameters and a sidechain would put the mix on fader 8, past the last one, so the
    // slot's stored value is shown instead, or 1.0 when it has none.
    if (wetFader >= 1 && wetFader <= 7)
        mix = static_cast<double>(position(view, wetFader)) / 127.0;
    else
        mix = ovra::readDouble(slot, ovra::ids::wetDry, 1.0);
    lcd.setLine(3, ovra::frontpanel::wetDryRow(mix), leftAligned);
}

std::optional<juce::String> EffectSlotPainter::parameterRow(const EffectSlotView& view, bool sidechainRow,
                                                            int selected) const
{
    const int count = static_cast<int>(mParameters.size());
    if (sidechainRow)
    {
        const int f = juce::jlimit(0, 127, count > 7 ? 0 : position(view, count));
        // Scales the fader's 0..127 to a source number 0..64: position 64 gives 32.25, which
        // rounds to 32, and 127 gives 64.
        const int n =
            juce::jlimit(0, 64, static_cast<int>(std::lround(static_cast<float>(f) / 127.0f * 64.0f)));
        return "Sidechain: " + performance::PerformanceModeManager::sidechainSourceLabel(n);
    }
    if (count == 1)
        return ovra::frontpanel::formatEffectParameter(parameterTextOf(mParameters[0]), position(view, 0));
    if (count < 2)
        return std::nullopt;
    juce::StringArray entries;
    for (int i = 0; i < count; ++i)
        entries.add(ovra::frontpanel::effectSummaryEntry(parameterTextOf(mParameters[static_cast<size_t>(i)]),
                                                         i > 7 ? 0 : position(view, i)));
    // All parameters share the row when their summary fits 20 characters, such as two entries of
    // nine with the two spaces between. Otherwise one parameter is written out.
    if (const auto summary = entries.joinIntoString("  "); summary.length() <= 20)
        return summary;
    // A fader beyond the parameters falls back to the last of them: moving fader 4 of a
    // three-parameter effect shows parameter 2.
    int k = juce::jlimit(0, count - 1, selected < 0 ? 0 : selected);
    // A parameter that the effect's state disables gives way to the first enabled one, or to
    // parameter 0 when none is enabled.
    if (mEffect != nullptr && !mEffect->isParameterEnabled(k))
    {
        k = 0;
        for (int i = 0; i < count; ++i)
            if (mEffect->isParameterEnabled(i))
            {
                k = i;
                break;
            }
    }
    return ovra::frontpanel::formatEffectParameter(parameterTextOf(mParameters[static_cast<size_t>(k)]),
                                                   k > 7 ? 0 : position(view, k));
}
} // namespace ovra::ui
