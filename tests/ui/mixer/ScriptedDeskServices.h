// The mixer desk's services as a record of hooks a test fills one by one: each call goes to its
// hook when set and answers as the desk's default does when not, and the desk is offered a
// function exactly when its hook is set.
#pragma once

#include "ui/mixer/MixerDeskServices.h"

#include <functional>
#include <memory>

namespace ovra::test
{
// Any subset of these may be filled, and an untouched record is valid too. The services object
// keeps the hooks for its whole life, so whatever a lambda captures by reference has to outlive
// that object.
struct DeskHooks
{
    std::function<MeterTap::Reading(const ui::MixerStripRef& strip, bool preFader)> readMeter;
    std::function<void(const ui::MixerStripRef& strip, bool preFader)> clearMeterClip;
    // Filling this also makes offersMeterSound() answer true, even if the hook itself returns
    // false when called. The offer depends on the hook's presence, not on its result.
    std::function<bool()> takeMeterSound;
    std::function<juce::ValueTree(EffectChainTarget target, int index)> chainTree;
    std::function<void(EffectChainTarget target, int index, juce::int64 instanceId)> openPluginEditor;
    std::function<void(EffectChainTarget target, int index, int slot)> openEffectSlot;
    std::function<void(EffectChainTarget target, int index)> openEffectsRack;
    std::function<void(const ui::MixerStripRef& strip, StripField field, float value)> beginStripEdit;
    std::function<void(const ui::MixerStripRef& strip, StripField field, float value)> setStripValue;
    std::function<void(const ui::MixerStripRef& strip, StripField field, float value)> endStripEdit;
    std::function<void()> finishStripEdits;
    std::function<void()> togglePlay;
    std::function<bool()> isPlaying;
    // This and setPadGroup are offered separately: filling one leaves the other's offer false.
    std::function<void(int pad, int delta)> stepPadGroup;
    std::function<void(int pad, int group)> setPadGroup;
    std::function<int()> currentSp1200Mode;
    std::function<void(const ui::MixerStripRef& strip)> renameStrip;
    std::function<void(const ui::MixerStripRef& strip)> toggleMute;
    std::function<void(const ui::MixerStripRef& strip)> toggleSolo;
    std::function<void()> saveMix;
    std::function<void()> compareMix;
    std::function<void()> exportMixdown;
    std::function<void()> exportStems;
    std::function<void(int delta)> stepMix;
    std::function<void()> loadMix;
    std::function<void()> renameMix;
    std::function<ui::MixerHeaderComponent::AbState()> abState;
    std::function<void()> resetCompare;
    std::function<void(const juce::String& text)> showNotice;
    // Filling this alone offers no theme switch, because offersThemeSwitch() looks at
    // writeDarkMode. With writeDarkMode set and this empty, the switch is offered and the mode
    // reads as light.
    std::function<bool()> readDarkMode;
    std::function<void(bool dark)> writeDarkMode;
};

// Three patterns cover the overrides: a void call does nothing without its hook, a query returns a
// fixed default, and an offers method reports whether a hook is filled. A new service has to
// follow the pattern that fits, or a test that leaves its hook empty will throw.
class ScriptedDeskServices final : public ui::MixerDeskServices
{
public:
    explicit ScriptedDeskServices(DeskHooks hooks) : h(std::move(hooks)) {}

    MeterTap::Reading readMeter(const ui::MixerStripRef& strip, bool preFader) override
    {
        // The test before the call matters: invoking an empty std::function throws
        // std::bad_function_call. Without a hook the meter gives a default-constructed reading.
        return h.readMeter ? h.readMeter(strip, preFader) : MeterTap::Reading();
    }
    void clearMeterClip(const ui::MixerStripRef& strip, bool preFader) override
    {
        if (h.clearMeterClip)
            h.clearMeterClip(strip, preFader);
    }
    // The cast is required, because std::function converts to bool explicitly and a return
    // statement does not trigger that conversion.
    bool offersMeterSound() override { return static_cast<bool>(h.takeMeterSound); }
    // The && stops at an empty hook, so the call on its right is reached only when there is
    // something to call.
    bool takeMeterSound() override { return h.takeMeterSound && h.takeMeterSound(); }
    juce::ValueTree chainTree(EffectChainTarget target, int index) override
    {
        // Without a hook the answer is an invalid tree, which callers can tell from an empty chain
        // with isValid().
        return h.chainTree ? h.chainTree(target, index) : juce::ValueTree();
    }
    void openPluginEditor(EffectChainTarget target, int index, juce::int64 instanceId) override
    {
        if (h.openPluginEditor)
            h.openPluginEditor(target, index, instanceId);
    }
    void openEffectSlot(EffectChainTarget target, int index, int slot) override
    {
        if (h.openEffectSlot)
            h.openEffectSlot(target, index, slot);
    }
    void openEffectsRack(EffectChainTarget target, int index) override
    {
        if (h.openEffectsRack)
            h.openEffectsRack(target, index);
    }
    // Begin, set and end are forwarded independently. Nothing here pairs them or checks their
    // order, so hooks that log their calls see the exact sequence the desk produced.
    void beginStripEdit(const ui::MixerStripRef& strip, StripField field, float value) override
    {
        if (h.beginStripEdit)
            h.beginStripEdit(strip, field, value);
    }
    void setStripValue(const ui::MixerStripRef& strip, StripField field, float value) override
    {
        if (h.setStripValue)
            h.setStripValue(strip, field, value);
    }
    void endStripEdit(const ui::MixerStripRef& strip, StripField field, float value) override
    {
        if (h.endStripEdit)
            h.endStripEdit(strip, field, value);
    }
    void finishStripEdits() override { call(h.finishStripEdits); }
    void togglePlay() override { call(h.togglePlay); }
    bool isPlaying() override { return h.isPlaying && h.isPlaying(); }
    bool offersGroupStep() override { return static_cast<bool>(h.stepPadGroup); }
    bool offersGroupChoice() override { return static_cast<bool>(h.setPadGroup); }
    void stepPadGroup(int pad, int delta) override
    {
        if (h.stepPadGroup)
            h.stepPadGroup(pad, delta);
    }
    void setPadGroup(int pad, int group) override
    {
        if (h.setPadGroup)
            h.setPadGroup(pad, group);
    }
    // Mode 0 is the answer without a hook, so a test that cares about the mode has to fill it.
    int currentSp1200Mode() override { return h.currentSp1200Mode ? h.currentSp1200Mode() : 0; }
    void renameStrip(const ui::MixerStripRef& strip) override { callOn(h.renameStrip, strip); }
    void toggleMute(const ui::MixerStripRef& strip) override { callOn(h.toggleMute, strip); }
    void toggleSolo(const ui::MixerStripRef& strip) override { callOn(h.toggleSolo, strip); }
    void saveMix() override { call(h.saveMix); }
    void compareMix() override { call(h.compareMix); }
    // Mixdown and stems are two separate offers, each tied to its own hook.
    bool offersExportMixdown() override { return static_cast<bool>(h.exportMixdown); }
    bool offersExportStems() override { return static_cast<bool>(h.exportStems); }
    void exportMixdown() override { call(h.exportMixdown); }
    void exportStems() override { call(h.exportStems); }
    void stepMix(int delta) override
    {
        if (h.stepMix)
            h.stepMix(delta);
    }
    void loadMix() override { call(h.loadMix); }
    void renameMix() override { call(h.renameMix); }
    ui::MixerHeaderComponent::AbState abState() override
    {
        return h.abState ? h.abState() : ui::MixerHeaderComponent::AbState();
    }
    void resetCompare() override { call(h.resetCompare); }
    void showNotice(const juce::String& text) override
    {
        if (h.showNotice)
            h.showNotice(text);
    }
    // Tied to the writing hook, since a switch that could be read but not written would change
    // nothing.
    bool offersThemeSwitch() override { return static_cast<bool>(h.writeDarkMode); }
    bool readDarkMode() override { return h.readDarkMode && h.readDarkMode(); }
    void writeDarkMode(bool dark) override
    {
        if (h.writeDarkMode)
            h.writeDarkMode(dark);
    }

private:
    // Shared by the hooks without arguments, so the empty check stands in one place. It is static
    // and takes the hook by reference, which avoids copying the function on each call.
    static void call(const std::function<void()>& hook)
    {
        if (hook)
            hook();
    }
    // The same guard for hooks that take just a strip. Hooks with further arguments are checked in
    // their own overrides.
    static void callOn(const std::function<void(const ui::MixerStripRef&)>& hook, const ui::MixerStripRef& strip)
    {
        if (hook)
            hook(strip);
    }

    // Held by value, so changing the caller's record after construction has no effect here.
    DeskHooks h;
};

// The desk's services over these hooks.
inline std::unique_ptr<ui::MixerDeskServices> scriptedDeskServices(DeskHooks hooks)
{
    // The record is moved on rather than copied, and the caller gets sole ownership through the
    // interface type.
    return std::make_unique<ScriptedDeskServices>(std::move(hooks));
}
} // namespace ovra::test
