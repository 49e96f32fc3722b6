// The texture section of the appearance page: the preview of the machine with its texture, the
// four controls of a user texture (fit, grain, brightness, blur) and the texture picker.
#include "ui/settings/AppearancePage.h"

#include "model/Identifiers.h"
#include "processor/settings/SettingsStore.h"
#include "ui/kit/ImageCatalogue.h"
#include "ui/kit/SettingsPageLook.h"
#include "ui/settings/MachineTexturePreview.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
// Under the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}
} // namespace

// Fills the available width unless that makes the preview taller than 240, in which case the
// height is held at 240 and the width follows from the aspect. A face of 1000 by 620 with 300
// available gives 300 by 186; with 600 available the height would be 372, so the result is 387 by
// 240. A face without a size uses the aspect 0.62.
juce::Point<int> AppearancePage::texturePreviewSize(int faceWidth, int faceHeight, int available)
{
    const double aspect = faceWidth > 0 && faceHeight > 0 ? static_cast<double>(faceHeight) / faceWidth : 0.62;
    const int width = juce::jmax(1, available);
    const int height = roundHalfEven(width * aspect);
    if (height <= 240)
        return {width, height};
    return {juce::jmax(1, roundHalfEven(240.0 / aspect)), 240};
}

void AppearancePage::buildTextureSection()
{
    // The texture picker's catalogue must be set before this runs, as it is dereferenced here.
    auto& catalogue = *mTexturePicker.catalogue;
    mTexturePreview = std::make_unique<MachineTexturePreview>(
        mChromeSnapshot.image, mChromeSnapshot.sourceArea, mChromeSnapshot.faceplateBounds, catalogue,
        [this] { return mSettings.get(ids::machineTexture).toString(); });
    mTexturePreview->setComponentID("settings.appearance.texture-preview");
    mContent.addAndMakeVisible(*mTexturePreview);

    makeRowLabel(mFitLabel, "Fit", "settings.appearance.texture-fit");
    mFitBox = std::make_unique<juce::ComboBox>();
    mFitBox->setTitle("Fit");
    mFitBox->setComponentID("settings.appearance.texture-fit");
    mFitBox->addItem("Cover", 1);
    mFitBox->addItem("Tile", 2);
    mFitBox->setColour(juce::ComboBox::backgroundColourId, juce::Colour(settingsBackgroundColour));
    mFitBox->onChange = [this] { applyTextureEdits(true); };
    // Added hidden, like the other texture controls; syncTextureControls shows them when a user
    // texture is chosen.
    mContent.addChildComponent(*mFitBox);

    makeRowLabel(mTexturedLabel, "Textured", "settings.appearance.texture-textured");
    mTexturedToggle = std::make_unique<juce::ToggleButton>();
    mTexturedToggle->setTitle("Textured");
    mTexturedToggle->setComponentID("settings.appearance.texture-textured");
    mTexturedToggle->setColour(juce::ToggleButton::tickColourId, juce::Colour(settingsAccentColour));
    mTexturedToggle->onClick = [this] { applyTextureEdits(true); };
    mContent.addChildComponent(*mTexturedToggle);

    makeRowLabel(mBrightnessLabel, "Brightness", "settings.appearance.texture-brightness");
    makeTextureSlider(mBrightnessSlider, "settings.appearance.texture-brightness", "Brightness", 100.0);
    makeRowLabel(mBlurLabel, "Blur", "settings.appearance.texture-blur");
    makeTextureSlider(mBlurSlider, "settings.appearance.texture-blur", "Blur", 0.0);

    // Set after the controls exist and before the picker is built, because building it ends in a
    // row rebuild that calls this. That first call gives the controls their values and visibility.
    mTexturePicker.onChanged = [this] { syncTextureControls(); };
    buildImagePickerSection(mTexturePicker, "Machine Texture");
}

void AppearancePage::makeTextureSlider(std::unique_ptr<juce::Slider>& slot, const juce::String& componentId,
                                       const juce::String& title, double defaultValue)
{
    slot = std::make_unique<juce::Slider>(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    auto* slider = slot.get();
    slider->setRange(0.0, 100.0, 1.0);
    slider->setTitle(title);
    slider->setDoubleClickReturnValue(true, defaultValue);
    slider->setColour(juce::Slider::trackColourId, juce::Colour(settingsAccentColour));
    slider->setColour(juce::Slider::thumbColourId, juce::Colour(settingsAccentColour));
    slider->setComponentID(componentId);
    // During a drag, value changes are applied without saving, so the index is not written for
    // every step of the thumb; the end of the drag saves once. A change made outside a drag is
    // saved at once.
    slider->onDragStart = [this] { mTextureSliderDragging = true; };
    slider->onDragEnd = [this]
    {
        mTextureSliderDragging = false;
        applyTextureEdits(true);
    };
    slider->onValueChange = [this] { applyTextureEdits(!mTextureSliderDragging); };
    mContent.addChildComponent(*slider);
}

juce::String AppearancePage::currentTextureId() const
{
    if (mTexturePicker.catalogue == nullptr)
        return "stock";
    return mTexturePicker.catalogue->effectiveId(mSettings.get(ids::machineTexture).toString());
}

bool AppearancePage::textureControlsShown() const
{
    // The fit box stands for the whole group of controls, which is built together. The default
    // texture has nothing to adjust.
    return mTexturePicker.catalogue != nullptr && mFitBox != nullptr &&
           currentTextureId() != mTexturePicker.catalogue->defaultId();
}

void AppearancePage::applyTextureEdits(bool save)
{
    auto* catalogue = mTexturePicker.catalogue;
    if (catalogue == nullptr || mFitBox == nullptr)
        return;
    const auto id = currentTextureId();
    if (id == catalogue->defaultId())
        return;

    const auto fit = mFitBox->getSelectedId() == 2 ? appearance::ImageFit::Tile : appearance::ImageFit::Cover;
    const bool textured = mTexturedToggle->getToggleState();
    // The sliders run from 0 to 100 and the entry holds 0 to 1, so 35 is stored as 0.35.
    auto brightness = static_cast<float>(mBrightnessSlider->getValue() / 100.0);
    auto blur = static_cast<float>(mBlurSlider->getValue() / 100.0);
    if (!std::isfinite(brightness))
        brightness = 1.0f;
    if (!std::isfinite(blur))
        blur = 0.0f;
    brightness = juce::jlimit(0.0f, 1.0f, brightness);
    blur = juce::jlimit(0.0f, 1.0f, blur);

    // Refreshed before the entries are fetched, so the edit goes into the refreshed list and that
    // list is what gets written. Unsaved edits skip this and change the entry in memory.
    if (save)
        catalogue->refreshIfChanged();
    auto& entries = catalogue->customEntries();
    for (auto& entry : entries)
    {
        if (entry.id != id)
            continue;
        entry.fit = fit;
        entry.textured = textured;
        entry.brightness = brightness;
        entry.blur = blur;
        if (save)
            catalogue->writeIndex(entries); // a failed write keeps the values in memory
        break;
    }
    if (mTexturePreview != nullptr)
        mTexturePreview->repaint();
    // While a slider is dragged just the preview is repainted; the whole window follows with the
    // save.
    if (save)
        mHost.repaintWholeWindow();
}

// The reverse of applyTextureEdits: it loads the chosen entry's values into the controls. It runs
// after the rows are rebuilt and after a pick.
void AppearancePage::syncTextureControls()
{
    auto* catalogue = mTexturePicker.catalogue;
    if (mFitBox == nullptr || catalogue == nullptr)
        return;
    const auto id = currentTextureId();
    const bool custom = id != catalogue->defaultId();
    // Keeps its default values when no custom entry matches, as with the default texture, whose
    // controls are hidden below.
    appearance::CustomImageEntry values;
    for (const auto& entry : catalogue->customEntries())
        if (entry.id == id)
            values = entry;
    // No notifications here: a control's callback would run applyTextureEdits while the remaining
    // controls still show the previous picture's values, and write those into the new entry.
    mFitBox->setSelectedId(values.fit == appearance::ImageFit::Tile ? 2 : 1, juce::dontSendNotification);
    mTexturedToggle->setToggleState(values.textured, juce::dontSendNotification);
    mBrightnessSlider->setValue(static_cast<double>(values.brightness) * 100.0, juce::dontSendNotification);
    mBlurSlider->setValue(static_cast<double>(values.blur) * 100.0, juce::dontSendNotification);
    for (juce::Component* c : {static_cast<juce::Component*>(mFitLabel.get()), static_cast<juce::Component*>(mFitBox.get()),
                               static_cast<juce::Component*>(mTexturedLabel.get()),
                               static_cast<juce::Component*>(mTexturedToggle.get()),
                               static_cast<juce::Component*>(mBrightnessLabel.get()),
                               static_cast<juce::Component*>(mBrightnessSlider.get()),
                               static_cast<juce::Component*>(mBlurLabel.get()),
                               static_cast<juce::Component*>(mBlurSlider.get())})
        c->setVisible(custom);
    // Cleared so that a drag whose end never arrived cannot keep later changes from being saved.
    mTextureSliderDragging = false;
    if (mTexturePreview != nullptr)
        mTexturePreview->repaint();
    // The page is laid out again because the controls may just have appeared or gone.
    mHost.layOutPage();
}
} // namespace ovra::ui
