// The rack's help targets: the title band, the header chips, the playing-mix banner, the
// sidechain and parameter rows, and on the strip the slot rows and the empty slots' add areas.
#include "ui/effects/rack/EffectsRackComponent.h"

#include "ui/effects/EffectPickerComponent.h"

namespace ovra::ui
{
namespace
{
// A rectangle without size gives no help target.
bool hits(juce::Rectangle<int> r, juce::Point<int> p)
{
    return r.getWidth() > 0 && r.getHeight() > 0 && r.contains(p);
}

// The union of two bounds, an empty one left out.
juce::Rectangle<int> unionOf(juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a.getUnion(b);
}

// Extends a chip upwards by the 18 pixels layoutRack reserves for its caption. A chip at y 92 with
// height 26 becomes y 74 with height 44.
juce::Rectangle<int> withCaption(juce::Rectangle<int> chip)
{
    return {chip.getX(), chip.getY() - 18, chip.getWidth(), juce::jmax(chip.getHeight() + 18, 0)};
}
} // namespace

HelpTarget EffectsRackComponent::helpTargetAt(juce::Point<int> p) const
{
    // An open picker is laid over the whole rack, so nothing beneath it may answer.
    if (mPicker != nullptr && mPicker->isVisible())
        return {};
    const int cw = juce::jmax(getWidth() - 32, 0);
    // The close cross is a 22 pixel square ending at the corner inset. With a width of 832, no
    // inset and a height of at least 60 it covers x 778 to 799 and y 22 to 43. The top follows the
    // same formula as the help button in resized.
    const int right = cw - closeCornerInset();
    const int top = juce::jmax(juce::jmin(getHeight(), 60) - 16, 0) / 2;
    if (right - 22 <= p.x && p.x < right && top <= p.y && p.y < top + 22)
        return {"view.close", {right - 22, top, 22, 22}};
    if (hits(mTransportBounds, p))
        return {"rack.transport", mTransportBounds};
    if (hits(mSoloBounds, p))
        return {"rack.solo", mSoloBounds};
    if (const auto meter = dspMeterBounds(); hits(meter, p))
        return {"rack.dsp-meter", meter};
    // The chip's own size is checked before the caption is added, because withCaption would give
    // even an empty chip a height of 18.
    const auto chip = [&](juce::Rectangle<int> r) { return r.getWidth() > 0 && r.getHeight() > 0 && withCaption(r).contains(p); };
    if (chip(mTargetChipBounds))
        return {"rack.target", withCaption(mTargetChipBounds)};
    if (mTargetKind != EffectChainTarget::Master && chip(mIndexChipBounds))
        return {mTargetKind == EffectChainTarget::Group ? "rack.target-group" : "rack.target-pad", withCaption(mIndexChipBounds)};
    if (chip(mChainPresetChipBounds))
        return {"rack.chain-preset", withCaption(mChainPresetChipBounds)};
    if (mPlayingMix.active)
    {
        // The banner shrinks with the rack's height. At 86 pixels or more b is 26 and the banner
        // is 22 high from y 62; at 65 it is 1 pixel high, and below that it has no target.
        const int b = juce::jlimit(0, 26, getHeight() - 60);
        if (b >= 5 && 16 <= p.x && p.x < cw + 16 && 62 <= p.y && p.y < b + 58)
            return {"rack.playing-mix", {16, 62, cw, b - 4}};
    }
    // Label and box answer as one area, including any space between them.
    if (mSidechainBox != nullptr && mSidechainBox->isVisible())
        if (const auto area = unionOf(mSidechainBox->getBounds(), mSidechainLabel->getBounds()); area.contains(p))
            return {"effect.sidechain", area};
    // The smaller count bounds the loop, so each index is valid in both arrays.
    for (int i = 0; i < juce::jmin(mParamControls.size(), mParamLabels.size()); ++i)
        if (const auto area = unionOf(mParamControls[i]->getBounds(), mParamLabels[i]->getBounds()); area.contains(p))
            return {"effect.param", area};
    return {};
}

// The point is in the slot strip's coordinates, which start at 0 and scroll with the viewport,
// unlike those of helpTargetAt.
HelpTarget EffectsRackComponent::stripHelpTargetAt(juce::Point<int> p) const
{
    const auto shownAt = [&](const juce::Component* c) { return c != nullptr && c->isVisible() && c->getBounds().contains(p); };
    for (const auto& row : mSlotRows)
    {
        // Most parts exist in two forms, one beside a faceplate and one in the text row. Both
        // share a help id, and only a visible one can match.
        const std::pair<const juce::Component*, const char*> parts[] = {
            {row.upImageButton.get(), "rack.slot-up"},        {row.upButton.get(), "rack.slot-up"},
            {row.downImageButton.get(), "rack.slot-down"},    {row.downButton.get(), "rack.slot-down"},
            {row.removeImageButton.get(), "rack.slot-remove"}, {row.removeButton.get(), "rack.slot-remove"},
            {row.presetChip.get(), "rack.slot-preset"},       {row.presetButton.get(), "rack.slot-preset"},
            {row.nameButton.get(), "rack.slot-name"},         {row.bypassButton.get(), "effect.bypass"}};
        for (const auto& [component, id] : parts)
            if (shownAt(component))
                return {id, component->getBounds()};
        // Pointing at either the slider or its label highlights both, but a hidden one adds
        // nothing to the area.
        if (shownAt(row.wetDrySlider.get()) || shownAt(row.wetDryLabel.get()))
            return {"effect.wet-dry", unionOf(row.wetDrySlider->isVisible() ? row.wetDrySlider->getBounds() : juce::Rectangle<int>(),
                                              row.wetDryLabel->isVisible() ? row.wetDryLabel->getBounds() : juce::Rectangle<int>())};
    }
    // Empty slots offer no add area while a playing mix is active; the row parts above still
    // answer.
    if (mPlayingMix.active)
        return {};
    for (int i = 0; i < juce::jmin(slotCount, static_cast<int>(mSlotBounds.size())); ++i)
    {
        const auto s = mSlotBounds[static_cast<size_t>(i)];
        if (!s.contains(p))
            continue;
        // A filled slot has no help of its own outside the parts tested above.
        if (slotTreeAt(i).isValid())
            return {};
        const auto r = s.toFloat();
        // The add area is an inner part of the slot. A slot of 800 by 160 at the origin gives x
        // 100 to 700 and y 20 to 155.2. The test uses these fractions, while the reported
        // rectangle is rounded, here to a height of 135.
        const juce::Rectangle<float> add(r.getX() + 0.125f * r.getWidth(), r.getY() + 0.125f * r.getHeight(),
                                         0.75f * r.getWidth(), 0.845f * r.getHeight());
        const auto x = static_cast<float>(p.x), y = static_cast<float>(p.y);
        if (add.getX() <= x && x < add.getRight() && add.getY() <= y && y < add.getBottom())
            return {"rack.add-slot", {juce::roundToInt(add.getX()), juce::roundToInt(add.getY()), juce::roundToInt(add.getWidth()),
                                      juce::roundToInt(add.getHeight())}};
        return {};
    }
    return {};
}
} // namespace ovra::ui
