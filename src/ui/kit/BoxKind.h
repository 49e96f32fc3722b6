#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ovra::ui
{
// Every box the program shows, one kind a box class: a question, a picker, a card laid over a
// window. Each box names its kind when it is made (ModalBox, MachineAlertWindow) and is on the
// list of boxes while it exists; a new kind goes here, and the tests that try every kind's keys
// fail until it has a row.
enum class BoxKind : int
{
    confirm = 0,       // ConfirmDialog: a yes/no question or a notice over a view
    copySwap,          // CopySwapPadDialog
    finePitch,         // waveform::FinePitchDialog
    loadSoundSource,   // LoadSoundSourceDialog
    padMidi,           // PadMidiDialog
    rename,            // RenamePadDialog: one line of text (a pad's, a mix's, a project's name)
    projectLoad,       // mainview::ProjectLoadDialog
    timestretch,       // waveform::TimestretchDialog
    midiConnect,       // MidiConnectPromptComponent
    effectPicker,      // EffectPickerComponent: Add Effect, the instrument picker
    macroTargetPicker, // MacroTargetPickerComponent
    audioSettings,     // ContentCard: the standalone program's audio device settings
    about,             // ContentCard: About Ovra
    question,          // MachineAlertWindow: a question or a notice with buttons
    namePrompt,        // MachineAlertWindow with a text field
    fileChooser,       // the framework's file chooser, opened by the shell's dialogs
    callOut,           // the framework's call-out (the appearance page's colours)
};

inline constexpr int boxKindCount = static_cast<int>(BoxKind::callOut) + 1;

// "confirm", "finePitch": the kind's name, for test output and the accessibility tree.
const char* boxKindName(BoxKind kind);

// The list of boxes: every box that exists, whether it shows or not, with its kind.
// Message thread only.
namespace boxes
{
struct Entry
{
    juce::Component* box;
    BoxKind kind;
};

// The boxes there are now, oldest first.
std::vector<Entry> all();
// Whether a box inside `area` (or `area` itself) is on the screen.
bool anyShowingIn(const juce::Component& area);
// The box on the screen that is in front of the others (the last one to come up), or null.
juce::Component* frontmostShowing();

// A box's place on the list, from its making to its end. A member of the box.
class Registration
{
public:
    Registration(juce::Component& box, BoxKind kind);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    BoxKind kind() const noexcept { return mKind; }

private:
    juce::Component& mBox;
    BoxKind mKind;
};
} // namespace boxes
} // namespace ovra::ui
