#pragma once

#include "model/PadParameterMirror.h"
#include "model/PadRegion.h"
#include "model/PadSampleIdBlock.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <vector>

namespace ovra
{
struct PadField;

// The typed owner of one `pad` tree (or one `multiInstance` tree of a bank's multi mode):
// which properties it carries, their defaults, clamps and removal rules, its regions and
// cue points, and the lock-free mirror of the values the audio thread reads.
//
// Everything that touches the tree runs on the message thread; every write passes no undo
// manager (the command that calls the setter is the undo step). The mirror and the sample
// id block are updated synchronously by this object's tree listener, so they are current
// when a setter returns. Other threads read only mirror() and sampleIdBlock().
class PadParameters : public juce::ValueTree::Listener
{
public:
    // index: the pad's position in its bank (0..7) or the instance's index; defaultChannel:
    // bank * 8 + position + 1 for a pad, 0 for a multi instance.
    PadParameters(juce::ValueTree tree, int index, int defaultChannel);
    ~PadParameters() override;

    PadParameters(const PadParameters&) = delete;
    PadParameters& operator=(const PadParameters&) = delete;

    juce::ValueTree& getTree() noexcept { return mTree; }
    const juce::ValueTree& getTree() const noexcept { return mTree; }
    int getIndex() const noexcept { return mIndex; }
    int getDefaultChannel() const noexcept { return mDefaultChannel; }

    // Stops listening and lets go of the tree while keeping the mirror readable, for an
    // object that is being retired (the audio thread may still read it for a while).
    // Afterwards every setter does nothing and every getter answers its absent value.
    void detachFromTree();

    //==============================================================================
    // Audio-thread side (any thread, no lock).
    const PadParameterMirror& mirror() const noexcept { return mMirror; }
    const PadSampleIdBlock& sampleIdBlock() const noexcept { return mSampleIdBlock; }

    // The sample id as a text: from the tree when called on the message thread (the whole
    // id, however long), otherwise from the block (empty for an overlong id). Allocates.
    juce::String sampleIdSnapshot() const;

    // Groups the writes made during its lifetime into one batch of the mirror, so that a
    // reader of the whole set sees all of them or none (a pad copy, a reset, a command
    // that writes several values).
    class ScopedMirrorBatch
    {
    public:
        explicit ScopedMirrorBatch(PadParameters& pad) noexcept
            : mWrite(pad.mMirror)
        {
        }

    private:
        PadParameterMirror::ScopedWrite mWrite;
    };

    //==============================================================================
    // Defaults and resets.
    void writeDefaults(bool overwrite);
    void resetToDefaults();
    void resetSampleInfo(const juce::String& newSampleId);

    //==============================================================================
    // Properties read from the tree (message thread).
    juce::String getSampleId() const;
    juce::String getPadName() const;
    juce::String getSampleSource() const;
    bool hasPadBpm() const;
    bool hasPadKey() const;
    juce::String getPadKey() const;
    int getInputGainDb() const;
    int getTurntableBaseRpm() const;
    float getTurntablePitch() const;
    double getPadBpm() const;
    bool isPadBpmManual() const;
    bool isPadKeyManual() const;
    bool isLoading() const noexcept { return mMirror.getBool(PadMirrorField::loading); }

    //==============================================================================
    // Setters (message thread).
    void setPadName(const juce::String& name);
    void setInputGainDb(int db);
    void setPadBpm(double bpm);
    void setPadBpmManual(bool manual);
    void setPadKey(const juce::String& key);
    void setPadKeyManual(bool manual);
    void clearPadBpm();
    void clearPadKey();

    void setVolume(float volume);
    void setPan(float pan);
    void setPitch(float semitones);
    void setFinePitchCents(float cents);

    void setFilterCutoff(float hz);
    void setFilterResonance(float resonance);
    void setFilterEnvAmount(float amount);
    void setChebyshevPreset(int preset);
    void setChebyshevBrightness(float brightness);
    void setMultiFilterMode(int mode);
    void setMultiFilterCutoff(float hz);
    void setMultiFilterResonance(float resonance);

    void setAttackTime(int step);
    void setDecayTime(int step);
    void setSustainLevel(int step);
    void setReleaseTime(int step);

    void setStartPoint(float fraction);
    void setEndPoint(float fraction);
    void setLoopPoint(float fraction);
    void setCoarseStartFader(int position);
    void setFineStartFader(int position);
    void setCoarseEndFader(int position);
    void setFineEndFader(int position);
    void setLoopFader(int position);
    void setFineLoopFader(int position);

    void setStripEqHi(float db);
    void setStripEqHiMid(float db);
    void setStripEqLoMid(float db);
    void setStripEqLow(float db);
    void setStripComp(float amount);
    void setStripFader(float gain);

    // The mix group follows the channel while the two are equal.
    void setChannelAssignment(int channel);
    void setMixGroup(int group);

    void setAudioMode(int mode);
    void setTriggerMode(int mode);
    void setPitchMode(int mode);

    // Negative removes the override; otherwise at most 127.
    void setMidiNote(int note);
    void setMidiVelocityFixed(int velocity);
    // The channel the pad's notes go out on, limited to 1..16.
    void setMidiChannel(int channel);
    // True writes true; false removes the property.
    void setMidiVelocityIn(bool useIncomingVelocity);

    //==============================================================================
    // Regions: up to eight, in the `regions` child.
    juce::ValueTree regionsTree();
    static PadRegion readRegion(const juce::ValueTree& region);
    static juce::ValueTree makeRegionTree(const PadRegion& region);
    int regionCount() const;
    PadRegion getRegion(int index) const;
    std::vector<PadRegion> getRegions() const;
    int addRegion(const PadRegion& region);
    void setRegion(int index, const PadRegion& region);
    void clearRegions();
    void replaceRegions(const std::vector<PadRegion>& regions);

    // Cue points: up to eight, slots 0..7, in the `cuePoints` child.
    juce::ValueTree cuePointsTree();
    juce::ValueTree findCuePoint(int slot) const;
    std::optional<float> getCuePoint(int slot) const;
    void setCuePoint(int slot, float position);
    std::optional<float> effectiveCuePosition(int slot) const;
    std::vector<PadCuePoint> getCuePoints() const;
    void replaceCuePoints(const std::vector<PadCuePoint>& cuePoints);

private:
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;

    void loadWholeMirror();
    // Loads the mirror field(s) of one property; false when the property is not mirrored.
    bool loadMirrorFor(const juce::Identifier& property);
    void loadMultiFilterMirror();
    void loadMirrorField(const PadField& field);
    void publishRoutingFromFields();
    void publishSampleId();

    void writeDefault(const juce::Identifier& property, const juce::var& value, bool overwrite);
    void removeAllChildren(juce::ValueTree tree);

    juce::ValueTree mTree;
    int mIndex;
    int mDefaultChannel;
    PadParameterMirror mMirror;
    PadSampleIdBlock mSampleIdBlock;
    // While setChannelAssignment writes the channel and then the group, the routing word
    // already holds the final pair and must not be republished from a half-written state.
    bool mRoutingPinned = false;
};
} // namespace ovra
