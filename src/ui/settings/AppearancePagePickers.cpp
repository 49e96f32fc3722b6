// The appearance page's picture pickers: the background behind the machine and the machine's
// texture, each from its catalogue of built-in pictures and the user's own.
#include "ui/settings/AppearancePage.h"

#include "platform/Utf8Text.h"
#include "processor/settings/SettingsStore.h"
#include "realtime/OnDemandThreadPool.h"
#include "ui/kit/ConfirmDialog.h"
#include "ui/kit/ImageCatalogue.h"
#include "ui/kit/RenamePadDialog.h"
#include "ui/kit/SettingsHeadings.h"
#include "ui/kit/ShellDialogs.h"
#include "ui/settings/BackgroundRow.h"
#include "ui/settings/MachineTexturePreview.h"

#include <string>

namespace ovra::ui
{
namespace
{
// The catalogue's own import limit, so a file it could not take is turned away before it is
// decoded.
constexpr juce::int64 maximumPictureBytes = appearance::ImageCatalogue::maximumImportBytes;
const juce::String pictureTooLarge = "That image is too large (64 MB max).";
const juce::String pictureUnreadable = "That file could not be read as an image.";

// PNG or JPEG, the pictures the catalogue takes (its decoder leaves GIF out).
bool hasImageSignature(const juce::MemoryBlock& bytes)
{
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    for (juce::ImageFileFormat* format :
         {static_cast<juce::ImageFileFormat*>(&png), static_cast<juce::ImageFileFormat*>(&jpeg)})
    {
        // A new stream per format, because canUnderstand moves the read position and the JPEG test
        // must start at the first byte again. The false means the stream reads the block in place
        // without a copy.
        juce::MemoryInputStream in(bytes, false);
        if (format->canUnderstand(in))
            return true;
    }
    return false;
}

// A name with the escapes of a web address ("Kick%20Loop") read as the bytes they spell, when
// those bytes are text; as it is when they are not ("%ED%B3%BF" spells half of a surrogate pair,
// "%E9" a Latin-1 letter), so that what is proposed is always well-formed text.
juce::String withEscapesDecoded(const juce::String& name)
{
    std::string bytes;
    const char* p = name.toRawUTF8();
    for (; *p != 0; ++p)
    {
        // p[2] is looked at only after p[1] proved to be a hex digit, so a name ending in "%" or
        // "%4" stops at its terminating zero and is not read past. Such a percent sign is kept as
        // it stands.
        const int high = *p == '%' ? juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(p[1])) : -1;
        const int low = high >= 0 ? juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(p[2])) : -1;
        if (low >= 0)
        {
            // "%20" gives 2 * 16 + 0 = 32, a space. The two digits are skipped here and the
            // percent sign by the loop's own step.
            bytes.push_back(static_cast<char>(high * 16 + low));
            p += 2;
        }
        else
            bytes.push_back(*p);
    }
    return platform::utf8TextFromBytes(bytes.data(), bytes.size()).value_or(name);
}

juce::String proposedPictureName(const juce::File& file)
{
    // Escapes are decoded before the extension is cut: "Kick%20Loop.png" becomes "Kick Loop.png",
    // then "Kick Loop". With several dots just the last part goes, so "my.face.jpg" gives
    // "my.face"; ".png" leaves nothing and ends as "Custom".
    auto name = withEscapesDecoded(platform::wellFormedText(file.getFileName()));
    if (name.containsChar('.'))
        name = name.upToLastOccurrenceOf(".", false, false);
    name = RenamePadDialog::trimmedText(name);
    return name.isEmpty() ? juce::String("Custom") : name;
}
} // namespace

// The picker's key, labels and onChanged must be set before this call, because the row rebuild at
// its end uses them and fires onChanged. Without a catalogue no section is made.
void AppearancePage::buildImagePickerSection(ImagePicker& picker, const juce::String& title)
{
    if (picker.catalogue == nullptr)
        return;
    picker.catalogue->refreshIfChanged();
    picker.header = std::make_unique<ui::SettingsSectionHeader>(title);
    picker.header->setComponentID("setting." + picker.settingKey.toString());
    mContent.addAndMakeVisible(*picker.header);
    picker.addButton = std::make_unique<juce::TextButton>();
    picker.addButton->setComponentID(picker.idBase + "-add");
    picker.addButton->onClick = [this, &picker] { launchImageChooser(picker); };
    // The button's text and state come from picker.importing, so a button made while an import is
    // still running starts as disabled.
    showImportState(picker);
    mContent.addAndMakeVisible(*picker.addButton);
    rebuildImagePickerRows(picker);
}

void AppearancePage::showImportState(ImagePicker& picker)
{
    if (picker.addButton == nullptr)
        return;
    picker.addButton->setButtonText(picker.importing ? "Loading..." : "Add Custom...");
    picker.addButton->setEnabled(!picker.importing);
}

void AppearancePage::rebuildImagePickerRows(ImagePicker& picker)
{
    // The old rows go even when there is no header or catalogue to make new ones from. Since this
    // destroys the rows, a row's own callback must not lead straight here; pickImage re-marks the
    // existing rows instead.
    while (!picker.rows.empty())
        picker.rows.pop_back();
    if (picker.catalogue == nullptr || picker.header == nullptr)
        return;
    auto& catalogue = *picker.catalogue;
    // The catalogue turns the stored setting into the id it really uses, and the selected row is
    // matched against that rather than against the raw text.
    const auto chosen = catalogue.effectiveId(mSettings.get(picker.settingKey).toString());
    for (const auto& entry : catalogue.listEntries())
    {
        auto row = std::make_unique<BackgroundRow>(entry.id, entry.name, entry.isCustom,
                                                   catalogue.thumbnailForId(entry.id), picker.idBase + "-delete");
        row->setSelected(entry.id == chosen);
        row->setComponentID("setting." + picker.settingKey.toString());
        // Copied for the callbacks, which outlive the loop's reference to the entry. Built-in
        // pictures get no delete callback.
        const auto id = entry.id;
        row->onSelect = [this, &picker, id] { pickImage(picker, id); };
        if (entry.isCustom)
            row->onDelete = [this, &picker, id, name = entry.name] { requestDeleteImage(picker, id, name); };
        mContent.addAndMakeVisible(*row);
        picker.rows.push_back(std::move(row));
    }
    if (picker.onChanged)
        picker.onChanged();
    mHost.layOutPage();
}

void AppearancePage::pickImage(ImagePicker& picker, const juce::String& id)
{
    // Stored before onChanged runs, because the texture's handler reads the chosen id back from
    // the settings.
    mSettings.set(picker.settingKey, id);
    const auto shown = picker.catalogue != nullptr ? picker.catalogue->effectiveId(id) : id;
    for (auto& row : picker.rows)
        row->setSelected(row->entryId() == shown);
    if (picker.onChanged)
        picker.onChanged();
    mHost.repaintWholeWindow();
}

void AppearancePage::launchImageChooser(ImagePicker& picker)
{
    if (picker.catalogue == nullptr)
        return;
    ShellDialogs::FileRequest request;
    request.title = "Add " + picker.kindLabel.toLowerCase() + " image";
    request.initial = juce::File::getSpecialLocation(juce::File::userPicturesDirectory);
    request.patterns = "*.jpg;*.jpeg;*.png";
    // The answer may come after the page has gone. The picker is a member of the page, so its
    // reference may be used only once the weak reference has been checked. An empty file means
    // nothing was chosen. The patterns merely filter the dialog; imageFileChosen judges the
    // content.
    mHost.shellDialogs().chooseFile(
        request,
        [weak = juce::WeakReference<AppearancePage>(this), &picker](const juce::File& file)
        {
            if (weak != nullptr && file != juce::File())
                weak->imageFileChosen(picker, file);
        });
}

void AppearancePage::imageFileChosen(ImagePicker& picker, const juce::File& file)
{
    const auto title = "Couldn't Add " + picker.kindLabel;
    juce::MemoryBlock bytes;
    {
        juce::FileInputStream in(file);
        if (in.openedOk())
        {
            // The reported length turns a large file away without reading it. The read below still
            // stops at one byte over the limit, which catches a file that delivers more than it
            // reported: exactly the limit passes, one byte more fails.
            if (in.getTotalLength() > maximumPictureBytes)
                return reportImageProblem(title, pictureTooLarge);
            if (in.readIntoMemoryBlock(bytes, maximumPictureBytes + 1) >= static_cast<size_t>(maximumPictureBytes + 1))
                return reportImageProblem(title, pictureTooLarge);
        }
    }
    // A file that could not be opened left the block empty, so it gets the same message as one
    // that is not a PNG or JPEG.
    if (bytes.getSize() == 0 || !hasImageSignature(bytes))
        return reportImageProblem(title, pictureUnreadable);

    auto* nameDialog = mHost.pageNameDialog();
    if (nameDialog == nullptr)
        return;
    // The bytes wait in the page while the user types a name. A given name moves them on into
    // startImport, and closing the dialog drops whatever is left. A name that arrives while this
    // picker is importing starts nothing.
    mPendingImageData = std::move(bytes);
    const auto weak = juce::WeakReference<AppearancePage>(this);
    nameDialog->onRename = [weak, &picker](const juce::String& name)
    {
        if (weak == nullptr || picker.catalogue == nullptr || picker.importing)
            return;
        weak->startImport(picker, std::move(weak->mPendingImageData), name);
    };
    nameDialog->onClosed = [weak]
    {
        if (weak != nullptr)
            weak->mPendingImageData.reset();
    };
    nameDialog->show("Name " + picker.kindLabel, proposedPictureName(file));
}

void AppearancePage::startImport(ImagePicker& picker, juce::MemoryBlock bytes, const juce::String& name)
{
    picker.importing = true;
    showImportState(picker);
    // One pool serves both pickers, while the importing flag belongs to the single picker, so an
    // import of a background leaves the texture's add button enabled.
    if (mImportJobs == nullptr)
        mImportJobs = std::make_unique<OnDemandThreadPool>(1);
    // Shared so that copying the job copies a pointer and not the whole picture.
    auto held = std::make_shared<const juce::MemoryBlock>(std::move(bytes));
    mImportJobs->addJob(
        [weak = juce::WeakReference<AppearancePage>(this), &picker, held, name]
        {
            juce::MemoryInputStream in(*held, false);
            // Off the message thread, the work reads just the held bytes. Everything that touches
            // the page or the picker waits for the callAsync below, which checks that the page
            // still exists.
            auto prepared = std::make_shared<const appearance::PreparedImage>(appearance::prepareImageForImport(in));
            juce::MessageManager::callAsync(
                [weak, &picker, prepared, name]
                {
                    if (weak != nullptr)
                        weak->finishImport(picker, *prepared, name);
                });
        });
}

void AppearancePage::finishImport(ImagePicker& picker, const appearance::PreparedImage& prepared,
                                  const juce::String& name)
{
    // Cleared before any return, so the add button comes back after a failed import too.
    picker.importing = false;
    showImportState(picker);
    if (picker.catalogue == nullptr)
        return;
    const auto result = picker.catalogue->addPreparedImage(prepared, name);
    if (!result.ok)
        return reportImageProblem("Couldn't Add " + picker.kindLabel, result.error);
    // The setting must hold the new id before the rows are rebuilt, since the rebuild reads it to
    // decide which row is selected. A refused picture leaves the previous choice alone.
    mSettings.set(picker.settingKey, result.id);
    rebuildImagePickerRows(picker);
    mHost.repaintWholeWindow();
}

void AppearancePage::reportImageProblem(const juce::String& title, const juce::String& message)
{
    auto* confirm = mHost.pageConfirmDialog();
    if (confirm == nullptr)
        return;
    // The same dialog asks about deletions, so no callback of such a question may stay attached to
    // the notice.
    confirm->onConfirm = nullptr;
    confirm->showNotice(title, message, "OK");
}

void AppearancePage::requestDeleteImage(ImagePicker& picker, const juce::String& id, const juce::String& name)
{
    auto* confirm = mHost.pageConfirmDialog();
    if (confirm == nullptr || picker.catalogue == nullptr)
        return;
    confirm->onConfirm = [weak = juce::WeakReference<AppearancePage>(this), &picker, id]
    {
        if (weak == nullptr || picker.catalogue == nullptr)
            return;
        auto& view = *weak;
        // Removal comes before any change to the settings: if it fails, the picture stays chosen
        // and its row stays in the list.
        const auto result = picker.catalogue->removeCustomEntry(id);
        if (!result.ok)
        {
            // The dialog hides and forgets its callbacks right after this returns.
            juce::MessageManager::callAsync(
                [weak, title = "Couldn't Delete " + picker.kindLabel, error = result.error]
                {
                    if (weak != nullptr)
                        weak->reportImageProblem(title, error);
                });
            return;
        }
        auto& settings = view.mSettings;
        // Only the deletion of the picture in use falls back to the default; deleting another one
        // keeps the current choice.
        if (settings.get(picker.settingKey).toString() == id)
            settings.set(picker.settingKey, picker.catalogue->defaultId());
        view.rebuildImagePickerRows(picker);
        view.mHost.repaintWholeWindow();
    };
    confirm->show("Delete " + picker.kindLabel,
                  "Delete the custom " + picker.kindLabel.toLowerCase() + " \"" + name +
                      "\"? Its image is removed from Ovra.",
                  "Delete");
}
} // namespace ovra::ui
