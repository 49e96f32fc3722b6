/*
 * Lays out and paints a fixed-design information panel and closes the card around it from its OK
 * button. showDialog hands a new panel to a ContentCard, and the button later finds that card by
 * walking up its parents, so the panel keeps no pointer to it. Painting runs down a fixed column
 * from the top, while the two closing lines and the button are placed from the bottom edge.
 */
#include "ui/editor/AboutPanel.h"

#include "project/BuildInfo.h"
#include "ui/kit/ContentCard.h"
#include "ui/kit/DialogStyle.h"
#include "ui/kit/MachineAssets.h"

namespace ovra::ui
{
namespace
{
const juce::Colour aboutBackground(0xFF1E1E1E);
const juce::Colour aboutLightText(0xFFCCCCCC);
const juce::Colour aboutAccent(0xFF2796DD);
const juce::Colour aboutDimText(0xFF888888);
const juce::Colour aboutDivider(0xFF333333);

constexpr const char* aboutProductName = "Ovra";
constexpr const char* aboutDescription =
    "Ovra brings back the sound and workflow of the SP-1200, the 12-bit sampling drum machine behind decades of "
    "hip-hop: its gritty converters and filters, the pad-and-fader sequencer, segments and songs, and real .sp12 "
    "disk import and export.\n\nAround that core sit live sampling and resampling, an effects rack, a mixer, a "
    "sample library, hosted plugins and full MIDI control, as a standalone app and as a plugin.";
constexpr const char* aboutCreditLine = "Made by the Ovra developers";
constexpr const char* aboutTrademarkLine = "SP-1200 is a trademark of its owner, who has no part in Ovra.";

// Measures the laid-out glyphs of one line without counting white space. wordMarkRuns needs these
// widths to set runs of different font sizes side by side.
float aboutRunWidth(const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox(0, -1, false).getWidth();
}
} // namespace

AboutPanel::AboutPanel(juce::String version) : mVersion(std::move(version))
{
    setLookAndFeel(&mLookAndFeel);
    mOkButton.onClick = [this]
    {
        // Looked up at the click because the panel has no parent yet in its constructor; outside a
        // card the button does nothing.
        if (auto* card = findParentComponentOfClass<ContentCard>())
            card->close();
    };
    // Return closes the card as OK does: OK is drawn as the default.
    dialogStyle::setDefaultButton(mOkButton, true);
    addAndMakeVisible(mOkButton);
    // Comes last because setting the size calls resized, which places the button.
    setSize(panelWidth, panelHeight);
}

AboutPanel::~AboutPanel()
{
    // The look-and-feel is a member and is destroyed before the Component base, so the base must
    // let go of it first.
    setLookAndFeel(nullptr);
}

void AboutPanel::showDialog(juce::Component& around)
{
    // The panel's own OK closes it: the card has no button of its own.
    ContentCard::open(around, BoxKind::about, "About Ovra",
                      std::make_unique<AboutPanel>(ovra::project::appVersion), {});
}

juce::String AboutPanel::frameworkLine()
{
    const auto version = juce::SystemStats::getJUCEVersion();
    // Keeps what follows "JUCE v"; if that text were absent, the line would end after "JUCE ".
    return "Built with JUCE " + version.fromFirstOccurrenceOf("JUCE v", false, false);
}

std::array<AboutPanel::WordMarkRun, 3> AboutPanel::wordMarkRuns() const
{
    const juce::String name(aboutProductName);
    const auto outer = ovra::ui::MachineAssets::boldFont(44.0f);
    const auto inner = ovra::ui::MachineAssets::boldFont(56.0f);
    // "Ovra" splits into "O", "vr" and "a"; the middle run gets the larger font.
    std::array<WordMarkRun, 3> runs{WordMarkRun{name.substring(0, 1)},
                                    WordMarkRun{name.substring(1, name.length() - 1)},
                                    WordMarkRun{name.getLastCharacters(1)}};
    runs[0].width = aboutRunWidth(runs[0].text, outer);
    runs[1].width = aboutRunWidth(runs[1].text, inner);
    runs[2].width = aboutRunWidth(runs[2].text, outer);
    const float column = (float) getWidth() - 48.0f;
    // Centres the three runs as one block: at the panel width of 460 the column is 412, so runs
    // 112 wide in total start at 24 + 150 = 174.
    float x = 24.0f + (column - (runs[0].width + runs[1].width + runs[2].width)) / 2.0f;
    for (size_t i = 0; i < runs.size(); ++i)
    {
        runs[i].x = x;
        // Text sits at the bottom of boxes of equal height, so this top makes the larger middle
        // run hang 6 pixels lower than its neighbours.
        runs[i].y = i == 1 ? 30.0f : 24.0f;
        x += runs[i].width;
    }
    return runs;
}

void AboutPanel::paint(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    constexpr int columnX = 24;
    const int column = width - 48;
    g.fillAll(aboutBackground);

    // Boxes are cut to what remains of the panel, so a small panel clips rather than moves.
    const auto box = [height, column](int y, int h) {
        // In a panel 100 high, box(92, 18) is 8 high, and a box starting below the panel gets
        // height 0 rather than a negative one.
        return juce::Rectangle<int>(columnX, y, column, juce::jmax(0, juce::jmin(h, height - y)));
    };

    g.setColour(aboutLightText);
    const auto runs = wordMarkRuns();
    for (size_t i = 0; i < runs.size(); ++i)
    {
        // These sizes must match those measured in wordMarkRuns, or the text no longer fits its
        // boxes.
        g.setFont(ovra::ui::MachineAssets::boldFont(i == 1 ? 56.0f : 44.0f));
        g.drawText(runs[i].text, juce::Rectangle<float>(runs[i].x, runs[i].y, runs[i].width, 60.0f),
                   juce::Justification::centredBottom, false);
    }

    // From here y is the top of the next block, and each step adds the block's height and the gap
    // after it: 92, 114, 150, 167 and 323 for the credit line.
    int y = 24 + 60 + 8;
    g.setColour(aboutAccent);
    g.setFont(ovra::ui::MachineAssets::boldFont(13.0f).withExtraKerningFactor(0.25f));
    g.drawText("12-BIT SAMPLING PERCUSSION", box(y, 18), juce::Justification::centred, false);
    y += 18 + 4;

    g.setColour(aboutDimText);
    g.setFont(ovra::ui::MachineAssets::regularFont(14.0f));
    g.drawText("Version " + mVersion, box(y, 18), juce::Justification::centred, false);
    y += 18 + 18;

    g.setColour(aboutDivider);
    g.fillRect(box(y, 1));
    y += 1 + 16;

    g.setColour(aboutLightText);
    g.setFont(ovra::ui::MachineAssets::regularFont(15.0f));
    // Wraps to at most 12 lines; the scale of 1.0 forbids squeezing the letters to fit.
    g.drawFittedText(aboutDescription, box(y, 150), juce::Justification::centredTop, 12, 1.0f);
    y += 150 + 6;

    g.setFont(ovra::ui::MachineAssets::boldFont(14.0f));
    g.drawText(aboutCreditLine, box(y, 20), juce::Justification::centred, false);

    g.setColour(aboutDimText);
    g.setFont(ovra::ui::MachineAssets::regularFont(11.5f));
    // At height 520 the two lines fill 418 to 450, above the button's top at 466.
    const int bottom = height - 102;
    g.drawText(frameworkLine(), box(bottom, 16), juce::Justification::centred, false);
    g.drawText(aboutTrademarkLine, box(bottom + 16, 16), juce::Justification::centred, false);
}

void AboutPanel::resized()
{
    mOkButton.setBounds((getWidth() - 96) / 2, getHeight() - 54, 96, 30);
}
} // namespace ovra::ui
