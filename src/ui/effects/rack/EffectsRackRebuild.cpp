// The rack's rebuild: the rows, faceplates and the selected slot's sidechain and parameter rows
// brought up to the chain as the project holds it (or as a playing stored mix holds it).
#include "ui/effects/rack/EffectsRackComponent.h"

#include "effectcontrol/EffectsController.h"
#include "effects/Effect.h"
#include "effects/EffectChain.h"
#include "effects/EffectFactory.h"
#include "effects/EffectType.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "ui/effects/FaceplateKnob.h"
#include "ui/effects/rack/FaceplateSpecs.h"
#include "ui/effects/rack/RackColours.h"
#include "ui/kit/MachineAssets.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
// Searches the table by key and gives null for a key the effect does not have. The result points
// into the effect's table, so callers keep the effect alive while they use it.
const EffectParamDescriptor* descriptorOf(const Effect& effect, const juce::String& key)
{
    for (const auto& descriptor : effect.getParameterTable())
        if (descriptor.id == key)
            return &descriptor;
    return nullptr;
}

// Takes a null effect as well as an unknown key; both give the fallback.
float defaultOf(const Effect* effect, const juce::String& key, float fallback)
{
    const auto* descriptor = effect != nullptr ? descriptorOf(*effect, key) : nullptr;
    return descriptor != nullptr ? descriptor->defaultValue : fallback;
}

// The crossfade a dry/wet pair stands for.
float mixOf(double dry, double wet)
{
    // Only the ratio counts: dry 1 and wet 1 give 0.5, dry 0.25 and wet 0.75 give 0.75. With both
    // at 0 there is nothing to divide by, and the result is 0.
    const double sum = dry + wet;
    return sum > 0.0 ? static_cast<float>(juce::jlimit(0.0, 1.0, wet / sum)) : 0.0f;
}

// A slot without a parameter child passes an invalid tree here, and that reads as the fallback
// too.
double paramValue(const juce::ValueTree& params, const juce::String& key, double fallback)
{
    return static_cast<double>(params.getProperty(key, fallback));
}

void setVisibleIfChanged(juce::Component& c, bool visible)
{
    if (c.isVisible() != visible)
        c.setVisible(visible);
}

// The rebuild asks this before it writes a value, so that a refresh in mid-drag does not pull the
// control away from the pointer.
bool held(const juce::Component& c)
{
    return c.isMouseButtonDown();
}

// The knobs of a built-in effect's plate: their ranges, legends and values as the slot holds
// them (a knob under the hand keeps the value the hand gives it).
void setUpPlateKnobs(EffectFaceplateComponent& plate, const FaceplateSpec& spec, const juce::ValueTree& slot,
                     const Effect* defaults, bool readOnly)
{
    const auto params = slot.getChildWithName(ids::effectParams);
    // Stops at the shorter of the two lists, so neither a missing knob nor a missing spec entry is
    // touched.
    for (int i = 0; i < plate.getNumKnobs() && i < static_cast<int>(spec.knobs.size()); ++i)
    {
        auto* knob = plate.getKnob(i);
        knob->setEnabled(!readOnly);
        const auto& knobSpec = spec.knobs[static_cast<size_t>(i)];
        // Role 2 is one knob over two parameters, "dry" and "wet". Its default is mixed from their
        // defaults: if both are 1.0, the knob rests at 0.5.
        if (knobSpec.role == 2)
        {
            const float dryDefault = defaultOf(defaults, "dry", 1.0f);
            const float wetDefault = defaultOf(defaults, "wet", 1.0f);
            plate.setKnobRange(i, 0.0, 1.0, mixOf(dryDefault, wetDefault), 0.0);
            if (!held(*knob))
                knob->setValue(mixOf(paramValue(params, "dry", dryDefault), paramValue(params, "wet", wetDefault)),
                               juce::dontSendNotification);
        }
        else if (knobSpec.role == 1)
        {
            // Role 1 shows the slot's own wet/dry property, which is not one of the effect's
            // parameters. A slot without it counts as fully wet.
            plate.setKnobRange(i, 0.0, 1.0, 1.0, 0.0);
            if (!held(*knob))
                knob->setValue(juce::jlimit(0.0, 1.0, static_cast<double>(slot.getProperty(ids::wetDry, 1.0))),
                               juce::dontSendNotification);
        }
        else if (const auto* descriptor = defaults != nullptr ? descriptorOf(*defaults, knobSpec.key) : nullptr)
        {
            const int choices = descriptor->choices.size();
            // Spreads the choices evenly over the range: 5 choices over 0 to 4 give a step of 1, 3
            // choices over 0 to 1 give 0.5. With fewer than two the step is 0, which also avoids
            // dividing by zero.
            const double step = choices >= 2 ? (descriptor->maxValue - descriptor->minValue) / (choices - 1) : 0.0;
            plate.setKnobRange(i, descriptor->minValue, descriptor->maxValue, descriptor->defaultValue, step);
            plate.setKnobLegend(i, descriptor->name, descriptor->unit, descriptor->choices);
            // No notification is sent, so showing the stored value is not taken for an edit.
            if (!held(*knob))
                knob->setValue(paramValue(params, knobSpec.key, descriptor->defaultValue), juce::dontSendNotification);
        }
        else
            plate.setKnobRange(i, 0.0, 1.0, 1.0, 0.0);
    }
}

// What the plate's choice display shows: the choice the slot holds, empty without one.
juce::String plateChoiceText(const FaceplateSpec& spec, const juce::ValueTree& slot, const Effect* defaults)
{
    if (spec.choiceParamKey.isEmpty() || defaults == nullptr)
        return {};
    const auto* descriptor = descriptorOf(*defaults, spec.choiceParamKey);
    if (descriptor == nullptr)
        return {};
    const auto params = slot.getChildWithName(ids::effectParams);
    const double value = paramValue(params, spec.choiceParamKey, descriptor->defaultValue);
    // The stored value is a floating-point number and is rounded to the nearest whole one to serve
    // as an index.
    const auto rounded = static_cast<int>(std::nearbyint(value));
    // An index past the ends shows the nearest choice: 7 with four choices shows the last one. A
    // parameter without choices shows its rounded number instead.
    if (descriptor->choices.size() > 0)
        return descriptor->choices[juce::jlimit(0, descriptor->choices.size() - 1, rounded)];
    return juce::String(rounded);
}
} // namespace

// Brings the rows up to date first, then the selected slot's controls, and lays the rack out only
// after that, because both steps change which controls exist or are visible.
void EffectsRackComponent::rebuild()
{
    mHoverSlot = -1;
    const bool readOnly = mPlayingMix.active;
    // A stored mix that starts playing mid-drag ends the drag without an edit.
    if (readOnly)
        cancelGesture();
    for (int p = 0; p < slotCount; ++p)
        rebuildRow(p, readOnly);
    rebuildSelectedSlot(readOnly);
    layoutRack();
    // Another chain is seen from its first slot, not at the scroll the last one was left at.
    if (mTargetKind != mShownKind || mTargetIndex != mShownIndex)
    {
        // Remembered so that later rebuilds of the same chain, such as after an edit, leave the
        // scroll position alone.
        mShownKind = mTargetKind;
        mShownIndex = mTargetIndex;
        mViewport->setViewPosition(0, 0);
    }
    repaint();
}

// Handles a filled, an empty and an unknown slot alike. An empty place gets noEffectType and so no
// spec, and the calls below then clear its plate and hide its controls.
void EffectsRackComponent::rebuildRow(int p, bool readOnly)
{
    auto& row = mSlotRows[static_cast<size_t>(p)];
    const auto slot = slotTreeAt(p);
    const bool hasSlot = slot.isValid();
    const int type = hasSlot ? effectTypeFromId(slot.getProperty(ids::effectType).toString()) : noEffectType;
    const bool known = type != noEffectType;
    const auto* spec = known ? faceplateSpecFor(type) : nullptr;
    const bool hosted = type == hostedPluginEffectType;

    if (hasSlot)
    {
        // An effect type this program does not know is shown under the id stored in the project,
        // so the row can still be recognised and removed.
        const auto name = known ? effectMenuName(type) : slot.getProperty(ids::effectType).toString();
        if (row.nameButton->getButtonText() != name)
            row.nameButton->setButtonText(name);
        row.nameButton->setColour(juce::TextButton::textColourOffId,
                                  p == mSelectedSlot ? RackColours::accent : RackColours::text);
        row.bypassButton->setColour(juce::TextButton::textColourOffId, static_cast<bool>(slot.getProperty(ids::bypass, false))
                                                                             ? RackColours::warning
                                                                             : RackColours::dimText);
        // The slider under the hand keeps the value the hand gives it.
        if (!held(*row.wetDrySlider) && !inGesture(row.wetDrySlider.get()))
            row.wetDrySlider->setValue(juce::jlimit(0.0, 1.0, static_cast<double>(slot.getProperty(ids::wetDry, 1.0))),
                                       juce::dontSendNotification);
    }

    // Called for empty and hosted slots too, because that is what takes away the plate of a
    // built-in effect that stood here before.
    rebuildPlate(row, slot, type, spec, readOnly);

    auto& hostedPlate = *row.hostedFaceplate;
    setVisibleIfChanged(hostedPlate, hosted);
    if (hosted)
    {
        hostedPlate.setOpaque(MachineAssets::isLoaded());
        hostedPlate.setReadOnly(readOnly);
        hostedPlate.refresh();
        hostedPlate.repaint();
    }
    // Either kind of plate, drawn or hosted, puts the row in faceplate mode; only a drawn one can
    // also have the preset chip.
    showRowControls(p, hasSlot, known, spec != nullptr, spec != nullptr || hosted, readOnly);
}

void EffectsRackComponent::rebuildPlate(SlotRow& row, const juce::ValueTree& slot, int type, const FaceplateSpec* spec,
                                        bool readOnly)
{
    const bool known = type != noEffectType;
    auto& plate = *row.faceplate;
    // A null spec is passed on as well, so the plate does not keep the one of the effect before.
    plate.setSpec(spec);
    plate.setEffectTypeId(known ? effectIdFromType(type) : juce::String());
    plate.setTitle(spec != nullptr ? effectMenuName(type) : juce::String());
    plate.updateKnobVisibility();
    setVisibleIfChanged(plate, spec != nullptr);
    if (spec == nullptr)
    {
        // The old choice text would otherwise outlive the effect it belonged to.
        row.choiceText = {};
        return;
    }

    plate.setReadOnly(readOnly);
    // Its pictures cover the plate whole: the slot under it is not painted first.
    const auto covers = [](const juce::Image* picture) { return picture != nullptr && picture->isValid(); };
    // Both pictures must be there, since the bypass state can change while the plate is shown. An
    // opaque component has to fill its whole area, as nothing is painted beneath it.
    plate.setOpaque(covers(spec->faceActive) && covers(spec->faceBypassed));
    // A temporary effect, made only to read parameter descriptions and defaults; the stored values
    // come from the slot. It may be null, which the helpers allow for, and it is gone when this
    // method returns.
    const auto defaults = createEffect(static_cast<EffectType>(type));
    setUpPlateKnobs(plate, *spec, slot, defaults.get(), readOnly);
    plate.refreshAssignTargets();
    if (spec->modeParamKey.isNotEmpty() && defaults != nullptr)
        if (const auto* descriptor = descriptorOf(*defaults, spec->modeParamKey))
            plate.setModeLabels(descriptor->choices);
    row.choiceText = plateChoiceText(*spec, slot, defaults.get());
    plate.repaint();
}

// The plain controls and the plate's image buttons exclude each other through faceplateMode, so a
// row never shows both sets.
void EffectsRackComponent::showRowControls(int p, bool hasSlot, bool known, bool drawnPlate, bool faceplateMode,
                                           bool readOnly)
{
    auto& row = mSlotRows[static_cast<size_t>(p)];
    const bool plain = !faceplateMode;
    // The number stays visible on an empty row, which has no other plain control.
    setVisibleIfChanged(*row.numberLabel, plain);
    setVisibleIfChanged(*row.nameButton, hasSlot && plain);
    setVisibleIfChanged(*row.bypassButton, hasSlot && plain);
    setVisibleIfChanged(*row.removeButton, hasSlot && plain);
    // The first row cannot move up and the last cannot move down; the image buttons below follow
    // the same rule.
    setVisibleIfChanged(*row.upButton, hasSlot && plain && p != 0);
    setVisibleIfChanged(*row.downButton, hasSlot && plain && p != slotCount - 1);
    setVisibleIfChanged(*row.presetButton, hasSlot && plain && known);
    setVisibleIfChanged(*row.wetDrySlider, hasSlot && plain);
    // Once hidden, the slider can no longer be dragged to an end, so a gesture still open on it is
    // cancelled here.
    if (!row.wetDrySlider->isVisible() && mGestureControl == row.wetDrySlider.get())
        cancelGesture();
    setVisibleIfChanged(*row.wetDryLabel, hasSlot && plain);
    setVisibleIfChanged(*row.upImageButton, faceplateMode && p != 0);
    setVisibleIfChanged(*row.downImageButton, faceplateMode && p != slotCount - 1);
    setVisibleIfChanged(*row.removeImageButton, faceplateMode);
    setVisibleIfChanged(*row.presetChip, drawnPlate && known);
    row.presetChip->setShownText(hasSlot && known && mMenus != nullptr ? mMenus->loadedSlotPresetName(p) : juce::String());

    // A playing mix's slot is shown, not edited: none of its controls acts, and each is drawn
    // faded, the plate's own buttons as the plain ones.
    for (juce::Component* c : {static_cast<juce::Component*>(row.presetChip.get()), static_cast<juce::Component*>(row.bypassButton.get()),
                               static_cast<juce::Component*>(row.removeButton.get()), static_cast<juce::Component*>(row.upButton.get()),
                               static_cast<juce::Component*>(row.downButton.get()), static_cast<juce::Component*>(row.presetButton.get()),
                               static_cast<juce::Component*>(row.wetDrySlider.get()),
                               static_cast<juce::Component*>(row.upImageButton.get()),
                               static_cast<juce::Component*>(row.downImageButton.get()),
                               static_cast<juce::Component*>(row.removeImageButton.get())})
    {
        // Set on every rebuild and in both directions, so the controls come back at full strength
        // when the stored mix stops.
        c->setEnabled(!readOnly);
        c->setAlpha(readOnly ? EffectFaceplateComponent::readOnlyAlpha : 1.0f);
    }
}

// With no slot selected the tree is invalid: the parameter rows are cleared, unless they are being
// kept, and the sidechain box is hidden.
void EffectsRackComponent::rebuildSelectedSlot(bool readOnly)
{
    const auto slot = mSelectedSlot >= 0 ? slotTreeAt(mSelectedSlot) : juce::ValueTree();
    const auto instanceId = slot.isValid() ? slotInstanceId(mSelectedSlot) : 0;

    // A parameter slider under the hand stays as it is while its slot still holds its effect; one
    // that must go takes its gesture's undo step with it.
    bool keepRows = false;
    // Rows survive only for a knob gesture on this very slider, with the same effect instance and
    // the same target as when it began, and not in a read-only view. If the slot now holds another
    // effect, its instance id differs and the rows go.
    for (auto* control : mParamControls)
        if (held(*control) || inGesture(control))
            keepRows = mKnobGestureActive && mGestureControl == control && instanceId == mParamRowsInstanceId &&
                       mTargetKind == mGestureTarget && mTargetIndex == mGestureIndex && !readOnly;
    if (!keepRows)
    {
        // Must come before the clear, which deletes the sliders: mGestureControl would otherwise
        // point to one that no longer exists.
        for (auto* control : mParamControls)
            if (mGestureControl == control)
                cancelGesture();
        mParamControls.clear();
        mParamLabels.clear();
        // Marks that no rows stand for any instance until new ones are built below.
        mParamRowsInstanceId = 0;
    }

    bool sidechainShown = false;
    if (slot.isValid())
    {
        const int type = effectTypeFromId(slot.getProperty(ids::effectType).toString());
        if (auto effect = createEffect(static_cast<EffectType>(type)))
        {
            // Gives the temporary effect the slot's stored values, which getValue then hands to
            // the sliders.
            effect->loadState(slot);
            const auto* spec = faceplateSpecFor(type);
            // A plate that has its own sidechain area replaces this box, so the box is shown only
            // for effects without one.
            if (effect->usesSidechain() && (spec == nullptr || spec->sidechainArea.isEmpty()))
            {
                // The labels are renewed on each rebuild, while the items and their ids stay as
                // they are.
                for (int id = 1; id <= 65; ++id)
                    mSidechainBox->changeItemText(id, sidechainSourceLabel(id));
                const int source = EffectChain::parseChainId(slot.getProperty(ids::sidechainSource).toString());
                // Item 1 stands for a source below 0, meaning none, because a combo box keeps id 0
                // for no selection. Source 0 is item 2, and source 63 is item 65, the last one.
                mSidechainBox->setSelectedId(source < 0 ? 1 : source + 2, juce::dontSendNotification);
                sidechainShown = true;
            }
            // Effects with a drawn plate have knobs there, so sliders are made only for those
            // without a spec, and not when the existing rows are kept.
            if (spec == nullptr && !keepRows)
            {
                mParamRowsInstanceId = instanceId;
                const auto& table = effect->getParameterTable();
                for (int i = 0; i < static_cast<int>(table.size()); ++i)
                {
                    // The loop index is also the parameter index that getValue takes, so the rows
                    // must follow the table's order.
                    const auto& descriptor = table[static_cast<size_t>(i)];
                    auto* label = mParamLabels.add(new juce::Label({}, descriptor.name));
                    label->setColour(juce::Label::textColourId, RackColours::text);
                    addAndMakeVisible(*label);
                    auto* slider = mParamControls.add(
                        new juce::Slider(juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight));
                    // The range has to be set before the value, since a slider limits any value to
                    // the range it has at that moment. The interval of 0 makes it continuous.
                    slider->setRange(descriptor.minValue, descriptor.maxValue, 0.0);
                    if (descriptor.unit.isNotEmpty())
                        slider->setTextValueSuffix(" " + descriptor.unit);
                    slider->setValue(effect->getValue(i), juce::dontSendNotification);
                    slider->setEnabled(!readOnly);
                    // Turning the wheel over a row goes on to the parent and leaves the parameter
                    // as it is.
                    slider->setScrollWheelEnabled(false);
                    // Copied for the callbacks, which outlive the temporary effect that the
                    // descriptor was read from.
                    const auto key = descriptor.id;
                    slider->onDragStart = [this, slider, key]
                    {
                        // Closes a gesture that is still open elsewhere, so that only one is ever
                        // in progress.
                        endGesture();
                        if (mSelectedSlot >= 0)
                            beginGesture("Set " + key, mSelectedSlot, slider, static_cast<float>(slider->getValue()));
                    };
                    slider->onValueChange = [this, slider, key]
                    {
                        // Changes count only inside this slider's own gesture. They go to the
                        // target and instance noted when it began, not to the current selection,
                        // which may have moved on in the meantime.
                        if (mKnobGestureActive && mGestureControl == slider)
                            mServices.effects.setParamLive(mGestureTarget, mGestureIndex, mGestureInstanceId,
                                                                           key, static_cast<float>(slider->getValue()));
                    };
                    slider->onDragEnd = [this, slider, key]
                    {
                        // The gesture may have been cancelled or taken over by another control
                        // during the drag; then there is nothing left to commit.
                        if (mGestureControl != slider)
                            return;
                        const auto value = static_cast<float>(slider->getValue());
                        // The final value is written only if gestureCommits agrees, and before
                        // endGesture, because the call still reads the gesture's target, index and
                        // instance.
                        if (gestureCommits(slider, value, false))
                            mServices.effects.setParam(mGestureTarget, mGestureIndex, mGestureInstanceId,
                                                                       key, value);
                        endGesture();
                    };
                    addAndMakeVisible(*slider);
                }
            }
        }
    }
    // Runs on every path, so the box also disappears when the selection is empty or the effect
    // could not be created.
    setVisibleIfChanged(*mSidechainLabel, sidechainShown);
    setVisibleIfChanged(*mSidechainBox, sidechainShown);
    mSidechainBox->setEnabled(!readOnly);
}
} // namespace ovra::ui
