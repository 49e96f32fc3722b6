// The appearance page: the LCD with its live preview, the machine's colours, the shortcut
// hints, the place of the background and texture sections on the page, and the colour selectors.
#include "ui/settings/AppearancePage.h"

#include "model/Identifiers.h"
#include "processor/settings/SettingsStore.h"
#include "realtime/OnDemandThreadPool.h"
#include "ui/kit/FrameworkBoxes.h"
#include "ui/kit/HexColour.h"
#include "ui/kit/LCDDisplayComponent.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/SettingsHeadings.h"
#include "ui/kit/SettingsPageLook.h"
#include "ui/kit/ShortcutHints.h"
#include "ui/settings/BackgroundRow.h"
#include "ui/settings/MachineTexturePreview.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace ovra::ui
{
namespace
{
// Ties one machine colour to its setting key, its tint kind, its label and the name given to its
// colour selector. The selector name is more than a label: changeListenerCallback() compares it to
// find out which colour was changed.
struct MachineColourSlot
{
    const char* key;
    MachineAssets::TintKind kind;
    const char* label;
    const char* selectorName;
};

// The position in this table is the slot number used throughout the page. changeListenerCallback()
// has slots 0, 1 and 2 written out and the loops run to 3, so reordering or adding an entry means
// changing those places as well.
const MachineColourSlot machineColourSlots[] = {
    {"buttonColor", MachineAssets::TintKind::Button, "Button Color", "buttonColour"},
    {"redButtonColor", MachineAssets::TintKind::RedButton, "Red Button Color", "redButtonColour"},
    {"padColor", MachineAssets::TintKind::Pad, "Pad Color", "padColour"},
};

constexpr juce::uint32 defaultLcdTextColour = 0xff020202;

// An empty result means the text is not a colour. The LCD then falls back to its default, while a
// machine colour is passed on to MachineAssets as no tint.
std::optional<juce::Colour> parsedColour(const juce::String& text)
{
    if (const auto argb = parseHexColour(text))
        return juce::Colour(*argb);
    return std::nullopt;
}

juce::String hexText(juce::Colour colour)
{
    // Gives the ARGB value in lower case, e.g. "ff020202". The colours stored by this page are
    // opaque, so the leading ff keeps the text at eight digits.
    return juce::String::toHexString(static_cast<int>(colour.getARGB())).toLowerCase();
}

juce::Colour invertedRgb(juce::Colour colour)
{
    // The mask flips red, green and blue and leaves alpha alone: ff020202 becomes fffdfdfd.
    // Applying it twice gives the first colour back, which shownLcdColour() and lcdColourChosen()
    // rely on to convert in both directions.
    return juce::Colour(colour.getARGB() ^ 0x00ffffffu);
}

juce::Rectangle<int> take(int& y, int bottom, int x, int width, int height)
{
    // Cuts the height to what is left above bottom. With y = 90, bottom = 100 and height 28 the
    // area is 10 px high and y ends at 100; whatever is placed after that gets height 0 instead of
    // running past the content.
    const int h = juce::jlimit(0, juce::jmax(0, bottom - y), height);
    const juce::Rectangle<int> area(x, y, width, h);
    y += h;
    return area;
}

void skip(int& y, int bottom, int height)
{
    // Clamped like take(), so a gap cannot push y beyond bottom either.
    y += juce::jlimit(0, juce::jmax(0, bottom - y), height);
}

// A toggle row: the box centred in a 30 px column, then the label after 6 px more.
void placeToggleRow(juce::Component* toggle, juce::Component* label, int x, int width, int& y, int bottom)
{
    // The row takes 28 px and the gap after it 12, so 40 px in all, also when toggle or label is
    // null. The fixed sums in contentHeight() and pickerSectionHeight() count on that.
    const auto row = take(y, bottom, x, width, 28);
    if (toggle != nullptr)
        toggle->setBounds(row.getX() + 1, row.getY(), 28, row.getHeight());
    if (label != nullptr)
        label->setBounds(row.getX() + 36, row.getY(), juce::jmax(0, row.getWidth() - 36), row.getHeight());
    skip(y, bottom, 12);
}
} // namespace

juce::Colour AppearancePage::lcdColourFromText(const juce::String& text)
{
    return parsedColour(text).value_or(juce::Colour(defaultLcdTextColour));
}

juce::Colour AppearancePage::effectiveMachineColour(int slot)
{
    // Reads the colour from MachineAssets, not from the setting, so setTintColour() has to run
    // before this when a colour changes. An out-of-range slot is brought into range by
    // clampSlot().
    return MachineAssets::swatchColour(machineColourSlots[clampSlot(slot)].kind);
}

juce::Colour AppearancePage::shownLcdColour() const
{
    // mLcdTextColour always holds the colour before inversion, the same value as the setting.
    // Inversion is applied only here, for the colour button and the selector.
    const bool inverted = mLcdInvertToggle != nullptr && mLcdInvertToggle->getToggleState();
    return inverted ? invertedRgb(mLcdTextColour) : mLcdTextColour;
}

void AppearancePage::makeRowLabel(std::unique_ptr<juce::Label>& label, const juce::String& text)
{
    label = std::make_unique<juce::Label>(juce::String(), text);
    label->setFont(settingsFont(15.0f));
    label->setColour(juce::Label::textColourId, juce::Colour(settingsTextColour));
    mContent.addAndMakeVisible(*label);
}

void AppearancePage::makeRowLabel(std::unique_ptr<juce::Label>& label, const juce::String& text,
                                  const juce::String& componentId)
{
    label = std::make_unique<juce::Label>(juce::String(), text);
    label->setFont(settingsFont(15.0f));
    label->setColour(juce::Label::textColourId, juce::Colour(settingsTextColour));
    label->setComponentID(componentId);
    // Unlike the overload without an ID, this one adds the label hidden; the caller has to make it
    // visible.
    mContent.addChildComponent(*label);
}

std::unique_ptr<juce::ToggleButton> AppearancePage::makeAppearanceToggle(const juce::String& componentId)
{
    auto toggle = std::make_unique<juce::ToggleButton>();
    toggle->setColour(juce::ToggleButton::tickColourId, juce::Colour(settingsAccentColour));
    toggle->setComponentID(componentId);
    mContent.addAndMakeVisible(*toggle);
    return toggle;
}

std::unique_ptr<juce::Slider> AppearancePage::makeAppearanceSlider(double min, double max, double interval,
                                                                   const juce::String& componentId)
{
    auto slider = std::make_unique<juce::Slider>(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider->setRange(min, max, interval);
    slider->setColour(juce::Slider::trackColourId, juce::Colour(settingsAccentColour));
    slider->setColour(juce::Slider::thumbColourId, juce::Colour(settingsAccentColour));
    slider->setComponentID(componentId);
    mContent.addAndMakeVisible(*slider);
    return slider;
}

// The controls are children of mContent but owned here, and a JUCE component takes itself out of
// its parent when deleted. Some controls go before mLcdPreview, whose providers read them, which
// is why those providers test for null.
void AppearancePage::destroy()
{
    mTexturedToggle.reset();
    mFitBox.reset();
    mBrightnessSlider.reset();
    mBlurSlider.reset();
    mFitLabel.reset();
    mTexturedLabel.reset();
    mBrightnessLabel.reset();
    mBlurLabel.reset();
    // Both pickers lose their rows, header and button; a null header is what makes layout() skip a
    // picker and pickerSectionHeight() return 0.
    for (auto* picker : {&mBackgroundPicker, &mTexturePicker})
    {
        picker->rows.clear();
        picker->header.reset();
        picker->addButton.reset();
    }
    mTexturePreview.reset();
    mLcdHeader.reset();
    mButtonsPadsHeader.reset();
    mShortcutsHeader.reset();
    mLcdGlareLabel.reset();
    mLcdInvertLabel.reset();
    mLcdHueLabel.reset();
    mLcdSaturationLabel.reset();
    mLcdTextColourLabel.reset();
    mLcdGlareToggle.reset();
    mLcdInvertToggle.reset();
    mLcdPreview.reset();
    mLcdHueSlider.reset();
    mLcdSaturationSlider.reset();
    mLcdTextColourButton.reset();
    for (auto& label : mMachineColourLabels)
        label.reset();
    for (auto& button : mMachineColourButtons)
        button.reset();
    mColoursResetButton.reset();
    mShortcutHintsLabel.reset();
    mShortcutHintsToggle.reset();
}

AppearancePage::AppearancePage(SettingsStore& settings, juce::Component& content, AppearancePageHost& host)
    : mSettings(settings)
    , mContent(content)
    , mHost(host)
{
    // The two pickers share their building and layout code and differ by these strings. The
    // catalogue is not set here; while the texture picker's is null, build() leaves out the whole
    // texture section.
    mBackgroundPicker.settingKey = "machineBackground";
    mBackgroundPicker.kindLabel = "Background";
    mBackgroundPicker.idBase = "settings.appearance.background";
    mTexturePicker.settingKey = "machineTexture";
    mTexturePicker.kindLabel = "Texture";
    mTexturePicker.idBase = "settings.appearance.texture";
}

AppearancePage::~AppearancePage()
{
    // An open selector belongs to its call-out, not to this page, and may outlive it. Listening
    // has to stop here, or a later colour change would call a deleted page. A selector that is
    // already gone yields null and is passed over.
    for (auto& selector : mMachineColourSelectors)
        if (auto* s = dynamic_cast<juce::ChangeBroadcaster*>(selector.getComponent()))
            s->removeChangeListener(this);
    if (auto* s = dynamic_cast<juce::ChangeBroadcaster*>(mLcdColourSelector.getComponent()))
        s->removeChangeListener(this);
    destroy();
}

// Creates the controls in the order layout() places them. It has to run before layout(), which
// uses the LCD controls without testing them.
void AppearancePage::build()
{
    buildLcdSection();
    connectLcdSection();

    buildImagePickerSection(mBackgroundPicker, "Background");

    if (mTexturePicker.catalogue != nullptr)
    {
        // The snapshot is taken before the texture section is built, so that its image and source
        // area are there for the preview. If the host returns none, mChromeSnapshot stays as it
        // was.
        if (auto snapshot = mHost.takeChromeSnapshot(640))
        {
            mChromeSnapshot = std::move(*snapshot);
            ++mChromeSnapshotsTaken;
        }
        buildTextureSection();
    }

    buildButtonsPadsSection();
    buildShortcutsSection();
}

void AppearancePage::buildLcdSection()
{
    auto& settings = mSettings;
    // Read first, because the colour button further down takes its colour from this value through
    // shownLcdColour().
    mLcdTextColour = lcdColourFromText(settings.get(ids::lcdTextColor).toString());

    mLcdHeader = std::make_unique<ui::SettingsSectionHeader>("LCD");
    mContent.addAndMakeVisible(*mLcdHeader);

    makeRowLabel(mLcdGlareLabel, "LCD Glare");
    mLcdGlareToggle = makeAppearanceToggle("setting.lcdGlare");
    mLcdGlareToggle->setToggleState(static_cast<bool>(settings.get(ids::lcdGlare)), juce::dontSendNotification);

    makeRowLabel(mLcdInvertLabel, "Invert");
    mLcdInvertToggle = makeAppearanceToggle("setting.lcdInvert");
    mLcdInvertToggle->setToggleState(static_cast<bool>(settings.get(ids::lcdInvert)), juce::dontSendNotification);

    mLcdPreview = std::make_unique<LCDDisplayComponent>();
    // The providers read the controls each time they are called instead of copying values, so a
    // change needs only a repaint of the preview. The preview is created before the hue and
    // saturation sliders; until those exist the fallbacks are hue 0 and saturation 1.
    mLcdPreview->setGlareProvider([this] { return mLcdGlareToggle != nullptr && mLcdGlareToggle->getToggleState(); });
    mLcdPreview->setBackgroundHueProvider(
        [this] { return mLcdHueSlider != nullptr ? static_cast<float>(mLcdHueSlider->getValue() / 360.0) : 0.0f; });
    mLcdPreview->setBackgroundSaturationProvider(
        [this]
        { return mLcdSaturationSlider != nullptr ? static_cast<float>(mLcdSaturationSlider->getValue() / 100.0) : 1.0f; });
    mLcdPreview->setTextColourProvider([this] { return mLcdTextColour; });
    mLcdPreview->setInvertProvider([this] { return mLcdInvertToggle != nullptr && mLcdInvertToggle->getToggleState(); });
    mLcdPreview->setComponentID("settings.appearance.lcd-preview");
    mContent.addAndMakeVisible(*mLcdPreview);

    makeRowLabel(mLcdHueLabel, "Background Hue");
    mLcdHueSlider = makeAppearanceSlider(0.0, 360.0, 0.0, "setting.lcdBgHue");
    // The setting holds the hue as a fraction of the circle and the slider shows degrees: 0.5
    // becomes 180. An interval of 0 lets the slider take any value in its range.
    mLcdHueSlider->setValue(static_cast<double>(static_cast<float>(static_cast<double>(settings.get(ids::lcdBgHue)))) *
                                360.0,
                            juce::dontSendNotification);
    makeRowLabel(mLcdSaturationLabel, "Saturation");
    mLcdSaturationSlider = makeAppearanceSlider(0.0, 200.0, 1.0, "setting.lcdBgSat");
    // The setting holds a factor and the slider a percentage: 1.5 becomes 150, and the slider's
    // end of 200 stands for twice the normal saturation of 1.
    mLcdSaturationSlider->setValue(
        static_cast<double>(static_cast<float>(static_cast<double>(settings.get(ids::lcdBgSat)))) * 100.0,
        juce::dontSendNotification);

    makeRowLabel(mLcdTextColourLabel, "Text Color");
    mLcdTextColourButton = std::make_unique<juce::TextButton>();
    // Has to come after the invert toggle has its state, since shownLcdColour() depends on it.
    mLcdTextColourButton->setColour(juce::TextButton::buttonColourId, shownLcdColour());
    mLcdTextColourButton->setComponentID("setting.lcdTextColor");
    mContent.addAndMakeVisible(*mLcdTextColourButton);

    // Each label shares the ID of its control. It is set separately because the makeRowLabel()
    // overload that takes an ID would leave the label hidden.
    mLcdGlareLabel->setComponentID("setting.lcdGlare");
    mLcdInvertLabel->setComponentID("setting.lcdInvert");
    mLcdHueLabel->setComponentID("setting.lcdBgHue");
    mLcdSaturationLabel->setComponentID("setting.lcdBgSat");
    mLcdTextColourLabel->setComponentID("setting.lcdTextColor");
}

// The callbacks come after every initial value, so building writes no setting.
void AppearancePage::connectLcdSection()
{
    mLcdGlareToggle->onClick = [this]
    {
        mSettings.set(ids::lcdGlare, mLcdGlareToggle->getToggleState());
        mLcdPreview->repaint();
    };
    mLcdInvertToggle->onClick = [this]
    {
        // Inverting changes only this flag; the stored text colour stays the same, and the button
        // and an open selector are given the flipped colour.
        mSettings.set(ids::lcdInvert, mLcdInvertToggle->getToggleState());
        mLcdTextColourButton->setColour(juce::TextButton::buttonColourId, shownLcdColour());
        // Sent without notification, because otherwise the selector would report the flipped
        // colour as a new choice and lcdColourChosen() would store it again.
        if (auto* selector = dynamic_cast<juce::ColourSelector*>(mLcdColourSelector.getComponent()))
            selector->setCurrentColour(shownLcdColour(), juce::dontSendNotification);
        mLcdPreview->repaint();
        mHost.repaintWholeWindow();
    };
    mLcdHueSlider->onValueChange = [this]
    {
        // The reverse of the conversion in buildLcdSection(): 90 degrees is stored as 0.25. Both
        // directions go through float, so the stored value has float precision.
        const auto hue = static_cast<float>(mLcdHueSlider->getValue() / 360.0);
        mSettings.set(ids::lcdBgHue, static_cast<double>(hue));
        mLcdPreview->repaint();
    };
    mLcdSaturationSlider->onValueChange = [this]
    {
        const auto saturation = static_cast<float>(mLcdSaturationSlider->getValue() / 100.0);
        mSettings.set(ids::lcdBgSat, static_cast<double>(saturation));
        mLcdPreview->repaint();
    };
    // A negative target stands for the LCD text colour; 0 to 2 are machine colour slots.
    mLcdTextColourButton->onClick = [this] { openColourSelector(-1); };
}

void AppearancePage::buildButtonsPadsSection()
{
    auto& settings = mSettings;
    mButtonsPadsHeader = std::make_unique<ui::SettingsSectionHeader>("Buttons & Pads");
    mContent.addAndMakeVisible(*mButtonsPadsHeader);
    for (int slot = 0; slot < 3; ++slot)
    {
        const auto& info = machineColourSlots[slot];
        const juce::Identifier key(info.key);
        // The saved colour goes to MachineAssets before the button is coloured, because
        // effectiveMachineColour() reads it back from there. Text that does not parse is passed on
        // as no tint.
        MachineAssets::setTintColour(info.kind, parsedColour(settings.get(key).toString()));
        makeRowLabel(mMachineColourLabels[static_cast<size_t>(slot)], info.label);
        auto& button = mMachineColourButtons[static_cast<size_t>(slot)];
        button = std::make_unique<juce::TextButton>();
        // The button carries no text, so the title gives screen readers a name for it.
        button->setTitle(info.label);
        button->setColour(juce::TextButton::buttonColourId, effectiveMachineColour(slot));
        button->onClick = [this, slot] { openColourSelector(slot); };
        const auto id = "setting." + juce::String(info.key);
        button->setComponentID(id);
        mMachineColourLabels[static_cast<size_t>(slot)]->setComponentID(id);
        mContent.addAndMakeVisible(*button);
    }
    mColoursResetButton = std::make_unique<juce::TextButton>("Reset to Default");
    mColoursResetButton->setComponentID("settings.appearance.colours-reset");
    mColoursResetButton->onClick = [this] { resetMachineColours(); };
    mContent.addAndMakeVisible(*mColoursResetButton);
}

void AppearancePage::buildShortcutsSection()
{
    mShortcutsHeader = std::make_unique<ui::SettingsSectionHeader>("Shortcuts");
    mContent.addAndMakeVisible(*mShortcutsHeader);
    makeRowLabel(mShortcutHintsLabel, "Show Shortcuts on Hover");
    mShortcutHintsLabel->setComponentID("setting.showShortcutHints");
    mShortcutHintsToggle = makeAppearanceToggle("setting.showShortcutHints");
    mShortcutHintsToggle->setTitle("Show Shortcuts on Hover");
    // The state is set without notification and before onClick is assigned, so showing the saved
    // value does not write it back.
    mShortcutHintsToggle->setToggleState(static_cast<bool>(mSettings.get(ids::showShortcutHints)),
                                         juce::dontSendNotification);
    mShortcutHintsToggle->onClick = [this]
    {
        const bool on = mShortcutHintsToggle->getToggleState();
        // The setting keeps the choice, and the shared flag is changed along with it so that the
        // two agree right after a click.
        mSettings.set(ids::showShortcutHints, on);
        ui::shortcutHintsEnabled = on;
    };
}

// Stores, applies and shows one machine colour. Without a colour the slot goes back to its
// default: an empty text is stored and MachineAssets gets no tint.
void AppearancePage::applyMachineColour(int slot, std::optional<juce::Colour> colour)
{
    slot = clampSlot(slot);
    const auto& info = machineColourSlots[slot];
    if (colour)
        colour = colour->withAlpha(static_cast<juce::uint8>(0xff));
    mSettings.set(juce::Identifier(info.key), colour ? hexText(*colour) : juce::String());
    // Must come before the button is recoloured, as effectiveMachineColour() returns what
    // MachineAssets holds at that moment.
    MachineAssets::setTintColour(info.kind, colour);
    if (auto& button = mMachineColourButtons[static_cast<size_t>(slot)])
        button->setColour(juce::TextButton::buttonColourId, effectiveMachineColour(slot));
    mHost.repaintWholeWindow();
    // The texture preview shows a picture of the window taken earlier, so it needs a new one after
    // a tint change.
    scheduleTextureChromeRefresh();
}

void AppearancePage::resetMachineColours()
{
    for (int slot = 0; slot < 3; ++slot)
    {
        applyMachineColour(slot, std::nullopt);
        // A selector still open is moved to the default silently. With a notification,
        // changeListenerCallback() would store the default as a chosen colour and undo the reset
        // of the setting.
        if (auto* selector = dynamic_cast<juce::ColourSelector*>(mMachineColourSelectors[static_cast<size_t>(slot)].getComponent()))
            selector->setCurrentColour(effectiveMachineColour(slot), juce::dontSendNotification);
    }
}

void AppearancePage::openColourSelector(int target)
{
    // The call-out points at this button, so nothing opens while the button does not exist.
    juce::Component* button = target < 0 ? mLcdTextColourButton.get() : mMachineColourButtons[static_cast<size_t>(clampSlot(target))].get();
    if (button == nullptr)
        return;
    auto selector = std::make_unique<juce::ColourSelector>(juce::ColourSelector::showColourAtTop |
                                                               juce::ColourSelector::showSliders |
                                                               juce::ColourSelector::showColourspace,
                                                           4, 7);
    // The name tells changeListenerCallback() where the colour belongs. The LCD name matches none
    // of the slot names there and so reaches the final branch.
    selector->setName(target < 0 ? "mLcdTextColour" : machineColourSlots[clampSlot(target)].selectorName);
    // The starting colour is set silently and before the listener is added, so opening a selector
    // changes no setting.
    selector->setCurrentColour(target < 0 ? shownLcdColour() : effectiveMachineColour(target), juce::dontSendNotification);
    selector->setSize(300, 320);
    selector->addChangeListener(this);
    // The pointer is noted before ownership moves to the call-out below. It lets the invert toggle
    // and the reset update an open selector, and the destructor detach from it.
    if (target < 0)
        mLcdColourSelector = selector.get();
    else
        mMachineColourSelectors[static_cast<size_t>(clampSlot(target))] = selector.get();
    showInCallout(std::move(selector), *button);
}

void AppearancePage::showInCallout(std::unique_ptr<juce::Component> content, juce::Component& target)
{
    // Inside the window, as every box: in a host's window a call-out of its own would not get
    // the keyboard.
    mOpenCallout = &boxes::showCallOut(std::move(content), target);
}

void AppearancePage::lcdColourChosen(juce::Colour colour)
{
    const bool inverted = mLcdInvertToggle != nullptr && mLcdInvertToggle->getToggleState();
    // The user picks the colour as it appears, so with inversion on it is flipped back before
    // storing: picking white (ffffffff) stores ff000000. The button below gets the picked colour
    // itself.
    mLcdTextColour = inverted ? invertedRgb(colour) : colour;
    mSettings.set(ids::lcdTextColor, hexText(mLcdTextColour));
    if (mLcdTextColourButton != nullptr)
        mLcdTextColourButton->setColour(juce::TextButton::buttonColourId, colour);
    if (mLcdPreview != nullptr)
        mLcdPreview->repaint();
}

void AppearancePage::scheduleTextureChromeRefresh()
{
    // One refresh at a time is enough: resetMachineColours() asks three times in a row, but only
    // the first call queues a snapshot, which then shows all three changes. Without a preview
    // there is nothing to refresh.
    if (mChromeRefreshPending || mTexturePreview == nullptr)
        return;
    mChromeRefreshPending = true;
    // Runs later from the message queue, by which time the page may be gone; the weak reference
    // then reads null and nothing is touched.
    juce::MessageManager::callAsync(
        [weak = juce::WeakReference<AppearancePage>(this)]
        {
            if (weak == nullptr)
                return;
            auto& view = *weak;
            // Cleared before the returns below, since a flag left set would block every later
            // refresh.
            view.mChromeRefreshPending = false;
            if (view.mTexturePreview == nullptr)
                return;
            auto snapshot = view.mHost.takeChromeSnapshot(640);
            // With no new snapshot the preview keeps the picture it has.
            if (!snapshot)
                return;
            view.mChromeSnapshot = std::move(*snapshot);
            ++view.mChromeSnapshotsTaken;
            view.mTexturePreview->setSnapshot(view.mChromeSnapshot.image, view.mChromeSnapshot.sourceArea,
                                              view.mChromeSnapshot.faceplateBounds);
            view.mTexturePreview->repaint();
        });
}

//==============================================================================
int AppearancePage::contentHeight(int contentWidth) const
{
    // The 8 px are the 4 px margins on both sides, as in layout(). The column for previews and
    // sliders is at most 320 px wide.
    const int w = juce::jmax(0, contentWidth - 8);
    const int column = juce::jmin(w, 320);
    // The LCD section as layoutLcdSection() places it: header 36, two toggle rows 80, gap 14, hue
    // 58, saturation 58, text colour 48, together 294, plus the preview. A 320 px column gives a
    // preview of 135 px, so 429 in all.
    int height = 294 + juce::roundToInt(static_cast<double>(column) * 242.0 / 574.0);
    // 274 is the colours section (gap and header 64, three slots of 58, gap and reset button 36)
    // and 104 the shortcuts section (64 and a toggle row of 40). A change in
    // layoutColoursAndShortcuts() has to be repeated here, or the last controls are cut short.
    height += 274 + 104;
    height += pickerSectionHeight(mBackgroundPicker, false, column);
    height += pickerSectionHeight(mTexturePicker, true, column);
    return height + 12;
}

int AppearancePage::pickerSectionHeight(const ImagePicker& picker, bool texture, int column) const
{
    if (picker.catalogue == nullptr || picker.header == nullptr)
        return 0;
    const int rows = static_cast<int>(picker.rows.size());
    if (!texture)
        return 100 + 52 * rows;
    int height = 64 + 36 + 52 * rows;
    // The same size calculation and 14 px gap as in layoutPicker(); the snapshot's proportions set
    // the height, so a new snapshot may change the section's height.
    if (mTexturePreview != nullptr)
        height += texturePreviewSize(mChromeSnapshot.sourceArea.getWidth(), mChromeSnapshot.sourceArea.getHeight(), column).y +
                  14;
    if (textureControlsShown())
        height += 214;
    return height;
}

void AppearancePage::layout(int contentWidth)
{
    const int x = 4;
    const int w = juce::jmax(0, contentWidth - 8);
    const int column = juce::jmin(w, 320);
    // The content must already have the height from contentHeight(). In a shorter one take() and
    // skip() squeeze the controls at the end of the page down to nothing.
    const int bottom = mContent.getHeight();
    int y = 0;

    // Each section moves y on by reference, so the order of these calls is the order on the page.
    layoutLcdSection(x, w, column, y, bottom);
    if (mBackgroundPicker.header != nullptr)
        layoutPicker(mBackgroundPicker, x, w, y, bottom, false);
    if (mTexturePicker.header != nullptr)
        layoutPicker(mTexturePicker, x, w, y, bottom, true);
    layoutColoursAndShortcuts(x, w, y, bottom);
}

void AppearancePage::layoutLcdSection(int x, int w, int column, int& y, int bottom)
{
    if (mLcdHeader != nullptr)
        mLcdHeader->setBounds(take(y, bottom, x, w, 28));
    skip(y, bottom, 8);
    placeToggleRow(mLcdGlareToggle.get(), mLcdGlareLabel.get(), x, w, y, bottom);
    placeToggleRow(mLcdInvertToggle.get(), mLcdInvertLabel.get(), x, w, y, bottom);
    // Keeps the preview at 574 to 242, the ratio contentHeight() uses as well.
    mLcdPreview->setBounds(take(y, bottom, x, column, juce::roundToInt(static_cast<double>(column) * 242.0 / 574.0)));
    skip(y, bottom, 14);
    mLcdHueLabel->setBounds(take(y, bottom, x, w, 20));
    mLcdHueSlider->setBounds(take(y, bottom, x, column, 28));
    skip(y, bottom, 10);
    mLcdSaturationLabel->setBounds(take(y, bottom, x, w, 20));
    mLcdSaturationSlider->setBounds(take(y, bottom, x, column, 28));
    skip(y, bottom, 10);
    mLcdTextColourLabel->setBounds(take(y, bottom, x, w, 20));
    mLcdTextColourButton->setBounds(take(y, bottom, x, juce::jmin(w, 120), 28));
}

void AppearancePage::layoutColoursAndShortcuts(int x, int w, int& y, int bottom)
{
    // Every section after the LCD one begins with its own 28 px gap, so a section that is left out
    // leaves no hole.
    skip(y, bottom, 28);
    if (mButtonsPadsHeader != nullptr)
        mButtonsPadsHeader->setBounds(take(y, bottom, x, w, 28));
    skip(y, bottom, 8);
    for (size_t slot = 0; slot < 3; ++slot)
    {
        if (mMachineColourLabels[slot] != nullptr)
            mMachineColourLabels[slot]->setBounds(take(y, bottom, x, w, 20));
        if (mMachineColourButtons[slot] != nullptr)
            mMachineColourButtons[slot]->setBounds(take(y, bottom, x, juce::jmin(w, 120), 28));
        // The gap is added whether or not the controls exist, giving 58 px per slot when both do.
        skip(y, bottom, 10);
    }
    skip(y, bottom, 8);
    if (mColoursResetButton != nullptr)
        mColoursResetButton->setBounds(take(y, bottom, x, juce::jmin(w, 150), 28));

    skip(y, bottom, 28);
    if (mShortcutsHeader != nullptr)
        mShortcutsHeader->setBounds(take(y, bottom, x, w, 28));
    skip(y, bottom, 8);
    placeToggleRow(mShortcutHintsToggle.get(), mShortcutHintsLabel.get(), x, w, y, bottom);
}

void AppearancePage::layoutPicker(ImagePicker& picker, int x, int width, int& y, int bottom, bool texture)
{
    skip(y, bottom, 28);
    // The header is used untested; layout() calls this only for a picker that has one.
    picker.header->setBounds(take(y, bottom, x, width, 28));
    skip(y, bottom, 8);
    if (texture)
    {
        if (mTexturePreview != nullptr)
        {
            const int available = juce::jmin(width, 320);
            const auto snapshotArea = mChromeSnapshot.sourceArea;
            const auto size = texturePreviewSize(snapshotArea.getWidth(), snapshotArea.getHeight(), available);
            mTexturePreview->setBounds(take(y, bottom, x, juce::jmin(size.x, width), size.y));
            skip(y, bottom, 14);
        }
        // The same test as in pickerSectionHeight(), so these controls take up room only when it
        // was counted.
        if (textureControlsShown())
            layoutTextureControls(x, width, y, bottom);
    }
    for (auto& row : picker.rows)
    {
        row->setBounds(take(y, bottom, x, juce::jmin(width, 320), 48));
        // The last row is followed by this gap too, so the add button sits 12 px below it.
        skip(y, bottom, 4);
    }
    skip(y, bottom, 8);
    if (picker.addButton != nullptr)
        picker.addButton->setBounds(take(y, bottom, x, juce::jmin(width, 150), 28));
}
void AppearancePage::layoutTextureControls(int x, int width, int& y, int bottom)
{
    // The controls are used without null tests, so textureControlsShown() may be true only once
    // they have been built.
    mFitLabel->setBounds(take(y, bottom, x, width, 20));
    mFitBox->setBounds(take(y, bottom, x, juce::jmin(width, 150), 28));
    skip(y, bottom, 10);
    placeToggleRow(mTexturedToggle.get(), mTexturedLabel.get(), x, width, y, bottom);
    mBrightnessLabel->setBounds(take(y, bottom, x, width, 20));
    mBrightnessSlider->setBounds(take(y, bottom, x, juce::jmin(width, 320), 28));
    skip(y, bottom, 10);
    mBlurLabel->setBounds(take(y, bottom, x, width, 20));
    mBlurSlider->setBounds(take(y, bottom, x, juce::jmin(width, 320), 28));
    skip(y, bottom, 10);
}

void AppearancePage::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    // Called when a colour changes in any selector this page opened; the source is told apart by
    // its name alone. A broadcaster of another type is ignored.
    auto* selector = dynamic_cast<juce::ColourSelector*>(source);
    if (selector == nullptr)
        return;
    // Transparency is dropped here for the LCD colour as well, because lcdColourChosen() stores
    // the alpha it is given.
    const auto colour = selector->getCurrentColour().withAlpha(static_cast<juce::uint8>(0xff));
    const auto name = selector->getName();
    // These names must match selectorName in machineColourSlots. Any name not listed ends up as
    // the LCD text colour, so a new slot needs a branch of its own.
    if (name == "buttonColour")
        applyMachineColour(0, colour);
    else if (name == "redButtonColour")
        applyMachineColour(1, colour);
    else if (name == "padColour")
        applyMachineColour(2, colour);
    else
        lcdColourChosen(colour);
}
} // namespace ovra::ui
