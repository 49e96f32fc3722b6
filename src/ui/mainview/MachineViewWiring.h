#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace ovra::ui
{
class MachineView;
} // namespace ovra::ui

namespace ovra
{
class PluginProcessor;
} // namespace ovra

namespace ovra::ui
{
class IPadPluginTarget;
struct FaceServices;
struct MixStepServices;
struct PadGridServices;
} // namespace ovra::ui

namespace ovra::ui::mainview
{
// Set on a browser side panel once its handle chose its width.
inline constexpr const char* widthChosenProperty = "ovraPanelWidthChosen";

// The main view's composition: builds the screen's parts (the drawn machine, the side panels,
// the dialogs, the full-screen views) over the processor's services and connects their
// callbacks to each other and to the view's verbs. The view itself lays its parts out and
// switches between them. connect runs once when the view is made; disconnect empties the hooks
// the view left on objects that outlive it (the engine, the document, the loaders).
// Message thread only.
class MachineViewWiring
{
public:
    static void connect(MachineView& view, PluginProcessor& processor, juce::File texturesFolder);
    static void disconnect(MachineView& view, PluginProcessor& processor);
    // The mixer's and the stored mixes' steps over the processor's mix and its engine hand-over.
    static MixStepServices mixStepServices(PluginProcessor& processor);
    // The drawn machine's services and the processor's own calls it makes.
    static FaceServices faceServices(PluginProcessor& processor);
    // What a pad grid is wired over, and the processor's controllers that take the plug-ins
    // dropped on its pads.
    static PadGridServices padGridServices(PluginProcessor& processor);
    static std::unique_ptr<IPadPluginTarget> padPluginTarget(PluginProcessor& processor);

private:
    // The face's LCD reads its look (glare, inversion, colours) from the machine settings.
    static void bindLcdLook(MachineView& view, PluginProcessor& processor);

    // The view's parts over the processor's services, hidden until the view opens them, each
    // connected to the view's verbs (MachineViewWiringParts.cpp).
    static void buildConnectPrompt(MachineView& view);
    static void buildMixerDesk(MachineView& view, PluginProcessor& processor);
    static void buildTurntable(MachineView& view, PluginProcessor& processor);
    static void buildSongViews(MachineView& view, PluginProcessor& processor);
    static void buildWaveformEditor(MachineView& view, PluginProcessor& processor);
    static void buildDrumGridEditor(MachineView& view, PluginProcessor& processor);
    // After the waveform editor: the service hands the edited pad to it.
    static void buildResampleService(MachineView& view, PluginProcessor& processor);
};
} // namespace ovra::ui::mainview
