// Shows the machine face's controls in a window: buttons press, repeat and flash, lamps light,
// knobs and faders turn, the bank selector steps A to D, the LCD follows glare, invert and hue.
//
//   OvraFaceGallery                       a window until it is closed
//   OvraFaceGallery --snapshot out.png    renders the gallery at 1x into a PNG file and ends
#include "support/FaceGallery.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class GalleryWindow : public juce::DocumentWindow
{
public:
    GalleryWindow()
        : juce::DocumentWindow("Ovra face gallery", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar(true);
        setContentOwned(new ovra::test::FaceGallery(), true);
        centreWithSize(getWidth(), getHeight());
        setVisible(true);
    }
    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};

class FaceGalleryApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "OvraFaceGallery"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String& commandLine) override
    {
        ovra::ui::MachineAssets::ensureLoaded();
        const auto args = juce::StringArray::fromTokens(commandLine, true);
        const int snapshotIndex = args.indexOf("--snapshot");
        if (snapshotIndex >= 0 && snapshotIndex + 1 < args.size())
        {
            ovra::test::FaceGallery gallery;
            const auto image = gallery.createComponentSnapshot(gallery.getLocalBounds(), true, 1.0f);
            juce::File file(
                juce::File::getCurrentWorkingDirectory().getChildFile(args[snapshotIndex + 1].unquoted()));
            file.deleteFile();
            juce::FileOutputStream out(file);
            setApplicationReturnValue(
                out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out) ? 0 : 1);
            quit();
            return;
        }
        mWindow = std::make_unique<GalleryWindow>();
    }

    void shutdown() override
    {
        mWindow.reset();
        ovra::ui::MachineAssets::releaseAll();
    }

private:
    std::unique_ptr<GalleryWindow> mWindow;
};
} // namespace

START_JUCE_APPLICATION(FaceGalleryApplication)
