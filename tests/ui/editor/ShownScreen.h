// What shows over the machine of a main view, for the tests that switch screens.
#pragma once

#include "ui/drumgrid/DrumGridEditorComponent.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/library/LibraryBrowserComponent.h"
#include "ui/mainview/MachineView.h"
#include "ui/mixer/MixerDeskComponent.h"
#include "ui/song/SongTimelineComponent.h"
#include "ui/song/SongTrackerComponent.h"
#include "ui/waveform/WaveformEditorComponent.h"

#include <string>

namespace ovra::test
{
// A full-screen view by name, else a side panel ("plugins", "library"), else "machine".
inline std::string shownScreenOf(ui::mainview::MachineView& view)
{
    if (auto* grid = view.drumGridEditor(); grid != nullptr && grid->isVisible())
        return grid->view() == ui::drumgrid::DrumGridEditorComponent::ViewMode::PianoRoll ? "piano roll" : "grid";
    if (view.waveformEditor() != nullptr && view.waveformEditor()->isVisible())
        return "waveform";
    if (view.songTimeline() != nullptr && view.songTimeline()->isVisible())
        return "timeline";
    if (view.songTracker() != nullptr && view.songTracker()->isVisible())
        return "tracker";
    if (view.effectsRack() != nullptr && view.effectsRack()->isVisible())
        return "effects";
    if (view.mixerDesk() != nullptr && view.mixerDesk()->isVisible())
        return "mixer";
    if (view.isTurntableShowing())
        return "turntable";
    if (view.pluginBrowser() != nullptr && view.pluginBrowser()->isVisible())
        return "plugins";
    if (view.libraryBrowser() != nullptr && view.libraryBrowser()->isVisible())
        return "library";
    return "machine";
}
} // namespace ovra::test
