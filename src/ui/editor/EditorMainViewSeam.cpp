#include "ui/editor/EditorMainViewSeam.h"

namespace ovra::ui::editorseam
{
namespace
{
const juce::Identifier requestedViewProperty{"requestedViewId"};

bool showsWithSize(const juce::Component& component)
{
    return component.isShowing() && component.getWidth() > 0 && component.getHeight() > 0;
}
} // namespace

bool isFullScreenViewOpen(MachineView& view)
{
    return view.isFullScreenViewShowing();
}

bool isMixerDeskVisible(MachineView&)
{
    return false;
}

bool isTurntableVisible(MachineView& view)
{
    return view.isTurntableShowing();
}

void toggleTurntableStartStop(MachineView& view)
{
    if (auto* turntable = view.turntable(); turntable != nullptr && turntable->isVisible())
        turntable->toggleStartStop();
}

bool isDrumGridVisible(MachineView& view)
{
    return view.isDrumGridShowing();
}

int drumGridHelpView(MachineView& view)
{
    return view.drumGridHelpView();
}

bool isSettingsViewVisible(MachineView& view)
{
    return view.isSettingsViewVisible();
}

bool isModalDialogShowing(MachineView& view)
{
    return view.isModalDialogShowing();
}

bool passKeyToOpenDialog(MachineView& view, const juce::KeyPress& key)
{
    return view.passKeyToOpenDialog(key);
}

void showView(MachineView& view, ovra::ui::ViewId screen)
{
    view.getProperties().set(requestedViewProperty, static_cast<int>(screen));
    view.openView(screen);
}

int requestedViewId(MachineView& view)
{
    return view.getProperties().getWithDefault(requestedViewProperty, -1);
}

void toggleDrumGridTransport(MachineView& view)
{
    view.toggleDrumGridRecording();
}

void toggleMidiAssignMode(MachineView& view)
{
    view.toggleMidiAssign();
}

void showSettings(MachineView& view)
{
    view.showSettings();
}

juce::Rectangle<float> machineArea(MachineView& view)
{
    const auto bounds = view.machineBounds();
    return bounds.isEmpty() ? view.getLocalBounds().toFloat() : bounds;
}

int footerTop(MachineView& view)
{
    return view.footerTopInView();
}

bool isPortraitEnabled(MachineView& view)
{
    return view.isPortrait();
}

juce::Component* helpIntroAnchor(MachineView& view)
{
    if (auto* anchor = view.helpAnchor())
        return anchor;
    auto& header = view.header();
    return showsWithSize(header.viewsButton) ? &header.viewsButton : nullptr;
}

void setHeaderMenuHandler(MachineView& view, std::function<void(juce::Component&)> handler)
{
    view.setHeaderMenuHandler(std::move(handler));
}

void setOnShowNews(MachineView& view, std::function<void()> callback)
{
    view.onShowNews = std::move(callback);
}

void setOnOpenManual(MachineView& view, std::function<void()> callback)
{
    view.onOpenManual = std::move(callback);
}

void setNewsAvailable(MachineView& view, bool available)
{
    view.setNewsAvailable(available);
}
} // namespace ovra::ui::editorseam
