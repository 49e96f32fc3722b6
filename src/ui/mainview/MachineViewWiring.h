#pragma once

#include "ui/mainview/MachineViewParts.h"
#include "ui/mainview/MainViewForwards.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace ovra::ui
{
class IPadPluginTarget;
struct PadGridServices;
} // namespace ovra::ui

namespace ovra::ui::mainview
{
class MachineView;
struct FaceServices;
struct MixStepServices;

// Set on a browser side panel once its handle chose its width.
inline constexpr const char* widthChosenProperty = "ovraPanelWidthChosen";

// The main view's composition: builds the screen's parts (the drawn machine, the side panels,
// the dialogs, the full-screen views) over the processor's services into the view's parts record
// and connects their callbacks to each other and to the view's public verbs. The view runs the
// steps in order when it is made, with its own steps between them, and lays its parts out and
// switches between them. Message thread only.
class MachineViewWiring
{
public:
    // The mixer's and the stored mixes' steps over the processor's mix and its engine hand-over.
    static MixStepServices mixStepServices(PluginProcessor& processor);
    // The drawn machine's services and the processor's own calls it makes.
    static FaceServices faceServices(PluginProcessor& processor);
    // What a pad grid is wired over, and the processor's controllers that take the plug-ins
    // dropped on its pads.
    static PadGridServices padGridServices(PluginProcessor& processor);
    static std::unique_ptr<IPadPluginTarget> padPluginTarget(PluginProcessor& processor);

    // Shows a text in the toast (a notice before the toast exists is dropped).
    static std::function<void(const juce::String&)> toastNotice(MachineViewParts& parts);
    // The stored mixes' notices and their question before a load that removes a mix.
    static void connectMixCompare(MachineView& view, MachineViewParts& parts);
    // The textures catalogue in the folder given (the settings folder's textures by default),
    // the backgrounds catalogue beside it.
    static void buildCatalogues(MachineViewParts& parts, juce::File texturesFolder);
    // The machine area with the header, the face over its textured surface and the footer.
    static void buildMachine(MachineView& view, MachineViewParts& parts, PluginProcessor& processor);
    // The header's undo, redo, help, views and SEG/SONG buttons.
    static void connectHeader(MachineView& view, MachineViewParts& parts);
    // The launcher of the views and the slot of the upright numpad.
    static void buildLauncher(MachineView& view, MachineViewParts& parts);
    // The plug-in browser and (standalone only) the sample library, with their width handles.
    static void buildSidePanels(MachineView& view, MachineViewParts& parts, PluginProcessor& processor);
    // The rename, confirm, copy-or-swap and load dialogs.
    static void buildDialogs(MachineView& view, MachineViewParts& parts, PluginProcessor& processor);
    // The pads of the lower face over the processor's services and the view's verbs.
    static void buildPads(MachineView& view, MachineViewParts& parts, PluginProcessor& processor);
    // The face's LCD reads its look (glare, inversion, colours) from the machine settings, and
    // the programming panel reads and asks for the SP-1200 mode through the view.
    static void bindLcdLook(MachineView& view, MachineViewParts& parts, PluginProcessor& processor);
    // The hooks on objects that outlive the view: they capture the document or the panel,
    // never the view, and the view empties them when it goes.
    static void connectProcessorHooks(MachineViewParts& parts, PluginProcessor& processor);
    // The toast and the controller's connect prompt.
    static void buildNotices(MachineView& view, MachineViewParts& parts);
    // The face's controls, its pads, the launcher and the desk take part in assign mode.
    static void connectAssign(MachineViewParts& parts, PluginProcessor& processor);

    // The view's full-screen parts over the processor's services, hidden until the view opens
    // them, each connected to the view's verbs (MachineViewWiringParts.cpp).
    static void buildMixerDesk(MachineView& view, MachineViewParts& parts, PluginProcessor& processor);
    static void buildTurntable(MachineView& view, MachineViewParts& parts, PluginProcessor& processor);
    static void buildSongViews(MachineView& view, MachineViewParts& parts, PluginProcessor& processor);
    static void buildWaveformEditor(MachineView& view, MachineViewParts& parts, PluginProcessor& processor);
    static void buildDrumGridEditor(MachineView& view, MachineViewParts& parts, PluginProcessor& processor);
    // After the waveform editor: the service hands the edited pad to it.
    static void buildResampleService(MachineView& view, MachineViewParts& parts, PluginProcessor& processor);

private:
    static void buildConnectPrompt(MachineView& view, MachineViewParts& parts);
};
} // namespace ovra::ui::mainview
