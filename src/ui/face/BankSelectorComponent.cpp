/*
 * Shows the pad manager's active bank on four lamps and steps through the banks with one button. A
 * press does not touch the lamps: it goes to the pad manager, and the lamps follow when
 * bankChanged is called, as they do for changes made elsewhere. resized places the button and
 * lamps while faceLabels places the letters, both from the same portrait and label size flags, so
 * the two have to agree on columns and rows.
 */
#include "ui/face/BankSelectorComponent.h"

#include "ui/kit/MachineAssets.h"
#include "ui/kit/MachinePalette.h"

namespace ovra::ui
{
BankSelectorComponent::BankSelectorComponent(ovra::IPadManager& padManager)
    : mPadManager(padManager)
    , mActiveBank(padManager.getActiveBank())
{
    setComponentID("bankSelector");
    mButton = std::make_unique<ButtonComponent>(ButtonType::Standard);
    mButton->setComponentID("button-bank");
    addAndMakeVisible(*mButton);
    const char* ids[] = {"led-bank-a", "led-bank-b", "led-bank-c", "led-bank-d"};
    for (size_t i = 0; i < mLamps.size(); ++i)
    {
        mLamps[i] = std::make_unique<LedIndicatorComponent>();
        mLamps[i]->setComponentID(ids[i]);
        addAndMakeVisible(*mLamps[i]);
    }
    mButton->onPress = [this] { mPadManager.cycleBank(); };
    // Registered after the lamps exist, since bankChanged reaches into them. The direct call below
    // lights the first lamp without waiting for a change.
    mPadManager.addBankSwitchListener(this);
    bankChanged(mActiveBank);
}

BankSelectorComponent::~BankSelectorComponent()
{
    // Leaves the listeners first: a bankChanged after the lamps are reset would go through null
    // pointers.
    mPadManager.removeBankSwitchListener(this);
    for (auto& lamp : mLamps)
        lamp.reset();
    mButton.reset();
}

void BankSelectorComponent::bankChanged(int bank)
{
    mActiveBank = bank;
    // One lamp is lit for banks 0 to 3; any other number puts all four out.
    for (size_t i = 0; i < mLamps.size(); ++i)
        mLamps[i]->setLit(static_cast<int>(i) == bank);
}

ovra::ui::HelpTarget BankSelectorComponent::helpTargetAt(juce::Point<int> point) const
{
    return LedIndicatorComponent::findLedAt(*this, point);
}

void BankSelectorComponent::setMidiAssignController(ovra::MidiAssignController* controller)
{
    mButton->setAssignTarget(controller, ovra::ControlAddress::positional(ovra::ControlFamily::button, 0));
}

void BankSelectorComponent::setPortraitLayout(bool portrait)
{
    if (portrait == mPortrait)
        return;
    mPortrait = portrait;
    resized();
    repaint();
}

void BankSelectorComponent::setLabelScale(bool largeLabels)
{
    if (largeLabels == mLargeLabels)
        return;
    mLargeLabels = largeLabels;
    resized();
    repaint();
}

int BankSelectorComponent::buttonColumnWidth() const
{
    // The column is 43 or 54 pixels wide, the button plus 10, but no wider than the component.
    const int buttonWidth = mLargeLabels ? 44 : 33;
    return juce::jmin(getWidth(), buttonWidth + 10);
}

juce::Rectangle<int> BankSelectorComponent::landscapeRow(int index) const
{
    const int h = getHeight();
    // Rounded down: a height of 130 gives rows of 32 at 0, 32, 64 and 96, with 2 pixels left free
    // at the bottom.
    const int rowHeight = (int)(h * 0.25);
    int remaining = h;
    int top = 0;
    for (int i = 0; i < index; ++i)
    {
        const int rh = juce::jmin(remaining, rowHeight);
        top += rh;
        remaining -= rh;
    }
    return {0, top, getWidth(), juce::jmin(remaining, rowHeight)};
}

void BankSelectorComponent::resized()
{
    if (mPortrait)
    {
        // Fixed places: the lamps stand at x 50, 67, 84 and 101. faceLabels repeats the step of 17
        // from x 48, so both change together.
        mButton->setBounds(0, 23, 44, 42);
        for (size_t i = 0; i < mLamps.size(); ++i)
            mLamps[i]->setBounds(50 + 17 * static_cast<int>(i), 29, 12, 12);
        return;
    }
    const int w = getWidth();
    const int h = getHeight();
    const int buttonWidth = mLargeLabels ? 44 : 33;
    const int buttonHeight = mLargeLabels ? 42 : 32;
    const int c = buttonColumnWidth();
    mButton->setBounds((c - buttonWidth) / 2, (h - buttonHeight) / 2, buttonWidth, buttonHeight);
    // Centres the lamp in a column of at most 24 pixels beside the button: width 100 with small
    // labels gives 43 + (24 - 12) / 2 = 49.
    const int lampX = c + (juce::jmin(w - c, 24) - 12) / 2;
    for (size_t i = 0; i < mLamps.size(); ++i)
    {
        const auto row = landscapeRow(static_cast<int>(i));
        mLamps[i]->setBounds(lampX, row.getY() + (row.getHeight() - 12) / 2, 12, 12);
    }
}

std::vector<ovra::ui::FaceLabel> BankSelectorComponent::faceLabels() const
{
    const auto colour = ovra::ui::palette::legend;
    std::vector<ovra::ui::FaceLabel> labels;
    if (mPortrait)
    {
        for (int i = 0; i < 4; ++i)
            labels.push_back({mLabels[i], ovra::ui::MachineAssets::regularFont(14.0f),
                              juce::Rectangle<int>(48 + 17 * i, 45, 17, 20).toFloat(),
                              juce::Justification::centredTop, colour});
        return labels;
    }
    const int c = buttonColumnWidth();
    // The letters start where the lamp column ends, at 43 + 24 = 67 in the same example.
    const int textX = c + juce::jmin(getWidth() - c, 24);
    for (int i = 0; i < 4; ++i)
    {
        const auto row = landscapeRow(i);
        labels.push_back(
            {mLabels[i], ovra::ui::MachineAssets::regularFont(mLargeLabels ? 18.4f : 14.72f),
             juce::Rectangle<int>(textX, row.getY(), getWidth() - textX, row.getHeight()).toFloat(),
             juce::Justification::centredLeft, colour});
    }
    return labels;
}

void BankSelectorComponent::paint(juce::Graphics& g)
{
    for (const auto& label : faceLabels())
        ovra::ui::drawFaceLabel(g, label);
}
} // namespace ovra::ui
