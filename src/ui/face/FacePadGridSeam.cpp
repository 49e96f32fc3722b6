/*
 * Lays out eight pad buttons and turns their presses and releases into triggers on the pad of the
 * active bank. A press is offered to the erase, panel-pick and repeat hooks in that order, and the
 * first one returning true keeps it from reaching the trigger. The pad number sounded is
 * remembered per position, so that the release matches the press even if the bank changes in
 * between.
 */
#include "ui/face/FacePadGridSeam.h"

#include "ui/face/MachineAssets.h"
#include "ui/face/MachinePalette.h"

PadGridSeam::PadGridSeam(ovra::IPadManager& pads, ovra::IPadTrigger& trigger)
    : mPadManager(pads)
    , mTrigger(trigger)
{
    setComponentID("padGrid");
    for (int i = 0; i < 8; ++i)
    {
        auto& pad = mPads[static_cast<size_t>(i)];
        pad = std::make_unique<ButtonComponent>(ButtonType::Pad);
        pad->setComponentID("pad-" + juce::String(i + 1));
        // These buttons carry no velocity of their own, so a press from here has full level, 1.0.
        pad->onPress = [this, i] { onPadPressed(i, 1.0f); };
        pad->onRelease = [this, i] { onPadReleased(i); };
        addAndMakeVisible(*pad);
    }
    mPadManager.addBankSwitchListener(this);
}

PadGridSeam::~PadGridSeam()
{
    // The manager would otherwise keep a pointer to a destroyed listener; it has to outlive this
    // component.
    mPadManager.removeBankSwitchListener(this);
}

void PadGridSeam::onPadPressed(int position, float velocity)
{
    if (mEraseHook && mEraseHook(position))
        return;
    if (mPanelPickHook && mPanelPickHook(position))
        return;
    // Banks hold eight pads each: position 3 in bank 2 gives pad 19.
    const int pad = position + mPadManager.getActiveBank() * 8;
    const bool remembered = position >= 0 && position <= 7;
    if (mRepeatHook && mRepeatHook(position))
    {
        // The repeat hook takes over the triggering, but the pad is still remembered and selected,
        // because the release below goes to mTrigger as well.
        if (remembered)
            mHeldPad[static_cast<size_t>(position)] = pad;
        mPadManager.setSelectedPad(pad);
        return;
    }
    if (remembered)
        mHeldPad[static_cast<size_t>(position)] = pad;
    mTrigger.triggerPad(pad, velocity);
    mPadManager.setSelectedPad(pad);
}

void PadGridSeam::onPadReleased(int position)
{
    if (mEraseReleaseHook)
        mEraseReleaseHook(position);
    if (mRepeatReleaseHook)
        mRepeatReleaseHook(position);
    int pad = -1;
    if (position >= 0 && position <= 7)
    {
        // Pressing position 3 in bank 0 and releasing it in bank 1 releases pad 3, not 11. The
        // slot is then reset to -1, so a held pad is used for one release only.
        pad = mHeldPad[static_cast<size_t>(position)];
        mHeldPad[static_cast<size_t>(position)] = -1;
    }
    // With no pad remembered, the release falls back to the position in the current bank.
    if (pad < 0)
        pad = position + mPadManager.getActiveBank() * 8;
    mTrigger.releasePad(pad);
}

void PadGridSeam::setMidiAssignController(ovra::MidiAssignController* controller)
{
    for (int i = 0; i < 8; ++i)
        mPads[static_cast<size_t>(i)]->setAssignTarget(
            controller, ovra::ControlAddress::positional(ovra::ControlFamily::pad, i));
}

void PadGridSeam::flashHighlight(int position, int milliseconds)
{
    if (position >= 0 && position < 8)
        mPads[static_cast<size_t>(position)]->flashPressed(milliseconds);
}

void PadGridSeam::resized()
{
    const int s = static_cast<int>(mPadSize);
    const int t = static_cast<int>(mTopMargin);
    if (mColumns == 4)
    {
        // Two rows of four: at width 400 and pad size 80, cells are 100 wide with a 10 pixel
        // inset, so pad index 5 sits at x 110 in the second row.
        const int y0 = juce::jmin(getHeight(), t);
        const int cell = getWidth() / 4;
        const int x = (cell - s) / 2;
        for (int i = 0; i < 8; ++i)
            mPads[static_cast<size_t>(i)]->setBounds(x + (i % 4) * cell,
                                                     y0 + (i < 4 ? 0 : s + static_cast<int>(mRowGap)), s, s);
        return;
    }
    const int width = juce::jmax(0, getWidth() - 32);
    const int available = juce::jmax(0, getHeight() - t);
    // One row of eight, with 32 pixels kept free at the right: width 432 gives cells of 50.
    const int cell = width / 8;
    int left = width;
    int x = 0;
    for (int i = 0; i < 8; ++i)
    {
        const int w = juce::jmin(cell, left);
        // Pads keep their full size when height is short: with 30 available for size 40 the offset
        // is -5, which centres the pad on the space left.
        mPads[static_cast<size_t>(i)]->setBounds(x + (w - s) / 2, t + (juce::jmin(available, s) - s) / 2, s,
                                                 s);
        x += w;
        left -= w;
    }
}

void PadGridSeam::paint(juce::Graphics& g)
{
    // A font height of zero or less turns the number labels off.
    if (mLabelFontHeight <= 0.0f)
        return;
    g.setColour(ovra::palette::text);
    g.setFont(ovra::MachineAssets::regularFont(mLabelFontHeight));
    const int s = static_cast<int>(mPadSize);
    const int t = static_cast<int>(mTopMargin);
    const int width = juce::jmax(0, getWidth() - 32);
    const int available = juce::jmax(0, getHeight() - t);
    // Repeats the single-row column arithmetic of resized, so the two must change together or the
    // numbers drift away from their pads.
    const int cell = width / 8;
    int left = width;
    int x = 0;
    for (int n = 1; n <= 8; ++n)
    {
        const int w = juce::jmin(cell, left);
        const int top = t + juce::jmin(available, s) + static_cast<int>(mLabelGap);
        g.drawText(juce::String(n), x, top, w, juce::jmax(0, getHeight() - top),
                   juce::Justification::centredTop, false);
        x += w;
        left -= w;
    }
}
