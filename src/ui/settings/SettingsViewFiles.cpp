// The files, macros, help and storage pages.
#include "ui/settings/SettingsView.h"

#include "model/Identifiers.h"
#include "platform/StoredPath.h"
#include "processor/settings/SettingsStore.h"
#include "project/ProjectFolders.h"
#include "ui/kit/ConfirmDialog.h"
#include "ui/kit/SettingsPageLook.h"
#include "ui/kit/ShellDialogs.h"
#include "ui/settings/HostSlotsPanel.h"
#include "ui/settings/StoragePanel.h"

namespace ovra::ui
{
// Adds a label and a control together, as addChoiceRow does, to keep the two row lists in step.
// The button is returned so that a caller can enable or disable it later.
juce::TextButton* SettingsView::addButtonRow(const juce::String& labelText, const juce::String& buttonText,
                                             const juce::String& componentId, std::function<void()> action)
{
    addRowLabel(labelText, componentId);
    auto* button = new juce::TextButton(buttonText);
    button->setComponentID(componentId);
    button->onClick = std::move(action);
    mPageContent.addAndMakeVisible(button);
    mRowControls.add(button);
    return button;
}

// Takes a pointer to the callback member, not the callback, so the function is looked up at the
// click. One that is set or replaced after the page was built still works, and an unset one makes
// the button do nothing.
void SettingsView::addHelpRow(const juce::String& labelText, const juce::String& buttonText,
                              std::function<void()> SettingsView::* member, const juce::String& componentId)
{
    addButtonRow(labelText, buttonText, componentId,
                 [weak = juce::WeakReference<SettingsView>(this), member]
                 {
                     if (weak == nullptr || !((*weak).*member))
                         return;
                     // Called through a copy, because the action may close the view or replace the
                     // callback, which would destroy the function while it runs.
                     auto action = (*weak).*member;
                     action();
                 });
}

// The header text and the state of the default button both depend on the current folder, so each
// leaves a refresher in mRowRefreshers for setOvraFolderLocation to run.
void SettingsView::buildFilesTab()
{
    mFilesHeader = std::make_unique<juce::Label>();
    mFilesHeader->setComponentID("setting.ovraFolderLocation");
    mFilesHeader->setColour(juce::Label::textColourId, juce::Colour(settingsDimTextColour));
    mFilesHeader->setFont(settingsFont(13.0f));
    mFilesHeader->setJustificationType(juce::Justification::centredLeft);
    // A scale of 1 stops the label from squeezing a long path; the tooltip holds the path in full.
    mFilesHeader->setMinimumHorizontalScale(1.0f);
    refreshFolderLocationText();
    mPageContent.addAndMakeVisible(*mFilesHeader);
    mRowRefreshers.push_back([this] { refreshFolderLocationText(); });

    addButtonRow("Ovra Folder Location", "Change...", "settings.files.change",
                 [weak = juce::WeakReference<SettingsView>(this)]
                 {
                     if (weak != nullptr)
                         weak->launchOvraFolderChooser();
                 });
    auto* useDocuments = addButtonRow("Default Location", "Use Documents", "settings.files.default",
                                      [weak = juce::WeakReference<SettingsView>(this)]
                                      {
                                          // An empty path stands for the default location.
                                          if (weak != nullptr)
                                              weak->setOvraFolderLocation({});
                                      });
    // Enabled only while another location is set. The lambda holds a plain pointer to the button,
    // so this refresher must be dropped no later than the button itself.
    const auto refresh = [useDocuments] { useDocuments->setEnabled(project::documentsRootOverride().isNotEmpty()); };
    refresh();
    mRowRefreshers.push_back(refresh);
}

void SettingsView::refreshFolderLocationText()
{
    // Does nothing while there is no header to write to.
    if (mFilesHeader == nullptr)
        return;
    const auto folder = project::documentsRoot().getChildFile("Ovra");
    const auto shown = platform::shownPath(folder);
    mFilesHeader->setText("Projects and exports are saved in " + shown, juce::dontSendNotification);
    mFilesHeader->setTooltip(shown);
}

// The answer may arrive after the view has gone, hence the weak reference. An empty result leaves
// the location unchanged.
void SettingsView::launchOvraFolderChooser()
{
    ShellDialogs::FileRequest request;
    request.title = "Choose where the Ovra folder goes";
    request.initial = project::documentsRoot();
    request.folders = true;
    dialogs().chooseFile(request,
                         [weak = juce::WeakReference<SettingsView>(this)](const juce::File& folder)
                         {
                             if (weak != nullptr && folder != juce::File() && folder.getFullPathName().isNotEmpty())
                                 weak->setOvraFolderLocation(folder.getFullPathName());
                         });
}

// Brings the path to one form before storing it: the folder that contains "Ovra", or empty for the
// documents folder.
void SettingsView::setOvraFolderLocation(const juce::String& path)
{
    auto p = path;
    // The stored path is the parent, to which "Ovra" is added when it is shown. Picking
    // /music/Ovra therefore stores /music; otherwise the folder would become /music/Ovra/Ovra.
    if (p.isNotEmpty() && juce::File(p).getFileName().equalsIgnoreCase("Ovra"))
        p = juce::File(p).getParentDirectory().getFullPathName();
    // Must follow the step above, so that picking Documents/Ovra also ends up as the default and
    // not as a fixed path to Documents.
    if (p.isNotEmpty() &&
        p.equalsIgnoreCase(juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getFullPathName()))
        p = {};
    // Kept as the system's path (a folder of any name), never as the text rule would write it.
    mServices.settings.set(ids::ovraFolderLocation, p.isEmpty() ? juce::String() : platform::storedPathText(juce::File(p)));
    // Comes after the setting is written, since the refreshers read the current root again and
    // would otherwise show the old one.
    for (auto& refresher : mRowRefreshers)
        refresher();
    refreshProjectBadge();
}

// An existing panel is kept and only added to the page again, whereas buildStorageTab makes a new
// one at each call.
void SettingsView::buildMacrosTab()
{
    if (mMacrosPanel == nullptr)
    {
        mMacrosPanel = std::make_unique<HostSlotsPanel>(
            mServices.macros,
            [weak = juce::WeakReference<SettingsView>(this)](const juce::String& text, std::function<void()> action)
            {
                if (weak == nullptr || weak->mConfirmDialog == nullptr)
                    return;
                // The panel hands over its action instead of running it. The action waits in the
                // dialog's onConfirm, and without a dialog the request is dropped.
                weak->mConfirmDialog->onConfirm = std::move(action);
                weak->mConfirmDialog->show("Reset Macros", text, "Reset");
            });
        mMacrosPanel->onLearnStarted = [weak = juce::WeakReference<SettingsView>(this)]
        {
            if (weak != nullptr)
                weak->close();
        };
    }
    mPageContent.addAndMakeVisible(*mMacrosPanel);
}

void SettingsView::buildHelpTab()
{
    addHelpRow("User manual", "Open manual...", &SettingsView::onOpenManual, "settings.help.manual");
    // Tested when the page is built, so the row appears only if the callback was set by then. The
    // manual's row is added in any case.
    if (onShowNews)
        addHelpRow("News", "Show news...", &SettingsView::onShowNews, "settings.help.news");
}

// The panel gets the document and a way to ask for confirmation. As with the macros, the deletion
// is handed to the dialog and does not start here.
void SettingsView::buildStorageTab()
{
    mStoragePanel = std::make_unique<StoragePanel>(
        mServices.document,
        [weak = juce::WeakReference<SettingsView>(this)](const juce::String& text, std::function<void()> action)
        {
            if (weak == nullptr || weak->mConfirmDialog == nullptr)
                return;
            weak->mConfirmDialog->onConfirm = std::move(action);
            weak->mConfirmDialog->show("Delete Samples", text, "Delete");
        });
    mPageContent.addAndMakeVisible(*mStoragePanel);
}
} // namespace ovra::ui
