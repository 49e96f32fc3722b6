// The main view's settings members: the settings screen with its callbacks, the machine colours
// and the picture behind the machine.
#include "ui/mainview/DocumentController.h"
#include "ui/mainview/MachineView.h"

#include "model/Identifiers.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "ui/kit/HexColour.h"
#include "ui/kit/MachineAssets.h"
#include "ui/mainview/PanelServices.h"

namespace ovra::ui::mainview
{
void MachineView::applyColourOverrides()
{
    auto& settings = mProcessor.getSettingsStore();
    const std::pair<juce::Identifier, ovra::ui::MachineAssets::TintKind> slots[] = {
        {ovra::ids::buttonColor, ovra::ui::MachineAssets::TintKind::Button},
        {ovra::ids::redButtonColor, ovra::ui::MachineAssets::TintKind::RedButton},
        {ovra::ids::padColor, ovra::ui::MachineAssets::TintKind::Pad},
    };
    for (const auto& [key, kind] : slots)
    {
        // Stays empty when the setting is missing or does not parse, and is passed on even then,
        // so clearing a setting also replaces a colour set earlier.
        std::optional<juce::Colour> colour;
        if (const auto argb = ovra::ui::parseHexColour(settings.get(key).toString()))
            colour = juce::Colour(*argb);
        // Only a change re-tints the kind's images.
        ovra::ui::MachineAssets::setTintColour(kind, colour);
    }
}

void MachineView::buildSettingsView()
{
    mSettingsView =
        std::make_unique<ovra::ui::SettingsView>(ovra::ui::mainview::settingsViewServices(mProcessor));
    addChildComponent(*mSettingsView);
    // The settings view gets plain pointers to the dialogs here and to the catalogues below, while
    // mParts keeps ownership. They are read at this moment, so a part not built yet would be
    // passed as null.
    mSettingsView->setShellDialogs(mParts.dialogs.get());
    mSettingsView->mChromeSnapshotProvider = [this](int width) { return machineChromeSnapshot(width); };
    mSettingsView->onSp1200ModeRequest = [this](int mode) { mDocuments->requestSp1200Mode(mode); };
    mSettingsView->onOpenManual = [this]
    {
        // Tested when the user asks, not when the view is built, so the handler can be set later
        // or left unset.
        if (onOpenManual)
            onOpenManual();
    };
    mSettingsView->setBackgroundCatalogue(mParts.backgrounds.get());
    mSettingsView->setTextureCatalogue(mParts.textures.get());
    mSettingsView->addComponentListener(this);
}

ovra::ui::SettingsView::MachineChromeSnapshot MachineView::machineChromeSnapshot(int width)
{
    ovra::ui::SettingsView::MachineChromeSnapshot snapshot;
    const int w = mParts.machineArea.getWidth();
    const int h = mParts.machineArea.getHeight();
    // An empty snapshot answers a machine without size or faceplate; the width test also protects
    // the division below.
    if (width <= 0 || w <= 0 || h <= 0 || mParts.faceplate == nullptr)
        return snapshot;
    // The faceplate leaves its background out only while the snapshot is drawn. The flag must be
    // reset before the next ordinary paint, or the machine would lose its background on screen.
    mParts.faceplate->suppressBackground = true;
    // The scale fits the machine to the asked width: 400 for a machine 1600 wide gives 0.25. The
    // areas stored below stay unscaled, in the components' own coordinates.
    snapshot.image = mParts.machineArea.createComponentSnapshot({0, 0, w, h}, true,
                                                          static_cast<float>(width) / static_cast<float>(w));
    mParts.faceplate->suppressBackground = false;
    snapshot.sourceArea = {0, 0, w, h};
    snapshot.faceplateBounds = mParts.faceplate->getBounds();
    return snapshot;
}

// Needs buildSettingsView to have run, since the settings view is used without a check. Without
// news the callback is emptied.
void MachineView::setNewsAvailable(bool available)
{
    if (!available)
    {
        mSettingsView->onShowNews = nullptr;
        return;
    }
    mSettingsView->onShowNews = [this]
    {
        mSettingsView->close();
        if (onShowNews)
            onShowNews();
    };
}
} // namespace ovra::ui::mainview
