#pragma once

#include "ui/help/HelpContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

namespace ovra::ui
{
// What the editor's overlays (update bar, help bubbles, news panel) need to know of the editor
// and its main view. The editor implements it; EditorOverlays asks it on every layout pass.
class IEditorOverlayHost
{
public:
    virtual ~IEditorOverlayHost() = default;
    // The machine body in editor coordinates: the news panel covers it, the bar sits on it.
    virtual juce::Rectangle<float> machineArea() = 0;
    // The top of the footer in editor coordinates while it shows with a size.
    virtual std::optional<int> footerTop() = 0;
    // A full-size view (editor, mixer, ...) covers the machine.
    virtual bool isFullViewOpen() = 0;
    virtual bool isMixerDeskVisible() = 0;
    // One of the main view's own dialogs is up.
    virtual bool isModalDialogShowing() = 0;
    // The upright arrangement where panels cover the whole editor.
    virtual bool isPortraitFullCover() = 0;
    // What the first-run help intro points at: the help button, else the views button.
    virtual juce::Component* helpIntroAnchor() = 0;
    virtual help::HelpContext helpContext() = 0;
    // The first-run plug-in scan offer was made in this run (the intro waits for it).
    virtual bool wasPluginScanOffered() = 0;
    // The cards up over the machine (the MIDI learn card ...) in editor coordinates: the help
    // intro keeps clear of them.
    virtual std::vector<juce::Rectangle<int>> cardsShown() = 0;
    // The main view, which gets the keyboard focus back when the news closes.
    virtual juce::Component* mainViewComponent() = 0;
};
} // namespace ovra::ui
