/*
 * Shows up to three source tiles in a centred card and reports the one that is both pressed and
 * released. Layout turns the show flags into stored rectangles, which painting and hit testing
 * then share, so an empty rectangle is enough to make a source neither drawn nor clickable. A
 * press stores its tile in mPressedChoice; the release clears it, compares the two positions and,
 * on a match, hides the dialog before calling onSourceChosen.
 */
#include "ui/pads/LoadSoundSourceDialog.h"

#include "ui/kit/DialogStyle.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/OverlayCard.h"
#include "ui/kit/PadPalette.h"

#include <utility>

namespace ovra::ui
{
namespace
{
struct SourceTile
{
    const char* title;
    const char* description;
    const char* icon;
};

// The position in this table is the number reported to onSourceChosen and also indexes the icons,
// the bounds and the show flags. It has to stay in the order of the Choice enum.
constexpr std::array<SourceTile, 3> sourceTiles{{
    {"Sample Library", "Browse your audio library", "loadsourcelibrary_png"},
    {"Files", "Browse device files", "loadsourcefiles_png"},
    {"Videos", "Select from Photos app", "loadsourcephotos_png"},
}};

const juce::Colour tileOutline{0x1affffff};
const juce::Colour tileFill{0xff333333};
const juce::Colour tileTitle{0xfffefefe};
} // namespace

LoadSoundSourceDialog::LoadSoundSourceDialog()
    : OverlayCardDialog(BoxKind::loadSoundSource, "Load Sound")
{
    // Decoded once, here. An icon that fails to decode leaves its tile usable, since paint checks
    // each image before drawing it.
    for (size_t i = 0; i < sourceTiles.size(); ++i)
        mIcons[i] = MachineAssets::decodeEmbedded(sourceTiles[i].icon);
}

bool LoadSoundSourceDialog::hasIcon(int choice) const
{
    // Numbers outside 0 to 2 get false, as choiceBounds gives them an empty rectangle, so callers
    // need not check the range.
    return choice >= 0 && choice < 3 && mIcons[static_cast<size_t>(choice)].isValid();
}

juce::Rectangle<int> LoadSoundSourceDialog::choiceBounds(int choice) const
{
    return choice >= 0 && choice < 3 ? mChoiceBounds[static_cast<size_t>(choice)] : juce::Rectangle<int>();
}

void LoadSoundSourceDialog::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    const std::array<bool, 3> offered{mShowLibrary, mShowFiles, mShowPhotos};
    int n = 0;
    for (const bool shown : offered)
        n += shown ? 1 : 0;

    const int cw = juce::jmin(width, 476) - 16;
    // The 130 is 48 of padding, 36 for the title and 46 for the prompt band. Two tiles make 130 +
    // 168 + 14 = 312, three make 410, and a low window caps the height.
    const int ch = juce::jmin(height - 16, 130 + 84 * n + 14 * juce::jmax(n - 1, 0));
    mCardBounds = {width / 2 - cw / 2, height / 2 - ch / 2, cw, ch};
    mCloseBounds = {mCardBounds.getRight() - 40, mCardBounds.getY() + 8, 32, 32};
    const int inner = juce::jmax(ch - 48, 0);
    const int th = juce::jmin(inner, 36);
    // The 32 taken off the right keeps the title clear of the close cross, and the inner maximum
    // keeps the width from going negative.
    mTitle.setBounds(mCardBounds.getX() + 24, mCardBounds.getY() + 24, juce::jmax(cw - 48, 32) - 32, th);
    const int ph = juce::jmin(inner - th, 46);
    int rest = inner - th - ph;
    int y = mCardBounds.getY() + 24 + th + ph;
    // Tiles share the space that is left when the card is capped. At window height 250 with two
    // tiles, ch is 234 and rest is 104, so each gets (104 - 14) / 2 = 45 instead of 84.
    const int tile = n >= 1 ? juce::jmin((rest - 14 * (n - 1)) / n, 84) : 0;
    const int tileWidth = juce::jmax(cw - 48, 0);
    for (size_t i = 0; i < offered.size(); ++i)
    {
        if (!offered[i])
        {
            // Clears the bounds of an earlier layout in which this source was still offered.
            mChoiceBounds[i] = {};
            continue;
        }
        const int h = juce::jmin(rest, tile);
        mChoiceBounds[i] = {mCardBounds.getX() + 24, y, tileWidth, h};
        const int gap = juce::jmin(rest - h, 14);
        y += h + gap;
        rest -= h + gap;
    }
}

void LoadSoundSourceDialog::paint(juce::Graphics& g)
{
    namespace pp = padPalette;
    g.fillAll(dialogStyle::backdrop);
    const auto card = mCardBounds.toFloat();
    g.setColour(pp::card);
    g.fillRoundedRectangle(card, 12.0f);
    g.setColour(tileOutline);
    g.drawRoundedRectangle(card, 12.0f, 1.0f);
    overlayCard::paintCloseCross(g, mCloseBounds, pp::cardText, 0.32f, 2.0f);

    const int cw = mCardBounds.getWidth();
    const int inner = juce::jmax(mCardBounds.getHeight() - 48, 0);
    g.setColour(pp::cardText);
    g.setFont(dialogStyle::font(17.0f));
    // Tied to the bands in resized: the prompt starts 8 below the 36-high title and ends at 72,
    // ahead of the first tile at 82. A change to either method needs the other to follow.
    const int promptTop = juce::jmin(inner, 44);
    g.drawFittedText(mPrompt,
                     {mCardBounds.getX() + 24, mCardBounds.getY() + 24 + promptTop, juce::jmax(cw - 48, 0),
                      juce::jmin(inner - promptTop, 28)},
                     juce::Justification::centredLeft, 1, 0.8f);

    for (size_t i = 0; i < mChoiceBounds.size(); ++i)
    {
        const auto r = mChoiceBounds[i];
        if (r.isEmpty())
            continue;
        const bool pressed = mPressedChoice == static_cast<int>(i);
        g.setColour(pressed ? pp::accent.withAlpha(static_cast<juce::uint8>(0x40)) : tileFill);
        g.fillRoundedRectangle(r.toFloat(), 10.0f);
        g.setColour(pressed ? pp::accent : tileOutline);
        g.drawRoundedRectangle(juce::Rectangle<float>((float)r.getX() + 1.0f, (float)r.getY() + 1.0f,
                                                      (float)juce::jmax(r.getWidth() - 2, 0),
                                                      (float)juce::jmax(r.getHeight() - 2, 0)),
                               10.0f, 2.0f);
        // On a narrow tile the icon's slot shrinks but the image keeps its size of 48 and stays
        // centred on the slot. A slot of 30 moves it left by 9.
        const int s = juce::jmin(juce::jmax(r.getWidth() - 36, 0), 48);
        if (mIcons[i].isValid())
            g.drawImage(mIcons[i],
                        juce::Rectangle<int>(r.getX() + 18 - (48 - s) / 2,
                                             r.getY() + (r.getHeight() - 48) / 2, 48, 48)
                            .toFloat(),
                        juce::RectanglePlacement::centred);
        const int restWidth = juce::jmax(r.getWidth() - 36, 0) - s;
        const int gap = juce::jmin(restWidth, 16);
        const int textX = r.getX() + 18 + s + gap;
        const int textWidth = restWidth - gap;
        // Title and description meet around the tile's middle with 2 spare on either side. At
        // height 84 the title fills 0 to 40 and the description 44 to 84.
        const int lineHeight = juce::jmax(r.getHeight() - r.getHeight() / 2, 2) - 2;
        g.setFont(overlayCard::boldFont(18.0f));
        g.setColour(tileTitle);
        g.drawText(sourceTiles[i].title, juce::Rectangle<int>(textX, r.getY(), textWidth, lineHeight),
                   juce::Justification::bottomLeft, true);
        g.setFont(dialogStyle::font(15.0f));
        g.setColour(pp::cardText);
        g.drawText(sourceTiles[i].description,
                   juce::Rectangle<int>(textX, r.getY() + r.getHeight() / 2 + 2, textWidth, lineHeight),
                   juce::Justification::topLeft, true);
    }
}

int LoadSoundSourceDialog::choiceAt(juce::Point<int> p) const
{
    for (size_t i = 0; i < mChoiceBounds.size(); ++i)
        if (mChoiceBounds[i].contains(p))
            return static_cast<int>(i);
    return -1;
}

void LoadSoundSourceDialog::dismiss()
{
    // A dismissal in mid-press must not leave a tile marked for the next time the dialog shows.
    mPressedChoice = -1;
    setVisible(false);
}

void LoadSoundSourceDialog::cardPressed(const juce::MouseEvent& e)
{
    // A press between tiles stores -1, so sliding onto a tile before releasing chooses nothing.
    mPressedChoice = choiceAt(e.getPosition());
    repaint();
}

void LoadSoundSourceDialog::mouseUp(const juce::MouseEvent& e)
{
    // Cleared up front, so that every way out of this method leaves no tile pressed.
    const int pressed = std::exchange(mPressedChoice, -1);
    repaint();
    // Releasing anywhere but on the pressed tile cancels the choice and keeps the dialog open.
    if (pressed < 0 || choiceAt(e.getPosition()) != pressed)
        return;
    // Hidden before the report, so the handler may open another dialog, or show this one again,
    // without having it hidden afterwards.
    dismiss();
    if (onSourceChosen)
        onSourceChosen(pressed);
}
} // namespace ovra::ui
