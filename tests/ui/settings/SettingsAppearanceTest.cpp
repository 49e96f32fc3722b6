// The appearance page under the test display: the LCD and its preview, the machine's colours,
// the background and texture pickers with pictures of the user's own, and the texture controls.
#include "model/Identifiers.h"
#include "support/ProgressiveJpeg.h"
#include "support/ScriptedShellDialogs.h"
#include "ui/UiWaits.h"
#include "ui/kit/ConfirmDialog.h"
#include "ui/kit/ImageCatalogue.h"
#include "ui/kit/LCDDisplayComponent.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/RenamePadDialog.h"
#include "ui/kit/ShortcutHints.h"
#include "ui/settings/BackgroundRow.h"
#include "ui/settings/MachineTexturePreview.h"
#include "ui/settings/SettingsRig.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

namespace
{
using ovra::ui::AppearancePage;
using ovra::ui::SettingsView;
using ovra::test::ComponentSnapshot;
using ovra::test::SettingsRig;
using ovra::test::UiDriver;
using Tab = SettingsView::Tab;
namespace ids = ovra::ids;

// Extends the settings rig with two picture catalogues in the rig's own folder and a machine
// snapshot that counts its calls. A typical run sets stored values, calls open(), then adds
// pictures with addPicture() followed by commitName(). The catalogues are owned here and the view
// gets plain pointers to them.
struct AppearanceRig : SettingsRig
{
    explicit AppearanceRig(bool withTextures = true)
    {
        backgrounds = std::make_unique<ovra::ui::appearance::ImageCatalogue>(
            ovra::ui::appearance::makeBackgroundsCatalogue(face.folder.path().getChildFile("Backgrounds")));
        textures = ovra::ui::appearance::makeTexturesCatalogue(face.folder.path().getChildFile("Textures"));
        view->setBackgroundCatalogue(backgrounds.get());
        // The catalogue is created either way; leaving it unset in the view is what makes the page
        // go without its texture section.
        if (withTextures)
            view->setTextureCatalogue(textures.get());
        // Stands in for the real machine. The image keeps the 1000 by 620 shape of the source
        // area: a width of 320 gives 320 * 620 / 1000 = 198 in whole pixels.
        view->mChromeSnapshotProvider = [this](int width)
        {
            ++snapshots;
            SettingsView::MachineChromeSnapshot snapshot;
            snapshot.image = juce::Image(juce::Image::ARGB, width, width * 620 / 1000, true);
            snapshot.sourceArea = {0, 0, 1000, 620};
            snapshot.faceplateBounds = {0, 40, 1000, 540};
            return snapshot;
        };
    }
    // Cancelled dialogs report back through queued messages, so the queue is delivered here,
    // before the base rig is torn down. The tints are static state of MachineAssets and would
    // otherwise colour the machine in whichever test runs next.
    ~AppearanceRig()
    {
        if (auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating())
            modal->cancelAllModalComponents();
        ovra::test::deliverQueuedMessages();
        ovra::ui::MachineAssets::setTintColour(ovra::ui::MachineAssets::TintKind::Button, std::nullopt);
        ovra::ui::MachineAssets::setTintColour(ovra::ui::MachineAssets::TintKind::RedButton, std::nullopt);
        ovra::ui::MachineAssets::setTintColour(ovra::ui::MachineAssets::TintKind::Pad, std::nullopt);
    }

    // Writes a real PNG of one colour into the rig's folder. The stream closes on return, so the
    // file is complete when the picker reads it. A FileOutputStream appends to a file that exists,
    // so use each name once per rig.
    juce::File picture(const juce::String& name, int w, int h, juce::Colour colour)
    {
        juce::Image image(juce::Image::RGB, w, h, false);
        image.clear(image.getBounds(), colour);
        auto file = face.folder.path().getChildFile(name);
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
        return file;
    }
    // Picks a file in the picker's chooser and names it in the name dialog with a click on "Add".
    void addPicture(AppearancePage::ImagePicker& picker, const juce::File& file)
    {
        // Ends when the chosen file has been handed over. By then either the name dialog is open
        // or the picture was refused in the confirm dialog; the naming itself is left to
        // commitName().
        clickOn(*picker.addButton);
        // The chooser's request can arrive after the click, and answering before it is pending
        // would answer nothing. A failed ASSERT leaves only this helper, and the calling test goes
        // on.
        ASSERT_TRUE(ovra::test::waitUntil([&] { return !log->pendingChoices.empty(); }));
        log->choose(file);
        ovra::test::deliverQueuedMessages();
    }
    // Names the picture with a click on "Add" and waits until it is imported (or refused).
    void commitName()
    {
        auto& dialog = view->nameDialog();
        // Needs a picture that got past the checks made before naming; one refused there opens no
        // name dialog.
        ASSERT_TRUE(dialog.isVisible());
        driver->click(at(dialog.renameButton()));
        // The import runs as a background job, so the click returns before it is done. The
        // delivery afterwards lets messages posted by the job's answer take effect before the
        // caller looks at rows or settings.
        ASSERT_TRUE(ovra::test::waitUntil([this] { return !view->appearance().isImportingImage(); }));
        ovra::test::deliverQueuedMessages();
    }
    juce::ColourSelector* openSelector(juce::TextButton& button)
    {
        // The tests then fetch the open selector from the page, through lcdColourSelector() or
        // machineColourSelector().
        clickOn(button); // the call-out with the selector opens at the click
        ovra::test::deliverQueuedMessages();
        return nullptr;
    }
    // A colour picked in an open selector: the selector reports it after its sliders settled,
    // as it does for a drag in its colour space.
    void chooseColour(juce::Component* selector, juce::Colour colour)
    {
        // The cast gives null for a null component as well as for one of another type, so this one
        // check also covers a call-out that did not open.
        auto* colours = dynamic_cast<juce::ColourSelector*>(selector);
        ASSERT_NE(colours, nullptr);
        colours->setCurrentColour(colour, juce::sendNotification); // told as a message
        ovra::test::deliverQueuedMessages();
    }

    std::unique_ptr<ovra::ui::appearance::ImageCatalogue> backgrounds;
    std::unique_ptr<ovra::ui::appearance::ImageCatalogue> textures;
    // Calls of the snapshot provider so far. Opening the page may take some itself, so compare
    // with a count read after open().
    int snapshots = 0;
};

TEST(SettingsAppearancePage, TheLcdRowsShowTheStoredLookAndWriteWhatTheyShow)
{
    AppearanceRig rig;
    // Stored before open(), so that the page finds the value when it fills its rows.
    rig.settings().set(ids::lcdBgSat, 1.02);
    rig.open(Tab::appearance);
    // The setting is a factor and the slider shows percent: 1.02 appears as 102, and a click at
    // 150 stores 1.5.
    EXPECT_EQ(rig.view->appearance().lcdSaturationSlider()->getValue(), 102.0);
    auto& saturation = *rig.view->appearance().lcdSaturationSlider();
    rig.reveal(saturation);
    // The slider gives the x of a value in its own coordinates; at() turns that into a point the
    // driver can click.
    const auto x = juce::roundToInt(saturation.getPositionOfValue(150.0));
    rig.driver->click(rig.at(saturation, {x, saturation.getHeight() / 2}));
    EXPECT_DOUBLE_EQ(static_cast<double>(rig.fileValue(ids::lcdBgSat)), 1.5);

    rig.clickOn(*rig.view->appearance().lcdGlareToggle());
    EXPECT_FALSE(static_cast<bool>(rig.fileValue(ids::lcdGlare)));
    ComponentSnapshot::renderAndWrite(rig.stage, "settings-appearance");
}

TEST(SettingsAppearancePage, TheHueSliderAndTheShortcutHintsWriteAtOnce)
{
    AppearanceRig rig;
    rig.open(Tab::appearance);
    auto& hue = *rig.view->appearance().lcdHueSlider();
    rig.reveal(hue);
    rig.driver->click(rig.at(hue, {juce::roundToInt(hue.getPositionOfValue(180.0)), hue.getHeight() / 2}));
    const auto stored = static_cast<double>(rig.fileValue(ids::lcdBgHue));
    // The slider counts degrees and the setting a fraction of the circle, so 180 is stored as 0.5.
    // The click falls on a whole pixel and may miss 180 slightly, so the stored value is compared
    // with what the slider really shows.
    EXPECT_NEAR(stored, hue.getValue() / 360.0, 1e-6);
    // A double survives the trip through float unchanged only if it holds no more than single
    // precision.
    EXPECT_EQ(stored, static_cast<double>(static_cast<float>(stored))) << "a single-precision value";

    // The flag is global to the process, so it is set to a known state first. The two clicks take
    // it to false and back to true, which also leaves it on for later tests.
    ovra::ui::shortcutHintsEnabled = true;
    rig.clickOn(*rig.view->appearance().shortcutHintsToggle());
    EXPECT_FALSE(static_cast<bool>(rig.fileValue(ids::showShortcutHints)));
    EXPECT_FALSE(ovra::ui::shortcutHintsEnabled.load());
    rig.clickOn(*rig.view->appearance().shortcutHintsToggle());
    EXPECT_TRUE(ovra::ui::shortcutHintsEnabled.load());
}

// With Invert on, the colour chosen is what the LCD shows; the stored colour is the one drawn
// without inversion.
TEST(SettingsAppearancePage, PureRedChosenWhileInvertedIsStoredAsCyanAndShownAsRed)
{
    AppearanceRig rig;
    rig.open(Tab::appearance);
    rig.clickOn(*rig.view->appearance().lcdInvertToggle());
    EXPECT_TRUE(static_cast<bool>(rig.fileValue(ids::lcdInvert)));
    rig.openSelector(*rig.view->appearance().lcdTextColourButton());
    ASSERT_NE(rig.view->appearance().lcdColourSelector(), nullptr);
    rig.chooseColour(rig.view->appearance().lcdColourSelector(), juce::Colour(0xffff0000));
    // Each colour channel is flipped and alpha is kept: red 255 becomes 0, green and blue 0 become
    // 255, so ffff0000 is stored as ff00ffff.
    EXPECT_EQ(rig.fileValue(ids::lcdTextColor).toString(), "ff00ffff");
    EXPECT_EQ(rig.view->appearance().lcdTextColourButton()->findColour(juce::TextButton::buttonColourId), juce::Colour(0xffff0000));

    // A click outside the open call-out would close it: the toggle is switched from the keyboard.
    rig.view->appearance().lcdInvertToggle()->triggerClick(); // the click is posted
    ovra::test::deliverQueuedMessages();
    // With Invert off the stored cyan is shown as it is, on the button and in the selector that is
    // still open.
    EXPECT_EQ(rig.view->appearance().lcdTextColourButton()->findColour(juce::TextButton::buttonColourId), juce::Colour(0xff00ffff));
    auto* selector = dynamic_cast<juce::ColourSelector*>(rig.view->appearance().lcdColourSelector());
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->getCurrentColour(), juce::Colour(0xff00ffff));
    // Moving the selector from code must not count as a pick by the user, or switching Invert
    // would rewrite the colour.
    EXPECT_EQ(rig.fileValue(ids::lcdTextColor).toString(), "ff00ffff") << "turning Invert off writes no colour";
}

// The LCD's colour text was read digit by digit: other characters were skipped, more than eight
// digits overflowed and text without digits gave an invisible colour.
TEST(SettingsAppearancePage, AColourTextThatIsNotSixOrEightHexDigitsGivesTheDefaultCharacters)
{
    // Six digits are read as RRGGBB with full alpha, eight as AARRGGBB, and spaces around the
    // digits are ignored. All else gives ff020202: no text, three or nine digits, letters outside
    // a to f, a leading hash sign.
    const std::pair<const char*, juce::uint32> cases[] = {
        {"ff00ff00", 0xff00ff00}, {"00ff00", 0xff00ff00}, {"", 0xff020202},          {"xyz", 0xff020202},
        {"zz", 0xff020202},       {"f0f", 0xff020202},    {"1ff00ff00", 0xff020202}, {"#00ff00", 0xff020202},
        {" 80123456 ", 0x80123456},
    };
    for (const auto& [text, argb] : cases)
        EXPECT_EQ(SettingsView::lcdColourFromText(text), juce::Colour(argb)) << text;

    // The same rule has to hold for a bad text that is already stored when the page opens.
    AppearanceRig rig;
    rig.settings().set(ids::lcdTextColor, juce::String("xyz"));
    rig.open(Tab::appearance);
    EXPECT_EQ(rig.view->appearance().lcdTextColour(), juce::Colour(0xff020202));
}

TEST(SettingsAppearancePage, ASixDigitButtonColourTintsAndTwoLettersLeaveTheImagesAlone)
{
    // Held outside the inner scope so that the images outlive the rig, whose destructor still
    // clears the tints in MachineAssets.
    ovra::test::LoadedFaceAssets assets;
    {
        AppearanceRig rig;
        rig.settings().set(ids::buttonColor, juce::String("00ff00"));
        rig.settings().set(ids::padColor, juce::String("zz"));
        rig.open(Tab::appearance);
        EXPECT_TRUE(
            ovra::ui::MachineAssets::tintedImage(ovra::ui::MachineAssets::TintKind::Button, false).isValid());
        EXPECT_FALSE(
            ovra::ui::MachineAssets::tintedImage(ovra::ui::MachineAssets::TintKind::Pad, false).isValid());
        // Colour button 0 belongs to the buttons, 1 to the red buttons and 2 to the pads.
        EXPECT_EQ(rig.view->appearance().machineColourButton(0)->findColour(juce::TextButton::buttonColourId), juce::Colour(0xff00ff00));
        // With no usable pad colour there is no tinted image, and the colour button shows the
        // average of the untinted pad picture instead.
        const auto average = ovra::ui::MachineAssets::averageColour(
            ovra::ui::MachineAssets::image(ovra::ui::MachineImage::pad_jpg));
        EXPECT_EQ(rig.view->appearance().machineColourButton(2)->findColour(juce::TextButton::buttonColourId), average);
    }
}

TEST(SettingsAppearancePage, ResetWritesThreeEmptyTextsAndAnOpenSelectorJumpsToTheOriginal)
{
    AppearanceRig rig;
    rig.open(Tab::appearance);
    rig.openSelector(*rig.view->appearance().machineColourButton(1));
    ASSERT_NE(rig.view->appearance().machineColourSelector(1), nullptr);
    rig.chooseColour(rig.view->appearance().machineColourSelector(1), juce::Colour(0x80112233));
    // The chosen alpha of 80 is replaced by ff, so a machine colour is not stored as translucent.
    EXPECT_EQ(rig.fileValue(ids::redButtonColor).toString(), "ff112233") << "stored opaque";
    // Sets a second colour without opening its selector, so the reset has more than one text to
    // clear.
    rig.view->appearance().applyMachineColour(0, juce::Colour(0xff445566));
    // Triggered from code, because a mouse click outside the open call-out would close it and
    // leave no selector to look at.
    rig.view->appearance().coloursResetButton()->triggerClick();
    ovra::test::deliverQueuedMessages();
    for (const auto& key : {ids::buttonColor, ids::redButtonColor, ids::padColor})
        EXPECT_EQ(rig.fileValue(key).toString(), "") << key.toString();
    // Asked for again after the reset: the call-out must still be open, and its selector must have
    // left 112233 for the colour now in effect.
    auto* selector = dynamic_cast<juce::ColourSelector*>(rig.view->appearance().machineColourSelector(1));
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->getCurrentColour(), AppearancePage::effectiveMachineColour(1));
}

TEST(SettingsAppearancePage, SeveralColourChangesTakeOneNewChromeSnapshot)
{
    AppearanceRig rig;
    rig.open(Tab::appearance);
    // Read after opening, so that only snapshots caused by the colour changes count.
    const int before = rig.snapshots;
    rig.view->appearance().applyMachineColour(0, juce::Colours::red);
    rig.view->appearance().applyMachineColour(1, juce::Colours::green);
    rig.view->appearance().applyMachineColour(2, juce::Colours::blue);
    ovra::test::deliverQueuedMessages(); // the snapshot is taken by a posted call
    // The first change posts the call, and the next two must find it pending and add none. One
    // snapshot then shows all three colours.
    EXPECT_EQ(rig.snapshots, before + 1);
}

TEST(SettingsAppearancePage, WithoutATextureCatalogueThereIsNoTextureSection)
{
    AppearanceRig rig(false);
    rig.open(Tab::appearance);
    // A missing section shows up as null pointers, so callers have to check these before use; the
    // background picker is there regardless.
    EXPECT_EQ(rig.view->appearance().texturePreview(), nullptr);
    EXPECT_EQ(rig.view->appearance().texturePicker().header, nullptr);
    EXPECT_NE(rig.view->appearance().backgroundPicker().header, nullptr);
    // Without a preview nothing needs the machine's picture, so the provider is not called even
    // once.
    EXPECT_EQ(rig.snapshots, 0);
}

TEST(SettingsAppearancePage, TheTexturePreviewKeepsItsFacesProportions)
{
    // A face of no size is given the 1000 by 620 shape: 320 * 0.62 = 198.4, so 198. A square face
    // stops at a height of 240 instead of filling the width of 320. The last case is limited by
    // the width alone, 100 * 0.62 = 62.
    EXPECT_EQ(AppearancePage::texturePreviewSize(0, 0, 320), juce::Point<int>(320, 198));
    EXPECT_EQ(AppearancePage::texturePreviewSize(500, 500, 320), juce::Point<int>(240, 240));
    EXPECT_EQ(AppearancePage::texturePreviewSize(1000, 620, 100), juce::Point<int>(100, 62));
}

TEST(SettingsAppearancePage, ANarrowPageGivesANarrowPreviewAndButtons)
{
    AppearanceRig rig(false);
    // The bounds are set before the page opens, and resized() below lays it out once more with its
    // content in place.
    rig.view->setBounds(0, 0, 100 + 150 + 32 + 20, 671);
    rig.open(Tab::appearance);
    rig.view->resized();
    const int content = rig.view->pageContent().getWidth();
    // Taken from the real content width, so the expected sizes follow the layout instead of a
    // fixed number. The preview is capped at 320 and the colour buttons at 120.
    const int w = content - 8;
    EXPECT_EQ(rig.view->appearance().lcdPreview()->getWidth(), juce::jmin(w, 320));
    // The display keeps its proportions of 574 by 242: at the full 320 the height is 134.9,
    // rounded to 135.
    EXPECT_EQ(rig.view->appearance().lcdPreview()->getHeight(), juce::roundToInt(juce::jmin(w, 320) * 242.0 / 574.0));
    EXPECT_EQ(rig.view->appearance().machineColourButton(0)->getWidth(), juce::jmin(w, 120));
}

TEST(SettingsPickers, TheBuiltInsAreListedWithoutADeleteSquareAndAPickIsStored)
{
    AppearanceRig rig;
    rig.open(Tab::appearance);
    auto& rows = rig.view->appearance().backgroundPicker().rows;
    ASSERT_EQ(rows.size(), 3u);
    // Nothing is stored yet, and an empty setting selects the first built-in.
    EXPECT_TRUE(rows[0]->isSelected());
    for (auto& row : rows)
        EXPECT_TRUE(row->deleteSquare().isEmpty());
    rig.clickOn(*rows[1]);
    EXPECT_EQ(rig.fileValue(ids::machineBackground).toString(), "stone");
    EXPECT_TRUE(rows[1]->isSelected());
    EXPECT_FALSE(rows[0]->isSelected());
    ComponentSnapshot::renderAndWrite(rig.stage, "settings-backgrounds");
}

TEST(SettingsPickers, APressDraggedBeforeItsReleaseSelectsNothing)
{
    AppearanceRig rig;
    rig.open(Tab::appearance);
    auto& row = *rig.view->appearance().backgroundPicker().rows[2];
    rig.reveal(row);
    // The pointer moves 40 pixels between press and release. A row that selected on the press, or
    // on any release inside it, would have stored its id here.
    rig.driver->press(rig.at(row, {20, 20}));
    rig.driver->dragTo(rig.at(row, {60, 22}));
    rig.driver->release(rig.at(row, {60, 22}));
    EXPECT_EQ(rig.fileValue(ids::machineBackground).toString(), "");
}

TEST(SettingsPickers, ALargePngIsImportedAsAJpegOfAtMost3840PixelsAndChosen)
{
    AppearanceRig rig;
    rig.open(Tab::appearance);
    auto& picker = rig.view->appearance().backgroundPicker();
    rig.addPicture(picker, rig.picture("Big Sky.png", 5000, 3000, juce::Colours::skyblue));
    EXPECT_EQ(rig.view->nameDialog().nameField().getText(), "Big Sky");
    rig.commitName();
    const auto id = rig.fileValue(ids::machineBackground).toString();
    ASSERT_TRUE(id.startsWith("custom-")) << id;
    // The prefix "custom-" is 7 characters and the picture's own id 32. That id without the prefix
    // is also the name of the stored JPEG, hence substring(7) below.
    EXPECT_EQ(id.length(), 7 + 32);
    const auto jpeg = rig.backgrounds->folder().getChildFile(id.substring(7) + ".jpg");
    ASSERT_TRUE(jpeg.existsAsFile());
    const auto stored = juce::ImageFileFormat::loadFrom(jpeg);
    // The longer side is brought down to 3840 and the other follows: 3000 * 3840 / 5000 = 2304.
    EXPECT_EQ(stored.getWidth(), 3840);
    EXPECT_EQ(stored.getHeight(), 2304);
    // The three built-ins come first, so the first picture of the user's own is at index 3.
    ASSERT_EQ(picker.rows.size(), 4u);
    EXPECT_TRUE(picker.rows[3]->isSelected());
    EXPECT_EQ(picker.rows[3]->entryName(), "Big Sky");
    EXPECT_FALSE(rig.view->appearance().isPendingImageHeld()) << "the bytes go with the name prompt";
    ComponentSnapshot::renderAndWrite(rig.stage, "settings-background-added");
}

// The picture is decoded, scaled and encoded by a job of its own: the click that names it
// returns at once, with the add button saying it is loading, and the picture comes in when the
// job's answer arrives on the message thread.
TEST(SettingsPickers, ANamedPictureIsImportedInTheBackgroundWhileItsButtonSaysItIsLoading)
{
    AppearanceRig rig;
    rig.open(Tab::appearance);
    auto& picker = rig.view->appearance().backgroundPicker();
    rig.addPicture(picker, rig.picture("Dune.png", 4000, 2500, juce::Colours::sandybrown));
    // Clicked directly, since commitName() would wait for the import to end and hide the state
    // checked here.
    rig.driver->click(rig.at(rig.view->nameDialog().renameButton()));
    // No message was delivered since the click: the job's answer cannot have come in yet.
    EXPECT_TRUE(rig.view->appearance().isImportingImage());
    EXPECT_EQ(picker.addButton->getButtonText(), "Loading...");
    EXPECT_FALSE(picker.addButton->isEnabled());
    EXPECT_EQ(picker.rows.size(), 3u);
    // Neither the list nor the setting may change before the import has succeeded.
    EXPECT_EQ(rig.fileValue(ids::machineBackground).toString(), "");

    ASSERT_TRUE(ovra::test::waitUntil([&] { return !rig.view->appearance().isImportingImage(); }));
    EXPECT_EQ(picker.addButton->getButtonText(), "Add Custom...");
    EXPECT_TRUE(picker.addButton->isEnabled());
    ASSERT_EQ(picker.rows.size(), 4u);
    EXPECT_EQ(picker.rows[3]->entryName(), "Dune");
    EXPECT_TRUE(rig.fileValue(ids::machineBackground).toString().startsWith("custom-"));
}

// A file's name is proposed with the escapes of a web address read, when the bytes they spell
// are text, and as it is when they are not: "%ED%B3%BF" spells half of a surrogate pair, which
// once reached the pictures' index and emptied the list at the next start. Each picture is added,
// and a catalogue started again on the folder lists every one by the name it was given.
TEST(SettingsPickers, EscapesInAFileNameAreReadOnlyWhereTheySpellText)
{
    // "%20" and "%C3%A9" spell valid UTF-8 and are read. A lone "%E9" is no complete UTF-8
    // sequence, and "%00" would put a null character into the name, so those names stay as typed.
    // The extension is dropped in every case.
    const struct
    {
        const char* file;
        juce::String proposed;
    } cases[] = {
        {"scan%ED%B3%BF.png", "scan%ED%B3%BF"},
        {"Kick%20Loop.png", "Kick Loop"},
        {"caf%C3%A9.png", juce::String::fromUTF8("caf\xc3\xa9")},
        {"%E9t%E9.png", "%E9t%E9"},
        {"nul%00.png", "nul%00"},
    };
    AppearanceRig rig;
    rig.open(Tab::appearance);
    auto& picker = rig.view->appearance().backgroundPicker();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        rig.addPicture(picker, rig.picture(c.file, 16, 10, juce::Colours::teal));
        EXPECT_EQ(rig.view->nameDialog().nameField().getText(), c.proposed);
        rig.commitName();
    }
    ASSERT_EQ(picker.rows.size(), 3u + std::size(cases));
    // A second catalogue on the same folder knows only what was written to disk, which is what a
    // restart would find.
    const auto restarted =
        ovra::ui::appearance::makeBackgroundsCatalogue(rig.face.folder.path().getChildFile("Backgrounds"));
    const auto listed = restarted.listEntries();
    ASSERT_EQ(listed.size(), 3u + std::size(cases));
    // Pictures are listed in the order they were added, after the three built-ins, so entry 3 + i
    // belongs to case i.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(listed[3 + i].name, cases[i].proposed);
}

// A progressive JPEG of thousands of tiny scans (a few hundred kilobytes that would take minutes
// to decode) is refused for its scans, and the user is told why.
TEST(SettingsPickers, AProgressivePictureOfTooManyScansIsRefusedWithTheReason)
{
    AppearanceRig rig;
    rig.open(Tab::appearance);
    auto& picker = rig.view->appearance().backgroundPicker();
    const auto file = rig.face.folder.path().getChildFile("Scans.jpg");
    // The 3000 extra scans are far beyond the limit of 100 that the message names.
    const auto picture = ovra::test::progressiveJpegWithExtraScans(1024, 3000);
    ASSERT_TRUE(file.replaceWithData(picture.bytes.getData(), picture.bytes.getSize()));
    rig.addPicture(picker, file);
    // This refusal comes only after the naming, during the import, unlike that of a file too large
    // or unreadable. That is why the name is given first here.
    rig.commitName();
    auto& confirm = rig.view->confirmDialog();
    ASSERT_TRUE(confirm.isVisible());
    EXPECT_EQ(confirm.title().text, "Couldn't Add Background");
    EXPECT_EQ(confirm.message(), "That image is stored in more than 100 progressive scans, more than Ovra reads.");
    EXPECT_EQ(picker.rows.size(), 3u);
    EXPECT_EQ(rig.fileValue(ids::machineBackground).toString(), "");
    // A failed import has to release the button as a successful one does, or no further picture
    // could be added.
    EXPECT_TRUE(picker.addButton->isEnabled());
}

TEST(SettingsPickers, APictureInUseThatIsDeletedBringsBackTheFirstBuiltIn)
{
    AppearanceRig rig;
    rig.open(Tab::appearance);
    auto& picker = rig.view->appearance().backgroundPicker();
    rig.addPicture(picker, rig.picture("Mine.png", 64, 32, juce::Colours::orange));
    rig.commitName();
    ASSERT_EQ(picker.rows.size(), 4u);
    auto& row = *picker.rows[3];
    rig.reveal(row);
    // The square lies inside the row, so the click goes to its centre. It only opens the question;
    // the picture is removed once that is confirmed.
    rig.driver->click(rig.at(row, row.deleteSquare().getCentre()));
    auto& confirm = rig.view->confirmDialog();
    ASSERT_TRUE(confirm.isVisible());
    EXPECT_EQ(confirm.message(), "Delete the custom background \"Mine\"? Its image is removed from Ovra.");
    rig.driver->click(rig.at(confirm.confirmButton()));
    // The first built-in is written by its id, so the setting does not go on naming a picture that
    // is gone.
    EXPECT_EQ(rig.fileValue(ids::machineBackground).toString(), "wood");
    EXPECT_EQ(picker.rows.size(), 3u);
}

TEST(SettingsPickers, AFileOverSixtyFourMegabytesIsRefusedBeforeItIsNamed)
{
    AppearanceRig rig;
    rig.open(Tab::appearance);
    auto big = rig.picture("huge.png", 8, 8, juce::Colours::red);
    // 64 * 1024 * 1024 is 67108864, so this is one byte over the limit. The file still begins as a
    // valid PNG, which leaves its size as the reason for the refusal.
    std::filesystem::resize_file(big.getFullPathName().toStdString(), 67108865);
    rig.addPicture(rig.view->appearance().backgroundPicker(), big);
    auto& confirm = rig.view->confirmDialog();
    ASSERT_TRUE(confirm.isVisible());
    EXPECT_EQ(confirm.title().text, "Couldn't Add Background");
    EXPECT_EQ(confirm.message(), "That image is too large (64 MB max).");
    EXPECT_FALSE(rig.view->nameDialog().isVisible());
    // A refused file must not keep its bytes in memory.
    EXPECT_FALSE(rig.view->appearance().isPendingImageHeld());
}

TEST(SettingsPickers, AFileWithAnImageNameButOtherBytesIsRefused)
{
    AppearanceRig rig;
    rig.open(Tab::appearance);
    const auto fake = rig.face.folder.path().getChildFile("photo.jpg");
    // The extension passes the chooser, so the refusal has to come from the content.
    fake.replaceWithText("no picture here");
    rig.addPicture(rig.view->appearance().backgroundPicker(), fake);
    EXPECT_EQ(rig.view->confirmDialog().message(), "That file could not be read as an image.");
    EXPECT_FALSE(rig.view->nameDialog().isVisible());

    // A GIF named as a PNG: the catalogue takes no GIF, so it is refused before it is named.
    rig.view->confirmDialog().setVisible(false);
    const auto gif = rig.face.folder.path().getChildFile("moving.png");
    juce::FileOutputStream out(gif);
    const unsigned char bytes[] = {'G', 'I', 'F', '8', '9', 'a', 3, 0, 2, 0, 0, 0, 0, 0x2c, 0, 0, 0, 0, 3, 0,
                                   2, 0, 0, 2, 2, 0x44, 1, 0, 0x3b};
    out.write(bytes, sizeof(bytes));
    // The stream is still open when the picker reads the file, so the bytes must be flushed to
    // disk first.
    out.flush();
    rig.addPicture(rig.view->appearance().backgroundPicker(), gif);
    EXPECT_EQ(rig.view->confirmDialog().message(), "That file could not be read as an image.");
    EXPECT_FALSE(rig.view->nameDialog().isVisible());
}

TEST(SettingsPickers, CancellingTheNameImportsNothingAndFreesTheBytes)
{
    AppearanceRig rig;
    rig.open(Tab::appearance);
    // A name made of control characters leaves nothing to propose, so the dialog falls back to
    // "Custom".
    rig.addPicture(rig.view->appearance().backgroundPicker(), rig.picture("\x01\x02.png", 16, 16, juce::Colours::red));
    EXPECT_EQ(rig.view->nameDialog().nameField().getText(), "Custom");
    // The picture's bytes are held for as long as the name is being asked; cancelling has to let
    // go of them.
    EXPECT_TRUE(rig.view->appearance().isPendingImageHeld());
    rig.driver->click(rig.at(rig.view->nameDialog().cancelButton()));
    EXPECT_FALSE(rig.view->appearance().isPendingImageHeld());
    EXPECT_EQ(rig.view->appearance().backgroundPicker().rows.size(), 3u);
}

TEST(SettingsTextureControls, StockHidesTheControlsAndANewTextureShowsItsDefaults)
{
    AppearanceRig rig;
    rig.open(Tab::appearance);
    // Nothing is stored, which counts as stock: the preview exists, but there is no entry whose
    // fit or brightness could be edited.
    EXPECT_FALSE(rig.view->appearance().textureControlsShown());
    EXPECT_FALSE(rig.view->appearance().textureFitBox()->isVisible());
    ASSERT_NE(rig.view->appearance().texturePreview(), nullptr);
    rig.addPicture(rig.view->appearance().texturePicker(), rig.picture("Grain.png", 200, 100, juce::Colours::darkred));
    rig.commitName();
    // The import also selects the new texture, and that is what brings up the controls with the
    // defaults of its entry.
    EXPECT_TRUE(rig.view->appearance().textureControlsShown());
    EXPECT_TRUE(rig.view->appearance().textureFitBox()->isVisible());
    EXPECT_EQ(rig.view->appearance().textureFitBox()->getText(), "Cover");
    EXPECT_TRUE(rig.view->appearance().textureTexturedToggle()->getToggleState());
    EXPECT_EQ(rig.view->appearance().textureBrightnessSlider()->getValue(), 100.0);
    EXPECT_EQ(rig.view->appearance().textureBlurSlider()->getValue(), 0.0);
    ComponentSnapshot::renderAndWrite(rig.stage, "settings-texture-controls");
}

// A drag writes the index once, at its end; the entry in memory follows every step.
TEST(SettingsTextureControls, ADraggedSliderWritesTheIndexOnceAtTheEnd)
{
    AppearanceRig rig;
    rig.open(Tab::appearance);
    rig.addPicture(rig.view->appearance().texturePicker(), rig.picture("Grain.png", 200, 100, juce::Colours::darkred));
    rig.commitName();
    auto& slider = *rig.view->appearance().textureBrightnessSlider();
    rig.reveal(slider);
    const auto index = rig.textures->folder().getChildFile("textures.json");
    // Taken after the import, which has itself written the index, so any later difference comes
    // from the slider.
    const auto before = index.loadFileAsString();
    const auto y = slider.getHeight() / 2;
    // Gives the x at which the slider shows a value, so the drag can be written in percent.
    const auto xOf = [&](double v) { return juce::roundToInt(slider.getPositionOfValue(v)); };
    rig.driver->press(rig.at(slider, {xOf(100.0), y}));
    for (const double v : {90.0, 70.0, 55.0, 40.0})
    {
        rig.driver->dragTo(rig.at(slider, {xOf(v), y}));
        // The entry holds a factor where the slider shows percent. The tolerance is about one
        // percent, since a drag can only stop on whole pixels.
        EXPECT_NEAR(rig.textures->customEntries().front().brightness, v / 100.0, 0.011);
    }
    EXPECT_EQ(index.loadFileAsString(), before) << "nothing written while dragging";
    rig.driver->release(rig.at(slider, {xOf(40.0), y}));
    // Parses the file anew at each call, so it shows what is on disk at that moment and not the
    // entry in memory.
    const auto brightness = [&] { return static_cast<double>(juce::JSON::parse(index)[0]["brightness"]); };
    EXPECT_NEAR(brightness(), 0.4, 1e-6);

    // A double click returns the slider to its default of 100, stored as 1.0. No drag ends here,
    // so this path needs its own write.
    rig.driver->doubleClick(rig.at(slider, {xOf(40.0), y}));
    EXPECT_EQ(slider.getValue(), 100.0);
    EXPECT_EQ(brightness(), 1.0) << "a double click writes at once";
}

TEST(SettingsTextureControls, TileIsStoredAtOnceAndDeletingTheTextureInUseBringsBackStock)
{
    AppearanceRig rig;
    rig.open(Tab::appearance);
    auto& picker = rig.view->appearance().texturePicker();
    rig.addPicture(picker, rig.picture("Grain.png", 200, 100, juce::Colours::darkred));
    rig.commitName();
    ASSERT_TRUE(rig.chooseItem(*rig.view->appearance().textureFitBox(), "Tile"));
    // The index keeps the fit as a lower-case word while the entry in memory uses the enum; both
    // must change with the choice.
    EXPECT_EQ(juce::JSON::parse(rig.textures->folder().getChildFile("textures.json"))[0]["fit"].toString(), "tile");
    EXPECT_EQ(rig.textures->customEntries().front().fit, ovra::ui::appearance::ImageFit::Tile);

    // The user's own texture is listed after the built-in ones, so it is the last row.
    auto& row = *picker.rows.back();
    rig.reveal(row);
    rig.driver->click(rig.at(row, row.deleteSquare().getCentre()));
    rig.driver->click(rig.at(rig.view->confirmDialog().confirmButton()));
    // As with backgrounds, the fallback is stored by its id, and the controls go away with the
    // entry they edited.
    EXPECT_EQ(rig.fileValue(ids::machineTexture).toString(), "stock");
    EXPECT_FALSE(rig.view->appearance().textureControlsShown());
    EXPECT_FALSE(rig.view->appearance().textureFitBox()->isVisible());
}

TEST(BackgroundRowGeometry, ThePartsOfARowFollowItsSize)
{
    ovra::ui::BackgroundRow row("custom-x", "Mine", true, {}, "settings.appearance.background-delete");
    row.setSize(320, 48);
    // The square is 28 wide and starts at 288, so it ends 4 pixels before the right edge. Its y of
    // 10 centres it: (48 - 28) / 2.
    EXPECT_EQ(row.deleteSquare(), juce::Rectangle<int>(320 - 36 + 4, 10, 28, 28));
    // Inset by 4 on each side, which leaves 48 - 8 = 40 for the height.
    EXPECT_EQ(row.thumbnailBox(), juce::Rectangle<int>(4, 4, 74, 40));
    EXPECT_EQ(row.helpTargetAt(row.deleteSquare().getCentre()).id, "settings.appearance.background-delete");
    // Outside the delete square the row offers no help target of its own, which shows as an empty
    // id.
    EXPECT_TRUE(row.helpTargetAt({10, 10}).id.isEmpty());
    row.setSize(200, 30);
    // At a height of 30 the square shrinks to 22 so that it still fits with a margin of 4 above
    // and below.
    EXPECT_EQ(row.deleteSquare().getWidth(), 22) << "a low row: h - 8";
    row.setSize(40, 48);
    // Too narrow for the full 74, the thumbnail takes 40 - 8 = 32. No room is left for the name,
    // whose width stops at 0 instead of going negative.
    EXPECT_EQ(row.thumbnailBox().getWidth(), 32);
    EXPECT_EQ(row.nameBox().getWidth(), 0);
}
} // namespace
