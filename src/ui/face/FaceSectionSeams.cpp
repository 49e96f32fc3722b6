/*
 * Builds, lays out and paints three panel sections: the programming keys, the faders with their
 * mode lamps, and a numpad overlay. Presses and fader moves go out through callbacks or to a
 * manager, and the managers answer through listener calls that set the lamps and faders. The
 * managers are held as plain pointers and unhooked in the destructors, so each must outlive its
 * section or be replaced by null first. The painted captions take their places from the bounds of
 * the controls, so a change to the layout in resized moves them too.
 */
#include "ui/face/FaceSectionSeams.h"

#include "model/BankMultiMode.h"
#include "ui/face/MachineAssets.h"
#include "ui/face/MachinePalette.h"

namespace
{
// Places n controls of size (w, h) in equal columns across the area, centred in each.
juce::Rectangle<int> columnCell(juce::Rectangle<int> area, int count, int index, int w, int h)
{
    // Whole-number division leaves the spare pixels at the right end: 414 across 8 columns gives
    // 51 each and 6 unused. With w at 40, index 2 starts at 102 plus half of the remaining 11, so
    // 107 from the area's left. The jmax keeps a count of 0 from dividing by zero.
    const int column = area.getWidth() / juce::jmax(1, count);
    const int x = area.getX() + column * index + (column - w) / 2;
    const int y = area.getY() + (area.getHeight() - h) / 2;
    return {x, y, w, h};
}

juce::Font sectionLabelFont(bool large)
{
    // 14.0 is 11.2 times 1.25, the same step that setLabelScale gives the title, so captions and
    // title grow together.
    return ovra::MachineAssets::regularFont(large ? 14.0f : 11.2f);
}
} // namespace

//==============================================================================
ProgrammingSectionSeam::ProgrammingSectionSeam()
{
    addAndMakeVisible(mTitle);
    for (int i = 0; i < keyCount; ++i)
    {
        auto& key = mKeys[static_cast<size_t>(i)];
        key = std::make_unique<ButtonComponent>(ButtonType::Standard);
        key->setComponentID("button-prog-" + juce::String(i + 1));
        key->onPress = [this, i]
        {
            // The hook is looked up at each press, so the owner may assign it long after
            // construction. Calling an empty std::function would throw, hence the test.
            if (onKeyPressed)
                onKeyPressed(i);
        };
        key->onRelease = [this, i]
        {
            if (onKeyReleased)
                onKeyReleased(i);
        };
        addAndMakeVisible(*key);
    }
    mSongSegment = std::make_unique<ButtonComponent>(ButtonType::Standard);
    mSongSegment->setComponentID("button-song-segment");
    mSongSegment->onPress = [this]
    {
        // Without a manager the key does nothing. A press in song mode goes to mode 0, not back to
        // the mode that came before it. The lamp is not set here; it follows when modeChanged is
        // called.
        if (mScreenMode != nullptr)
        {
            const int next =
                mScreenMode->mode == ScreenModeManager::songMode ? 0 : ScreenModeManager::songMode;
            mScreenMode->setMode(next);
        }
    };
    addAndMakeVisible(*mSongSegment);
    mSongLamp.setComponentID("led-song-mode");
    addAndMakeVisible(mSongLamp);
}

ProgrammingSectionSeam::~ProgrammingSectionSeam()
{
    // Leaves the listener list while the object is still whole; a manager that kept the pointer
    // would call into a destroyed section.
    setScreenModeManager(nullptr);
}

void ProgrammingSectionSeam::setScreenModeManager(ScreenModeManager* manager)
{
    // The old manager is left before the new one is joined, so setting the same manager twice does
    // not leave two registrations.
    if (mScreenMode != nullptr)
        mScreenMode->removeListener(this);
    mScreenMode = manager;
    if (mScreenMode != nullptr)
    {
        mScreenMode->addListener(this);
        // A listener hears of changes only, so the mode already in force is read once by hand.
        // With a null manager the lamp keeps its last state.
        mSongLamp.setLit(mScreenMode->mode == ScreenModeManager::songMode);
    }
}

void ProgrammingSectionSeam::modeChanged(int mode)
{
    mSongLamp.setLit(mode == ScreenModeManager::songMode);
}

void ProgrammingSectionSeam::setPortraitLayout(bool portrait)
{
    mPortrait = portrait;
    resized();
}

void ProgrammingSectionSeam::setLabelScale(bool large)
{
    mLargeLabels = large;
    mTitle.textScale = large ? 1.25f : 1.0f;
    resized();
    repaint();
}

const char* ProgrammingSectionSeam::upperLegend(int index)
{
    static const char* const legends[keyCount] = {"Trigger", "Repeat", "Subsong", "Edit",
                                                  "Insert",  "Delete", "Tempo",   "Mix"};
    return index >= 0 && index < keyCount ? legends[index] : "";
}

const char* ProgrammingSectionSeam::lowerLegend(int index)
{
    static const char* const legends[keyCount] = {"Metronome",  "Swing", "Copy",     "Time Sig",
                                                  "Seg Length", "Erase", "Quantize", "Undo"};
    return index >= 0 && index < keyCount ? legends[index] : "";
}

void ProgrammingSectionSeam::resized()
{
    auto area = getLocalBounds().reduced(8, 0);
    mTitle.setBounds(area.removeFromTop(juce::jmin(area.getHeight(), 30)));
    auto songColumn = area.removeFromRight(juce::jmin(area.getWidth(), 70));
    // The 36 taken off leaves 18 above and below the key for the legends that paint draws 17 deep
    // on each side. With 90 left under the title the key is held at 40; with 60 it is 24; at 36 or
    // less it shrinks to 0 instead of going negative.
    const int key = juce::jlimit(0, 40, area.getHeight() - 36);
    for (int i = 0; i < keyCount; ++i)
        mKeys[static_cast<size_t>(i)]->setBounds(columnCell(area, keyCount, i, key, key));
    mSongSegment->setBounds(columnCell(songColumn, 1, 0, key, key));
    // The lamp is 12 high and starts 16 above the key, which leaves a gap of 4 between them.
    mSongLamp.setBounds(songColumn.getCentreX() - 6, mSongSegment->getY() - 16, 12, 12);
}

void ProgrammingSectionSeam::paint(juce::Graphics& g)
{
    g.setColour(ovra::palette::text);
    g.setFont(sectionLabelFont(mLargeLabels));
    for (int i = 0; i < keyCount; ++i)
    {
        const auto keyBounds = mKeys[static_cast<size_t>(i)]->getBounds();
        // The text box reaches 20 past the key on either side, since words such as "Seg Length"
        // are wider than the key. Upper legends end 1 above the key and lower ones start 1 below
        // it.
        const auto column = keyBounds.withSizeKeepingCentre(keyBounds.getWidth() + 40, keyBounds.getHeight());
        g.drawText(upperLegend(i), column.withHeight(16).translated(0, -17), juce::Justification::centred,
                   false);
        g.drawText(lowerLegend(i), column.withY(keyBounds.getBottom() + 1).withHeight(16),
                   juce::Justification::centred, false);
    }
    const auto song = mSongSegment->getBounds();
    g.drawText("Song/Seg", song.withSizeKeepingCentre(70, 16).withY(song.getBottom() + 1),
               juce::Justification::centred, false);
}

//==============================================================================
PerformanceSectionSeam::PerformanceSectionSeam()
{
    addAndMakeVisible(mTitle);
    for (int i = 0; i < 8; ++i)
    {
        auto& fader = mFaders[static_cast<size_t>(i)];
        fader = std::make_unique<FaderComponent>();
        fader->setComponentID("fader-" + juce::String(i + 1));
        fader->onValueChange = [this, i]
        {
            // While the faders are locked, a move is neither stored nor reported.
            if (mManager == nullptr || mManager->fadersLocked)
                return;
            const int value = static_cast<int>(mFaders[static_cast<size_t>(i)]->getValue());
            // The value is cut to a whole number, so a small move that ends on the same number
            // stops here and sends nothing.
            if (mManager->faderValues[static_cast<size_t>(i)] == value)
                return;
            // Stored before it is reported, so a listener that reads faderValues during faderMoved
            // finds the new value. In mode 0 the value is only stored.
            mManager->faderValues[static_cast<size_t>(i)] = value;
            if (mManager->mode() != 0)
                mManager->faderMoved(i, value);
        };
        addAndMakeVisible(*fader);
    }
    mModeButton = std::make_unique<ButtonComponent>(ButtonType::Standard);
    mModeButton->setComponentID("button-mode");
    mModeButton->onPress = [this]
    {
        if (mManager != nullptr)
            mManager->cycleFaderMode();
    };
    addAndMakeVisible(*mModeButton);
    static const char* const ids[4] = {"led-tune", "led-mix", "led-pan", "led-multi"};
    for (int i = 0; i < 4; ++i)
    {
        auto& lamp = mLamps[static_cast<size_t>(i)];
        lamp = std::make_unique<LedIndicatorComponent>();
        lamp->setComponentID(ids[i]);
        addAndMakeVisible(*lamp);
    }
}

PerformanceSectionSeam::~PerformanceSectionSeam()
{
    setPerformanceModeManager(nullptr);
    setPadManager(nullptr);
}

void PerformanceSectionSeam::setPerformanceModeManager(PerformanceModeSeam* manager)
{
    if (mManager != nullptr)
        mManager->removeListener(this);
    mManager = manager;
    if (mManager != nullptr)
    {
        // The stored positions are loaded without notification, so that taking over a manager is
        // not mistaken for eight moves by hand. showModeLamps then also reports the lamps to
        // onModeLedsChanged.
        mManager->addListener(this);
        for (int i = 0; i < 8; ++i)
            mFaders[static_cast<size_t>(i)]->setValue(mManager->faderValues[static_cast<size_t>(i)],
                                                      juce::dontSendNotification);
        showModeLamps();
    }
}

void PerformanceSectionSeam::setPadManager(ovra::IPadManager* pads)
{
    // The multi lamp is left as it is here; refreshMultiLamp works it out at the next bank change
    // or when the owner calls it.
    if (mPads != nullptr)
        mPads->removeBankSwitchListener(this);
    mPads = pads;
    if (mPads != nullptr)
        mPads->addBankSwitchListener(this);
}

void PerformanceSectionSeam::setPortraitLayout(bool portrait)
{
    mPortrait = portrait;
    // Knob mode is set before resized so that the faders are placed in their new form; they are
    // numbered from 1, as their captions are.
    for (int i = 0; i < 8; ++i)
        mFaders[static_cast<size_t>(i)]->setKnobMode(portrait, i + 1);
    resized();
}

void PerformanceSectionSeam::setLabelScale(bool large)
{
    mLargeLabels = large;
    mTitle.textScale = large ? 1.25f : 1.0f;
    resized();
    repaint();
}

std::array<bool, 4> PerformanceSectionSeam::modeLampStates() const
{
    return {mLamps[0]->isLit(), mLamps[1]->isLit(), mLamps[2]->isLit(), mLamps[3]->isLit()};
}

void PerformanceSectionSeam::showModeLamps()
{
    // Modes 1, 2 and 3 light tune, mix and pan, so mode 2 lights the second lamp alone, and mode 0
    // or no manager lights none of them. The multi lamp is independent and can be lit beside any
    // of these.
    const int mode = mManager != nullptr ? mManager->mode() : 0;
    for (int i = 0; i < 3; ++i)
        mLamps[static_cast<size_t>(i)]->setLit(mode == i + 1);
    mLamps[3]->setLit(rememberedMulti);
    if (onModeLedsChanged)
        onModeLedsChanged(modeLampStates());
}

void PerformanceSectionSeam::refreshMultiLamp()
{
    // A missing pad manager or a bank without a multi mode object counts as not multi. The result
    // is remembered because showModeLamps also runs on mode changes, when the bank is not asked
    // again.
    const auto* multi = mPads != nullptr ? mPads->bankMultiMode(mPads->getActiveBank()) : nullptr;
    rememberedMulti = multi != nullptr && multi->getActiveMode() != 0;
    showModeLamps();
}

void PerformanceSectionSeam::performanceModeChanged(int)
{
    showModeLamps();
}

void PerformanceSectionSeam::faderValueChanged(int fader, int value)
{
    if (fader >= 0 && fader < 8)
        mFaders[static_cast<size_t>(fader)]->setValue(value, juce::dontSendNotification);
}

void PerformanceSectionSeam::bankChanged(int)
{
    // The bank number passed in is ignored and the active bank is read afresh, so the pad manager
    // must have switched before it notifies.
    refreshMultiLamp();
}

void PerformanceSectionSeam::resized()
{
    auto area = getLocalBounds().reduced(8, 0);
    mTitle.setBounds(area.removeFromTop(juce::jmin(area.getHeight(), 30)));
    auto modeColumn = area.removeFromRight(juce::jmin(area.getWidth(), 90));
    for (int i = 0; i < 8; ++i)
    {
        // The cell is as wide as its column, and taking 2 off each side leaves 4 between
        // neighbouring faders.
        auto cell = columnCell(area, 8, i, area.getWidth() / 8, area.getHeight() - 20);
        mFaders[static_cast<size_t>(i)]->setBounds(cell.reduced(2, 0));
    }
    // removeFromBottom also shrinks modeColumn to its upper half. The lamps below then step down
    // by 22 from 6, the last one ending 84 under the column's top.
    mModeButton->setBounds(columnCell(modeColumn.removeFromBottom(modeColumn.getHeight() / 2), 1, 0, 33, 32));
    for (int i = 0; i < 4; ++i)
        mLamps[static_cast<size_t>(i)]->setBounds(modeColumn.getX() + 6, modeColumn.getY() + 6 + 22 * i, 12,
                                                  12);
}

void PerformanceSectionSeam::paint(juce::Graphics& g)
{
    g.setColour(ovra::palette::text);
    g.setFont(sectionLabelFont(mLargeLabels));
    static const char* const names[4] = {"Tune", "Mix", "Pan", "Multi"};
    for (int i = 0; i < 4; ++i)
    {
        const auto lamp = mLamps[static_cast<size_t>(i)]->getBounds();
        g.drawText(names[i], lamp.getRight() + 6, lamp.getY() - 3, 60, 18, juce::Justification::centredLeft,
                   false);
    }
    for (int i = 0; i < 8; ++i)
    {
        const auto fader = mFaders[static_cast<size_t>(i)]->getBounds();
        g.drawText(juce::String(i + 1), fader.getX(), fader.getBottom(), fader.getWidth(), 18,
                   juce::Justification::centred, false);
    }
}

//==============================================================================
PortraitNumpadSeam::PortraitNumpadSeam()
{
    setComponentID("portrait-numpad");
}

void PortraitNumpadSeam::setDigitButton(int digit, ButtonComponent* button)
{
    if (digit < 0 || digit > 9)
        return;
    // The button is only borrowed: it must stay alive while its slot holds it, as resized uses the
    // pointer. Adding it here takes it away from its former parent, and null merely empties the
    // slot.
    mDigits[static_cast<size_t>(digit)] = button;
    if (button != nullptr)
    {
        addAndMakeVisible(*button);
        resized();
    }
}

void PortraitNumpadSeam::resized()
{
    // Phone order: 1 2 3 / 4 5 6 / 7 8 9 / 0, below the close row.
    const int cell = juce::jmax(1, (getWidth() - 24) / 3);
    const int key = juce::jmin(cell - 12, 62);
    for (int digit = 0; digit <= 9; ++digit)
        if (auto* button = mDigits[static_cast<size_t>(digit)])
        {
            // Index 10 puts the 0 in the middle of the fourth row; 9 would put it at the left. At
            // width 300 cell is 92 and key 62, so digit 5 (index 4) lands at x 119, y 142, and 0
            // at x 119, y 306.
            const int index = digit == 0 ? 10 : digit - 1;
            const int x = 12 + (index % 3) * cell + (cell - key) / 2;
            const int y = 60 + (index / 3) * (key + 20);
            button->setBounds(x, y, key, key);
        }
}

void PortraitNumpadSeam::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xFF2A2A2A));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 12.0f);
    g.setColour(ovra::palette::text);
    const auto close = closeArea().toFloat().reduced(12.0f);
    g.drawLine({close.getTopLeft(), close.getBottomRight()}, 2.0f);
    g.drawLine({close.getBottomLeft(), close.getTopRight()}, 2.0f);
}

void PortraitNumpadSeam::mouseUp(const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    // Only the place of release counts, not where the press began. The numbers repeat closeArea,
    // in which paint draws the cross, so change both together.
    if (p.x >= getWidth() - 50 && p.x <= getWidth() - 6 && p.y >= 8 && p.y <= 52 && onClose)
        onClose();
}
