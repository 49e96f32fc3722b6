// A project tree read from stored XML, repaired as every load repairs it, then given to the
// model: the ensure steps and every reader of pad, bank, mixer, sequencer and song state built
// on it.
#include "FuzzSupport.h"

#include "model/BankMultiMode.h"
#include "model/Identifiers.h"
#include "model/MasterStrip.h"
#include "model/MixPool.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/PadSnapshot.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "platform/Utf8Text.h"
#include "platform/XmlText.h"
#include "project/ProjectMetadata.h"
#include "project/StateTreeSanitiser.h"
#include "project/TurntableState.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Whether a value is the same, a NaN read from the data counting as equal to itself. Binary
// values are compared here: the framework's comparison hands memcmp a null pointer for two
// empty blocks.
bool sameValue(const juce::var& a, const juce::var& b)
{
    if (a.isDouble() && b.isDouble())
    {
        // The framework compares doubles within an epsilon, which no infinity passes.
        const double x = a;
        const double y = b;
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    if (a.isBinaryData() || b.isBinaryData())
    {
        const auto* x = a.getBinaryData();
        const auto* y = b.getBinaryData();
        if (x == nullptr || y == nullptr || x->getSize() != y->getSize())
            return false;
        return x->getSize() == 0 || std::memcmp(x->getData(), y->getData(), x->getSize()) == 0;
    }
    return a.equalsWithSameType(b);
}

// ValueTree::isEquivalentTo with NaN equal to NaN (writing the trees out as XML to compare
// them is no way round: the framework's number formatting casts a NaN to int). Reports the
// first difference on stderr.
bool sameTree(const juce::ValueTree& a, const juce::ValueTree& b)
{
    if (a.getType() != b.getType() || a.getNumProperties() != b.getNumProperties()
        || a.getNumChildren() != b.getNumChildren())
    {
        std::fprintf(stderr, "Second ensure pass changed %s\n", a.getType().toString().toRawUTF8());
        return false;
    }
    for (int i = 0; i < a.getNumProperties(); ++i)
    {
        const auto name = a.getPropertyName(i);
        if (name != b.getPropertyName(i) || !sameValue(a.getProperty(name), b.getProperty(name)))
        {
            std::fprintf(stderr, "Second ensure pass changed %s.%s from %s to %s\n",
                         a.getType().toString().toRawUTF8(), name.toString().toRawUTF8(),
                         a.getProperty(name).toString().toRawUTF8(), b.getProperty(name).toString().toRawUTF8());
            return false;
        }
    }
    for (int i = 0; i < a.getNumChildren(); ++i)
        if (!sameTree(a.getChild(i), b.getChild(i)))
            return false;
    return true;
}

// The program keeps project trees as XML only (the framework's binary form is never read), so
// the bytes go through the doors every loader of outside XML uses: UTF-8 checked, and no text
// the framework's parser cannot finish.
juce::ValueTree readTree(const uint8_t* data, size_t size)
{
    const auto text = ovra::platform::utf8TextFromBytes(data, size);
    if (!text)
        return {};
    if (auto xml = ovra::platform::parseXmlText(*text))
        return juce::ValueTree::fromXml(*xml);
    return {};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    auto root = readTree(data, size);
    if (!root.isValid() || !root.hasType(ovra::ids::projectState))
        return 0;
    // Every load (a project file, a host's state, a checkpoint) repairs the tree before the
    // model sees it; the model is built on what that repair leaves, as in the program.
    ovra::project::sanitiseStateTree(root, true);

    // In the order the processor builds its model.
    ovra::PadManager pads{root};
    ovra::SequencerState sequencer{root};
    ovra::SongState songs{root};
    ovra::MixPool mixes{root};
    ovra::MixerGroups groups{root};
    ovra::MasterStrip master{root};
    sequencer.ensure();
    songs.ensure();
    mixes.ensure();
    groups.ensure();
    master.ensure();
    master.ensureDefaults();
    ovra::project::ensureMetadata(root);
    ovra::project::ensureTurntableState(root);

    for (int pad = 0; pad < ovra::numPads; ++pad)
    {
        // Every reader of a pad's stored values, then the snapshot written back, as a pad copy
        // or an undo does: the conversions and clamps meet whatever the data held.
        auto& parameters = pads.padParameters(pad);
        (void) parameters.getInputGainDb();
        (void) parameters.getTurntableBaseRpm();
        (void) parameters.getTurntablePitch();
        (void) parameters.getPadBpm();
        (void) parameters.getRegions();
        (void) parameters.getCuePoints();
        ovra::PadSnapshot::capture(parameters).apply(parameters);
    }
    for (int bank = 0; bank < ovra::numBanks; ++bank)
        if (auto* multi = pads.bankMultiMode(bank))
            multi->ensureMultiModeTree();

    // The ensure steps are idempotent: a second pass changes nothing.
    const auto once = root.createCopy();
    sequencer.ensure();
    songs.ensure();
    mixes.ensure();
    groups.ensure();
    master.ensure();
    master.ensureDefaults();
    ovra::project::ensureMetadata(root);
    ovra::project::ensureTurntableState(root);
    if (!sameTree(once, root))
        __builtin_trap();
    return 0;
}
