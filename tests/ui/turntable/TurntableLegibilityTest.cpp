// The turntable reads upright and at the default size: every word on the deck, the mixer and the
// cue strip lies whole in its panel, its capitals at least as tall as the program's readable small
// labels, and stands out from its ground by at least 4.5 to 1, measured on the drawn image; and
// so do the pad's name and the read-outs on the record's label.
#include "TurntableDeckRig.h"

#include "ui/SnapshotContrast.h"
#include "ui/kit/ColourContrast.h"
#include "ui/turntable/PrintedLabels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <vector>

namespace ovra::test
{
namespace
{
struct Word
{
    juce::String text;
    juce::String panel;
    juce::Rectangle<int> area; // in the window
    juce::Rectangle<int> panelBounds;
};

std::vector<Word> wordsOf(const TurntableDeckRig& rig)
{
    std::vector<Word> words;
    // origin: where the picture's pixel (0, 0) lies for a word whose ink is centred on picture row y
    // (the mixer side's lower part stands apart when it is folded).
    using Origin = std::function<juce::Point<float>(float y)>;
    const auto add = [&words](std::span<const ui::turntable::PrintedLabel> labels, const juce::String& panel,
                              const Origin& origin, float scale, const juce::AffineTransform& toWindow,
                              juce::Rectangle<int> panelBounds)
    {
        for (size_t i = 0; i < labels.size(); ++i)
        {
            const auto area = ui::turntable::labelTextArea(labels, i, scale) +
                              origin(static_cast<float>(labels[i].ink.getCentreY()));
            words.push_back({labels[i].text, panel,
                             area.transformedBy(toWindow).getSmallestIntegerContainer(), panelBounds});
        }
    };
    const auto& layout = rig.deck.layout();
    const auto deckPanel = layout.toComponent({layout.imageOrigin.x, layout.imageOrigin.y,
                                               ui::turntable::deckDesign::width * layout.scale,
                                               ui::turntable::deckDesign::height * layout.scale});
    add(ui::turntable::deckLabels(), "deck", [&layout](float) { return layout.imageOrigin; }, layout.scale,
        layout.deckTransform, deckPanel);
    auto& deck = const_cast<TurntableDeckRig&>(rig).deck;
    const auto mixer = deck.mixer().getBounds();
    add(ui::turntable::mixerLabels(), "mixer",
        [&deck, mixer](float y) { return deck.mixer().layoutOrigin(y) + mixer.getPosition().toFloat(); },
        deck.mixer().layoutScale(), {}, mixer);
    const auto cues = deck.cueStrip().getBounds();
    add(ui::turntable::cueStripLabels(), "cue strip",
        [&deck, cues](float) { return deck.cueStrip().layoutOrigin() + cues.getPosition().toFloat(); },
        deck.cueStrip().layoutScale(), {}, cues);
    return words;
}

// The tallest run of rows in the area that hold a pixel standing out from the area's ground by
// more than 2 to 1: the drawn word's height.
int inkHeight(const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection(image.getBounds());
    std::vector<double> luminances;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            luminances.push_back(ui::relativeLuminance(image.getPixelAt(x, y)));
    if (luminances.empty())
        return 0;
    std::nth_element(luminances.begin(), luminances.begin() + static_cast<long>(luminances.size() / 2),
                     luminances.end());
    const double ground = luminances[luminances.size() / 2];
    int best = 0;
    int run = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        bool ink = false;
        for (int x = area.getX(); x < area.getRight() && !ink; ++x)
            ink = ui::contrastRatio(ui::relativeLuminance(image.getPixelAt(x, y)), ground) > 2.0;
        run = ink ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

bool isSign(const juce::String& text)
{
    return text.length() == 1 && !juce::CharacterFunctions::isLetterOrDigit(text[0]);
}
} // namespace

TEST(TurntableLegibility, EveryWordOfTheDeckMixerAndCueStripReadsWholeAtEachSize)
{
    const int readable = juce::roundToInt(ui::turntable::minimumCapHeight) - 1;
    for (const auto& size : {juce::Point<int>{894, 671}, juce::Point<int>{700, 1000}})
    {
        const juce::String where = juce::String(size.x) + "x" + juce::String(size.y);
        SCOPED_TRACE(where);
        TurntableDeckRig rig(size.x, size.y);
        rig.deck.showView();
        const auto image = ComponentSnapshot::renderAndWrite(rig.window, "turntable-legibility-" + where);

        const auto words = wordsOf(rig);
        ASSERT_EQ(words.size(), 34u);
        for (size_t i = 0; i < words.size(); ++i)
        {
            const auto& word = words[i];
            const auto what = word.panel + " " + word.text + " " + word.area.toString();
            EXPECT_TRUE(word.panelBounds.contains(word.area))
                << what << " outside " << word.panelBounds.toString();
            const auto around = word.area.expanded(3);
            EXPECT_GE(inkContrastAgainstMedian(image, around), 4.5) << what;
            if (!isSign(word.text))
            {
                EXPECT_GE(inkHeight(image, around), readable) << what;
            }
            for (size_t j = i + 1; j < words.size(); ++j)
                EXPECT_FALSE(word.area.intersects(words[j].area)) << what << " runs into " << words[j].text;
        }
    }
}

TEST(TurntableLegibility, ThePadsNameAndTheReadOutsOnTheRecordReadAtEachSize)
{
    const int readable = juce::roundToInt(ui::turntable::minimumCapHeight) - 1;
    for (const auto& size : {juce::Point<int>{894, 671}, juce::Point<int>{700, 1000}})
    {
        const juce::String where = juce::String(size.x) + "x" + juce::String(size.y);
        SCOPED_TRACE(where);
        TurntableDeckRig rig(size.x, size.y);
        rig.model.pad(0).setPadName("HIJK");
        rig.model.pad(0).setPadBpm(100.0);
        rig.deck.showView();
        rig.deck.tick();
        ASSERT_EQ(rig.deck.shownBpm(), "100.0");
        const auto image =
            ComponentSnapshot::renderAndWrite(rig.window, "turntable-record-legibility-" + where);

        // The label's rows: the name above the centre, the captions and the values below it.
        namespace design = ui::turntable::deckDesign;
        const auto c = rig.atDesign(design::platterX, design::platterY);
        const float r = design::platterRadius * rig.deck.layoutScale();
        const float rl = design::labelRadiusFraction * r;
        const int half = juce::roundToInt(0.62f * rl);
        const juce::Rectangle<int> name{c.x - half, juce::roundToInt(c.y - 0.95f * rl), 2 * half,
                                        juce::roundToInt(0.62f * rl)};
        EXPECT_GE(inkContrastAgainstMedian(image, name), 4.5) << "name";
        EXPECT_GE(inkHeight(image, name), readable) << "name";
        const float k = r / 740.0f;
        for (const float dx : {-240.0f, 90.0f})
        {
            const juce::Rectangle<int> readout{juce::roundToInt(c.x + dx * k),
                                               juce::roundToInt(c.y - 40.0f * k),
                                               juce::roundToInt(150.0f * k), juce::roundToInt(0.75f * rl)};
            EXPECT_GE(inkContrastAgainstMedian(image, readout), 4.5) << "read-out at " << dx;
            EXPECT_GE(inkHeight(image, readout), readable) << "read-out at " << dx;
        }
    }
}
} // namespace ovra::test
