#pragma once

#include "model/BankSwitchListener.h"
#include "ui/turntable/TurntableDeckPort.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ovra
{
class EditHistory;
class IPadManager;
class PadParameters;
} // namespace ovra

namespace ovra::ui::turntable
{
// The one model behind the turntable's three views (the deck, its mixer side and the cue strip).
// It keeps the turntable's persistent state: the mixer's values on the project's `turntable`
// node, the deck's speed and pitch on the deck pad's own tree (so every pad keeps its own deck
// setting, and the pad's clean pitch carries it to the rest of the machine). Every change goes
// on to the engine through the deck port the application installs, and then to the listeners.
// It makes no sound and holds no timer: the views poll the engine through the port.
//
// The mixer's values are written without an undo manager: they are not part of the edit history
// (the crossfader is played, not edited), and they act only while the turntable is shown.
// The deck's speed and pitch change how the pad plays everywhere: with an edit history set,
// each change is an undo step of its own (a pitch gesture, from grab to release, is one).
// Message thread only.
class TurntableViewModel : public BankSwitchListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void stateChanged() = 0;
    };

    using BoundPadSample = ovra::ui::turntable::BoundPadSample;
    // The services the main view hands over: the engine's deck, one port of verbs.
    using Callbacks = TurntableDeckPort;

    struct AnalysisHooks
    {
        std::function<void(int pad)> requestAnalysis;
        std::function<bool(int pad)> isAnalysisPending;
    };

    static constexpr int numChannels = 2; // 0 Deck, 1 SP (the rest of the machine)
    static constexpr int numBands = 3;    // 0 Hi, 1 Mid, 2 Low
    static constexpr float normalPitchRange = 16.0f;
    static constexpr float widePitchRange = 32.0f;

    explicit TurntableViewModel(IPadManager* padManager);
    ~TurntableViewModel() override;

    TurntableViewModel(const TurntableViewModel&) = delete;
    TurntableViewModel& operator=(const TurntableViewModel&) = delete;

    // Takes the project's `turntable` node (an invalid tree for none), re-reads it into the
    // services and notifies.
    void attach(juce::ValueTree node);
    const juce::ValueTree& node() const noexcept { return mNode; }
    // Hands the node's mixer values and the view's engaged state to the services; no clamping,
    // no notice.
    void reloadFromState();
    // Installs the engine's deck (null: none; writes are dropped, reads answer nothing plays).
    void setServices(std::unique_ptr<TurntableDeckPort> deck);
    TurntableDeckPort& services() const noexcept { return mServices ? *mServices : sNoDeck; }
    void setAnalysisHooks(AnalysisHooks hooks);
    // The history that takes the deck's speed and pitch changes as undo steps (null: written
    // straight onto the pad).
    void setEditHistory(EditHistory* history) noexcept { mHistory = history; }
    const AnalysisHooks& analysisHooks() const noexcept { return mAnalysis; }

    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    // Tells every listener, in registration order.
    void notifyListeners();

    int selectedPad() const noexcept { return mDeckPad; }
    bool isRunning() const noexcept { return mRunning; }
    IPadManager* padManager() const noexcept { return mPadManager; }
    // The deck pad's parameters; null without a pad manager or deck pad.
    PadParameters* deckPadParameters() const;

    void setSelectedPad(int pad);
    void start();
    void stop();
    void scratch(bool touching, float speed);

    void setBaseRpm(int rpm);
    int baseRpm() const;
    void setPitch(float percent);
    float pitch() const;
    bool isPitchWide() const;
    void setPitchWide(bool wide);
    float pitchRange() const { return isPitchWide() ? widePitchRange : normalPitchRange; }
    void updateCleanPitch();
    // A hand on the pitch fader: every pitch set until the matching end is one undo step.
    void beginPitchGesture();
    void endPitchGesture();

    juce::String bpmText() const;
    juce::String keyText() const;
    juce::String padLabel() const;

    // The turntable's mix in the machine's output: on while its view is shown, off otherwise,
    // so a crossfader or upfader left down never silences the machine outside the view.
    void setEngaged(bool engaged);
    bool isEngaged() const;

    float crossfaderPosition() const;
    void setCrossfaderPosition(float position);
    float crossfaderCurve() const;
    void setCrossfaderCurve(float curve);
    float upfaderLevel(int channel) const;
    void setUpfaderLevel(int channel, float level);
    float eqGain(int channel, int band) const;
    void setEqGain(int channel, int band, float value);
    void setCrossfaderHamster(bool reversed);

    // Cue i of the deck pad: a jump while the deck spins, or, for an empty cue, the current spot
    // stored while it spins. On a deck at rest a trigger does neither and says why through
    // onNotice.
    void jumpToCue(int cue);
    void triggerCue(int cue);
    std::function<void(const juce::String& text)> onNotice;

    // The semitones of a base speed and pitch (33 stands for 33 1/3), within -120..120.
    static double cleanPitchSemitones(int baseRpm, double pitchPercent);
    // Equal within the float tolerance of the setters (or identical when not finite).
    static bool floatsEqual(float a, float b) noexcept;

    // BankSwitchListener: a stopped deck follows the machine's selected pad.
    void bankChanged(int newActiveBank) override;
    void selectedPadChanged(int selectedPad) override;

private:
    void followMachineSelection();
    double readNode(const juce::Identifier& property, double fallback) const;
    bool readNodeFlag(const juce::Identifier& property, bool fallback) const;
    // The setter pattern of the mixer values: clamp, compare, write, service, notify.
    // The value stored, or nothing when it equals the current one.
    std::optional<float> storeUnit(const juce::Identifier& property, float current, float value);
    juce::String missingValueText() const;
    float playedSemitones() const;
    // Speed and pitch onto the deck pad: an undo step when a history is set.
    void writeSpeed(int baseRpm, float pitch, const juce::String& undoName);

    IPadManager* mPadManager = nullptr;
    juce::ValueTree mNode;
    AnalysisHooks mAnalysis;
    std::unique_ptr<TurntableDeckPort> mServices;
    static inline TurntableDeckPort::Unattached sNoDeck;
    bool mRunning = false;
    // The mixer sets the deck against the machine only while the turntable is on screen: the
    // view engages it when shown and lets go when closed. Not part of the project.
    bool mEngaged = false;
    int mDeckPad = -1;
    std::vector<Listener*> mListeners;
    EditHistory* mHistory = nullptr;
    int mPitchGestures = 0;
    bool mPitchStepOpen = false;
    bool mPerformingSpeed = false;
    // Cleared when the model goes: undo steps that outlive it then tell no one.
    std::shared_ptr<TurntableViewModel*> mSelf = std::make_shared<TurntableViewModel*>(this);
};
} // namespace ovra::ui::turntable
