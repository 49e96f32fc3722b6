// The song views as the main view holds them, over a small project: a help-mode host around
// the view, the real assign chain, the view's model on the project's history, and owner
// callbacks that write down what they were asked.
#pragma once

#include "sequencer/SongTimelineViewModel.h"
#include "sequencer/SongTrackerViewModel.h"
#include "support/AssignRig.h"
#include "support/ComponentSnapshot.h"
#include "support/SequencerProject.h"
#include "ui/FaceTestSupport.h"
#include "ui/help/HelpModeViewModel.h"
#include "ui/song/SongTimelineComponent.h"
#include "ui/song/SongTrackerComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ovra::test
{
// Stands in for the main window and hosts the help mode. The black fill gives the snapshots a
// known ground, and resized() lays the children over the whole window, so a point in the view is
// the same point in the window.
struct SongViewWindow : juce::Component, ui::help::HelpModeHost
{
    ui::help::HelpModeViewModel& getHelpModeViewModel() override { return help; }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
    void resized() override
    {
        for (auto* child : getChildren())
            child->setBounds(getLocalBounds());
    }
    ui::help::HelpModeViewModel help;
};

// The members' order matters: the model points into the project, and the view refers to the model,
// the assign chain and the window. Declared last, the view is destroyed first, while these still
// exist. The window does not own the view. The callbacks capture this, so a rig has to stay where
// it was built.
template <typename Model, typename View>
struct SongViewRig
{
    explicit SongViewRig(int width = 1317, int height = 839)
    {
        model.songState = &project.songs;
        model.sequencerState = &project.sequencer;
        model.mixPool = &project.mixes;
        model.setEditHistory(&project.history);
        model.projectTempo = [] { return 90.0; };
        // Read at each call, so a test can change machineMode after the set-up.
        model.machineMode = [this] { return machineMode; };
        view.setViewModel(&model);
        view.onTogglePlay = [this] { ++toggles; };
        view.isPlayingProvider = [this] { return playing; };
        view.onClosed = [this] { ++closes; };
        view.onSwitchView = [this] { ++switches; };
        view.setMidiAssignController(&assign.controller);
        view.setControlRegistry(&assign.registry);
        // The view is added hidden; a test calls showView() when it wants it shown.
        window.addChildComponent(view);
        // Sized after the view is added: the resize is what gives the view its bounds.
        window.setSize(width, height);
    }

    // Segments holding one event each, two bars of 4/4 unless set otherwise.
    void fill(std::initializer_list<int> segments)
    {
        for (int s : segments)
            project.addEvent(s, 0, 0);
    }
    int addStep(int segment, int repeats = 1) { return project.addStep(1, segment, repeats); }
    std::vector<songview::StepRow> rows() const { return model.buildRows(); }
    // The model writes to this same history, so this names the latest change that can be undone.
    juce::String lastUndo() { return project.history.getUndoManager().getUndoDescription(); }
    const ControlDescriptor* descriptor(const juce::String& id)
    {
        return assign.registry.resolve(ControlAddress::stable("app", id));
    }

    LoadedFaceAssets assets;
    AssignRig assign;
    SequencerProject project;
    int machineMode = 0;
    Model model;
    SongViewWindow window;
    View view;
    int toggles = 0;
    int closes = 0;
    int switches = 0;
    bool playing = false;
};

// Adds the timeline's own callbacks. They are set after the base constructor has already sized the
// window, so the first layout runs without them. Steps the view asks to play are collected in
// played, in order.
struct TimelineRig : SongViewRig<SongTimelineViewModel, ui::SongTimelineComponent>
{
    explicit TimelineRig(int width = 1317, int height = 839)
        : SongViewRig(width, height)
    {
        view.onPlayStep = [this](int step) { played.push_back(step); };
        view.songPositionProvider = [this] { return position; };
    }
    std::vector<int> played;
    long long position = -1;
};

// The tracker asks for the playing step through a callback, so a test moves it by setting
// playingStep.
struct TrackerRig : SongViewRig<SongTrackerViewModel, ui::SongTrackerComponent>
{
    explicit TrackerRig(int width = 1317, int height = 839)
        : SongViewRig(width, height)
    {
        view.playingStepProvider = [this] { return playingStep; };
    }
    int playingStep = -1;
};
} // namespace ovra::test
