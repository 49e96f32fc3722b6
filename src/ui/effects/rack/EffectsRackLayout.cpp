// Where the rack's parts sit: the header chips, the viewport with its eight slot rectangles,
// the rows inside each slot, the sidechain and parameter rows, the help button and the picker.
#include "ui/effects/rack/EffectsRackComponent.h"

#include "ui/effects/EffectPickerComponent.h"
#include "ui/kit/MachineAssets.h"

namespace ovra::ui
{
namespace
{
// Height over width of a slot picture; 0.2 while it is missing.
float slotRatio(MachineImage slot)
{
    const auto& image = MachineAssets::image(slot);
    // A width of 0 must not reach the division below.
    if (!image.isValid() || image.getWidth() <= 0)
        return 0.2f;
    return static_cast<float>(image.getHeight()) / static_cast<float>(image.getWidth());
}

// Takes at most want from what is left.
int take(int& rest, int want)
{
    // Successive calls can never hand out more than there was: with 30 left, a request for 44 gets
    // 30 and later ones get 0. A negative request also gets 0. This lets the layout shrink without
    // negative sizes.
    const int got = juce::jlimit(0, juce::jmax(rest, 0), want);
    rest -= got;
    return got;
}
} // namespace

int EffectsRackComponent::closeCornerInset() const
{
    // The search starts at the rack itself and goes up through its parents; the nearest one
    // carrying the property decides, and without one the inset is 0.
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (c->getProperties().contains("ovraCloseCornerInset"))
            return static_cast<int>(c->getProperties()["ovraCloseCornerInset"]);
    return 0;
}

void EffectsRackComponent::resized()
{
    layoutRack();
    const int cw = juce::jmax(getWidth() - 32, 0);
    const int inset = closeCornerInset();
    // The button ends 8 pixels left of the close cross area that helpTargetAt tests.
    mHelpButton.setBounds(cw - inset - 52, juce::jmax(juce::jmin(getHeight(), 60) - 16, 0) / 2, 22, 22);
    if (mPicker != nullptr && mPicker->isVisible())
        mPicker->setBounds(getLocalBounds());
}

juce::Rectangle<int> EffectsRackComponent::dspMeterBounds() const
{
    const int cw = juce::jmax(getWidth() - 32, 0);
    // The meter starts 26 pixels right of the middle and ends 22 pixels before the help button.
    // With cw 800 and no inset it runs from 426 to 726, and the button begins at 748.
    return {cw / 2 + 26, 20, juce::jmax(cw - cw / 2 - closeCornerInset() - 100, 0),
            juce::jmax(juce::jmin(getHeight(), 60) - 40, 0)};
}

juce::Rectangle<int> EffectsRackComponent::hiddenSlotsNoticeBounds() const
{
    // The notice fills the space between the last chip on the left and the preset chip, caption
    // height included. Its width falls to 0 when the chips leave no room.
    const auto& left = mIndexChipBounds.isEmpty() ? mTargetChipBounds : mIndexChipBounds;
    const int x = left.getRight() + 12;
    const int right = mChainPresetChipBounds.getX() - 12;
    const int top = left.getY() - 18;
    return {x, top, juce::jmax(right - x, 0), juce::jmax(left.getBottom() - top, 0)};
}

void EffectsRackComponent::layoutRack()
{
    const int cw = juce::jmax(getWidth() - 32, 0);
    const int ch = juce::jmax(getHeight() - 32, 0);
    int rest = ch;
    // The heights are taken from top to bottom, so a rack that is too low loses its lower parts
    // first. With a height of 632, ch is 600, the header takes 112 and a is 488.
    const int title = take(rest, 44);
    const int gap1 = take(rest, 14);
    const int chipRow = take(rest, 44);
    int inRow = chipRow;
    const int caption = take(inRow, 18);
    const int chipHeight = chipRow - caption;
    const int gap2 = take(rest, 10);
    const int a = rest;

    int b = 0;
    // The bottom block wants 28 pixels per parameter plus a gap of 12, and 40 more for a sidechain
    // row. Three parameters with a sidechain make 136.
    if (const int n = mParamControls.size(); n >= 1)
        b = 28 * n + 12;
    if (mSidechainBox->isVisible())
        b += 40;
    // The viewport keeps 120 pixels before the bottom block gets any. With a at 200 and b at 136,
    // f is 80; with a at 120 or less, f is 0.
    const int f = juce::jmin(b, a >= 121 ? a - 120 : 0, a);

    const int chipY = 16 + title + gap1 + caption;
    int across = cw;
    const int targetWidth = take(across, 120);
    mTargetChipBounds = {16, chipY, targetWidth, chipHeight};
    const int gap = take(across, 10);
    if (mTargetKind == EffectChainTarget::Master)
        mIndexChipBounds = {};
    else
        mIndexChipBounds = {16 + targetWidth + gap, chipY, take(across, 110), chipHeight};
    // Taken from what the left chips leave and set against the right edge, so the chips cannot
    // overlap. With cw 300, the other two and the gap use 240 and this one gets 60.
    const int presetWidth = take(across, 140);
    mChainPresetChipBounds = {16 + cw - presetWidth, chipY, presetWidth, chipHeight};

    const int viewY = 16 + title + gap1 + chipRow + gap2;
    mViewport->setBounds(16, viewY, cw, a - f);
    {
        // The scroll bar's width is reserved whether or not the bar shows, which keeps the slot
        // size independent of it.
        const int sw = juce::jmax(cw - mViewport->getScrollBarThickness(), 0);
        mSlotBounds.resize(slotCount);
        int y = 0;
        int total = 0;
        for (int i = 0; i < slotCount; ++i)
        {
            const auto picture = i == 0 ? MachineImage::top_png : i == slotCount - 1 ? MachineImage::bottom_png
                                                                                       : MachineImage::space_png;
            // Each height follows from its picture's shape at the strip's width: 800 wide at a
            // ratio of 0.2 gives 160.
            const int h = juce::roundToInt(static_cast<float>(sw) * slotRatio(picture));
            mSlotBounds[static_cast<size_t>(i)] = {0, y, sw, h};
            y += h;
            total += h;
        }
        // The strip is at least as tall as the viewport, even when the slots need less.
        mSlotStrip->setSize(sw, juce::jmax(total, a - f));
        // Must follow the loop above, because the rows are placed from mSlotBounds.
        layoutSlotRows();
    }

    // The bottom block begins exactly where the viewport ends. If f is less than the rows want,
    // the last ones shrink first: 80 pixels hold the sidechain row and one parameter row with
    // their gaps, and further rows get height 0.
    int y = 16 + ch - f;
    int bottom = f;
    if (mSidechainBox->isVisible())
    {
        y += take(bottom, 12);
        const int rh = take(bottom, 28);
        mSidechainLabel->setBounds(16, y, targetWidth, rh);
        const int d = cw - targetWidth;
        // The box takes half of the space right of the label, but at least 160 and never more than
        // there is: 680 gives 340, 200 gives 160 and 100 gives 100.
        mSidechainBox->setBounds(16 + targetWidth, y, juce::jmin(d, juce::jmax(d / 2, 160)), rh);
        y += rh;
    }
    if (mParamControls.size() > 0)
    {
        y += take(bottom, 12);
        const int labelWidth = juce::jmin(cw, 120);
        for (int i = 0; i < mParamControls.size(); ++i)
        {
            const int rh = take(bottom, 28);
            if (i < mParamLabels.size())
                mParamLabels[i]->setBounds(16, y, labelWidth, rh);
            mParamControls[i]->setBounds(16 + labelWidth, y, cw - labelWidth, rh);
            y += rh;
        }
    }
}

void EffectsRackComponent::layoutSlotRows()
{
    const int n = juce::jmin(static_cast<int>(mSlotRows.size()), static_cast<int>(mSlotBounds.size()), slotCount);
    auto* parent = getParentComponent();
    // The rack counts as full size when it has no parent or fills it; otherwise tighter margins
    // and a smaller preset chip are used.
    const bool fullSize = parent == nullptr || (parent->getWidth() == getWidth() && parent->getHeight() == getHeight());
    for (int i = 0; i < n; ++i)
    {
        auto& row = mSlotRows[static_cast<size_t>(i)];
        const auto s = mSlotBounds[static_cast<size_t>(i)];
        const float X = static_cast<float>(s.getX());
        const float Y = static_cast<float>(s.getY());
        const float W = static_cast<float>(s.getWidth());
        const float H = static_cast<float>(s.getHeight());
        if (row.faceplate->isVisible() || row.hostedFaceplate->isVisible())
        {
            // Width over height of the plate, used for hosted plates and for faceplates without a
            // usable picture.
            float e = 5.593f;
            if (row.faceplate->isVisible())
                if (const auto* spec = row.faceplate->getSpec(); spec != nullptr && spec->faceActive != nullptr &&
                                                                 spec->faceActive->isValid() && spec->faceActive->getHeight() > 0)
                    e = static_cast<float>(spec->faceActive->getWidth()) / static_cast<float>(spec->faceActive->getHeight());
            const float f = 0.8284f;
            const float t = i == 0 ? 0.27f : 0.165f;
            // This is the plate's height at 0.8284 of the slot's width. If it exceeds l, the
            // height is held at l and the width follows from the ratio. With W 800 and e 5.593, h1
            // is about 118.5; in a later slot with H 160, l is 141.6 and the width stays 662.7,
            // but with H 100, l is 88.5 and the width drops to about 495.
            const float h1 = e > 0.0f ? f * W / e : 0.0f;
            const float top = Y + t * H;
            const float l = juce::jmax(0.0f, (1.05f - t) * H);
            const float fw = h1 > l ? e * l : f * W;
            const float fh = juce::jmin(l, h1);
            const float fx = X + (W - fw) / 2.0f;
            const juce::Rectangle<int> plateBounds(juce::roundToInt(fx), juce::roundToInt(top), juce::roundToInt(fw),
                                                   juce::roundToInt(fh));
            if (row.faceplate->isVisible())
                row.faceplate->setBounds(plateBounds);
            else
                row.hostedFaceplate->setBounds(plateBounds);
            const int x0 = s.getX();
            const int b = fullSize ? 16 : juce::jmax(4, juce::roundToInt(0.006f * W));
            // The plate's vertical middle: the arrows sit 3 pixels above and below it, and the
            // remove button is centred on it.
            const int c = juce::roundToInt(top) + juce::roundToInt(fh) / 2;
            row.upImageButton->setBounds(x0 + b, c - 30, 28, 27);
            row.downImageButton->setBounds(x0 + b, c + 3, 28, 27);
            row.removeImageButton->setBounds(x0 + s.getWidth() - b - 28, c - 13, 28, 27);
            if (row.faceplate->isVisible())
            {
                // Centres the 96 pixel chip on the plate, kept 4 pixels inside the slot. The jmax
                // stops the upper limit from falling below the lower one in a narrow slot.
                const int chipX = juce::jlimit(x0 + 4, juce::jmax(x0 + 4, x0 + s.getWidth() - 100),
                                               plateBounds.getX() + plateBounds.getWidth() / 2 - 48);
                row.presetChip->setBounds(chipX, juce::roundToInt(top) - 30 + (fullSize ? 0 : 7), 96, fullSize ? 26 : 23);
            }
            // The text row below is only for slots that show no plate.
            continue;
        }
        const int y = s.getY() + (s.getHeight() - 34) / 2;
        int x = s.getX() + 16;
        int rest = juce::jmax(0, s.getWidth() - 32);
        const auto place = [&](juce::Component* c, int want)
        {
            // A null component only consumes width and serves as a gap. In a narrow slot the later
            // parts end up with width 0.
            const int w = take(rest, want);
            if (c != nullptr)
                c->setBounds(x, y, w, 34);
            x += w;
        };
        place(row.numberLabel.get(), 24);
        place(row.nameButton.get(), 150);
        place(nullptr, 6);
        place(row.bypassButton.get(), 40);
        place(nullptr, 4);
        place(row.upButton.get(), 28);
        place(row.downButton.get(), 28);
        place(nullptr, 4);
        place(row.removeButton.get(), 28);
        place(nullptr, 8);
        place(row.presetButton.get(), 44);
        place(nullptr, 10);
        place(row.wetDryLabel.get(), 34);
        // The slider gets all that is left: an 800 pixel slot starts with 768, the parts before it
        // use 408, and 360 remain.
        place(row.wetDrySlider.get(), rest);
    }
}
} // namespace ovra::ui
