#pragma once

// What the editor asks of the main view, in one place: the main view's own operations where it
// has them (dialogs, the view switch, settings, the MIDI assign mode, the machine's area and
// footer, the help anchor, the header's menu, the manual and news callbacks), and the least
// answers for what it does not have yet (the full-screen views, the mixer desk and the
// turntable: none is open).

#include "ui/kit/ViewIds.h"
#include "ui/mainview/MachineView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace ovra::ui::editorseam
{
// Full views (waveform editor, drum grid, song views, settings, rack, turntable, plug-in
// editor, effect picker): none yet.
bool isFullScreenViewOpen(mainview::MachineView& view);
bool isMixerDeskVisible(mainview::MachineView& view);
bool isTurntableVisible(mainview::MachineView& view);
// The turntable's start/stop, while it shows.
void toggleTurntableStartStop(mainview::MachineView& view);
bool isDrumGridVisible(mainview::MachineView& view);
// The help texts' view number of the drum grid while it shows: 2 the grid, 3 the piano roll; -1
// while hidden.
int drumGridHelpView(mainview::MachineView& view);
bool isSettingsViewVisible(mainview::MachineView& view);
bool isModalDialogShowing(mainview::MachineView& view);
bool passKeyToOpenDialog(mainview::MachineView& view, const juce::KeyPress& key);

// The view switch. The main view keeps the number of the screen last asked for under the
// property "requestedViewId" until it has the views.
void showView(mainview::MachineView& view, ovra::ui::ViewId screen);
int requestedViewId(mainview::MachineView& view);
void toggleDrumGridTransport(mainview::MachineView& view);
void toggleMidiAssignMode(mainview::MachineView& view);
void showSettings(mainview::MachineView& view);

// The machine face's rectangle in the view's coordinates, and the footer's top (the machine
// area's rounded bottom when the footer is hidden or empty).
juce::Rectangle<float> machineArea(mainview::MachineView& view);
int footerTop(mainview::MachineView& view);
// The portrait arrangement is both available and wanted.
bool isPortraitEnabled(mainview::MachineView& view);
// The help button when it shows with a size, else the header's views button, else none.
juce::Component* helpIntroAnchor(mainview::MachineView& view);
// The cards drawn over the machine now, in the view's coordinates: the MIDI learn banner.
std::vector<juce::Rectangle<int>> cardsShown(mainview::MachineView& view);
// A click on the header's menu button calls the handler with the button; empty clears it.
void setHeaderMenuHandler(mainview::MachineView& view, std::function<void(juce::Component&)> handler);
// The main view's show-news and open-manual callbacks and its settings view's news entry.
void setOnShowNews(mainview::MachineView& view, std::function<void()> callback);
void setOnOpenManual(mainview::MachineView& view, std::function<void()> callback);
void setNewsAvailable(mainview::MachineView& view, bool available);
} // namespace ovra::ui::editorseam
