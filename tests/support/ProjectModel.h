#pragma once

#include "effectcontrol/EffectsController.h"
#include "engine/AudioEngine.h"
#include "realtime/Retirer.h"
#include "effectcontrol/InstrumentController.h"
#include "model/BankMultiMode.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/MasterStrip.h"
#include "model/MixPool.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/ProjectCommandContext.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "sequencer/ActiveSegmentTimeSignature.h"

#include <vector>

// A whole project model as the processor builds it, with the real engine and the real
// chain and instrument controllers, for tests of the commands that reach across it.
struct ProjectModel
{
    ProjectModel()
    {
        sequencer.ensure();
        songs.ensure();
        mixes.ensure();
        groups.ensure();
        master.ensure();
        master.ensureDefaults();
        master.setEngine(&engine);
    }

    // The context the processor hands to the project-wide commands; the hand-overs to the
    // engine only count their calls, except the time signature, which is the real one.
    ovra::ProjectCommandContext context()
    {
        ovra::ProjectCommandContext c;
        c.root = root;
        c.padManager = &pads;
        c.sequencer = &sequencer;
        c.songs = &songs;
        c.engine = &engine;
        c.effects = &effects;
        c.instruments = &instruments;
        c.pushOutputRoutingToEngine = [this] { ++routingPushes; };
        c.pushMixStateToEngine = [this](bool immediate) { immediate ? ++immediateMixPushes : ++mixPushes; };
        c.applyActiveSegmentTimeSignature = [this]
        {
            ovra::applyActiveSegmentTimeSignature(root.getChildWithName(ovra::ids::sequencer),
                                                  engine.getInternalTransport());
        };
        return c;
    }

    // The pads the engine was asked to cut since the last call, in order.
    std::vector<int> takeCutPads()
    {
        std::vector<int> cut;
        engine.getPadCommands().drain(
            [&cut](const ovra::PadCommand& command)
            {
                if (command.kind == ovra::PadCommand::cut)
                    cut.push_back(command.pad);
            });
        return cut;
    }

    juce::ValueTree padTree(int pad) { return pads.padParameters(pad).getTree(); }
    juce::var padValue(int pad, const juce::Identifier& property)
    {
        return padTree(pad).getProperty(property);
    }

    // Turns on a multi mode in the bank, which makes its eight instances; answers the bank's
    // multi mode.
    ovra::BankMultiMode& activateMultiMode(int bank, int32_t mode)
    {
        auto& multi = *pads.bankMultiMode(bank);
        multi.ensureMultiModeTree();
        ovra::MultiModeSnapshot snapshot;
        snapshot.mode = mode;
        multi.applySnapshot(snapshot);
        return multi;
    }

    juce::ValueTree root{ovra::ids::projectState};
    ovra::RetireList retireList{nullptr, 0};
    ovra::PadManager pads{root, &retireList};
    ovra::SequencerState sequencer{root};
    ovra::SongState songs{root};
    ovra::MixPool mixes{root};
    ovra::MixerGroups groups{root};
    ovra::MasterStrip master{root};
    ovra::EditHistory history;
    ovra::AudioEngine engine{pads};
    ovra::EffectsController effects{root, pads, engine, history};
    ovra::InstrumentController instruments{pads, engine, history};

    int routingPushes = 0;
    int mixPushes = 0;
    int immediateMixPushes = 0;
};
