/*
 * Connects the editor to the main view through free functions, most of which forward to a single
 * MachineView operation. The others add a rule of their own, such as a visibility check, a
 * fallback or a change of coordinates. The one value stored, the number of the view last asked
 * for, is a property of the view itself and so lives as long as that view.
 */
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

bool isFullScreenViewOpen(mainview::MachineView& view)
{
    return view.isFullScreenViewShowing();
}

bool isMixerDeskVisible(mainview::MachineView&)
{
    return false;
}

bool isTurntableVisible(mainview::MachineView& view)
{
    return view.isTurntableShowing();
}

void toggleTurntableStartStop(mainview::MachineView& view)
{
    if (auto* turntable = view.turntable(); turntable != nullptr && turntable->isVisible())
        turntable->toggleStartStop();
}

bool isDrumGridVisible(mainview::MachineView& view)
{
    return view.isDrumGridShowing();
}

int drumGridHelpView(mainview::MachineView& view)
{
    return view.drumGridHelpView();
}

bool isSettingsViewVisible(mainview::MachineView& view)
{
    return view.isSettingsViewVisible();
}

bool isModalDialogShowing(mainview::MachineView& view)
{
    return view.isModalDialogShowing();
}

bool passKeyToOpenDialog(mainview::MachineView& view, const juce::KeyPress& key)
{
    return view.passKeyToOpenDialog(key);
}

void showView(mainview::MachineView& view, ovra::ui::ViewId screen)
{
    // Stored before the view opens, so code that runs inside openView and calls requestedViewId
    // already reads the new number.
    view.getProperties().set(requestedViewProperty, static_cast<int>(screen));
    view.openView(screen);
}

int requestedViewId(mainview::MachineView& view)
{
    // Gives -1 until showView has run for this view. It tells the last request made through
    // showView, which need not be the view now on screen.
    return view.getProperties().getWithDefault(requestedViewProperty, -1);
}

void toggleDrumGridTransport(mainview::MachineView& view)
{
    view.toggleDrumGridRecording();
}

void toggleMidiAssignMode(mainview::MachineView& view)
{
    view.toggleMidiAssign();
}

void showSettings(mainview::MachineView& view)
{
    view.showSettings();
}

juce::Rectangle<float> machineArea(mainview::MachineView& view)
{
    const auto bounds = view.machineBounds();
    // Empty machine bounds fall back to the whole view, so the result is empty only when the view
    // itself is.
    return bounds.isEmpty() ? view.getLocalBounds().toFloat() : bounds;
}

int footerTop(mainview::MachineView& view)
{
    return view.footerTopInView();
}

bool isPortraitEnabled(mainview::MachineView& view)
{
    return view.isPortrait();
}

juce::Component* helpIntroAnchor(mainview::MachineView& view)
{
    // The help anchor wins; the views button serves only while it shows with a size. A null result
    // is one that HelpBubblesSeam::showIntro refuses.
    if (auto* anchor = view.helpAnchor())
        return anchor;
    auto& header = view.header();
    return showsWithSize(header.viewsButton) ? &header.viewsButton : nullptr;
}

std::vector<juce::Rectangle<int>> cardsShown(mainview::MachineView& view)
{
    std::vector<juce::Rectangle<int>> cards;
    // The banner's bounds are in the overlay's coordinates: with an untransformed overlay placed
    // directly in the view at y 40, a banner at y 10 becomes y 50.
    if (auto* assign = view.assignOverlay(); assign != nullptr && assign->showsBanner())
        cards.push_back(view.getLocalArea(assign, assign->bannerBounds()));
    return cards;
}

void setHeaderMenuHandler(mainview::MachineView& view, std::function<void(juce::Component&)> handler)
{
    view.setHeaderMenuHandler(std::move(handler));
}

void setOnShowNews(mainview::MachineView& view, std::function<void()> callback)
{
    view.onShowNews = std::move(callback);
}

void setOnOpenManual(mainview::MachineView& view, std::function<void()> callback)
{
    view.onOpenManual = std::move(callback);
}

void setNewsAvailable(mainview::MachineView& view, bool available)
{
    view.setNewsAvailable(available);
}
} // namespace ovra::ui::editorseam
