/*
 * Builds the model parts on an empty project tree, stores that tree as binary and as XML, reads it
 * back and builds the model on the result. If the stored tree is complete, the second build finds
 * nothing to add. ModelOnTree does the building for both trees, and a table of function pointers
 * lets one loop test both forms.
 */
#include "model/Identifiers.h"
#include "model/MasterStrip.h"
#include "model/MixPool.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "project/ProjectMetadata.h"
#include "project/TurntableState.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace ids = ovra::ids;

// The model parts built on a project root in the order the processor builds them, each
// running its ensure step.
struct ModelOnTree
{
    explicit ModelOnTree(juce::ValueTree tree)
        : root(std::move(tree))
    {
        // Runs after the members below are constructed. They hold handles to the same tree data as
        // root, so what the ensure steps add shows up in root.
        sequencer.ensure();
        songs.ensure();
        mixes.ensure();
        groups.ensure();
        master.ensure();
        master.ensureDefaults();
        ovra::project::ensureMetadata(root);
        ovra::project::ensureTurntableState(root);
    }

    // Must stay the first member: members are initialised in declaration order, and the others are
    // built from root.
    juce::ValueTree root;
    ovra::PadManager pads{root};
    ovra::SequencerState sequencer{root};
    ovra::SongState songs{root};
    ovra::MixPool mixes{root};
    ovra::MixerGroups groups{root};
    ovra::MasterStrip master{root};
};

juce::MemoryBlock binaryForm(const juce::ValueTree& tree)
{
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out(bytes, false);
    tree.writeToStream(out);
    // Trims the block to the bytes actually written. The stream may have allocated more, and the
    // block is returned while the stream still exists.
    out.flush();
    return bytes;
}

juce::MemoryBlock xmlForm(const juce::ValueTree& tree)
{
    const auto text = tree.toXmlString();
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::ValueTree readBinary(const juce::MemoryBlock& bytes)
{
    return juce::ValueTree::readFromData(bytes.getData(), bytes.getSize());
}

// Text that isn't well-formed XML gives an invalid tree, which the test catches with isValid.
juce::ValueTree readXml(const juce::MemoryBlock& bytes)
{
    const auto xml = juce::parseXML(bytes.toString());
    return xml != nullptr ? juce::ValueTree::fromXml(*xml) : juce::ValueTree();
}
} // namespace

// A whole project tree stored in either form and read back is complete: building the model
// on it adds nothing, and the binary form keeps every value with its type.
TEST(ProjectTreeStorage, StoredTreeReadsBackCompleteInBothForms)
{
    ModelOnTree original{juce::ValueTree(ids::projectState)};
    // These values are set by hand, so the final comparison also covers content beyond what the
    // ensure steps fill in.
    original.pads.setSelectedPad(5);
    original.root.getChildWithName(ids::turntable).setProperty(ids::crossfaderPosition, 0.25, nullptr);

    const struct
    {
        const char* fileName;
        juce::MemoryBlock (*store)(const juce::ValueTree&);
        juce::ValueTree (*read)(const juce::MemoryBlock&);
        bool keepsTypes;
    } forms[] = {
        {"project.bin", &binaryForm, &readBinary, true},
        {"project.xml", &xmlForm, &readXml, false},
    };
    for (const auto& form : forms)
    {
        SCOPED_TRACE(form.fileName);
        const auto bytes = form.store(original.root);
        ovra::test::writeFuzzSeed("ProjectTree", form.fileName, bytes);

        const auto read = form.read(bytes);
        ASSERT_TRUE(read.isValid());
        ASSERT_TRUE(read.hasType(ids::projectState));
        // The model below works on the same data as read, so a deep copy is needed to see whether
        // the ensure steps changed anything.
        const auto asRead = read.createCopy();

        ModelOnTree loaded{read};
        EXPECT_EQ(loaded.root.toXmlString(), asRead.toXmlString()) << "the ensure steps added to a complete tree";
        // XML attributes are text, so a number comes back as a string. Only the binary form is
        // held to the stricter comparison, and both are compared as XML text.
        if (form.keepsTypes)
        {
            EXPECT_TRUE(loaded.root.isEquivalentTo(original.root));
        }
        EXPECT_EQ(loaded.root.toXmlString(), original.root.toXmlString());
    }
}
