/*
 * Lets the user edit a pad's time-stretch settings in an overlay and hands the result to onApply,
 * without processing any audio. Opening fills the controls and remembers the tag of the given
 * settings; each later edit goes through refreshLabels, which enables Apply only while the
 * settings would give another tag. The percentage lives in the editor's text and is read back
 * through currentPercent, the cycle lives in the slider, and the mode and mono flag are members.
 * Closing hides the box before the callbacks run, and applying calls onApply before onDismiss.
 */
#include "ui/waveform/TimestretchDialog.h"

#include "framework/FlatLookAndFeel.h"
#include "padedit/TimestretchTags.h"
#include "ui/help/HelpModeSearch.h"
#include "ui/kit/DialogStyle.h"
#include "ui/kit/TempoText.h"
#include "ui/waveform/PadEditFonts.h"

#include <cmath>

namespace ovra::ui::waveform
{
namespace
{
const juce::Colour stretchBackdropColour{0x80000000};
const juce::Colour stretchPanelColour{0xff2a2a2a};
const juce::Colour stretchFieldColour{0xff1e1e1e};
const juce::Colour stretchAccentColour{0xff2796dd};
const juce::Colour stretchTextColour{0xffcccccc};
const juce::Colour stretchApplyColour{0xff10ac84};
const juce::Colour stretchCancelColour{0xffc0392b};

// The dialog's own look: flat square text buttons and its regular font.
class TimestretchLookAndFeel : public qoru::ui::FocusedCaretLookAndFeel
{
public:
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                              bool highlighted, bool down) override
    {
        // The states exclude each other in this order: a disabled button is only faded, and a
        // pressed one is darkened even while the mouse is over it.
        auto colour = background;
        if (!button.isEnabled())
        {
            colour = colour.withMultipliedAlpha(0.4f);
        }
        else if (down)
        {
            // Each channel is divided by 1.22 and cut to a whole number, so 172 becomes 140; the
            // alpha is kept.
            colour =
                juce::Colour::fromRGBA(static_cast<juce::uint8>(colour.getRed() / 1.22),
                                       static_cast<juce::uint8>(colour.getGreen() / 1.22),
                                       static_cast<juce::uint8>(colour.getBlue() / 1.22), colour.getAlpha());
        }
        else if (highlighted)
        {
            // Shrinks the distance to white instead of scaling the channel, so it cannot overflow:
            // 0 becomes 18 and 255 stays 255.
            const auto brighter = [](juce::uint8 c)
            { return static_cast<juce::uint8>(255 - (255 - c) / 1.08); };
            colour = juce::Colour::fromRGBA(brighter(colour.getRed()), brighter(colour.getGreen()),
                                            brighter(colour.getBlue()), colour.getAlpha());
        }
        g.setColour(colour);
        g.fillRect(button.getLocalBounds());
        // The default, the button Return presses, has a light frame.
        if (ovra::ui::dialogStyle::isDefaultButton(button))
        {
            g.setColour(juce::Colours::white.withAlpha(0.85f));
            g.drawRect(button.getLocalBounds(), 2);
        }
    }

    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override
    {
        // Half the button's height, held to 12..16: a button 34 pixels high would give 17 and gets
        // 16.
        return padEditRegularFont(juce::jlimit(12.0f, 16.0f, buttonHeight * 0.5f));
    }

    juce::Font getLabelFont(juce::Label&) override { return padEditRegularFont(14.0f); }
};

// Writes a whole number without decimals and anything else with one: 99.97 is within 0.05 of 100
// and reads "100", while 66.67 reads "66.7".
juce::String percentText(double percent)
{
    const double whole = std::round(percent);
    if (std::abs(percent - whole) < 0.05)
        return juce::String(static_cast<int>(whole));
    return juce::String(percent, 1);
}

// The percentage as the dialog compares and applies it: held to 10..800, then rounded to a tenth,
// so 66.66 becomes 66.7 and 5 becomes 10.
double heldDialogPercent(double percent)
{
    // NaN compares false with both limits and would pass through jlimit unchanged, so it is
    // replaced by the unstretched length first.
    if (std::isnan(percent))
        return 100.0;
    return std::round(juce::jlimit(10.0, 800.0, percent) * 10.0) / 10.0;
}

// Held to the slider's range and its step of 1 ms, so that a stored cycle of 27.4 opens, compares
// and applies as 27.
double heldDialogCycle(double cycle)
{
    return std::round(juce::jlimit(5.0, 50.0, cycle));
}

// True only for the key without modifiers, so that Shift or Ctrl with the same key is not taken
// for it.
bool isPlainKey(const juce::KeyPress& key, int code)
{
    const auto mods = key.getModifiers();
    return key.getKeyCode() == code && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown() &&
           !mods.isCommandDown();
}
} // namespace

//==============================================================================
TimestretchDialog::OutlineButton::OutlineButton(const juce::String& text)
    : juce::Button(text)
{
    // A toggle does not take the keyboard when it is clicked.
    setWantsKeyboardFocus(false);
}

void TimestretchDialog::OutlineButton::setSelected(bool selected)
{
    if (mSelected == selected)
        return;
    mSelected = selected;
    repaint();
}

void TimestretchDialog::OutlineButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // One factor fades fill, outline and text alike when the button is disabled.
    const float f = isEnabled() ? 1.0f : 0.4f;
    // The outline is centred on this rectangle's edge and up to 2 pixels wide, so half of it
    // reaches outwards; the inset keeps it within the button's bounds.
    auto r = getLocalBounds().toFloat().reduced(1.5f);
    r.setSize(std::max(0.0f, r.getWidth()), std::max(0.0f, r.getHeight()));
    if (mSelected || down || highlighted)
    {
        // Selected outweighs pressed, and pressed outweighs hovered, so a selected button's fill
        // does not change under the mouse.
        const float alpha = mSelected ? 0.3f : (down ? 0.2f : 0.1f);
        g.setColour(accent.withAlpha(alpha * f));
        g.fillRoundedRectangle(r, 5.0f);
    }
    g.setColour(accent.withMultipliedAlpha((mSelected ? 1.0f : 0.6f) * f));
    g.drawRoundedRectangle(r, 5.0f, mSelected ? 2.0f : 1.5f);

    g.setFont(padEditRegularFont(16.0f));
    g.setColour((mSelected ? juce::Colours::white : stretchTextColour).withMultipliedAlpha(f));
    g.drawFittedText(getButtonText(), juce::Rectangle<int>(6, 2, getWidth() - 12, getHeight() - 4),
                     juce::Justification::centred, 1, 0.75f);
}

//==============================================================================
TimestretchDialog::TimestretchDialog()
    : ModalBox(BoxKind::timestretch)
    , mLookAndFeel(std::make_unique<TimestretchLookAndFeel>())
{
    setLookAndFeel(mLookAndFeel.get());

    addAndMakeVisible(mTitle);
    // Clean is selected here to match the initial mMode of 0; the button only draws what it is
    // told and does not toggle itself.
    mCleanButton.setSelected(true);
    mCleanButton.onClick = [this] { selectMode(0); };
    mS950Button.onClick = [this] { selectMode(1); };
    addAndMakeVisible(mCleanButton);
    addAndMakeVisible(mS950Button);

    mPercentEditor.setMultiLine(false);
    mPercentEditor.setJustification(juce::Justification::centred);
    mPercentEditor.setIndents(8, 0);
    // At most six characters, digits and dots. This still lets through text such as "1.2.3" or
    // ".", which isPercentTextValid refuses.
    mPercentEditor.setInputRestrictions(6, "0123456789.");
    mPercentEditor.setFont(padEditRegularFont(18.0f));
    mPercentEditor.setColour(juce::TextEditor::backgroundColourId, stretchFieldColour);
    mPercentEditor.setColour(juce::TextEditor::textColourId, stretchTextColour);
    mPercentEditor.setColour(juce::TextEditor::outlineColourId, stretchPanelColour);
    mPercentEditor.setColour(juce::TextEditor::focusedOutlineColourId, stretchAccentColour);
    mPercentEditor.setColour(juce::CaretComponent::caretColourId, stretchAccentColour);
    // Runs for what the user types. The dialog's own setText calls send no notification and call
    // refreshLabels themselves.
    mPercentEditor.onTextChange = [this] { refreshLabels(); };
    // Return and Escape go on to the dialog, which answers them as it does with its own keyboard.
    mPercentEditor.setEscapeAndReturnKeysConsumed(false);
    addAndMakeVisible(mPercentEditor);

    for (auto* button : {&mSyncButton, &mHalfButton, &mDoubleButton})
    {
        button->setColour(juce::TextButton::buttonColourId, stretchFieldColour);
        button->setColour(juce::TextButton::textColourOffId, stretchTextColour);
        button->setColour(juce::TextButton::textColourOnId, stretchTextColour);
        addAndMakeVisible(*button);
    }
    mSyncButton.onClick = [this] { syncToProjectTempo(); };
    // Half and double start from currentPercent and are held to the range by setPercent: half of
    // 15 gives 10, not 7.5, and double 500 gives 800.
    mHalfButton.onClick = [this] { setPercent(currentPercent() * 0.5); };
    mDoubleButton.onClick = [this] { setPercent(currentPercent() * 2.0); };

    mCycleSlider.setSliderStyle(juce::Slider::LinearHorizontal);
    mCycleSlider.setRange(5.0, 50.0, 1.0);
    mCycleSlider.setValue(25.0, juce::dontSendNotification);
    // The text box is read-only, so the cycle changes through the slider alone.
    mCycleSlider.setTextBoxStyle(juce::Slider::TextBoxRight, true, 52, 22);
    mCycleSlider.setTextValueSuffix(" ms");
    mCycleSlider.setColour(juce::Slider::backgroundColourId, stretchFieldColour);
    mCycleSlider.setColour(juce::Slider::trackColourId,
                           stretchAccentColour.withAlpha(static_cast<juce::uint8>(0x99)));
    mCycleSlider.setColour(juce::Slider::thumbColourId, stretchAccentColour);
    mCycleSlider.setColour(juce::Slider::textBoxTextColourId, stretchTextColour);
    mCycleSlider.setColour(juce::Slider::textBoxOutlineColourId, stretchPanelColour);
    mCycleSlider.setColour(juce::Slider::textBoxBackgroundColourId, stretchFieldColour);
    mCycleSlider.onValueChange = [this] { refreshLabels(); };
    // Added without being shown, as are Poly and Mono below: updateModeControls shows them for
    // S950.
    addChildComponent(mCycleSlider);

    mPolyButton.setSelected(true);
    mPolyButton.onClick = [this] { selectMono(false); };
    mMonoButton.onClick = [this] { selectMono(true); };
    addChildComponent(mPolyButton);
    addChildComponent(mMonoButton);

    mApplyButton.setColour(juce::TextButton::buttonColourId, stretchApplyColour);
    mCancelButton.setColour(juce::TextButton::buttonColourId, stretchCancelColour);
    for (auto* button : {&mApplyButton, &mCancelButton})
    {
        button->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        button->setColour(juce::TextButton::textColourOnId, juce::Colours::white);
        addAndMakeVisible(*button);
    }
    // Return applies: Apply is drawn as the default.
    dialogStyle::setDefaultButton(mApplyButton, true);
    mApplyButton.onClick = [this] { apply(); };
    mCancelButton.onClick = [this] { dismiss(); };

    mCleanButton.setComponentID("waveform.stretch.clean");
    mS950Button.setComponentID("waveform.stretch.s950");
    mPercentEditor.setComponentID("waveform.stretch.percent");
    mSyncButton.setComponentID("waveform.stretch.sync");
    mHalfButton.setComponentID("waveform.stretch.half");
    mDoubleButton.setComponentID("waveform.stretch.double");
    mCycleSlider.setComponentID("waveform.stretch.cycle");
    mPolyButton.setComponentID("waveform.stretch.poly");
    mMonoButton.setComponentID("waveform.stretch.mono");
    mApplyButton.setComponentID("waveform.stretch.apply");
    mCancelButton.setComponentID("waveform.stretch.cancel");

    // Stays hidden until open. The two calls after it need all controls set up, and leave Apply
    // and Sync disabled, since nothing has been changed and no source tempo is known.
    setVisible(false);
    updateModeControls();
    refreshLabels();
}

TimestretchDialog::~TimestretchDialog()
{
    // The look is a member and is destroyed before the Component base, which must not still refer
    // to it by then.
    setLookAndFeel(nullptr);
}

// Reduces settings to the tag by which the dialog tells a change: two settings with the same tag
// count as equal. The callers pass held values, so the comparison sees what apply would send.
juce::String TimestretchDialog::tagOf(int mode, double percent, double cycle, bool mono) const
{
    TimeStretchEngine::Options options;
    options.algorithm = mode;
    options.percent = static_cast<float>(percent);
    options.cycleMs = static_cast<float>(cycle);
    options.mono = mono;
    return timestretchTagUnlessUnity(options);
}

double TimestretchDialog::knownProjectBpm() const
{
    // Without a callback the project counts as having no tempo, which disables Sync and leaves the
    // project out of the information line.
    return projectBpm ? projectBpm() : 0.0;
}

void TimestretchDialog::open(TimeStretchEngine::Options options, double sourceBpm, double shownBpm)
{
    mSourceBpm = sourceBpm;
    // A negative shown tempo means none was given. It only affects the text; Sync works from
    // mSourceBpm.
    mShownBpm = shownBpm >= 0.0 ? shownBpm : sourceBpm;
    // Held before it is remembered and shown, so that the editor's text reads back as the same
    // number and the dialog opens with Apply disabled. A stored 66.6667 becomes 66.7 in both
    // places.
    const double percent = heldDialogPercent(options.percent);
    mOpenedPercent = percent;
    const double cycle = heldDialogCycle(options.cycleMs);
    // Any algorithm other than 0 counts as S950, here and for mMode below; the two must agree or
    // an untouched dialog would look changed.
    mOpenedTag = tagOf(options.algorithm != 0 ? 1 : 0, percent, cycle, options.mono);

    mMode = options.algorithm != 0 ? 1 : 0;
    mMono = options.mono;
    mCleanButton.setSelected(mMode == 0);
    mS950Button.setSelected(mMode == 1);
    mPolyButton.setSelected(!mMono);
    mMonoButton.setSelected(mMono);
    mCycleSlider.setValue(cycle, juce::dontSendNotification);
    mPercentEditor.setText(percentText(percent), juce::dontSendNotification);
    mSyncClamped = false;

    updateModeControls();
    // Must follow the text, slider and mode set above, because it reads them all back to decide on
    // Apply.
    refreshLabels();
    openBox();
    // What is typed replaces the percentage.
    mPercentEditor.selectAll();
}

// Clean only hides the S950 controls: the cycle and the mono flag keep their values and are there
// again when S950 is chosen.
void TimestretchDialog::updateModeControls()
{
    const bool s950 = mMode == 1;
    mCycleSlider.setVisible(s950);
    mPolyButton.setVisible(s950);
    mMonoButton.setVisible(s950);
    // The cycle does nothing in mono: the slider fades with its label, so that its thumb does not
    // look live.
    mCycleSlider.setEnabled(!mMono);
    mCycleSlider.setAlpha(mMono ? 0.5f : 1.0f);
}

void TimestretchDialog::refreshLabels()
{
    // Uses the same held values as apply, so an edit that rounds away is no change: 100.04 typed
    // over 100 leaves Apply disabled.
    const double percent = heldDialogPercent(currentPercent());
    const double cycle = heldDialogCycle(mCycleSlider.getValue());
    const auto tag = tagOf(mMode, percent, cycle, mMono);
    mApplyButton.setEnabled(isPercentTextValid() && tag != mOpenedTag);
    // Sync needs both tempos, as its ratio divides one by the other.
    mSyncButton.setEnabled(mSourceBpm > 0.0 && knownProjectBpm() > 0.0);
    // The information line is painted by the dialog itself, so it must be repainted here when the
    // tempos or the clamp note change.
    repaint(mInfoBounds);
}

void TimestretchDialog::selectMode(int mode)
{
    mMode = mode == 1 ? 1 : 0;
    mCleanButton.setSelected(mMode == 0);
    mS950Button.setSelected(mMode == 1);
    updateModeControls();
    refreshLabels();
    // The "Cycle" label is drawn by paint, not by a child, so it comes and goes with the mode only
    // when the dialog repaints.
    repaint();
}

void TimestretchDialog::selectMono(bool mono)
{
    mMono = mono;
    mPolyButton.setSelected(!mMono);
    mMonoButton.setSelected(mMono);
    updateModeControls();
    refreshLabels();
    repaint();
}

bool TimestretchDialog::isPercentTextValid() const
{
    const auto text = mPercentEditor.getText().trim();
    // With no dot both searches give -1 and with one dot the same index, so they differ only when
    // there are two or more.
    if (text.isEmpty() || text.indexOfChar('.') != text.lastIndexOfChar('.'))
        return false;
    // Refuses 0 and a lone ".", which reads as 0. A value outside the range, such as 5, is valid
    // text and is held to 10 later.
    return text.getDoubleValue() > 0.0;
}

double TimestretchDialog::currentPercent() const
{
    // While the text is empty or unreadable, the opening percentage stands in, so half, double and
    // refreshLabels have a number to work with.
    if (!isPercentTextValid())
        return mOpenedPercent;
    return juce::jlimit(10.0, 800.0, mPercentEditor.getText().trim().getDoubleValue());
}

void TimestretchDialog::setPercent(double percent)
{
    const double held = juce::jlimit(10.0, 800.0, percent);
    // The text is the only store of the percentage, so the value is kept to one decimal from here
    // on: half of 66.7 is 33.35 and is read back with one decimal.
    mPercentEditor.setText(percentText(held), juce::dontSendNotification);
    refreshLabels();
}

void TimestretchDialog::syncToProjectTempo()
{
    const double project = knownProjectBpm();
    // Written as negated comparisons so that NaN is refused along with 0 and negative tempos.
    if (!(mSourceBpm > 0.0) || !(project > 0.0))
        return;
    // Length goes inversely with tempo: a 120 BPM pad in a 96 BPM project needs 125 percent, a 90
    // BPM pad in a 120 BPM project 75.
    const double ratio = mSourceBpm / project * 100.0;
    // Noted from the raw ratio, since the editor keeps only the held value: 200 BPM against 20
    // gives 1000, shown as 800 with the clamp note.
    mSyncClamped = ratio > 800.0 || ratio < 10.0;
    if (knownProjectBpm() > 0.0)
        setPercent(juce::jlimit(10.0, 800.0, ratio));
    repaint(mInfoBounds);
}

// The way out without applying, shared by Cancel, Escape, the close cross, a click on the
// backdrop, and Return when Apply is disabled.
void TimestretchDialog::dismiss()
{
    setVisible(false);
    if (onDismiss)
        onDismiss();
}

void TimestretchDialog::apply()
{
    // Callers other than the button can get here too, so the enabled state that refreshLabels set
    // is the guard against unchanged or invalid settings.
    if (!mApplyButton.isEnabled())
        return;
    TimeStretchEngine::Options options;
    options.algorithm = mMode;
    options.percent = static_cast<float>(heldDialogPercent(currentPercent()));
    options.cycleMs = static_cast<float>(heldDialogCycle(mCycleSlider.getValue()));
    options.mono = mMono;
    // The settings are gathered and the box hidden before the owner is called. The dialog must
    // outlive onApply, since onDismiss is read after it.
    setVisible(false);
    if (onApply)
        onApply(options);
    if (onDismiss)
        onDismiss();
}

juce::String TimestretchDialog::infoText() const
{
    // The source tempo decides whether the pad has a tempo at all, while the text gives the one
    // its owner shows.
    if (!(mSourceBpm > 0.0))
        return "No pad BPM detected";
    const double project = knownProjectBpm();
    if (project > 0.0)
        return "Pad " + tempoText(mShownBpm) + " / Proj " + tempoText(project) + " BPM";
    return "Pad " + tempoText(mShownBpm) + " BPM";
}

//==============================================================================
void TimestretchDialog::setCloseHovered(bool hovered)
{
    // Mouse moves arrive in a stream; only a change of state repaints.
    if (mCloseHovered == hovered)
        return;
    mCloseHovered = hovered;
    repaint(mCloseBounds.expanded(2).getIntersection(getLocalBounds()));
}

void TimestretchDialog::mouseMove(const juce::MouseEvent& event)
{
    setCloseHovered(mCloseBounds.contains(event.getPosition()));
}

void TimestretchDialog::mouseExit(const juce::MouseEvent&)
{
    setCloseHovered(false);
}

void TimestretchDialog::mouseDown(const juce::MouseEvent& event)
{
    const auto at = event.getPosition();
    // Clicks on the controls go to those children, so this sees the bare panel, where nothing
    // happens, and the cross and backdrop, which close.
    if (mCloseBounds.contains(at) || !mPanelBounds.contains(at))
        dismiss();
}

bool TimestretchDialog::ownKeyPressed(const juce::KeyPress& key)
{
    // The help mode is asked only for a plain Escape; other keys end the test before leaveHelpMode
    // is called.
    return isPlainKey(key, juce::KeyPress::escapeKey) && help::leaveHelpMode(getParentComponent());
}

void TimestretchDialog::pressDefault()
{
    // Nothing changed: nothing to apply, and Return closes the dialog as Apply would.
    if (mApplyButton.isEnabled())
        apply();
    else
        dismiss();
}

void TimestretchDialog::paint(juce::Graphics& g)
{
    g.fillAll(stretchBackdropColour);
    g.setColour(stretchPanelColour);
    g.fillRect(mPanelBounds);

    const auto close = mCloseBounds.toFloat();
    // The cross leaves 30 percent free on each side: in the 22 pixel square the inset is 6.6, the
    // arms span 8.8 and the stroke is 2.2.
    const float inset = 0.3f * close.getWidth();
    const float x0 = close.getX() + inset;
    const float y0 = close.getY() + inset;
    const float x1 = std::max(x0, close.getRight() - inset);
    const float y1 = std::max(y0, close.getBottom() - inset);
    const float thickness = std::max(0.1f * close.getWidth(), 2.0f);
    g.setColour(mCloseHovered ? juce::Colours::white : stretchTextColour);
    g.drawLine(x0, y0, x1, y1, thickness);
    g.drawLine(x0, y1, x1, y0, thickness);

    const auto labelFont = padEditRegularFont(14.0f);
    g.setFont(labelFont);
    g.setColour(stretchTextColour);
    const auto editor = mPercentEditor.getBounds();
    // The label starts 96 pixels left of the editor and is 88 wide, which leaves a gap of 8 and
    // puts it on the panel's left margin.
    g.drawText("Stretch %", editor.getX() - 96, editor.getY(), 88, editor.getHeight(),
               juce::Justification::centredLeft);
    if (mCycleSlider.isVisible())
    {
        const auto slider = mCycleSlider.getBounds();
        g.setColour(stretchTextColour.withMultipliedAlpha(mMono ? 0.5f : 1.0f));
        g.drawText("Cycle", slider.getX() - 96, slider.getY(), 88, slider.getHeight(),
                   juce::Justification::centredLeft);
    }

    // The same condition that enables Sync; otherwise the line is dimmed.
    const bool full = mSourceBpm > 0.0 && knownProjectBpm() > 0.0;
    const auto info = infoText();
    const juce::String clampedNote("(clamped)");
    // The line and its clamp note are narrowed together when they would not fit, so that the
    // note is read whole rather than cut to "(cla...".
    auto lineFont = labelFont;
    const float needed = labelFont.getStringWidthFloat(info) +
                         (mSyncClamped ? 6.0f + labelFont.getStringWidthFloat(clampedNote) : 0.0f);
    // Scales by available over needed width: with 194 pixels for a text of 242.5 the letters are
    // drawn at 0.8 of their width.
    if (needed > (float)mInfoBounds.getWidth() && needed > 0.0f)
        lineFont = labelFont.withHorizontalScale((float)mInfoBounds.getWidth() / needed);
    g.setFont(lineFont);
    g.setColour(stretchTextColour.withMultipliedAlpha(full ? 1.0f : 0.45f));
    g.drawText(info, mInfoBounds, juce::Justification::centredLeft);
    if (mSyncClamped)
    {
        // Measured with the narrowed font, so that the note starts 6 pixels after the text as
        // drawn.
        const int used = juce::roundToInt(lineFont.getStringWidthFloat(info)) + 6;
        g.setColour(stretchTextColour.withMultipliedAlpha(0.45f));
        g.drawText(clampedNote, mInfoBounds.withTrimmedLeft(std::min(used, mInfoBounds.getWidth())),
                   juce::Justification::centredLeft);
    }
}

void TimestretchDialog::resized()
{
    const int cx = getWidth() / 2;
    const int cy = getHeight() / 2;
    // All positions are offsets from the centre, so the panel stays in the middle at any size. The
    // controls keep a margin of 20 (cx - 210 to cx + 210), and their rows from the mode buttons to
    // the cycle are 44 apart.
    mPanelBounds = {cx - 230, cy - 165, 460, 330};
    mCloseBounds = {cx + 200, cy - 157, 22, 22};
    mTitle.setBounds(cx - 210, cy - 145, 420, 34);
    mCleanButton.setBounds(cx - 210, cy - 101, 110, 34);
    mS950Button.setBounds(cx - 90, cy - 101, 110, 34);
    mPercentEditor.setBounds(cx - 114, cy - 57, 90, 34);
    mSyncButton.setBounds(cx - 210, cy - 13, 110, 34);
    mHalfButton.setBounds(cx - 92, cy - 13, 44, 34);
    mDoubleButton.setBounds(cx - 40, cy - 13, 44, 34);
    mInfoBounds = {cx + 16, cy - 13, 194, 34};
    mCycleSlider.setBounds(cx - 114, cy + 31, 164, 34);
    mPolyButton.setBounds(cx + 62, cy + 31, 70, 34);
    mMonoButton.setBounds(cx + 140, cy + 31, 70, 34);
    mCancelButton.setBounds(cx, cy + 113, 100, 32);
    mApplyButton.setBounds(cx + 110, cy + 113, 100, 32);
}
} // namespace ovra::ui::waveform
