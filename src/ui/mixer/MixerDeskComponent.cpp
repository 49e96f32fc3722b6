#include "ui/mixer/MixerDeskComponent.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
MixerDeskComponent::MixerDeskComponent()
{
    setComponentID("mixerDesk");
    setOpaque(false);
    setWantsKeyboardFocus(true);
    mHeader.onClose = [this] { closeDesk(); };
    addAndMakeVisible(mHeader);
}

MixerDeskComponent::~MixerDeskComponent()
{
    if (mModel != nullptr)
        mModel->removeListener(this);
}

void MixerDeskComponent::setServices(Services services)
{
    mServices = std::move(services);
    if (mServices.writeDarkMode)
        mHeader.onTheme = [this] { toggleTheme(); };
    else
        mHeader.onTheme = nullptr;
    setDarkMode(mServices.readDarkMode ? mServices.readDarkMode() : false);
    refreshStrips();
}

void MixerDeskComponent::setModel(MixerViewModel* model)
{
    if (model == mModel)
        return;
    if (mModel != nullptr)
        mModel->removeListener(this);
    mModel = model;
    if (mModel != nullptr)
        mModel->addListener(this);
    refreshStrips();
}

void MixerDeskComponent::setDarkMode(bool dark)
{
    if (dark != mDarkMode)
    {
        mDarkMode = dark;
        repaint();
    }
    mHeader.setDarkMode(dark);
}

void MixerDeskComponent::toggleTheme()
{
    setDarkMode(!mDarkMode);
    if (mServices.writeDarkMode)
        mServices.writeDarkMode(mDarkMode);
    refreshStrips();
}

void MixerDeskComponent::computeGeometry()
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const int count = std::max(0, static_cast<int>(mStripList.strips.size()) - 1);
    if (w < 1.0f || h < static_cast<float>(headerHeight + 1))
    {
        mSlotCount = 0;
        mShownCount = 0;
        return;
    }
    float s = (h - static_cast<float>(headerHeight)) / consoleHeight;
    if (s * minimumWidth > w)
        s = w / minimumWidth;
    mSlotCount = std::max(1, static_cast<int>(std::floor((w - sidesAndMasterWidth * s) / (stripWidth * s))));
    mShownCount = std::min(count, mSlotCount);
}

void MixerDeskComponent::refreshStrips()
{
    mStale = false;
    // The first channel strip in view stays in view when it is still listed.
    const int oldCount = std::max(0, static_cast<int>(mStripList.strips.size()) - 1);
    MixerStripRef firstShown;
    const bool keepFirst = mScrollIndex < oldCount;
    if (keepFirst)
        firstShown = mStripList.strips[static_cast<size_t>(mScrollIndex + 1)];

    if (mModel != nullptr)
        mStripList = mModel->buildStripList();
    else
        mStripList = {{{MixerStripRef::Master, -1}}, false, 0};

    const int count = static_cast<int>(mStripList.strips.size()) - 1;
    if (keepFirst)
        for (int i = 0; i < count; ++i)
            if (mStripList.strips[static_cast<size_t>(i + 1)] == firstShown)
                mScrollIndex = i;
    computeGeometry();
    mScrollIndex = std::clamp(mScrollIndex, 0, std::max(0, count - mSlotCount));

    mHeader.setBounds(0, 0, getWidth(), headerHeight);
    refreshHeaderState();
    mDisplays.clear();
    updateStripFromModel(mStripList.strips.front());
    for (int k = 0; k < mShownCount && mScrollIndex + k < count; ++k)
        updateStripFromModel(mStripList.strips[static_cast<size_t>(mScrollIndex + k + 1)]);
    repaint();
}

void MixerDeskComponent::setScrollIndex(int index)
{
    const int count = std::max(0, static_cast<int>(mStripList.strips.size()) - 1);
    const int clamped = std::clamp(index, 0, std::max(0, count - mSlotCount));
    if (clamped == mScrollIndex)
        return;
    mScrollIndex = clamped;
    refreshStrips();
}

void MixerDeskComponent::refreshHeaderState()
{
    mHeader.setAbState(mServices.abState ? mServices.abState() : MixerHeaderComponent::AbState());
}

int MixerDeskComponent::stripKey(const MixerStripRef& strip)
{
    if (strip.kind == MixerStripRef::Master)
        return 0;
    if (strip.kind == MixerStripRef::Group)
        return 1000 + strip.index;
    if (strip.kind == MixerStripRef::Pad)
        return 2000 + strip.index;
    return -1;
}

void MixerDeskComponent::updateStripFromModel(const MixerStripRef& strip)
{
    if (mModel == nullptr)
        return;
    StripDisplay display;
    display.shortLabel = mModel->stripShortLabel(strip);
    display.displayName = mModel->stripDisplayName(strip);
    display.muted = mModel->isStripMuted(strip);
    display.soloed = mModel->isStripSoloed(strip);
    display.running = mServices.isPlaying ? mServices.isPlaying() : false;
    mDisplays[stripKey(strip)] = display;
}

MixerDeskComponent::StripDisplay MixerDeskComponent::stripDisplay(const MixerStripRef& strip) const
{
    const auto found = mDisplays.find(stripKey(strip));
    return found != mDisplays.end() ? found->second : StripDisplay();
}

void MixerDeskComponent::showDesk()
{
    refreshStrips();
    setVisible(true);
    toFront(true);
    if (isShowing())
        grabKeyboardFocus();
}

void MixerDeskComponent::closeDesk()
{
    juce::PopupMenu::dismissAllActiveMenus();
    if (mServices.finishStripEdits)
        mServices.finishStripEdits();
    mPresses.clear();
    setVisible(false);
}

void MixerDeskComponent::mixerReset()
{
    juce::PopupMenu::dismissAllActiveMenus();
    if (mServices.finishStripEdits)
        mServices.finishStripEdits();
    mPresses.clear();
    if (mServices.resetCompare)
        mServices.resetCompare();
    mScrollIndex = 0;
    refreshStrips();
}

void MixerDeskComponent::mouseDown(const juce::MouseEvent& event)
{
    mPresses[event.source.getIndex()] = mScrollIndex;
}

void MixerDeskComponent::mouseUp(const juce::MouseEvent& event)
{
    mPresses.erase(event.source.getIndex());
}

bool MixerDeskComponent::keyPressed(const juce::KeyPress& key)
{
    const bool plain = !key.getModifiers().isAnyModifierKeyDown();
    if (plain && key.getKeyCode() == juce::KeyPress::spaceKey)
    {
        if (mServices.togglePlay)
            mServices.togglePlay();
        return true;
    }
    if (plain && key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        closeDesk();
        return true;
    }
    return false;
}

void MixerDeskComponent::paint(juce::Graphics& g)
{
    const auto background = getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    g.fillAll(mDarkMode ? background.darker(0.6f) : background);
}

void MixerDeskComponent::resized()
{
    refreshStrips();
}
} // namespace ovra
