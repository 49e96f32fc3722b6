#pragma once

#include "frontpanel/PanelPage.h"
#include "ui/frontpanel/PanelModels.h"
#include "ui/frontpanel/ServiceLink.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace ovra
{
struct PadSampleServices;
} // namespace ovra

namespace juce
{
class File;
class URL;
} // namespace juce

namespace ovra::ui
{
// The pad verbs that need the main view or its dialogs. The owner answers every verb; its
// Unattached answers stand in while nobody is attached. Each is called with a pad number 0..31.
class PanelPadServices : public LinkedService
{
public:
    virtual ~PanelPadServices() = default;

    virtual void onResamplePad(int pad) = 0;
    virtual void onEditWaveform(int pad) = 0;
    virtual void onRenamePad(int pad) = 0;
    virtual void onAssignPadMidi(int pad) = 0;
    virtual void onPadMidiNote(int pad) = 0;
    virtual void onLoadInstrument(int pad) = 0;
    virtual void onOpenInstrument(int pad) = 0;
    virtual void onClearInstrument(int pad) = 0;
    virtual bool queryInstrumentReady(int pad) = 0;
    virtual juce::String queryInstrumentStatus(int pad) = 0;
    // Opens the program's file dialog for the panel's choosers (title, file patterns, then the
    // chosen file or an empty one when cancelled) and answers true; false leaves it to the
    // framework's own chooser.
    virtual bool chooseAudioFile(const juce::String& title, const juce::String& patterns,
                                 std::function<void(const juce::File&)>& chosen) = 0;
    // A load that failed, with its reason, for a notice that outlasts the LCD's (the LCD shows it
    // too).
    virtual void onLoadFailed(const juce::String& text) = 0;

    // What the panel's link answers while no owner is attached.
    class Unattached;
};

// Nobody attached (a panel on its own): there is no view with dialogs, so every verb does
// nothing, no instrument is ready and the framework's own chooser picks the files.
class PanelPadServices::Unattached final : public PanelPadServices
{
public:
    void onResamplePad(int /*pad*/) override {}
    void onEditWaveform(int /*pad*/) override {}
    void onRenamePad(int /*pad*/) override {}
    void onAssignPadMidi(int /*pad*/) override {}
    void onPadMidiNote(int /*pad*/) override {}
    void onLoadInstrument(int /*pad*/) override {}
    void onOpenInstrument(int /*pad*/) override {}
    void onClearInstrument(int /*pad*/) override {}
    bool queryInstrumentReady(int /*pad*/) override { return false; }
    juce::String queryInstrumentStatus(int /*pad*/) override { return {}; }
    bool chooseAudioFile(const juce::String& /*title*/, const juce::String& /*patterns*/,
                         std::function<void(const juce::File&)>& /*chosen*/) override
    {
        return false;
    }
    void onLoadFailed(const juce::String& /*text*/) override {}
};

// The pad verbs' interface and the hooks only the face answers.
struct PanelPadLinks
{
    ServiceLink<PanelPadServices> verbs;
    // Lights a pad of the face for a moment (it does not play it).
    std::function<void(int)> padFlashCallback;
    // Replaces the load chooser when set.
    std::function<void(int)> loadSampleHook;
};

// The verbs of the pads' context menu as the front panel performs them: the sample verbs open
// their yes/no prompt on the panel or tell their result on the LCD, mute and solo are undo steps,
// the dialogs go to the pad services. A pad outside 0..31 is refused by every verb. Message
// thread only.
class PanelPadActions
{
public:
    // What the verbs ask of the panel they act on.
    struct Panel
    {
        // A transient message on the LCD.
        std::function<void(const juce::String&)> tell;
        // Opens the yes/no prompt of a pad verb (delete, normalize or resample) for the pad.
        std::function<void(frontpanel::Page, int)> openPrompt;
        // A mute or solo flag changed (also when it is undone or redone).
        std::function<void()> muteSoloChanged;
    };

    // Reads the models and the services as they stand at each call; pages says which prompts
    // are open.
    PanelPadActions(const PanelModels& models, const PanelPadLinks& services, const frontpanel::OpenPages& pages,
                    Panel panel);
    ~PanelPadActions();

    void requestLoadSound(int pad);
    void requestDeleteSound(int pad);
    void requestNormalizeSound(int pad);
    void requestReverseSound(int pad);
    void requestResamplePad(int pad);
    void requestEditWaveform(int pad);
    void requestMutePad(int pad);
    void requestSoloPad(int pad);
    bool isPadMuted(int pad) const;
    bool isPadSoloed(int pad) const;
    void requestRenamePad(int pad);
    void requestAssignMidi(int pad);
    void requestMidiNote(int pad);
    void requestLoadInstrument(int pad);
    void requestOpenInstrument(int pad);
    void requestClearInstrument(int pad);
    bool isInstrumentReady(int pad) const;
    juce::String instrumentStatusText(int pad) const;

    // The chooser of the selected pad's sample file, which loads the chosen file to the pad.
    void launchSampleFromFilePicker();
    void dispatchSampleFromFileLoad(const juce::URL& url, int pad);
    // Opens the audio file chooser with the title; `chosen` gets the file (empty when cancelled).
    void chooseAudioFile(const juce::String& title, std::function<void(const juce::File&)> chosen) const;

    // The sample id the pad plays (its bank's source pad in a multi mode); empty without one.
    static juce::String sampleIdText(const IPadManager* pads, int pad);
    bool padHostsInstrument(int pad) const;
    bool padLacksSample(int pad) const;
    // What the derived-sample edits of a pad work with (empty without a pad edit context).
    ovra::PadSampleServices padSampleServices() const;

private:
    void toggleMixerFlag(int pad, int kind);

    const PanelModels& mModels;
    const PanelPadLinks& mServices;
    const frontpanel::OpenPages& mPages;
    Panel mPanel;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PanelPadActions)
};
} // namespace ovra::ui
