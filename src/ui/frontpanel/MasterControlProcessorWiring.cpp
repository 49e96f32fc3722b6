// The panel's link to the processor as the face hands it over: the project models the panel
// edits and, for every service the main view has not filled, the processor's own answer.
// The main view fills the callbacks that need its dialogs and views (and may replace any of
// these) while it builds the screen.
#include "ui/frontpanel/MasterControlComponent.h"

#include "effectcontrol/EffectsController.h"
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/SequencerState.h"
#include "model/PadNumbering.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/PluginProcessor.h"
#include "processor/Recorder.h"

#include <numeric>

namespace ovra::ui
{
namespace
{
// Connects the panel to a processor in one pass: the models are handed over first, then the empty
// service callbacks are filled, and the metadata tree is attached last. fillWhenEmpty assigns only
// to a callback that is still empty, so one set before setProcessor stays in force. The lambdas
// read the processor and its engine at the time of the call and keep no copy of a value. They hold
// references, so they may run only while that processor exists.
template <typename Function, typename Value>
void fillWhenEmpty(Function& callback, Value&& value)
{
    if (!callback)
        callback = std::forward<Value>(value);
}
} // namespace

void MasterControlComponent::setProcessor(ovra::PluginProcessor* processor)
{
    // Stored before the early return, so that a null processor is recorded as well; everything
    // after it needs a real one.
    mModels.processor = processor;
    if (processor == nullptr)
        return;
    auto& p = *processor;
    auto& engine = p.getEngine();
    // These setters run on every call with a processor, unlike the callbacks below, which keep
    // what they already hold.
    setSequencerState(&p.getSequencerState());
    setSongState(&p.getSongState());
    setEditHistory(&p.getEditHistory());
    setEffectsController(&p.getEffectsController());
    setMixPool(&p.getStoredMixes());
    setMixerDesk(&p.getMixerGroups(), &p.getMasterStrip());
    setSampleLoader(&p.getSampleLoader());
    setSampleCache(&engine.getSampleCache());

    fillWhenEmpty(services.sequence.getProjectTempo, [&p] { return p.getProjectBpm(); });
    fillWhenEmpty(services.sequence.setProjectTempo, [&p](double bpm) { p.setProjectBpm(bpm); });
    fillWhenEmpty(services.sequence.getSp1200Mode, [&p] { return p.getSp1200Mode(); });
    fillWhenEmpty(services.sequence.isExternalClockActive, [&p] { return p.isFollowingExternalClock(); });
    fillWhenEmpty(services.sequence.getTransportTempo, [&engine] { return engine.getInternalTransport().bpm.load(); });
    fillWhenEmpty(services.sequence.isTransportPlaying, [&engine] { return engine.getInternalTransport().playing.load(); });
    fillWhenEmpty(services.sequence.getTransportPosition, [&engine] { return engine.getInternalTransport().position.load(); });
    // Outside song mode the position is -1, which cannot be mistaken for tick 0, the start of the
    // song.
    fillWhenEmpty(services.sequence.getSongTickPosition,
                  [&p, &engine]() -> long long
                  { return p.isSongModeOn() ? engine.getSequencerEngine().getSongTickForDisplay() : -1; });
    fillWhenEmpty(services.sequence.getSongStepLengths,
                  [&engine]
                  {
                      // Despite the name, the values serve as step lengths: getSongTimes below
                      // adds them up to find where each step starts.
                      const auto steps = engine.getSequencerEngine().songStepPositions();
                      return std::vector<long long>(steps.begin(), steps.end());
                  });
    fillWhenEmpty(services.sequence.isSequencerRecording, [&p] { return p.getRecorder().isRecording(); });
    fillWhenEmpty(services.sequence.getSongTimes,
                  [&p, &engine](long long tick, double& elapsed, double& total)
                  {
                      const auto& sequencer = engine.getSequencerEngine();
                      const auto steps = sequencer.songStepPositions();
                      // Without steps the answer is false and both output values stay untouched,
                      // so a caller must check the result before reading them.
                      if (steps.empty())
                          return false;
                      // Each step lasts its ticks at its own tempo.
                      const auto tempos = sequencer.songStepTempos();
                      // Tempo and resolution are held to at least 1, so the division that gives
                      // the seconds per tick never has a zero below the line.
                      const double projectTempo = juce::jmax(1.0, p.getProjectBpm());
                      const double ticksPerQuarter = juce::jmax(1, p.getSequencerState().getPpqResolution());
                      elapsed = 0.0;
                      total = 0.0;
                      long long start = 0;
                      for (size_t i = 0; i < steps.size(); ++i)
                      {
                          const auto length = static_cast<long long>(steps[i]);
                          // A step with no tempo entry, or with one of zero or less, plays at the
                          // project tempo.
                          const double tempo = i < tempos.size() && tempos[i] > 0.0 ? tempos[i] : projectTempo;
                          // At 120 bpm and 96 ticks per quarter this is 60 / 11520, about 0.0052
                          // seconds, so a step of 384 ticks lasts 2 seconds.
                          const double secondsPerTick = 60.0 / (tempo * ticksPerQuarter);
                          total += static_cast<double>(length) * secondsPerTick;
                          // The clamp gives each step its played part. With two steps of 384 ticks
                          // and tick 480, the first counts in full and the second counts 480 - 384
                          // = 96 ticks; a step still to come gives a negative difference and
                          // counts 0. A negative tick leaves elapsed at 0 while total is still
                          // summed.
                          if (tick >= 0)
                              elapsed += static_cast<double>(juce::jlimit(0LL, length, tick - start)) * secondsPerTick;
                          start += length;
                      }
                      return true;
                  });
    fillWhenEmpty(services.sequence.onActiveSequenceChanged, [&p] { p.publishSequence(); });
    fillWhenEmpty(services.mixes.onMuteSoloChanged,
                  [&p, &engine]
                  {
                      auto& sequencer = p.getSequencerState();
                      // Every pad is sent each time, not just the changed one, so pads that were
                      // unmuted or unsoloed are cleared in the engine too.
                      for (int pad = 0; pad < ovra::numPads; ++pad)
                      {
                          engine.setPadMuted(pad, sequencer.isPadMuted(pad));
                          engine.setPadSoloed(pad, sequencer.isPadSoloed(pad));
                      }
                  });
    fillWhenEmpty(services.sequence.onTimeSignatureChanged,
                  [&engine](int numerator, int denominator)
                  {
                      auto& transport = engine.getInternalTransport();
                      // A part of zero or less becomes 4, so 0/8 is stored as 4/8.
                      transport.timeSigNumerator.store(numerator > 0 ? numerator : 4);
                      transport.timeSigDenominator.store(denominator > 0 ? denominator : 4);
                  });
    // getChildWithName gives an invalid tree when the project has no metadata child, and that is
    // passed on as it is.
    attachStateTree(p.getProjectState().getChildWithName(ovra::ids::metadata));
    syncMetronomeKnobFromState();
}
} // namespace ovra::ui
