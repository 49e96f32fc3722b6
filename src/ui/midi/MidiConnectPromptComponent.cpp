/*
 * Asks one question at a time about a MIDI device and lays out the card for it. setDevice fills in
 * the texts and the list of visible buttons, which resized arranges in rows, and opens the
 * question; buttons, keys and clicks on the cross or the backdrop all end in answer, which lets
 * just the first one through. mResolved is the gate, false only from setDevice until an answer or
 * withdraw. The cross is painted and is no child component, so its clicks and hover are worked out
 * from mCloseBounds.
 */
#include "ui/midi/MidiConnectPromptComponent.h"

#include "ui/kit/DialogStyle.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
const juce::Colour promptMutedText{0xFF9AA0A6};
const juce::Colour promptTick{0xFF2796DD};
const juce::Colour promptPrimaryButton{0xFF10AC84};
const juce::Colour promptOtherButton{0xFF4A4A4A};
const juce::Colour promptWhite{0xFFFFFFFF};
constexpr int promptButtonGap = 8;
constexpr int promptButtonRowPitch = 52; // a 44-pixel row and the gap under it
constexpr int promptToggleHeight = 44;
constexpr int promptTitleHeight = 34;
// Card height beyond the message and the buttons: margins, title, toggle and their gaps.
constexpr int promptFixedHeight = 146;

// A channel scaled toward black (down) or toward white (highlighted), truncated.
juce::Colour flatButtonColour(juce::Colour base, bool highlighted, bool down)
{
    auto scale = [&base](auto channel)
    {
        return juce::Colour(static_cast<juce::uint8>(channel(base.getRed())),
                            static_cast<juce::uint8>(channel(base.getGreen())),
                            static_cast<juce::uint8>(channel(base.getBlue())), base.getAlpha());
    };
    // Down is tested first because a button can be pressed and highlighted at once. A channel of
    // 74 becomes 74 / 1.22 = 60 when down and 255 - 181 / 1.08 = 87 when highlighted.
    if (down)
        return scale([](juce::uint8 c) { return static_cast<int>(c / 1.22); });
    if (highlighted)
        return scale([](juce::uint8 c) { return static_cast<int>(255.0 - (255 - c) / 1.08); });
    return base;
}
} // namespace

// The prompt's flat buttons and its toggle, in the dialogs' font.
class MidiConnectPromptComponent::PromptLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                              bool highlighted, bool down) override
    {
        g.setColour(flatButtonColour(background, highlighted, down));
        g.fillRect(button.getLocalBounds());
    }

    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override
    {
        return dialogStyle::font(juce::jlimit(13.0f, 17.0f, 0.36f * static_cast<float>(buttonHeight)));
    }

    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& toggle, bool highlighted, bool down) override
    {
        const float fontSize = juce::jmin(15.0f, 0.75f * static_cast<float>(toggle.getHeight()));
        const float tick = 1.1f * fontSize;
        // At the toggle's 44 pixels the font is 15 and the box 16.5, so the box starts 13.75 down
        // and is centred.
        drawTickBox(g, toggle, 4.0f, (static_cast<float>(toggle.getHeight()) - tick) * 0.5f, tick, tick,
                    toggle.getToggleState(), toggle.isEnabled(), highlighted, down);
        g.setColour(toggle.findColour(juce::ToggleButton::textColourId)
                        .withMultipliedAlpha(toggle.isEnabled() ? 1.0f : 0.5f));
        g.setFont(dialogStyle::font(fontSize));
        g.drawFittedText(
            toggle.getButtonText(),
            toggle.getLocalBounds().withTrimmedLeft(juce::roundToInt(tick) + 10).withTrimmedRight(2),
            juce::Justification::centredLeft, 10);
    }
};

MidiConnectPromptComponent::MidiConnectPromptComponent()
    : ModalBox(BoxKind::midiConnect)
    , mLook(std::make_unique<PromptLookAndFeel>())
{
    setLookAndFeel(mLook.get());

    // The title's box overlaps the lower left of the close cross. If it took the mouse, that part
    // of the cross would neither light up nor close the prompt.
    mTitle.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(mTitle);
    mMessage.setColour(juce::Label::textColourId, dialogStyle::label);
    mMessage.setJustificationType(juce::Justification::topLeft);
    mMessage.setFont(dialogStyle::font(15.0f));
    // Long texts wrap; they are never squeezed onto fewer lines.
    mMessage.setMinimumHorizontalScale(1.0f);
    mMessage.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(mMessage);
    mDontAskAgain.setColour(juce::ToggleButton::textColourId, promptMutedText);
    mDontAskAgain.setColour(juce::ToggleButton::tickColourId, promptTick);
    mDontAskAgain.setColour(juce::ToggleButton::tickDisabledColourId, promptMutedText);
    // The focus has to stay on the prompt, which is its own keyboard home; the four buttons refuse
    // it too.
    mDontAskAgain.setWantsKeyboardFocus(false);
    addAndMakeVisible(mDontAskAgain);

    const std::pair<juce::TextButton*, Outcome> buttons[] = {{&mLoadButton, Outcome::load},
                                                             {&mMapItButton, Outcome::mapIt},
                                                             {&mLoadFromFileButton, Outcome::loadFromFile},
                                                             {&mNotNowButton, Outcome::notNow}};
    for (const auto& [button, outcome] : buttons)
    {
        button->setColour(juce::TextButton::buttonColourId, promptOtherButton);
        button->setColour(juce::TextButton::textColourOffId, promptWhite);
        button->setColour(juce::TextButton::textColourOnId, promptWhite);
        button->setWantsKeyboardFocus(false);
        // The outcome is copied under its own name because a structured binding cannot be captured
        // directly before C++20, and the array it comes from ends with the constructor.
        button->onClick = [this, outcome = outcome] { answer(outcome); };
        addChildComponent(*button);
    }
    setVisible(false);
}

MidiConnectPromptComponent::~MidiConnectPromptComponent()
{
    // The look is destroyed before the base component, so it is detached first.
    setLookAndFeel(nullptr);
}

// A question still open is replaced without an outcome being reported. The message and
// mVisibleButtons must be set before resized runs, since it measures the one and places the
// others.
void MidiConnectPromptComponent::setDevice(const juce::String& title, const juce::String& message,
                                           bool canLoad)
{
    mTitle.text = title;
    mTitle.repaint();
    mMessage.setText(message, juce::dontSendNotification);
    mVisibleButtons.clear();
    if (canLoad)
        mVisibleButtons.push_back(&mLoadButton);
    mVisibleButtons.insert(mVisibleButtons.end(), {&mMapItButton, &mLoadFromFileButton, &mNotNowButton});
    // This must name the answer of the first visible button, so it uses the same test as the list.
    mReturnOutcome = canLoad ? Outcome::load : Outcome::mapIt;
    mLoadButton.setVisible(canLoad);
    mMapItButton.setVisible(true);
    mLoadFromFileButton.setVisible(true);
    mNotNowButton.setVisible(true);
    // The first answer is the one Return gives, drawn as the default in the primary colour.
    for (auto* button : mVisibleButtons)
    {
        const bool isDefault = button == mVisibleButtons.front();
        button->setColour(juce::TextButton::buttonColourId, isDefault ? promptPrimaryButton : promptOtherButton);
        dialogStyle::setDefaultButton(*button, isDefault);
    }
    // The loop does not reach this button now, yet it may still carry the default mark from an
    // earlier question.
    if (!canLoad)
        dialogStyle::setDefaultButton(mLoadButton, false);
    resized();
    mDontAskAgain.setToggleState(false, juce::dontSendNotification);
    mResolved = false;
    // Off screen (a view not shown yet) there is no focus to take until it shows.
    openBox();
}

void MidiConnectPromptComponent::withdraw()
{
    setVisible(false);
    mResolved = true;
}

void MidiConnectPromptComponent::answer(Outcome outcome)
{
    if (mResolved)
        return;
    // The gate closes before the callback runs, because the callback may ask the next question
    // through setDevice, which opens the gate again and clears the toggle. For the same reason the
    // toggle is read first and no member is changed after the call.
    mResolved = true;
    const bool dontAskAgain = mDontAskAgain.getToggleState();
    setVisible(false);
    if (onOutcome)
        onOutcome(outcome, dontAskAgain);
}

void MidiConnectPromptComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The card keeps 16 pixels free on each side and has margins of 20, so at the limit of 592 it
    // is 560 wide with 520 inside.
    const int outer = juce::jmax(32, juce::jmin(w, 592));
    const int cardWidth = outer - 32;
    const int innerWidth = outer - 72;
    const int n = juce::jmax(1, static_cast<int>(mVisibleButtons.size()));
    // A button needs at least 120 pixels. Four of them need 4 * 128 - 8 = 504, so 520 inside gives
    // one row, while a 500-pixel view with 428 inside gives two.
    mButtonRows = n * (120 + promptButtonGap) - promptButtonGap > innerWidth ? 2 : 1;

    const auto border = mMessage.getBorderSize();
    juce::AttributedString text;
    text.setWordWrap(juce::AttributedString::byWord);
    text.setJustification(juce::Justification::topLeft);
    text.append(mMessage.getText(), mMessage.getFont());
    juce::TextLayout layout;
    // The text is wrapped with the label's own font to the width inside its border, so the height
    // found here suits what the label draws.
    layout.createLayout(text, static_cast<float>(juce::jmax(1, innerWidth - border.getLeftAndRight())));
    const int messageHeight =
        juce::jmax(40, static_cast<int>(std::ceil(layout.getHeight())) + border.getTopAndBottom());

    const int buttonsHeight = mButtonRows * promptButtonRowPitch;
    // The fixed 146 is 20 + 34 + 12 above the message and 12 + 44 + 12 + 20 below it, less the 8
    // after the last button row, which the row pitch counts but the card does not use. A 40-pixel
    // message with one row gives 40 + 52 + 146 = 238. In a low view the message shrinks first,
    // because buttons and toggle are cut from the bottom before it.
    const int cardHeight =
        juce::jmax(0, juce::jmin(h - 32, messageHeight + buttonsHeight + promptFixedHeight));
    mCardBounds = {w / 2 - cardWidth / 2, h / 2 - cardHeight / 2, cardWidth, cardHeight};
    mCloseBounds = {mCardBounds.getRight() - 36, mCardBounds.getY() + 8, 28, 28};

    auto inner = mCardBounds.reduced(20, 0).withTrimmedTop(20).withHeight(juce::jmax(0, cardHeight - 40));
    auto block = inner.removeFromBottom(buttonsHeight - promptButtonGap);
    inner.removeFromBottom(12);
    mDontAskAgain.setBounds(inner.removeFromBottom(promptToggleHeight));
    inner.removeFromBottom(12);
    mTitle.setBounds(inner.removeFromTop(promptTitleHeight));
    inner.removeFromTop(12);
    mMessage.setBounds(inner.removeFromTop(juce::jmax(0, cardHeight - (buttonsHeight + promptFixedHeight))));

    // Two rows put the larger half first: three buttons split into 2 and 1, and the single one
    // fills its row.
    const int firstRow = mButtonRows == 1 ? n : (n + 1) / 2;
    size_t next = 0;
    for (int row = 0; row < mButtonRows; ++row)
    {
        const int k = row == 0 ? firstRow : n - firstRow;
        auto rowArea = block.removeFromTop(44);
        block.removeFromTop(promptButtonGap);
        // There are k - 1 gaps between k buttons, so four in 520 pixels get (520 - 24) / 4 = 124
        // each.
        const int width = k > 0 ? (innerWidth - promptButtonGap * k + promptButtonGap) / k : 0;
        for (int i = 0; i < k && next < mVisibleButtons.size(); ++i)
        {
            mVisibleButtons[next++]->setBounds(rowArea.removeFromLeft(width));
            rowArea.removeFromLeft(promptButtonGap);
        }
    }
}

void MidiConnectPromptComponent::paint(juce::Graphics& g)
{
    g.fillAll(dialogStyle::backdrop);
    g.setColour(dialogStyle::panel);
    g.fillRect(mCardBounds);
    const auto box = mCloseBounds.toFloat();
    const float inset = 0.3f * box.getWidth();
    const auto cross = box.reduced(inset);
    g.setColour(mCloseHovered ? promptWhite : dialogStyle::label);
    const float thickness = juce::jmax(2.0f, 0.1f * box.getWidth());
    g.drawLine({cross.getTopLeft(), cross.getBottomRight()}, thickness);
    g.drawLine({cross.getBottomLeft(), cross.getTopRight()}, thickness);
}

void MidiConnectPromptComponent::setCloseHovered(bool hovered)
{
    if (hovered == mCloseHovered)
        return;
    mCloseHovered = hovered;
    // The region is clipped to the component because the cross's box can lie partly outside a very
    // small one.
    repaint(mCloseBounds.expanded(2).getIntersection(getLocalBounds()));
}

void MidiConnectPromptComponent::mouseMove(const juce::MouseEvent& e)
{
    setCloseHovered(mCloseBounds.contains(e.getPosition()));
}

void MidiConnectPromptComponent::mouseExit(const juce::MouseEvent&)
{
    setCloseHovered(false);
}

void MidiConnectPromptComponent::mouseDown(const juce::MouseEvent& e)
{
    // A click on the backdrop counts as "Not now", while one on an empty part of the card does
    // nothing.
    if (mCloseBounds.contains(e.getPosition()) || !mCardBounds.contains(e.getPosition()))
        answer(Outcome::notNow);
}
} // namespace ovra::ui
