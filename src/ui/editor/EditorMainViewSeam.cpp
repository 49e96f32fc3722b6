#include "ui/editor/EditorMainViewSeam.h"

namespace ovra::editorseam
{
namespace
{
const juce::Identifier requestedViewProperty{"requestedViewId"};

bool showsWithSize(const juce::Component& component)
{
    return component.isShowing() && component.getWidth() > 0 && component.getHeight() > 0;
}
} // namespace

bool isFullScreenViewOpen(MachineView&)
{
    return false;
}

bool isMixerDeskVisible(MachineView&)
{
    return false;
}

bool isTurntableVisible(MachineView&)
{
    return false;
}

bool isDrumGridVisible(MachineView& view)
{
    juce::ignoreUnused(view);
    return false;
}

bool isSettingsViewVisible(MachineView&)
{
    return false;
}

bool isModalDialogShowing(MachineView&)
{
    return false;
}

void showViewById(MachineView& view, int viewId)
{
    if (viewId >= 0 && viewId <= 9)
        view.getProperties().set(requestedViewProperty, viewId);
}

int requestedViewId(MachineView& view)
{
    return view.getProperties().getWithDefault(requestedViewProperty, -1);
}

void toggleDrumGridTransport(MachineView&) {}

void toggleMidiAssignMode(MachineView&) {}

void showSettings(MachineView& view)
{
    if (view.header().onSettingsClicked)
        view.header().onSettingsClicked();
}

juce::Rectangle<float> machineArea(MachineView& view)
{
    auto area = view.faceplate().getBounds();
    if (view.header().isVisible())
        area = area.getUnion(view.header().getBounds());
    if (view.footer().isVisible())
        area = area.getUnion(view.footer().getBounds());
    return area.toFloat();
}

int footerTop(MachineView& view)
{
    const auto& footer = view.footer();
    if (footer.isVisible() && footer.getWidth() > 0 && footer.getHeight() > 0)
        return footer.getY();
    return juce::roundToInt(machineArea(view).getBottom());
}

bool isPortraitEnabled(MachineView& view)
{
    return view.isPortrait();
}

juce::Component* helpIntroAnchor(MachineView& view)
{
    auto& header = view.header();
    if (showsWithSize(header.helpButton))
        return &header.helpButton;
    if (showsWithSize(header.viewsButton))
        return &header.viewsButton;
    return nullptr;
}

void setHeaderMenuHandler(MachineView& view, std::function<void(juce::Component&)> handler)
{
    auto& header = view.header();
    if (!handler)
    {
        header.setMenuHandler({});
        return;
    }
    header.setMenuHandler([&header, handler = std::move(handler)] { handler(header.menuButton); });
}

void setOnShowNews(MachineView&, std::function<void()>) {}

void setOnOpenManual(MachineView&, std::function<void()>) {}

void setNewsAvailable(MachineView&, bool) {}
} // namespace ovra::editorseam
