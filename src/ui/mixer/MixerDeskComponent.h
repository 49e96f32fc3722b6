#pragma once

#include "engine/MeterTap.h"
#include "model/EffectChainTarget.h"
#include "model/StripField.h"
#include "ui/mixer/MixerHeaderComponent.h"
#include "ui/mixer/MixerStripRef.h"
#include "ui/mixer/MixerViewModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

namespace ovra
{
class MidiAssignController;

// The mixer screen: the master strip and a run of pad and group strips that the view model
// lists, under a header bar. The desk writes nothing to the project itself: everything it
// changes goes out through its Services record, which the main view fills. It keeps its strip
// list, how many strips fit beside the master and which one is shown first. Its drawn strips
// and controls come with its own screen; for now it lists and names the strips and carries the
// services, the theme and the open and close sequences. Message thread only.
class MixerDeskComponent : public juce::Component, private MixerViewModel::Listener
{
public:
    // The application's functions, in this order; an empty one is skipped.
    struct Services
    {
        std::function<MeterTap::Reading(const MixerStripRef& strip, bool preFader)> readMeter;
        std::function<void(const MixerStripRef& strip, bool preFader)> clearMeterClip;
        std::function<juce::ValueTree(EffectChainTarget target, int index)> chainTree;
        std::function<void(EffectChainTarget target, int index, juce::int64 instanceId)> openPluginEditor;
        std::function<void(EffectChainTarget target, int index, int slot)> openEffectSlot;
        std::function<void(EffectChainTarget target, int index)> openEffectsRack;
        std::function<void(const MixerStripRef& strip, StripField field, float value)> beginStripEdit;
        std::function<void(const MixerStripRef& strip, StripField field, float value)> setStripValue;
        std::function<void(const MixerStripRef& strip, StripField field, float value)> endStripEdit;
        std::function<void()> finishStripEdits;
        std::function<void()> togglePlay;
        std::function<bool()> isPlaying;
        std::function<void(int pad, int delta)> stepPadGroup;
        std::function<void(int pad, int group)> setPadGroup;
        std::function<int()> currentSp1200Mode;
        std::function<void(const MixerStripRef& strip)> renameStrip;
        std::function<void(const MixerStripRef& strip)> toggleMute;
        std::function<void(const MixerStripRef& strip)> toggleSolo;
        std::function<void()> saveMix;
        std::function<void()> compareMix;
        std::function<void()> exportMixdown;
        std::function<void()> exportStems;
        std::function<void(int delta)> stepMix;
        std::function<void()> loadMix;
        std::function<void()> renameMix;
        std::function<MixerHeaderComponent::AbState()> abState;
        std::function<void()> resetCompare;
        std::function<void(const juce::String& text)> showNotice;
        std::function<bool()> readDarkMode;
        std::function<void(bool dark)> writeDarkMode;
    };

    // What a strip shows of its channel, as last filled from the model.
    struct StripDisplay
    {
        juce::String shortLabel;
        juce::String displayName;
        bool muted = false;
        bool soloed = false;
        bool running = false;
    };

    // Design sizes of the console: strips scale with the desk's height under the header.
    static constexpr int headerHeight = 46;
    static constexpr float consoleHeight = 1686.0f;
    static constexpr float stripWidth = 298.0f;
    static constexpr float sidesAndMasterWidth = 443.0f;
    static constexpr float minimumWidth = 741.0f;

    MixerDeskComponent();
    ~MixerDeskComponent() override;

    // Moves the record in, installs the header's theme switch when the theme can be stored,
    // applies the stored theme and refreshes the strips.
    void setServices(Services services);
    const Services& services() const noexcept { return mServices; }
    // Follows the model (once, right after setServices) and refreshes.
    void setModel(MixerViewModel* model);
    void setMidiAssignController(MidiAssignController* controller) { mAssignController = controller; }
    MidiAssignController* midiAssignController() const noexcept { return mAssignController; }

    // Rebuilds the strip list from the model, the number of strips that fit and the first one
    // shown.
    void refreshStrips();
    // Refreshes when the model changed while the desk was hidden.
    void refreshIfStale()
    {
        if (mStale)
            refreshStrips();
    }
    // Refreshes, shows the desk in front and gives it the keyboard focus.
    void showDesk();
    // The desk's close: pop-up menus dismissed, open gestures finished, presses dropped, hidden.
    void closeDesk();
    // Refills one listed strip from the model.
    void updateStripFromModel(const MixerStripRef& strip);

    void setDarkMode(bool dark);
    bool isDarkMode() const noexcept { return mDarkMode; }
    MixerHeaderComponent& header() noexcept { return mHeader; }

    // The strips listed (the master first), how many channel strips fit beside the master and
    // the index, among the channel strips, of the first one shown.
    const std::vector<MixerStripRef>& strips() const noexcept { return mStripList.strips; }
    int slotCount() const noexcept { return mSlotCount; }
    int shownCount() const noexcept { return mShownCount; }
    int scrollIndex() const noexcept { return mScrollIndex; }
    // Scrolls the run within 0..(channel strips - slots) and refreshes when it moved.
    void setScrollIndex(int index);
    // The display of a listed strip, or an empty one.
    StripDisplay stripDisplay(const MixerStripRef& strip) const;
    // Presses in progress (mouse source to the scroll position at the press).
    size_t pressCount() const noexcept { return mPresses.size(); }

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    // A hidden desk only notes the change: it refreshes when it shows or when its strips are
    // asked for (refreshIfStale), not at every step of a drag elsewhere.
    void mixerChanged() override
    {
        if (isVisible())
            refreshStrips();
        else
            mStale = true;
    }
    void mixerReset() override;
    void toggleTheme();
    void refreshHeaderState();
    void computeGeometry();
    static int stripKey(const MixerStripRef& strip);

    Services mServices;
    MidiAssignController* mAssignController = nullptr;
    MixerViewModel* mModel = nullptr;
    MixerHeaderComponent mHeader;
    MixerViewModel::StripList mStripList;
    std::map<int, StripDisplay> mDisplays;
    std::map<int, int> mPresses;
    bool mDarkMode = false;
    int mSlotCount = 0;
    int mShownCount = 0;
    int mScrollIndex = 0;
    bool mStale = false;
};
} // namespace ovra
