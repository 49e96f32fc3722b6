// Where the panel's children stand in the landscape, large-label and portrait arrangements, and
// what the panel paints itself: key captions and arrows, knob captions, numpad legends and the
// accent rule.
#include "ui/frontpanel/MasterControlComponent.h"

#include "ui/kit/MachineAssets.h"
#include "ui/kit/MachinePalette.h"
#include "ui/kit/PluginUiStyle.h"
#include "ui/kit/SectionTitleScale.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
// A piece of the given height from the top of the remaining area, never larger than it.
juce::Rectangle<int> takeTop(juce::Rectangle<int>& area, int height)
{
    return area.removeFromTop(juce::jlimit(0, juce::jmax(area.getHeight(), 0), height));
}

int portraitLcdHeight(int width)
{
    const float h = static_cast<float>(width - 8) * 115.9f / 275.76f;
    return static_cast<int>(std::nearbyint(h));
}
} // namespace

void MasterControlComponent::placeFunctionButtons(const FunctionRow& row, int buttonWidth, int buttonHeight)
{
    ButtonComponent* keys[4] = {mTempoButton.get(), mLeftButton.get(), mRightButton.get(),
                                mEnterButton.get()};
    const int shortfall = juce::jmax(0, buttonHeight - row.area.getHeight());
    for (int i = 0; i < 4; ++i)
    {
        const int columnX = row.left + i * row.columnWidth;
        keys[i]->setBounds(columnX + (row.columnWidth - buttonWidth) / 2, row.area.getY() - shortfall / 2,
                           buttonWidth, buttonHeight);
    }
}

void MasterControlComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const bool large = mLargeLabels;

    if (mPortrait)
    {
        const int lcdHeight = portraitLcdHeight(w);
        mLcd->setBounds(4, 6, w - 8, lcdHeight);
        FunctionRow row;
        row.columnWidth = juce::jmax(0, w - 56) / 4;
        row.area = {0, lcdHeight + 16, w, 42};
        placeFunctionButtons(row, 44, 42);
        const int third = w / 3;
        int k = juce::jmin(h - lcdHeight - 104, juce::jmin(mPortraitKnobMax, third));
        if (k < 43)
            k = 42;
        int gap = (h - lcdHeight - k - 102) / 2;
        if (gap < 3)
            gap = 2;
        const int y = lcdHeight + gap + 80;
        const int x = (w - 2 * third) / 2 + (third - k) / 2;
        mMixVolumeKnob->setBounds(x, y, k, k);
        mMetronomeKnob->setBounds(x + third, y, k, k);
        mSectionTitle.setBounds({});
        mSettingsButton.setBounds({});
        for (auto& button : mNumpadButtons)
            if (button->getParentComponent() == this)
                button->setBounds({});
        return;
    }

    auto area = getLocalBounds();
    if (large)
    {
        const int t = juce::jmin(h, 46);
        const int s = juce::jmin(w, 44);
        mSettingsButton.setBounds(w - s - (44 - s) / 2, (t - 44) / 2, 44, 44);
        mSectionTitle.setBounds(0, 0, w - s - juce::jmin(w - s, 4), t);
        takeTop(area, t);
        takeTop(area, 4);
    }
    else
    {
        const int t = juce::jmin(h, 34);
        mSectionTitle.setBounds(0, 0, w, t);
        takeTop(area, t);
        takeTop(area, 8);
    }
    mLcd->setBounds(takeTop(area, 115));
    takeTop(area, large ? 8 : 20);

    FunctionRow row;
    row.area = takeTop(area, large ? 64 : 52);
    row.columnWidth = juce::jmax(0, w - 56) / 4;
    placeFunctionButtons(row, large ? 44 : 33, large ? 42 : 32);

    int numpadLimit = 208;
    if (!large)
    {
        takeTop(area, 16);
        mKnobRow = takeTop(area, 90);
        const int knobArea = juce::jmax(0, w - 100);
        const int half = knobArea / 2;
        mKnobAreaHalf = half;
        const int shortfall = juce::jmax(0, 60 - mKnobRow.getHeight());
        const int y = mKnobRow.getY() - shortfall / 2;
        mMixVolumeKnob->setBounds(36 + (half - 60) / 2, y, 60, 60);
        mMetronomeKnob->setBounds(64 + half + (juce::jmin(knobArea - half, half) - 60) / 2, y, 60, 60);
        takeTop(area, 20);
        takeTop(area, 4);
    }
    else
    {
        mKnobRow = {};
        takeTop(area, 6);
        numpadLimit = 256;
    }

    const int numpadHeight = juce::jmin(juce::jmax(area.getHeight(), 0), numpadLimit);
    const int numpadWidth = juce::jmax(0, w - 96);
    mNumpadArea = {48, area.getY(), numpadWidth, numpadHeight};
    const int columnWidth = numpadWidth / 3;
    const int rowHeight = numpadHeight / 4;
    mNumpadBand = juce::jmin(large ? 22 : 18, rowHeight);
    const int buttonWidth = large ? 44 : 33;
    const int buttonHeight = large ? 42 : 32;
    for (int digit = 0; digit <= 9; ++digit)
    {
        auto& button = *mNumpadButtons[static_cast<size_t>(digit)];
        if (button.getParentComponent() != this)
            continue;
        const int rowIndex = digit == 0 ? 3 : (digit - 1) / 3;
        const int y = mNumpadArea.getY() + rowIndex * rowHeight + mNumpadBand +
                      (rowHeight - buttonHeight - mNumpadBand) / 2;
        const int x = digit == 0 ? 48 + (numpadWidth - buttonWidth) / 2
                                 : 48 + ((digit - 1) % 3) * columnWidth + (columnWidth - buttonWidth) / 2;
        button.setBounds(x, y, buttonWidth, buttonHeight);
    }
}

//==============================================================================
void MasterControlComponent::setPortraitLayout(bool portrait)
{
    if (portrait == mPortrait)
        return;
    mPortrait = portrait;
    mSectionTitle.setVisible(!portrait);
    if (portrait)
    {
        mMixVolumeKnob->setVisible(true);
        mMetronomeKnob->setVisible(true);
        setInterceptsMouseClicks(false, true);
        mSettingsButton.setVisible(false);
        mLcd->onClick = onLcdTapped;
    }
    else
    {
        mMixVolumeKnob->setVisible(!mLargeLabels);
        mMetronomeKnob->setVisible(!mLargeLabels);
        setInterceptsMouseClicks(true, true);
        mLcd->onClick = nullptr;
    }
    resized();
    repaint();
}

void MasterControlComponent::setLabelScale(bool large)
{
    if (large == mLargeLabels)
        return;
    mLargeLabels = large;
    ovra::ui::setSectionTitleScale(mSectionTitle, large);
    mMixVolumeKnob->setVisible(!large && !mPortrait);
    mMetronomeKnob->setVisible(!large && !mPortrait);
    mSettingsButton.setVisible(large);
    resized();
    repaint();
}

void MasterControlComponent::reclaimNumpadButtons()
{
    for (auto& button : mNumpadButtons)
        if (button->getParentComponent() != this)
        {
            button->setVisible(true);
            addAndMakeVisible(*button);
        }
    resized();
}

//==============================================================================
std::vector<ovra::ui::FaceLabel> MasterControlComponent::faceLabels() const
{
    const int w = getWidth();
    const bool bigText = mPortrait || mLargeLabels;
    const auto font = ovra::ui::MachineAssets::regularFont(bigText ? 18.4f : 14.72f);
    std::vector<ovra::ui::FaceLabel> labels;
    const auto add = [&](const juce::String& text, juce::Rectangle<int> box,
                         juce::Justification justification) {
        labels.push_back({text, font, box.toFloat(), justification, ovra::ui::palette::legend});
    };

    // Function-row captions, in the band of the function row under the buttons (the buttons sit
    // at the row's top and would hide a caption drawn there); the arrows between are drawn.
    const int columnWidth = juce::jmax(0, w - 56) / 4;
    const int bandTop = mTempoButton->getBottom();
    const int bandHeight = bigText ? 22 : 20;
    for (const int i : {0, 3})
        add(mFunctionLabels[i], {28 + i * columnWidth, bandTop, columnWidth, bandHeight},
            juce::Justification::centredTop);

    if (mPortrait)
    {
        const int third = w / 3;
        for (auto* knob : {mMixVolumeKnob.get(), mMetronomeKnob.get()})
            add(knob == mMixVolumeKnob.get() ? "Volume" : "Metronome",
                {knob->getBounds().getCentreX() - third / 2, knob->getBottom(), third, 22},
                juce::Justification::centredTop);
        return labels;
    }

    if (!mLargeLabels && !mKnobRow.isEmpty())
    {
        // Two lines each, under the knobs.
        const int top = mKnobRow.getY() + 60;
        const int lineHeight = juce::roundToInt(std::ceil(font.getHeight()));
        for (int k = 0; k < 2; ++k)
        {
            const auto lines = juce::StringArray::fromLines(mKnobLabels[k]);
            const int x = k == 0 ? 36 : 64 + mKnobAreaHalf;
            for (int line = 0; line < lines.size(); ++line)
                add(lines[line], {x, top + line * lineHeight, mKnobAreaHalf, lineHeight},
                    juce::Justification::centredTop);
        }
    }

    // The numpad's legends are short and small: printed in the bold face.
    const int cellWidth = mNumpadArea.getWidth() / 3;
    const int cellHeight = mNumpadArea.getHeight() / 4;
    const auto legendFont = ovra::ui::MachineAssets::boldFont(font.getHeight());
    for (int cell = 0; cell < 12; ++cell)
    {
        const char* const legends[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "No", "0", "Yes"};
        labels.push_back(
            {legends[cell], legendFont,
             juce::Rectangle<int>(mNumpadArea.getX() + (cell % 3) * cellWidth,
                                  mNumpadArea.getY() + (cell / 3) * cellHeight, cellWidth, mNumpadBand)
                 .toFloat(),
             juce::Justification::centred, ovra::ui::palette::legend});
    }
    return labels;
}

void MasterControlComponent::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const bool bigText = mPortrait || mLargeLabels;
    for (const auto& label : faceLabels())
        ovra::ui::drawFaceLabel(g, label);

    // The arrows of the function row's middle keys.
    const int columnWidth = juce::jmax(0, w - 56) / 4;
    const int bandTop = mTempoButton->getBottom();
    for (const int i : {1, 2})
    {
        const int side = bigText ? 18 : 15;
        const float inset = static_cast<float>(std::lround(side * 0.15)) / static_cast<float>(side);
        const juce::Rectangle<float> square(
            static_cast<float>(28 + i * columnWidth + (columnWidth - side) / 2),
            static_cast<float>(bandTop + 2), static_cast<float>(side), static_cast<float>(side));
        ovra::ui::fillArrowTriangle(g, i == 1 ? 2 : 3, ovra::ui::palette::legend, square, inset);
    }
    if (mPortrait)
        return;

    g.setColour(ovra::ui::palette::accent);
    g.fillRect(0, h - (mLargeLabels ? 7 : 11), w, 3);
}
} // namespace ovra::ui
