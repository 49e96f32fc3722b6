/*
 * Builds the label lists on first use as function-local statics and hands out references to them.
 * In the parameter tables a label's position is its value minus the row's minimum, so each list
 * must keep as many texts as its row has steps, in the same order.
 */
#include "effects/EffectChoiceLists.h"

namespace ovra
{
namespace
{
// Label k sits at index k - 1, which fits seed rows that run from 1 to 127.
juce::StringArray countedTexts()
{
    juce::StringArray texts;
    for (int k = 1; k <= 127; ++k)
        texts.add(juce::String(k));
    return texts;
}
} // namespace

const juce::StringArray& shortSyncTexts()
{
    static const juce::StringArray texts{"Free", "1/1", "1/2", "1/4", "1/8", "1/16"};
    return texts;
}

const juce::StringArray& tremoloSyncTexts()
{
    static const juce::StringArray texts{"Free", "1/1",  "1/2",   "1/4",  "1/8",
                                         "1/8t", "1/16", "1/16t", "1/32", "1/32t"};
    return texts;
}

// With no "1/1" the positions shift: value 3 is "1/8" here but "1/4" in the two lists above.
const juce::StringArray& delaySyncTexts()
{
    static const juce::StringArray texts{"Free", "1/2",   "1/4",  "1/8",  "1/8t",
                                         "1/16", "1/16t", "1/32", "1/32t"};
    return texts;
}

const juce::StringArray& reverbRoomNames()
{
    static const juce::StringArray names{"Small Room",        "Small Drum Room",   "Nice Drum Room",
                                         "Cement Blocks 1",   "Cement Blocks 2",   "French Salon",
                                         "Chateau de Logne",  "Milan Opera",       "Wide Echo Hall",
                                         "Parking Garage",    "Prehistoric Cave",  "Rays",
                                         "On a Star",         "Uni Spring",        "Broken Spring",
                                         "Vintage Speaker 1", "Vintage Speaker 2", "Radio"};
    return names;
}

const juce::StringArray& vinylSeedTexts()
{
    static const juce::StringArray texts = countedTexts();
    return texts;
}

const juce::StringArray& tapeWobbleSeedTexts()
{
    static const juce::StringArray texts = countedTexts();
    return texts;
}
} // namespace ovra
