#pragma once

// A first, minimal form of the lower face's pad grid, until the pads on screen arrive: the eight pads
// of the active bank as face buttons, the grid's layout fields and the press and release hooks
// the faceplate installs, with their names and order. The lower face uses it through the alias
// FacePadGrid; when the full pad grid exists, the alias names it instead.

#include "controls/MidiAssignController.h"
#include "engine/IPadTrigger.h"
#include "model/BankSwitchListener.h"
#include "model/IPadManager.h"
#include "ui/face/ButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class PadGridSeam : public juce::Component, public ovra::BankSwitchListener
{
public:
    PadGridSeam(ovra::IPadManager& pads, ovra::IPadTrigger& trigger);
    ~PadGridSeam() override;

    // Layout, written by the owner, which then relayouts the grid.
    float mPadSize = 71.97f;
    float mTopMargin = 14.0f;
    float mLabelFontHeight = 14.72f;
    float mLabelGap = 6.0f;
    int mColumns = 8;
    float mRowGap = 0.0f;

    // Press hooks in the order they are asked; the first two take the press when they answer
    // true, the third makes the grid select the pad without sounding it.
    std::function<bool(int)> mEraseHook;
    std::function<void(int)> mEraseReleaseHook;
    std::function<bool(int)> mPanelPickHook;
    std::function<bool()> mLongPressSuppressed;
    std::function<void(int)> mActivityFollowHook;
    std::function<bool(int)> mRepeatHook;
    std::function<void(int)> mRepeatReleaseHook;

    void onPadPressed(int position, float velocity);
    void onPadReleased(int position);
    void refreshPadLabels() { repaint(); }
    void setMidiAssignController(ovra::MidiAssignController* controller);
    // Shows the pad at the position pressed for a while.
    void flashHighlight(int position, int milliseconds);

    ButtonComponent& pad(int position) { return *mPads[static_cast<size_t>(position)]; }
    int heldPad(int position) const { return mHeldPad[static_cast<size_t>(position)]; }

    void bankChanged(int) override { repaint(); }
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    ovra::IPadManager& mPadManager;
    ovra::IPadTrigger& mTrigger;
    std::array<std::unique_ptr<ButtonComponent>, 8> mPads;
    std::array<int, 8> mHeldPad{-1, -1, -1, -1, -1, -1, -1, -1};
};

using FacePadGrid = PadGridSeam;
