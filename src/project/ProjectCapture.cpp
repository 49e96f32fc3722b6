// Capture: the live project as a self-contained bundle.
#include "project/BuildInfo.h"
#include "project/IProjectProcessor.h"
#include "project/ProjectSerializer.h"

#include "engine/AudioEngine.h"
#include "engine/SampleCache.h"
#include "model/EditTags.h"
#include "model/HostParams.h"
#include "model/Identifiers.h"
#include "platform/UrlEscapes.h"
#include "processor/settings/ProjectSettings.h"

namespace ovra::project
{
namespace
{
juce::String nowIso8601()
{
    return juce::Time::getCurrentTime().toISO8601(true);
}

// The text after the last occurrence of `c`, or all of it.
juce::String afterLast(const juce::String& text, juce::juce_wchar c)
{
    const auto at = text.lastIndexOfChar(c);
    return at < 0 ? text : text.substring(at + 1);
}

struct SourceAndFlag
{
    juce::String source;
    bool liveSampled = false;
};

SourceAndFlag describeSource(const juce::String& baseKey, const juce::ValueTree& padNode)
{
    if (baseKey.startsWith("ovra:"))
    {
        const auto text = padNode.getProperty(ids::sampleSource).toString();
        return {text, text.isEmpty()};
    }
    if (baseKey.startsWith("pad:"))
        return {{}, true};
    if (baseKey.startsWith("stock:"))
        return {baseKey, false};
    if (baseKey.startsWithIgnoreCase("file:") || baseKey.startsWithIgnoreCase("content:"))
        return {platform::unescapedUrlText(afterLast(baseKey, '/')), false};

    auto name = afterLast(afterLast(baseKey, '/'), '\\');
    name = afterLast(name, ':');
    return {name, false};
}

// The cache's buffer for an id when it holds at least one sample.
const AudioBufferF* cachedBuffer(SampleCache& cache, const juce::String& id)
{
    const auto* buffer = cache.getBuffer(id);
    return buffer != nullptr && buffer->getNumSamples() > 0 ? buffer : nullptr;
}

void bringLiveTreeUpToDate(IProjectProcessor& processor)
{
    // First the host's writes still waiting for the bindings' tick: the master volume read
    // below is one of them.
    processor.applyPendingHostWrites();
    auto& live = processor.getProjectState();
    live.setProperty(ids::outputStageEnabled, processor.getEffectiveOutputStageEnabled(), nullptr);
    live.setProperty(ids::masterMixGain, static_cast<double>(processor.getMasterMixGain()), nullptr);
    HostParams::storeLastValues(live, processor.macroMapSnapshot());

    auto turntable = live.getChildWithName(ids::turntable);
    if (turntable.isValid())
        turntable.setProperty(ids::turntableSelectedPad, processor.getTurntablePad(), nullptr);

    if (processor.holdsProjectSettings())
    {
        auto settings = live.getChildWithName(ids::settings);
        const auto general = settings.getChildWithName(ids::general);
        if (general.isValid())
            settings.removeChild(general, nullptr);
    }
    processor.captureHostedStates();
}

void capturePads(ProjectBundle& bundle, IProjectProcessor& processor, const UnresolvedReceipts* unresolved)
{
    auto& cache = processor.getEngine().getSampleCache();
    const auto padsTree = bundle.state.getChildWithName(ids::pads);

    for (int bank = 0; bank < 4; ++bank)
    {
        for (int pad = 0; pad < 8; ++pad)
        {
            auto node = findPadNode(padsTree, bank, pad);
            if (!node.isValid() || node.getChildWithName(ids::padInstrument).isValid())
                continue;

            const auto sampleId = node.getProperty(ids::sampleId).toString();
            const auto parsed = parseEditTags(sampleId);
            PadAudioEntry record;

            if (const auto* buffer = cachedBuffer(cache, sampleId))
            {
                record.bank = bank;
                record.pad = pad;
                record.audio = buffer;
                record.liveSampleId = sampleId;
                record.sampleVersion = cache.getVersion(sampleId);
                record.engineRate = bundle.engineRate;
                record.sourceRate = 0.0; // the cache keeps only the conditioned rate
                record.channels = buffer->getNumChannels();
                record.lengthSamples = buffer->getNumSamples();
                record.baseKey = parsed.baseName;
                record.layers = parsed.steps;
            }
            else if (unresolved != nullptr && unresolved->pads.count(sampleId) != 0)
            {
                record = unresolved->pads.at(sampleId);
                record.bank = bank;
                record.pad = pad;
                record.carried = true;
                record.baseKey = parsed.baseName;
                record.layers = parsed.steps;
            }
            else
            {
                if (sampleId.isNotEmpty())
                    node.setProperty(ids::sampleId, juce::String(), nullptr);
                continue;
            }

            if (!record.carried)
            {
                const auto described = describeSource(record.baseKey, node);
                record.source = described.source;
                record.liveSampled = described.liveSampled;
            }

            // The gain base: the audio after the structural steps, when an input-gain step
            // follows them.
            const auto structural = stepsThroughLastStretch(record.layers);
            bool gainFollows = false;
            for (size_t i = structural.size(); i < record.layers.size(); ++i)
                gainFollows = gainFollows || record.layers[i].kind == EditStep::Kind::ig;
            if (gainFollows)
            {
                const auto baseKey = withEditTags(record.baseKey, structural);
                if (const auto* baseBuffer = cachedBuffer(cache, baseKey))
                {
                    PadAudioBase base;
                    base.audio = baseBuffer;
                    base.layers = structural;
                    base.liveSampleId = baseKey;
                    base.sampleVersion = cache.getVersion(baseKey);
                    base.sourceRate = 0.0;
                    base.channels = baseBuffer->getNumChannels();
                    base.lengthSamples = baseBuffer->getNumSamples();
                    record.base = base;
                }
                else if (unresolved != nullptr && unresolved->bases.count(baseKey) != 0)
                {
                    record.base = unresolved->bases.at(baseKey);
                    record.base->carried = true;
                }
            }

            node.setProperty(ids::sampleId, withEditTags(padKey(bank, pad), record.layers), nullptr);
            bundle.pads.push_back(std::move(record));
        }
    }
}
} // namespace

ProjectBundle ProjectSerializer::capture(IProjectProcessor& processor)
{
    bringLiveTreeUpToDate(processor);

    const auto unresolved = processor.getUnresolvedReceipts();
    ProjectBundle bundle;
    bundle.state = processor.getProjectState().createCopy();
    // A project that keeps its own settings is saved with the machine's current values of
    // every setting a project carries (written into the copy: the live tree stays as it is).
    if (processor.holdsProjectSettings())
    {
        ProjectSettings::writeFromMachine(bundle.state, processor.getSettingsStore());
        auto settings = bundle.state.getChildWithName(ids::settings);
        if (const auto general = settings.getChildWithName(ids::general); general.isValid())
            settings.removeChild(general, nullptr);
    }
    auto originals = processor.getHeldOriginals();
    bundle.sp12Original = std::move(originals.sp12Original);
    bundle.originalsFlag = originals.originalsFlag;
    bundle.hfeOriginal = std::move(originals.hfeOriginal);
    bundle.history = processor.getHistory();
    bundle.engineRate = static_cast<double>(processor.getEngineRate());

    bundle.embedSettings = processor.holdsProjectSettings()
                           || bundle.state.getChildWithName(ids::settings).isValid();
    bundle.appName = appName;
    bundle.appVersion = appVersion;
    bundle.appBuild = appBuild;

    auto metadata = bundle.state.getChildWithName(ids::metadata);
    if (metadata.isValid())
    {
        bundle.name = metadata.getProperty(ids::name).toString();
        bundle.createdAt = metadata.getProperty(ids::createdAt).toString();
        metadata.removeProperty(ids::version, nullptr);
    }
    if (bundle.createdAt.isEmpty())
        bundle.createdAt = nowIso8601();
    bundle.modifiedAt = metadata.getProperty(ids::modifiedAt).toString();
    if (bundle.modifiedAt.isEmpty())
        bundle.modifiedAt = bundle.createdAt;

    if (!bundle.embedSettings)
        if (const auto settings = bundle.state.getChildWithName(ids::settings); settings.isValid())
            bundle.state.removeChild(settings, nullptr);

    capturePads(bundle, processor, unresolved.get());

    for (auto mix : bundle.state.getChildWithName(ids::mixes))
        if (mix.hasType(ids::mix) && !mix.hasProperty(ids::mixCaptured))
            mix.setProperty(ids::mixCaptured, true, nullptr);

    return bundle;
}
} // namespace ovra::project
