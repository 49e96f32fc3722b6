#pragma once

#include "engine/AudioEngine.h"
#include "engine/SampleCache.h"
#include "padedit/DerivedSampleLedger.h"
#include "padedit/PadSampleServices.h"
#include "processor/PluginProcessor.h"
#include "project/ProjectDocument.h"

namespace ovra::test
{
// A whole processor's pad-edit services, wired the way the machine face and the main view wire
// them: checkpoints in the project's history, the history recording each edit, the ledger of
// derived sounds.
inline PadSampleServices processorPadEditServices(PluginProcessor& processor)
{
    PadSampleServices services;
    services.createCheckpoint = [&processor](const juce::String& name)
    { return processor.getProjectDocument().createCheckpoint(name, false); };
    services.padManager = &processor.getPadManager();
    services.sampleCache = &processor.getEngine().getSampleCache();
    services.committer = &processor.getEngine();
    services.history = &processor.getEditHistory();
    services.derived = &processor.getDerivedSamples();
    return services;
}
} // namespace ovra::test
