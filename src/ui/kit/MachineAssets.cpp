/*
 * Turns embedded image and font bytes into shared pictures and fonts, held in one process-wide
 * store with a user count. The first user's load decodes the icons, the typefaces and the bases of
 * the tinted pictures; other fixed images wait in slotImage, and the strip pieces in stripPieces,
 * until a view asks. Tinted copies are derived from the base slots and rebuilt when a tint
 * changes. The last release empties the store but leaves the effect icon cache. Loading and
 * releasing hold `mutex`, and first-use decoding holds `decodeMutex`, taken second.
 */
#include "ui/kit/MachineAssets.h"

#include "framework/GlyphFallback.h"
#include "ui/kit/SharedDropShadow.h"

#include "platform/LogLine.h"

#include <BinaryData.h>

#include <array>
#include <atomic>
#include <map>
#include <mutex>

namespace ovra::ui
{
namespace
{
constexpr int machineImageCount = static_cast<int>(MachineImage::count);
constexpr int padIconCount = static_cast<int>(MachineAssets::PadIcon::count);
constexpr int waveIconCount = static_cast<int>(MachineAssets::WaveIcon::count);
// Kept by hand, since TintKind has no count enumerator: a new kind needs this raised, or kindIndex
// would clamp it onto the last existing one.
constexpr int tintKindCount = 3;

// A view of bytes inside the program's own binary; it owns nothing and frees nothing.
struct EmbeddedBytes
{
    const char* data;
    int size;
};

// Pastes `Size` onto the resource name to find its length. The table expands the same list as the
// MachineImage enum, so entry i holds the bytes of slot i, and an image added to the list extends
// both together.
#define OVRA_MACHINE_IMAGE_BYTES(name) EmbeddedBytes{BinaryData::name, BinaryData::name##Size},
const std::array<EmbeddedBytes, machineImageCount> machineImageBytes{
    OVRA_MACHINE_IMAGES(OVRA_MACHINE_IMAGE_BYTES)};
#undef OVRA_MACHINE_IMAGE_BYTES

#define OVRA_ICON_BYTES(name, resource) EmbeddedBytes{BinaryData::resource, BinaryData::resource##Size},
const std::array<EmbeddedBytes, padIconCount> padIconBytes{OVRA_PAD_ICONS(OVRA_ICON_BYTES)};
const std::array<EmbeddedBytes, waveIconCount> waveIconBytes{OVRA_WAVE_ICONS(OVRA_ICON_BYTES)};
#undef OVRA_ICON_BYTES

// The typefaces in their load order.
enum TypefaceSlot
{
// Names a slot after its font getter, which lets the getter macro at the end find its typeface by
// pasting the same suffix. typefaceBytes expands the same list, so the indexes agree.
#define OVRA_TYPEFACE_SLOT(getter, resource, family, style) getter##Slot,
    OVRA_MACHINE_TYPEFACES(OVRA_TYPEFACE_SLOT)
#undef OVRA_TYPEFACE_SLOT
        typefaceCount
};

#define OVRA_TYPEFACE_BYTES(getter, resource, family, style)                                                 \
    EmbeddedBytes{BinaryData::resource, BinaryData::resource##Size},
const std::array<EmbeddedBytes, typefaceCount> typefaceBytes{OVRA_MACHINE_TYPEFACES(OVRA_TYPEFACE_BYTES)};
#undef OVRA_TYPEFACE_BYTES

// Neither mutex is recursive. Code that holds `decodeMutex` must not call slotImage or
// stripPieces, which lock it themselves.
struct SharedAssets
{
    std::mutex mutex;
    // Guards the fixed images' first decode, which happens on first use (see slotImage). Taken
    // after `mutex` where both are held.
    std::mutex decodeMutex;
    // Atomic because isLoaded reads it without a lock, and slotImage and stripPieces read it
    // holding only `decodeMutex`.
    std::atomic<bool> loaded{false};
    int users = 0;
    // A null image means not decoded yet. Art that failed to decode is held as the placeholder,
    // which is not null, so it is not tried again at each request.
    std::array<juce::Image, machineImageCount> images;
    // The slots that have been decoded since the process began. Plate tables and views keep a
    // reference to a slot they were given, and read it without asking again, so a load after a
    // release fills these at once.
    std::array<bool, machineImageCount> handedOut{};
    std::array<juce::Image, padIconCount> padIcons;
    std::array<juce::Image, waveIconCount> waveIcons;
    std::array<juce::Typeface::Ptr, typefaceCount> typefaces;
    // No value means the kind is untinted. A tint may be stored before anything is loaded; its
    // pictures are then made by ensureLoaded.
    std::array<std::optional<juce::Colour>, tintKindCount> tints;
    // Averages of the untinted base images, worked out when swatchColour first needs them. A tint
    // change leaves them valid, so setTintColour does not clear them.
    std::array<std::optional<juce::Colour>, tintKindCount> averages;
    // Released and pressed tinted image per kind (the pad has no pressed one).
    std::array<std::array<juce::Image, 2>, tintKindCount> tinted;
    struct StripPieces
    {
        juce::Image leftCrop, rightHybrid, lowerCrop, footCrop, leftBlank;
        bool made = false;
    } strips; // made on first use, under decodeMutex
};

SharedAssets& assets()
{
    // Built at the first call, so other static objects can use the store whatever order they are
    // constructed in.
    static SharedAssets shared;
    return shared;
}

// Lives until the process ends; a release leaves it alone.
std::map<juce::String, juce::Image>& effectIconCache()
{
    static std::map<juce::String, juce::Image> cache;
    return cache;
}

juce::Image decodeOrPlaceholder(const EmbeddedBytes& bytes)
{
    return MachineAssets::decodeImageOrMissing(bytes.data, bytes.size);
}

juce::Typeface::Ptr makeTypeface(const EmbeddedBytes& bytes)
{
    // Empty bytes give a null typeface, which the font getters treat as a reason to use a system
    // family.
    if (bytes.data == nullptr || bytes.size <= 0)
        return nullptr;
    return qoru::ui::withGlyphFallback(
        juce::Typeface::createSystemTypefaceFor(bytes.data, static_cast<size_t>(bytes.size)));
}

// The fixed images are decoded on first use: most of the art (the effect faceplates, the mixer's
// strips) serves views that may never open, and decoded it takes far more memory than its bytes.
const juce::Image& slotImage(MachineImage slot)
{
    static const juce::Image none;
    const int index = static_cast<int>(slot);
    // MachineImage::count is a legal argument and gives the empty image; rebuildTintedImages
    // relies on this for the pad, which has no pressed slot.
    if (index < 0 || index >= machineImageCount)
        return none;
    auto& shared = assets();
    auto& image = shared.images[static_cast<size_t>(index)];
    const std::lock_guard lock(shared.decodeMutex);
    // While unloaded the slot stays null and is not marked as handed out, so a later request,
    // after a load, still decodes it.
    if (image.isNull() && shared.loaded.load())
    {
        image = decodeOrPlaceholder(machineImageBytes[static_cast<size_t>(index)]);
        shared.handedOut[static_cast<size_t>(index)] = true;
    }
    return image;
}

std::pair<MachineImage, MachineImage> baseImagesOf(MachineAssets::TintKind kind)
{
    switch (kind)
    {
        case MachineAssets::TintKind::Button:
            return {MachineImage::buttonnew_png, MachineImage::buttonpressednew_png};
        case MachineAssets::TintKind::RedButton:
            return {MachineImage::buttonrednew_png, MachineImage::buttonredpressednew_png};
        case MachineAssets::TintKind::Pad:
            break;
    }
    // The pad, and a value outside the enum, end here. `count` stands for no pressed image.
    return {MachineImage::pad_jpg, MachineImage::count};
}

size_t kindIndex(MachineAssets::TintKind kind)
{
    // Clamps so that an out-of-range kind still gives a valid array index: a value of 7 becomes 2,
    // the pad.
    return static_cast<size_t>(juce::jlimit(0, tintKindCount - 1, static_cast<int>(kind)));
}

// Region L of the dark strip with its middle rebuilt by interpolating each column between the
// rows just above and just below it.
juce::Image blankedStripCrop(const juce::Image& dark)
{
    // cropRelative gives an independent copy, so the pixel writes below do not reach the strip or
    // the other crops.
    auto image = MachineAssets::cropRelative(dark, {0.201342f, 0.852313f, 0.453020f, 0.893238f});
    if (!image.isValid())
        return image;
    const int w = image.getWidth();
    const int h = image.getHeight();
    const int y0 = juce::roundToInt(0.27 * h);
    const int y1 = juce::roundToInt(0.67 * h);
    const int x0 = juce::roundToInt(0.27 * w);
    const int x1 = juce::roundToInt(0.67 * w);
    // The blend reads row y0 - 1 and row y1, so both must lie inside the image. A crop too small
    // for that is returned unblanked.
    if (!(y0 > 0 && y1 < h && y1 > y0 && x1 > x0))
        return image;
    for (int x = x0; x < x1; ++x)
    {
        const auto top = image.getPixelAt(x, y0 - 1);
        const auto bottom = image.getPixelAt(x, y1);
        // The weights run strictly between the two border rows, so neither is repeated. With h =
        // 30, y0 is 8 and y1 is 20: rows 8 to 19 are rewritten from rows 7 and 20, with weights
        // from 1/13 to 12/13.
        for (int y = y0; y < y1; ++y)
            image.setPixelAt(x, y, top.interpolatedWith(bottom, float(y - y0 + 1) / float(y1 - y0 + 1)));
    }
    return image;
}

juce::Image hybridStripCrop(const juce::Image& dark, const juce::Image& light)
{
    const MachineAssets::RelativeRegion regionR{0.543624f, 0.852313f, 0.802013f, 0.893238f};
    auto a = MachineAssets::cropRelative(dark, regionR);
    const auto b = MachineAssets::cropRelative(light, regionR);
    // With one crop missing the other serves alone; with both missing the result is empty.
    if (!a.isValid() || !b.isValid())
        return a.isValid() ? a : b;
    // The strips may differ in size, so the inner rectangle is measured on the smaller width and
    // height and fits inside both crops.
    const int w = juce::jmin(a.getWidth(), b.getWidth());
    const int h = juce::jmin(a.getHeight(), b.getHeight());
    const int x = juce::roundToInt(0.065 * w);
    const int y = juce::roundToInt(0.072 * h);
    const int x2 = juce::roundToInt(0.845 * w);
    const int y2 = juce::roundToInt(0.855 * h);
    if (x2 > x && y2 > y)
    {
        juce::Graphics g(a);
        // Copies the light strip's inner part over the dark one at the same place and size,
        // leaving a dark border. For a 200 x 50 crop this is the 156 x 39 rectangle at (13, 4).
        g.drawImage(b, x, y, x2 - x, y2 - y, x, y, x2 - x, y2 - y);
    }
    return a;
}

// The mixer strips' pieces are cut from the two strips, decoded for the purpose, when a view
// first asks for one, so that neither whole strip is decoded before the mixer shows them.
const SharedAssets::StripPieces& stripPieces()
{
    auto& shared = assets();
    const std::lock_guard lock(shared.decodeMutex);
    auto& strips = shared.strips;
    if (!strips.made && shared.loaded.load())
    {
        // Reads the bytes directly instead of calling slotImage, which would lock `decodeMutex` a
        // second time and hang. The two whole strips are dropped at the end of this block unless
        // their slots hold decoded copies of their own.
        const auto bytesOf = [](MachineImage slot) { return machineImageBytes[static_cast<size_t>(slot)]; };
        const auto dark = decodeOrPlaceholder(bytesOf(MachineImage::mixerstripdark_jpg));
        const auto light = decodeOrPlaceholder(bytesOf(MachineImage::mixerstrip_jpg));
        strips.leftCrop = MachineAssets::cropRelative(dark, {0.201342f, 0.852313f, 0.453020f, 0.893238f});
        strips.rightHybrid = hybridStripCrop(dark, light);
        strips.lowerCrop = MachineAssets::cropRelative(dark, {0.288591f, 0.893238f, 0.369128f, 0.907473f});
        strips.footCrop = MachineAssets::cropRelative(dark, {0.033557f, 0.963820f, 0.966443f, 0.985172f});
        // Uses the same region as leftCrop, so the plain and the blanked picture have the same
        // size; change both regions together.
        strips.leftBlank = blankedStripCrop(dark);
        strips.made = true;
    }
    return strips;
}
} // namespace

juce::Image MachineAssets::decodeImageOrMissing(const char* data, int size)
{
    auto image = data != nullptr && size > 0
                     ? juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(size))
                     : juce::Image();
    return image.isValid() ? image : makeMissingImage(juce::Colour(0xFFFF00FF));
}

juce::Image MachineAssets::decodeEmbedded(const char* resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource(resourceName, size);
    // Unlike decodeImageOrMissing, this gives no magenta placeholder: the caller gets an invalid
    // image and has to check for it.
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(size));
}

// Called by ensureLoaded with `mutex` held, so two first users cannot load at once.
void MachineAssets::loadAll()
{
    auto& shared = assets();
    for (size_t i = 0; i < shared.padIcons.size(); ++i)
        shared.padIcons[i] = decodeOrPlaceholder(padIconBytes[i]);
    for (size_t i = 0; i < shared.waveIcons.size(); ++i)
        shared.waveIcons[i] = decodeOrPlaceholder(waveIconBytes[i]);
    for (size_t i = 0; i < shared.typefaces.size(); ++i)
    {
        shared.typefaces[i] = makeTypeface(typefaceBytes[i]);
        // A failed typeface does not stop the load. The log names it by its position in the load
        // order, counted from 0.
        if (shared.typefaces[i] == nullptr)
            platform::logLine("Face", "typeface " + juce::String(static_cast<int>(i)) + " could not be made");
    }
    {
        const std::lock_guard decodeLock(shared.decodeMutex);
        for (size_t i = 0; i < shared.images.size(); ++i)
            if (shared.handedOut[i] && shared.images[i].isNull())
                shared.images[i] = decodeOrPlaceholder(machineImageBytes[i]);
        // Set after the icons and typefaces are in place. slotImage decodes nothing before this,
        // so the tinted images can be built only after loadAll.
        shared.loaded = true;
    }
}

void MachineAssets::ensureLoaded()
{
    auto& shared = assets();
    const std::lock_guard lock(shared.mutex);
    // Counted before the early return, so a user who finds the assets loaded is counted too and
    // must release them in turn.
    ++shared.users;
    if (shared.loaded)
        return;
    loadAll();
    // Also applies tints chosen before the load, when there was no base image to tint. It decodes
    // the base images even when no tint is set.
    rebuildTintedImages(TintKind::Button);
    rebuildTintedImages(TintKind::RedButton);
    rebuildTintedImages(TintKind::Pad);
}

void MachineAssets::releaseAll()
{
    auto& shared = assets();
    const std::lock_guard lock(shared.mutex);
    if (shared.users == 0)
        return;
    // With two users the first release takes the count from 2 to 1 and keeps the assets; the
    // second takes it to 0 and empties them.
    const bool last = shared.users == 1;
    --shared.users;
    if (!last || !shared.loaded)
        return;
    {
        const std::lock_guard decodeLock(shared.decodeMutex);
        // Cleared before the slots and under the same lock, so a slotImage call that comes next
        // returns an empty image instead of decoding into a slot just released.
        shared.loaded = false;
        for (auto& image : shared.images)
            image = {};
        // Also resets `made`, so the pieces are cut again on the first request after a new load.
        shared.strips = {};
        SharedDropShadows::clear();
    }
    for (auto& image : shared.padIcons)
        image = {};
    for (auto& image : shared.waveIcons)
        image = {};
    for (auto& pair : shared.tinted)
        pair = {};
    for (auto& typeface : shared.typefaces)
        typeface = nullptr;
    // The chosen tints go too: after a full release and a new load the kinds are untinted until
    // setTintColour is called again.
    shared.tints = {};
    shared.averages = {};
    shared.loaded = false;
}

bool MachineAssets::isLoaded()
{
    return assets().loaded.load();
}

int MachineAssets::userCount()
{
    auto& shared = assets();
    const std::lock_guard lock(shared.mutex);
    return shared.users;
}

const juce::Image& MachineAssets::image(MachineImage slot)
{
    return slotImage(slot);
}

const juce::Image& MachineAssets::padIcon(PadIcon icon)
{
    static const juce::Image none;
    const int index = static_cast<int>(icon);
    return index >= 0 && index < padIconCount ? assets().padIcons[static_cast<size_t>(index)] : none;
}

const juce::Image& MachineAssets::waveIcon(WaveIcon icon)
{
    static const juce::Image none;
    const int index = static_cast<int>(icon);
    return index >= 0 && index < waveIconCount ? assets().waveIcons[static_cast<size_t>(index)] : none;
}

// Asking for an entry decodes both of its faceplates on first use. The returned images share their
// pixels with the slots, so nothing is copied, and they stay valid after a release.
std::pair<juce::Image, juce::Image> MachineAssets::delayFaceplates(int entry)
{
    switch (entry)
    {
        case 0:
            return {image(MachineImage::fpdelaydigitalactive_jpg),
                    image(MachineImage::fpdelaydigitalbypassed_jpg)};
        case 1:
            return {image(MachineImage::fpdelaytapeactive_jpg), image(MachineImage::fpdelaytapebypassed_jpg)};
        case 2:
            return {image(MachineImage::fpdelaypingpongactive_jpg),
                    image(MachineImage::fpdelaypingpongbypassed_jpg)};
        default:
            return {};
    }
}

std::pair<juce::Image, juce::Image> MachineAssets::autowahFaceplates(int entry)
{
    switch (entry)
    {
        case 0:
            return {image(MachineImage::fpautowahlfoactive_jpg),
                    image(MachineImage::fpautowahlfobypassed_jpg)};
        case 1:
            return {image(MachineImage::fpautowahenvactive_jpg),
                    image(MachineImage::fpautowahenvbypassed_jpg)};
        default:
            return {};
    }
}

// The first call to one of these five getters cuts all five pieces. A reference kept across a
// release turns empty and, unlike an image slot, is refilled only when a strip getter is called
// after the next load.
const juce::Image& MachineAssets::stripLeftCrop()
{
    return stripPieces().leftCrop;
}
const juce::Image& MachineAssets::stripRightHybrid()
{
    return stripPieces().rightHybrid;
}
const juce::Image& MachineAssets::stripLowerCrop()
{
    return stripPieces().lowerCrop;
}
const juce::Image& MachineAssets::stripFootCrop()
{
    return stripPieces().footCrop;
}
const juce::Image& MachineAssets::stripLeftBlank()
{
    return stripPieces().leftBlank;
}

void MachineAssets::setTintColour(TintKind kind, std::optional<juce::Colour> colour)
{
    auto& stored = assets().tints[kindIndex(kind)];
    // The presence test comes first, so the stored colour is read only when both exist. Alpha
    // counts as a difference. An unchanged colour skips the costly rebuild.
    const bool same =
        stored.has_value() == colour.has_value() && (!colour || stored->getARGB() == colour->getARGB());
    if (same)
        return;
    stored = colour;
    rebuildTintedImages(kind);
}

void MachineAssets::rebuildTintedImages(TintKind kind)
{
    auto& shared = assets();
    const auto index = kindIndex(kind);
    const auto& tint = shared.tints[index];
    const auto [releasedSlot, pressedSlot] = baseImagesOf(kind);
    const auto& released = slotImage(releasedSlot);
    // The released image's mean serves both states, so the pressed picture is tinted against the
    // same reference and not levelled to its own brightness.
    const float mean = released.isValid() ? meanLuminance(released) : 0.0f;
    shared.tinted[index][0] =
        tint && released.isValid() ? makeTintedImage(released, *tint, mean) : juce::Image();
    const auto& pressed = slotImage(pressedSlot);
    // Without a tint both entries become empty, which makes tintableImage fall back to the base
    // images. The pad's pressed entry is empty in either case.
    shared.tinted[index][1] =
        tint && pressed.isValid() ? makeTintedImage(pressed, *tint, mean) : juce::Image();
}

juce::Image MachineAssets::tintedImage(TintKind kind, bool pressed)
{
    const auto& pair = assets().tinted[kindIndex(kind)];
    // A pressed pad gets the released picture, as it has no other.
    if (pressed && kind != TintKind::Pad)
        return pair[1];
    return pair[0];
}

juce::Image MachineAssets::tintableImage(TintKind kind, bool pressed)
{
    auto tinted = tintedImage(kind, pressed);
    if (tinted.isValid())
        return tinted;
    const auto [releasedSlot, pressedSlot] = baseImagesOf(kind);
    return pressed && kind != TintKind::Pad ? slotImage(pressedSlot) : slotImage(releasedSlot);
}

juce::Colour MachineAssets::swatchColour(TintKind kind)
{
    auto& shared = assets();
    const auto index = kindIndex(kind);
    // The swatch is drawn opaque whatever the tint's alpha: 0x80FF0000 gives 0xFFFF0000.
    if (const auto& tint = shared.tints[index])
        return tint->withAlpha(static_cast<juce::uint8>(0xFF));
    if (const auto& average = shared.averages[index])
        return *average;
    const auto colour = averageColour(slotImage(baseImagesOf(kind).first));
    shared.averages[index] = colour;
    return colour;
}

juce::Image MachineAssets::effectIcon(const juce::String& key)
{
    if (key.isEmpty())
        return {};
    auto& cache = effectIconCache();
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    const auto name = "fxicon" + key + "_png";
    int size = 0;
    const char* data = BinaryData::getNamedResource(name.toRawUTF8(), size);
    juce::Image icon;
    if (data != nullptr && size > 0)
        icon = juce::ImageCache::getFromMemory(data, size);
    // An unknown key is stored too, with an empty image, so the resource names are searched once
    // per key.
    cache.emplace(key, icon);
    return icon;
}

juce::Font MachineAssets::makeFontFromCachedTypeface(const juce::Typeface::Ptr& typeface, float height)
{
    // The limits keep a zero or negative height from reaching the font: 0 becomes 0.1.
    return juce::Font(typeface).withHeight(juce::jlimit(0.1f, 10000.0f, height));
}

// Defines one getter per typeface in the list. While its slot is null, before a load, after the
// last release or when the typeface could not be made, the getter returns the listed system family
// and style at the same clamped height.
#define OVRA_FONT_GETTER(getter, resource, family, style)                                                    \
    juce::Font MachineAssets::getter(float height)                                                           \
    {                                                                                                        \
        if (const auto& typeface = assets().typefaces[getter##Slot])                                         \
            return makeFontFromCachedTypeface(typeface, height);                                             \
        return juce::Font(family, style, juce::jlimit(0.1f, 10000.0f, height));                              \
    }
OVRA_MACHINE_TYPEFACES(OVRA_FONT_GETTER)
#undef OVRA_FONT_GETTER
} // namespace ovra::ui
