#include "ui/frontpanel/MasterControlComponent.h"

#include "engine/AudioEngine.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "processor/PluginProcessor.h"
#include "sequencer/SongEditViewModel.h"
#include "ui/face/MachineAssets.h"
#include "ui/face/MachinePalette.h"

#include <cmath>

namespace
{
std::unique_ptr<ButtonComponent> panelKey(const juce::String& id)
{
    auto key = std::make_unique<ButtonComponent>(ButtonType::Standard);
    key->setComponentID(id);
    return key;
}

const char* const keyCaptions[4] = {"Tempo", "<", ">", "Enter"};
} // namespace

MasterControlComponent::MasterControlComponent()
{
    mLcd = std::make_unique<LCDDisplayComponent>();
    mLcd->setComponentID("lcd-display");
    addAndMakeVisible(*mLcd);

    mTempoKey = panelKey("button-tempo");
    mLeftKey = panelKey("button-left");
    mRightKey = panelKey("button-right");
    mEnterKey = panelKey("button-enter");
    mTempoKey->onPress = [this]
    {
        mTempoEntryActive = !mTempoEntryActive;
        mLastTapMs = -1.0;
        refreshLcd();
    };
    mEnterKey->onPress = [this] { enterPressed(); };
    for (auto* key : {mTempoKey.get(), mLeftKey.get(), mRightKey.get(), mEnterKey.get()})
        addAndMakeVisible(*key);

    for (int digit = 0; digit <= 9; ++digit)
    {
        auto& key = mNumpad[static_cast<size_t>(digit)];
        key = panelKey("button-numpad-" + juce::String(digit));
        key->onPress = [this, digit] { digitPressed(digit); };
        addAndMakeVisible(*key);
    }

    mMixKnob = std::make_unique<KnobComponent>();
    mMixKnob->setComponentID("knob-mix-volume");
    mMetronomeKnob = std::make_unique<KnobComponent>();
    mMetronomeKnob->setComponentID("knob-metronome-volume");
    addAndMakeVisible(*mMixKnob);
    addAndMakeVisible(*mMetronomeKnob);
    refreshHomePage();
}

MasterControlComponent::~MasterControlComponent()
{
    setPadManager(nullptr);
}

void MasterControlComponent::setScreenModeManager(ScreenModeManager* screenMode)
{
    mScreenMode = screenMode;
    refreshLcd();
}

void MasterControlComponent::setPadManager(ovra::IPadManager* pads)
{
    if (mPads != nullptr)
        mPads->removeBankSwitchListener(this);
    mPads = pads;
    if (mPads != nullptr)
        mPads->addBankSwitchListener(this);
}

void MasterControlComponent::setOnLcdTapped(std::function<void()> callback)
{
    mOnLcdTapped = std::move(callback);
    mLcd->onClick = mPortrait ? mOnLcdTapped : std::function<void()>();
}

void MasterControlComponent::bankChanged(int)
{
    refreshLcd();
}

//==============================================================================
void MasterControlComponent::closePrompts()
{
    mEraseState = 0;
    mErasePad = -1;
    mCopyState = 0;
    mSegmentEntryActive = false;
    mSegmentEntryValue = 0;
    mSegmentEntrySecond = -1;
    mTempoEntryActive = false;
    // Leaving the channel-assign page commits its edit inside setFaderMode.
    if (mPerformance != nullptr && mPerformance->getMode() != 0)
        mPerformance->setFaderMode(0);
    if (mMenuNav != nullptr && mMenuNav->getCurrentMenu() != MenuNavigationManager::noMenu)
        mMenuNav->closeMenu();
}

void MasterControlComponent::beginErasePrompt()
{
    const int copyState = mCopyState;
    closePrompts();
    mCopyState = copyState;
    mEraseState = 1;
    refreshLcd();
}

void MasterControlComponent::beginCopySegmentPrompt()
{
    closePrompts();
    mCopyState = 1;
    refreshLcd();
}

void MasterControlComponent::showEraseHint()
{
    mLcd->clear();
    mLcd->setLine(0, "[Live Erase]", 0);
    mLcd->setLine(1, "Hold a pad while", 0);
    mLcd->setLine(2, "recording to erase", 0);
    mLcd->setLine(3, "individual notes", 0);
}

void MasterControlComponent::refreshLcd()
{
    if (mEraseHintShown)
    {
        showEraseHint();
        return;
    }
    if (mEraseState != 0)
    {
        mLcd->clear();
        mLcd->setLine(0, "[Erase]", 0);
        if (mEraseState == 3 && mErasePad >= 0)
        {
            mLcd->setLine(1,
                          "Pad " + juce::String::charToString(juce::juce_wchar('A' + mErasePad / 8)) +
                              juce::String(mErasePad % 8 + 1),
                          0);
            mLcd->setLine(3, "Enter=erase 0=no", 0);
        }
        else
            mLcd->setLine(1, "Press a pad", 0);
        return;
    }
    if (mCopyState != 0)
    {
        mLcd->clear();
        mLcd->setLine(0, "[Copy Segment]", 0);
        mLcd->setLine(1, "Source segment?", 0);
        return;
    }
    if (mTempoEntryActive)
    {
        mLcd->clear();
        mLcd->setLine(0, "[Tempo]", 0);
        const double bpm = mProcessor != nullptr ? mProcessor->getProjectBpm() : 90.0;
        mLcd->setLine(1, juce::String(bpm, 1) + " BPM", 0);
        mLcd->setLine(3, "Tap to set tempo", 0);
        return;
    }
    refreshHomePage();
}

void MasterControlComponent::refreshHomePage()
{
    mLcd->clear();
    const bool song = mScreenMode != nullptr && mScreenMode->mode == ScreenModeManager::songMode;
    int number = 1;
    if (mProcessor != nullptr)
        number = song ? mProcessor->getSongState().getActiveSong()
                      : mProcessor->getSequencerState().getActiveSegment();
    const juce::String kind = song ? "Song" : "Segment";
    juce::String numberText = juce::String(number).paddedLeft('0', 2);
    if (mSegmentEntryActive && mSegmentEntrySecond < 0)
        numberText = juce::String(mSegmentEntryValue) + "_";
    mLcd->setLine(0, kind + " " + numberText, 0);
    const double bpm = mProcessor != nullptr ? mProcessor->getProjectBpm() : 90.0;
    mLcd->setLine(1, "Tempo " + juce::String(bpm, 1), 0);
    if (mPads != nullptr)
        mLcd->setLine(3, "Bank " + juce::String::charToString(juce::juce_wchar('A' + mPads->getActiveBank())),
                      0);
    drawSongTime();
}

bool MasterControlComponent::isAtRestScreen() const
{
    if (mSongEditor != nullptr && mSongEditor->active)
        return false;
    if (mEraseState != 0 || mCopyState != 0 || mTempoEntryActive)
        return false;
    const int mode = faderMode();
    if (mode == 5 || mode >= 8)
        return false;
    if (mMenuNav != nullptr && mMenuNav->getCurrentMenu() != MenuNavigationManager::noMenu)
        return false;
    return mScreenMode != nullptr;
}

bool MasterControlComponent::wantsNumpad() const
{
    return mEraseState != 0 || mCopyState != 0 || mTempoEntryActive || mSegmentEntryActive ||
           (mSongEditor != nullptr && mSongEditor->active);
}

bool MasterControlComponent::canFollowSong() const
{
    if (mEraseHintShown || mEraseState != 0 || mCopyState != 0 || mTempoEntryActive)
        return false;
    if (mSongEditor != nullptr && mSongEditor->active)
        return false;
    if (mMenuNav == nullptr || mMenuNav->getCurrentMenu() != MenuNavigationManager::noMenu)
        return false;
    return faderMode() == 0;
}

void MasterControlComponent::followSongPosition() {}

void MasterControlComponent::drawSongTime()
{
    const bool song = mScreenMode != nullptr && mScreenMode->mode == ScreenModeManager::songMode;
    if (!song || mProcessor == nullptr)
    {
        mLcd->setLine(2, {}, 2);
        return;
    }
    const int step = mProcessor->getEngine().getSequencerEngine().getCurrentStepIndex();
    mLcd->setLine(2, step >= 0 ? "Step " + juce::String(step + 1) : juce::String(), 2);
}

void MasterControlComponent::tapTempo()
{
    if (!mTempoEntryActive || mProcessor == nullptr)
        return;
    const double now = juce::Time::getMillisecondCounterHiRes();
    const double interval = now - mLastTapMs;
    if (mLastTapMs >= 0.0 && interval > 0.0 && interval < 2000.0)
        mProcessor->setProjectBpm(60000.0 / interval);
    mLastTapMs = now;
    refreshLcd();
}

void MasterControlComponent::requestMutePad(int pad)
{
    if (mProcessor == nullptr || pad < 0 || pad > 31)
        return;
    auto& sequencer = mProcessor->getSequencerState();
    const bool muted = !sequencer.isPadMuted(pad);
    sequencer.setPadMuted(pad, muted);
    mProcessor->getEngine().setPadMuted(pad, muted);
}

void MasterControlComponent::requestSoloPad(int pad)
{
    if (mProcessor == nullptr || pad < 0 || pad > 31)
        return;
    auto& sequencer = mProcessor->getSequencerState();
    const bool soloed = !sequencer.isPadSoloed(pad);
    sequencer.setPadSoloed(pad, soloed);
    mProcessor->getEngine().setPadSoloed(pad, soloed);
}

void MasterControlComponent::onPadPressedDuringPrompt(int pad)
{
    if (mEraseState == 0 || pad < 0 || pad > 31)
        return;
    mErasePad = pad;
    mEraseState = 3;
    refreshLcd();
}

void MasterControlComponent::digitPressed(int digit)
{
    if (mConfirmAnswer)
    {
        if (digit == 9 || digit == 0 || digit == 7)
        {
            auto answer = std::move(mConfirmAnswer);
            mConfirmAnswer = nullptr;
            refreshLcd();
            answer(digit == 9);
        }
        return;
    }
    if (mEraseState != 0 || mCopyState != 0)
    {
        if (digit == 0 || digit == 7)
        {
            mEraseState = 0;
            mCopyState = 0;
            refreshLcd();
        }
        return;
    }
    if (!isAtRestScreen())
        return;
    // Two digits choose a segment (or song) on the home page.
    if (!mSegmentEntryActive)
    {
        mSegmentEntryActive = true;
        mSegmentEntryValue = digit;
        mSegmentEntrySecond = -1;
        refreshHomePage();
        return;
    }
    const int number = mSegmentEntryValue * 10 + digit;
    mSegmentEntryActive = false;
    mSegmentEntryValue = 0;
    mSegmentEntrySecond = -1;
    if (mScreenMode != nullptr && mProcessor != nullptr && mScreenMode->mode != ScreenModeManager::songMode)
    {
        auto sequencer = mProcessor->getSequencerState().getSequencerTree();
        sequencer.setProperty(ovra::ids::activeSegment, juce::jlimit(0, 99, number), nullptr);
        mProcessor->publishSequence();
    }
    refreshHomePage();
}

void MasterControlComponent::enterPressed()
{
    if (mEraseHintShown && liveEraseStopCallback)
    {
        liveEraseStopCallback();
        return;
    }
    if (mEraseState != 0 || mCopyState != 0 || mTempoEntryActive)
    {
        mEraseState = 0;
        mCopyState = 0;
        mTempoEntryActive = false;
        refreshLcd();
    }
}

//==============================================================================
void MasterControlComponent::setPortraitLayout(bool portrait)
{
    if (portrait == mPortrait)
        return;
    mPortrait = portrait;
    mLcd->onClick = mPortrait ? mOnLcdTapped : std::function<void()>();
    for (auto* knob : {mMixKnob.get(), mMetronomeKnob.get()})
        knob->setVisible(!portrait);
    resized();
    repaint();
}

void MasterControlComponent::setLabelScale(bool large)
{
    mLargeLabels = large;
    resized();
    repaint();
}

void MasterControlComponent::reclaimNumpadButtons()
{
    for (auto& key : mNumpad)
        addAndMakeVisible(*key);
    resized();
}

void MasterControlComponent::resized()
{
    auto area = getLocalBounds().reduced(10, 8);
    if (mPortrait)
    {
        // The LCD with the four keys beneath it; the digits live in the portrait numpad.
        const int key = juce::jlimit(25, 74, portraitKeySize);
        auto keys = area.removeFromBottom(juce::jmin(area.getHeight(), key + 4));
        mLcd->setBounds(area.reduced(0, 4));
        const int cell = keys.getWidth() / 4;
        ButtonComponent* row[4] = {mTempoKey.get(), mLeftKey.get(), mRightKey.get(), mEnterKey.get()};
        for (int i = 0; i < 4; ++i)
            row[i]->setBounds(keys.getX() + i * cell + (cell - key) / 2, keys.getY(), key, key);
        return;
    }
    // Landscape: the LCD on top, the knobs and four keys, then the numpad.
    auto lcdArea = area.removeFromTop(juce::jmin(area.getHeight(), area.getWidth() * 45 / 100));
    mLcd->setBounds(lcdArea);
    area.removeFromTop(8);
    auto controls = area.removeFromTop(juce::jmin(area.getHeight(), 74));
    const int knob = 56;
    mMixKnob->setBounds(controls.getX(), controls.getY(), knob, knob);
    mMetronomeKnob->setBounds(controls.getX() + knob + 8, controls.getY(), knob, knob);
    auto keys = controls.withTrimmedLeft(2 * knob + 24);
    const int keyCell = keys.getWidth() / 4;
    ButtonComponent* row[4] = {mTempoKey.get(), mLeftKey.get(), mRightKey.get(), mEnterKey.get()};
    for (int i = 0; i < 4; ++i)
        row[i]->setBounds(keys.getX() + i * keyCell + (keyCell - 33) / 2, keys.getY() + 8, 33, 32);
    area.removeFromTop(10);
    const int cellW = area.getWidth() / 3;
    const int cellH = juce::jmax(1, area.getHeight() / 4);
    for (int digit = 0; digit <= 9; ++digit)
    {
        const int index = digit == 0 ? 10 : digit - 1;
        const int x = area.getX() + (index % 3) * cellW + (cellW - 33) / 2;
        const int y = area.getY() + (index / 3) * cellH + (cellH - 32) / 2 - 6;
        mNumpad[static_cast<size_t>(digit)]->setBounds(x, y, 33, 32);
    }
}

void MasterControlComponent::paint(juce::Graphics& g)
{
    g.setColour(ovra::palette::text);
    g.setFont(ovra::MachineAssets::regularFont(mLargeLabels ? 14.0f : 11.2f));
    ButtonComponent* row[4] = {mTempoKey.get(), mLeftKey.get(), mRightKey.get(), mEnterKey.get()};
    for (int i = 0; i < 4; ++i)
        if (row[i]->isVisible() && row[i]->getParentComponent() == this)
            g.drawText(keyCaptions[i],
                       row[i]->getBounds().withSizeKeepingCentre(60, 16).withY(row[i]->getBottom() + 2),
                       juce::Justification::centred, false);
    for (int digit = 0; digit <= 9; ++digit)
    {
        const auto& key = *mNumpad[static_cast<size_t>(digit)];
        if (key.getParentComponent() == this && key.isVisible())
            g.drawText(juce::String(digit),
                       key.getBounds().withSizeKeepingCentre(40, 14).withY(key.getBottom() + 1),
                       juce::Justification::centred, false);
    }
    if (mMixKnob->isVisible())
    {
        g.drawText("Mix", mMixKnob->getBounds().withHeight(14).withY(mMixKnob->getBottom()),
                   juce::Justification::centred, false);
        g.drawText("Click", mMetronomeKnob->getBounds().withHeight(14).withY(mMetronomeKnob->getBottom()),
                   juce::Justification::centred, false);
    }
}
