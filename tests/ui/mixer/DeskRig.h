// A mixer desk over a processor of the test's own and its view model, with services that log
// what the desk asks for and meters that read levels the test sets per strip.
#pragma once

#include "effectcontrol/EffectsController.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "processor/PluginProcessor.h"
#include "support/ComponentSnapshot.h"
#include "support/ProcessorWithOwnSettings.h"
#include "support/TempFolder.h"
#include "ui/kit/MachineAssets.h"
#include "ui/mixer/MixerDeskComponent.h"
#include "ui/mixer/ScriptedDeskServices.h"

#include <map>
#include <memory>
#include <optional>

namespace ovra::test
{
// Builds a complete mixer desk around a real processor so that tests can drive it and observe it.
// Sample and fader changes go into the processor, the view model reads them from there, and the
// desk follows the view model. In the other direction the desk calls hooks that write to the log,
// bump counters or read levels and flags held here. Those hooks capture the rig's address, so it
// must stay in place while the desk lives. Tests set up pads and groups first, then size or show
// the desk.
struct DeskRig
{
    DeskRig()
        : owner(folder.path(), "MixerDesk", juce::AudioProcessor::wrapperType_Standalone)
    {
        ui::MachineAssets::ensureLoaded();
        // Pads that start out with a sample lose it, so a pad gets its channel only when a test
        // calls sound().
        auto& p = processor();
        for (int pad = 0; pad < 32; ++pad)
            if (p.getPadManager().padParameters(pad).getSampleId().isNotEmpty())
                p.getPadManager().padParameters(pad).resetSampleInfo({});
        ui::MixerViewModel::Sources sources;
        sources.pads = &p.getPadManager();
        sources.groups = &p.getMixerGroups();
        sources.master = &p.getMasterStrip();
        sources.sequencer = &p.getSequencerState();
        // Holds the controller by reference, so the model must go before the processor does; the
        // member order sees to that.
        sources.chainTreeFor = [&effects = p.getEffectsController()](EffectChainTarget target, int index)
        { return effects.findChainTree(target, index); };
        sources.root = p.getProjectState();
        model = std::make_unique<ui::MixerViewModel>(std::move(sources));
        desk = std::make_unique<ui::MixerDeskComponent>();
        desk->setServices(scriptedDeskServices(makeServices()));
        desk->setModel(model.get());
        // Shown (though on no screen), so that it follows the model at once.
        desk->setVisible(true);
    }
    // The driver was built on the desk, so it goes first. The desk holds a bare pointer to the
    // model and hooks into log and levels, which are declared after it and would otherwise be
    // destroyed before it. The shared artwork is released once no desk is left to draw it.
    ~DeskRig()
    {
        driver.reset();
        desk.reset();
        ui::MachineAssets::releaseAll();
    }

    // Puts the desk on the test display with these services, at its own size, its strips made.
    void showOnScreen(const DeskHooks& services)
    {
        desk->setServices(scriptedDeskServices(services));
        // At 889 high, 843 pixels remain below the header, which is half of 1686, so the scale is
        // 0.5.
        desk->setSize(1200, 889);
        driver.emplace(*desk);
        desk->refreshStrips();
    }

    // Returned by value, so a test can replace single hooks before handing the set to the desk.
    DeskHooks makeServices()
    {
        DeskHooks s;
        s.readMeter = [this](const ui::MixerStripRef& strip, bool pre)
        {
            // Counted even when no level is set, so a silent desk's polling still shows.
            ++reads;
            const auto found = levels.find(key(strip, pre));
            return found != levels.end() ? found->second : MeterTap::Reading();
        };
        s.clearMeterClip = [this](const ui::MixerStripRef& strip, bool)
        { log.add("clear clip " + name(strip)); };
        s.chainTree = [&effects = processor().getEffectsController()](EffectChainTarget target, int index)
        { return effects.findChainTree(target, index); };
        s.openEffectSlot = [this](EffectChainTarget, int index, int slot)
        { log.add("slot " + juce::String(index) + " " + juce::String(slot)); };
        s.openEffectsRack = [this](EffectChainTarget, int index) { log.add("rack " + juce::String(index)); };
        s.openPluginEditor = [this](EffectChainTarget, int, juce::int64 id)
        { log.add("plugin " + juce::String(id)); };
        s.beginStripEdit = [this](const ui::MixerStripRef& strip, StripField f, float)
        { log.add("begin " + name(strip) + " " + juce::String(stripFieldIndex(f))); };
        // Counted instead of logged, so a drag leaves only its begin and end entries in the log.
        s.setStripValue = [this](const ui::MixerStripRef&, StripField, float) { ++values; };
        s.endStripEdit = [this](const ui::MixerStripRef& strip, StripField f, float)
        { log.add("end " + name(strip) + " " + juce::String(stripFieldIndex(f))); };
        s.finishStripEdits = [this] { log.add("finish"); };
        s.togglePlay = [this] { log.add("play"); };
        s.isPlaying = [] { return false; };
        // Unlike stepPadGroup, this also changes the pad, so the model sees the new group.
        s.setPadGroup = [this](int pad, int group)
        {
            log.add("group " + juce::String(pad) + " " + juce::String(group));
            processor().getPadManager().padParameters(pad).setMixGroup(group);
        };
        s.stepPadGroup = [this](int pad, int delta)
        { log.add("step " + juce::String(pad) + " " + juce::String(delta)); };
        s.currentSp1200Mode = [this] { return sp1200Mode; };
        s.toggleMute = [this](const ui::MixerStripRef& strip) { log.add("mute " + name(strip)); };
        s.toggleSolo = [this](const ui::MixerStripRef& strip) { log.add("solo " + name(strip)); };
        s.renameStrip = [this](const ui::MixerStripRef& strip) { log.add("rename " + name(strip)); };
        s.readDarkMode = [this] { return dark; };
        s.writeDarkMode = [this](bool on) { dark = on; };
        s.exportMixdown = [this] { log.add("mixdown"); };
        s.exportStems = [this] { log.add("stems"); };
        return s;
    }

    // Pad 2 gives its kind times 1000 plus 2, or plus 102 before the fader. Indices must stay
    // below 100 to keep the two apart.
    static int key(const ui::MixerStripRef& strip, bool pre)
    {
        return strip.kind * 1000 + strip.index + (pre ? 100 : 0);
    }
    // Uses the raw index from zero, so the pad labelled A1 is logged as P0.
    static juce::String name(const ui::MixerStripRef& strip)
    {
        return strip.kind == ui::MixerStripRef::Master  ? juce::String("master")
               : strip.kind == ui::MixerStripRef::Group ? "G" + juce::String(strip.index)
                                                    : "P" + juce::String(strip.index);
    }

    PluginProcessor& processor() { return *owner.processor; }
    PadParameters& pad(int index) { return processor().getPadManager().padParameters(index); }
    // Gives pads first..last a sound each.
    void sound(int first, int last)
    {
        // Both ends are included: sound(0, 3) fills four pads. Only the sample's id is set; no
        // file is created.
        for (int p = first; p <= last; ++p)
            pad(p).resetSampleInfo("file:///samples/pad" + juce::String(p) + ".wav");
    }
    // Puts groups 1..n in use (each keeps its own one pad, with a fader off unity).
    void customiseGroups(int n)
    {
        for (int g = 1; g <= n; ++g)
            processor().getMixerGroups().setStripParam(g, StripField::fader, 0.9f);
    }
    // Sizes the desk for the number of strip slots beside the master at full scale.
    void fitSlots(int slots)
    {
        // Three slots need 443 + 894 = 1337 pixels; one pixel less would lose the last slot.
        desk->setSize(443 + 298 * slots, ui::MixerDeskComponent::headerHeight + 1686);
    }
    // Scrolling points strips at other channels, so ask again after a scroll.
    ui::MixerStripComponent* shown(const ui::MixerStripRef& ref) { return desk->stripShowing(ref); }

    // Declared before the processor's owner, which is built from its path and is destroyed before
    // it.
    TempFolder folder;
    ProcessorWithOwnSettings owner;
    std::unique_ptr<ui::MixerViewModel> model;
    std::unique_ptr<ui::MixerDeskComponent> desk;
    std::map<int, MeterTap::Reading> levels;
    juce::StringArray log;
    int reads = 0;
    std::optional<UiDriver> driver;
    int values = 0;
    int sp1200Mode = 0;
    bool dark = false;
};
} // namespace ovra::test
