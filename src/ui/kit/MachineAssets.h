#pragma once

#include "ui/kit/MachineImages.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <utility>

namespace ovra::ui
{
// One slot per fixed machine image, named after its embedded resource.
enum class MachineImage : int
{
#define OVRA_MACHINE_IMAGE_ENUM(name) name,
    OVRA_MACHINE_IMAGES(OVRA_MACHINE_IMAGE_ENUM)
#undef OVRA_MACHINE_IMAGE_ENUM
        count
};

// The process-wide store of the machine face's shared artwork: every fixed image, the two icon
// sets, the derived mixer-strip images, the eight typefaces behind the font getters, tinted
// copies of the button and pad images and a cache of effect icons; plus the image arithmetic
// several views share. Everything comes from the embedded resources.
//
// Each processor calls ensureLoaded when it is built and releaseAll when it goes; a user count
// keeps the assets while any processor lives. Loading and releasing take the assets' lock;
// everything else runs on the message thread and takes none.
class MachineAssets
{
public:
    enum class TintKind : int
    {
        Button = 0,
        RedButton = 1,
        Pad = 2,
    };

    enum class PadIcon : int
    {
#define OVRA_PAD_ICON_ENUM(name, resource) name,
        OVRA_PAD_ICONS(OVRA_PAD_ICON_ENUM)
#undef OVRA_PAD_ICON_ENUM
            count
    };

    enum class WaveIcon : int
    {
#define OVRA_WAVE_ICON_ENUM(name, resource) name,
        OVRA_WAVE_ICONS(OVRA_WAVE_ICON_ENUM)
#undef OVRA_WAVE_ICON_ENUM
            count
    };

    // Counts one more user; loads everything when nothing is loaded.
    static void ensureLoaded();
    // Counts one user less; the last one empties every slot. A release without a load is ignored.
    static void releaseAll();
    static bool isLoaded();
    // How many users keep the assets (for tests and diagnostics).
    static int userCount();

    // The image of a slot; an empty image while unloaded.
    static const juce::Image& image(MachineImage slot);
    static const juce::Image& padIcon(PadIcon icon);
    static const juce::Image& waveIcon(WaveIcon icon);
    // Entries 0 digital, 1 tape, 2 ping-pong; {active, bypassed}; empty images for other entries.
    static std::pair<juce::Image, juce::Image> delayFaceplates(int entry);
    // Entries 0 LFO, 1 envelope.
    static std::pair<juce::Image, juce::Image> autowahFaceplates(int entry);

    // The images derived from the mixer strips.
    static const juce::Image& stripLeftCrop();
    static const juce::Image& stripRightHybrid();
    static const juce::Image& stripLowerCrop();
    static const juce::Image& stripFootCrop();
    static const juce::Image& stripLeftBlank();

    // The wooden-table background of the machine view and the face texture (the appearance
    // catalogues' built-in entries).
    static const juce::Image& machineBackground()
    {
        return image(MachineImage::machineviewbackground_jpg);
    }
    static const juce::Image& backgroundTexture()
    {
        return image(MachineImage::bgtexture_png);
    }

    // Tints of the button, red button and pad images, chosen by the user.
    static void setTintColour(TintKind kind, std::optional<juce::Colour> colour);
    static void rebuildTintedImages(TintKind kind);
    // The tinted image of the kind when there is one, else the base image.
    static juce::Image tintableImage(TintKind kind, bool pressed);
    // The tinted image alone; empty while the kind is not tinted.
    static juce::Image tintedImage(TintKind kind, bool pressed);
    // The colour the settings view shows for the kind.
    static juce::Colour swatchColour(TintKind kind);

    // The icon of an effect ("reverb" -> fxiconreverb_png); empty when there is none.
    static juce::Image effectIcon(const juce::String& key);

    // The fonts of the embedded typefaces; a system family while a typeface is missing.
    static juce::Font kirtFont(float height);
    static juce::Font bebasFont(float height);
    static juce::Font boldFont(float height);
    static juce::Font regularFont(float height);
    static juce::Font tekoFont(float height);
    static juce::Font monoFont(float height);
    static juce::Font lcdFont(float height);
    static juce::Font timegoingFont(float height);
    static juce::Font makeFontFromCachedTypeface(const juce::Typeface::Ptr& typeface, float height);

    // Image arithmetic shared by the views.
    static juce::Colour averageColour(const juce::Image& image);
    static float meanLuminance(const juce::Image& image);
    static juce::Image makeTintedImage(const juce::Image& source, juce::Colour tint, float meanLuminance);
    // A region of an image as fractions of its width and height.
    struct RelativeRegion
    {
        float left = 0.0f;
        float top = 0.0f;
        float right = 1.0f;
        float bottom = 1.0f;
    };
    // An independent copy of the region; empty when the region holds no pixel.
    static juce::Image cropRelative(const juce::Image& source, RelativeRegion region);
    // A 64 x 64 image of the colour with a white frame and cross: stands in for undecodable art.
    static juce::Image makeMissingImage(juce::Colour fill);

    // Decodes image bytes; bytes that do not decode give the magenta missing-art image.
    static juce::Image decodeImageOrMissing(const char* data, int size);
    // Decodes an embedded image resource by name; no image when there is none.
    static juce::Image decodeEmbedded(const char* resourceName);

    MachineAssets() = delete;

private:
    static void loadAll();
};
} // namespace ovra::ui
