// Where the panel's children stand in the landscape, large-label and portrait arrangements, and
// what the panel paints itself: key captions and arrows, knob captions, numpad legends and the
// accent rule.
#include "ui/frontpanel/MasterControlComponent.h"

#include "ui/kit/MachineAssets.h"
#include "ui/kit/MachinePalette.h"
#include "ui/kit/PluginUiStyle.h"
#include "ui/kit/SectionTitleScale.h"

#include <cmath>
#include <iterator>

namespace ovra::ui
{
namespace
{
// The captions of the function row's outer keys (the middle ones show arrows) and of the knobs.
const char* const outerKeyCaptions[2] = {"Tempo", "Enter"};
const char* const knobCaptions[2][2] = {{"Mix", "Volume"}, {"Metronome", "Volume"}};
// The largest knob of the portrait arrangement.
constexpr int portraitPanelKnobMax = 50;
} // namespace

// The arrangement is worked out once here from the size and the two layout flags, then kept in
// mArrangement. faceLabels and paint read it, along with the bounds given to the keys, so whatever
// changes a flag must call this before the next repaint.
void MasterControlComponent::resized()
{
    mArrangement = PanelArrangement::of(getWidth(), getHeight(), mPortrait, mLargeLabels, portraitPanelKnobMax);
    mLcd->setBounds(mArrangement.lcd);
    for (size_t key = 0; key < mKeys.size(); ++key)
        mKeys[key]->setBounds(mArrangement.keys[key]);
    // An arrangement may have no place for a knob. The knob then keeps its old bounds, and it is
    // the setters' visibility calls that take it off the panel.
    if (mArrangement.mixKnob)
        mMixVolumeKnob->setBounds(*mArrangement.mixKnob);
    if (mArrangement.metronomeKnob)
        mMetronomeKnob->setBounds(*mArrangement.metronomeKnob);
    mSectionTitle.setBounds(mArrangement.sectionTitle);
    if (mArrangement.settingsButton)
        mSettingsButton.setBounds(*mArrangement.settingsButton);
    // A numpad button lent to the face's portrait numpad is placed there.
    for (size_t digit = 0; digit < mNumpadButtons.size(); ++digit)
        if (mNumpadButtons[digit]->getParentComponent() == this)
            mNumpadButtons[digit]->setBounds(mPortrait ? juce::Rectangle<int>() : mArrangement.numpad[digit]);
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
        // Portrait shows both knobs whatever the label size. The landscape branch goes back to
        // hiding them under large labels.
        mMixVolumeKnob->setVisible(true);
        mMetronomeKnob->setVisible(true);
        // The panel itself lets clicks through to what lies behind it, while its children still
        // receive theirs. Landscape turns its own clicks on again.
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
    // A change of flag need not change the component's size, so the layout is run by hand. It must
    // come before the repaint, which draws from the new arrangement.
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
    // Buttons still parented here are left alone. The others must be children again before resized
    // runs, because it places just the numpad buttons whose parent is this panel.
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
    // Boxes are in the panel's own coordinates and derive from the last resized, so the list is
    // valid only after a layout.
    const int w = getWidth();
    const bool bigText = mPortrait || mLargeLabels;
    // The small size is 80 percent of the large one: 18.4 x 0.8 = 14.72.
    const auto font = ovra::ui::MachineAssets::regularFont(bigText ? 18.4f : 14.72f);
    std::vector<ovra::ui::FaceLabel> labels;
    const auto add = [&](const juce::String& text, juce::Rectangle<int> box,
                         juce::Justification justification) {
        labels.push_back({text, font, box.toFloat(), justification, ovra::ui::palette::legend});
    };

    // Function-row captions, in the band of the function row under the buttons (the buttons sit
    // at the row's top and would hide a caption drawn there); the arrows between are drawn.
    const int columnWidth = juce::jmax(0, w - 56) / 4;
    const int bandTop = mKeys[tempoKeyNumber]->getBottom();
    const int bandHeight = bigText ? 22 : 20;
    // Four equal columns lie between margins of 28. At a width of 456 a column is (456 - 56) / 4 =
    // 100 wide, so the outer boxes start at 28 and 328. paint repeats this formula for columns 1
    // and 2, so the two must change together.
    for (const int i : {0, 3})
        add(outerKeyCaptions[i == 0 ? 0 : 1], {28 + i * columnWidth, bandTop, columnWidth, bandHeight},
            juce::Justification::centredTop);

    if (mPortrait)
    {
        // Each caption box is a third of the panel wide and centred on its knob. At a width of 300
        // it starts 50 to the left of the knob's centre.
        const int third = w / 3;
        for (auto* knob : {mMixVolumeKnob.get(), mMetronomeKnob.get()})
            add(knob == mMixVolumeKnob.get() ? "Volume" : "Metronome",
                {knob->getBounds().getCentreX() - third / 2, knob->getBottom(), third, 22},
                juce::Justification::centredTop);
        return labels;
    }

    // Large labels hide the knobs in landscape, and an empty knob row leaves nothing to caption.
    if (!mLargeLabels && !mArrangement.knobRow.isEmpty())
    {
        // Two lines each, under the knobs.
        const int top = mArrangement.knobRow.getY() + 60;
        // Rounded up so that two lines cannot overlap: a height of 14.72 gives steps of 15.
        const int lineHeight = juce::roundToInt(std::ceil(font.getHeight()));
        for (int k = 0; k < 2; ++k)
        {
            // With a half of 100 the left box spans 36 to 136 and the right one 164 to 264, which
            // leaves a gap of 28.
            const int x = k == 0 ? 36 : 64 + mArrangement.knobAreaHalf;
            for (int line = 0; line < 2; ++line)
                add(knobCaptions[k][line], {x, top + line * lineHeight, mArrangement.knobAreaHalf, lineHeight},
                    juce::Justification::centredTop);
        }
    }

    // The numpad's legends are short and small: printed in the bold face.
    const int cellWidth = mArrangement.numpadArea.getWidth() / 3;
    const int cellHeight = mArrangement.numpadArea.getHeight() / 4;
    const auto legendFont = ovra::ui::MachineAssets::boldFont(font.getHeight());
    for (int cell = 0; cell < 12; ++cell)
    {
        // Listed row by row, three to a row. Cell 10 is column 10 % 3 = 1 of row 10 / 3 = 3, the
        // "0" in the middle of the bottom row.
        const char* const legends[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "No", "0", "Yes"};
        labels.push_back(
            {legends[cell], legendFont,
             juce::Rectangle<int>(mArrangement.numpadArea.getX() + (cell % 3) * cellWidth,
                                  mArrangement.numpadArea.getY() + (cell / 3) * cellHeight, cellWidth, mArrangement.numpadBand)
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
    const int bandTop = mKeys[tempoKeyNumber]->getBottom();
    for (const int i : {1, 2})
    {
        const int side = bigText ? 18 : 15;
        // The inset is a whole number of pixels expressed as a fraction of the side. For 15 it is
        // 2.25, rounded to 2, hence 2/15; for 18 it is 2.7, rounded to 3, hence 3/18.
        const float inset = static_cast<float>(std::lround(side * 0.15)) / static_cast<float>(side);
        const juce::Rectangle<float> square(
            static_cast<float>(28 + i * columnWidth + (columnWidth - side) / 2),
            static_cast<float>(bandTop + 2), static_cast<float>(side), static_cast<float>(side));
        ovra::ui::fillArrowTriangle(g, i == 1 ? 2 : 3, ovra::ui::palette::legend, square, inset);
    }
    if (mPortrait)
        return;

    g.setColour(ovra::ui::palette::accent);
    // The rule is 3 high. It leaves 8 pixels free below it, or 4 with large labels.
    g.fillRect(0, h - (mLargeLabels ? 7 : 11), w, 3);
}
} // namespace ovra::ui
