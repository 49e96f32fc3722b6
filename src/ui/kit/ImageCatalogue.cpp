/*
 * Keeps a folder of imported pictures and its JSON index in step with the list in memory, and
 * serves them together with the built-in ones. An import is read, decoded within limits, scaled
 * down, made opaque and encoded before addPreparedImage stores the JPEG and then the index. reload
 * turns the index back into mCustomEntries, and the recorded time and size of the index tell
 * refreshIfChanged when that is due. Lookups by id try the built-ins first. One full-size picture
 * is cached under mCurrentId beside the thumbnails; prune drops cached pictures whose ids are no
 * longer listed.
 */
#include "ui/kit/ImageCatalogue.h"

#include "midi/UserJsonFile.h"
#include "platform/AtomicFileWrite.h"
#include "platform/LogLine.h"
#include "platform/WritableJson.h"
#include "platform/WritableText.h"
#include "ui/kit/ImageDimensions.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/PictureDecoding.h"

#include <cmath>

namespace ovra::ui::appearance
{
namespace
{
const juce::String customPrefix = "custom-";
const juce::String unreadableImage = "That file could not be read as an image.";
const juce::String manyScansImage = "That image is stored in more than " + juce::String(maxJpegScans)
                                    + " progressive scans, more than Ovra reads.";

// The defaults stand for a missing index. No existing file has size -1, so an index that appears
// or disappears always differs from the recorded state.
struct IndexState
{
    std::int64_t modifiedMs = 0;
    std::int64_t size = -1;
};

IndexState indexStateOf(const juce::File& file)
{
    if (!file.existsAsFile())
        return {};
    return {file.getLastModificationTime().toMilliseconds(), file.getSize()};
}

// Upper case is refused, which is why addPreparedImage lowers its UUID. With no dot or slash among
// the digits, the file name built from them stays inside the folder.
bool isEntryDigits(const juce::String& digits)
{
    return digits.length() == 32 && digits.containsOnly("0123456789abcdef");
}

// An index entry names its own picture only: "custom-" + 32 hex digits, and exactly those
// digits + ".jpg". Anything else would let the index point the catalogue at the index itself
// or at another entry's picture, which removing the entry would then delete.
bool isWellFormedEntry(const juce::String& id, const juce::String& file)
{
    if (!id.startsWith(customPrefix))
        return false;
    const auto digits = id.substring(customPrefix.length());
    return isEntryDigits(digits) && file == digits + ".jpg";
}

// Reads at most `limit` bytes; false when the stream holds more.
bool readAtMost(juce::InputStream& stream, std::int64_t limit, juce::MemoryBlock& into)
{
    // A stream that knows its length is refused before anything is read; one that reports -1 is
    // held to the limit by the running count below.
    const auto total = stream.getTotalLength();
    if (total >= 0 && total - stream.getPosition() > limit)
        return false;
    juce::MemoryOutputStream out(into, false);
    char buffer[16384];
    std::int64_t read = 0;
    while (!stream.isExhausted())
    {
        const int n = stream.read(buffer, sizeof(buffer));
        if (n <= 0)
            break;
        read += n;
        // Checked before the chunk is stored, so the bytes kept do not pass the limit.
        if (read > limit)
            return false;
        out.write(buffer, static_cast<size_t>(n));
    }
    return true;
}

// JPEG has no transparency, so the picture is laid over black first: a half-transparent white
// pixel becomes a middle grey.
juce::Image opaqueCopy(const juce::Image& source)
{
    juce::Image opaque(juce::Image::ARGB, source.getWidth(), source.getHeight(), true);
    juce::Graphics g(opaque);
    g.fillAll(juce::Colours::black);
    g.setOpacity(1.0f);
    g.drawImageAt(source, 0, 0);
    return opaque;
}
} // namespace

juce::Image decodeImageWithinLimits(const void* data, size_t size, PictureProblem* problem)
{
    const auto dimensions = readImageDimensions(data, size);
    // The sides are tested before their product, which therefore stays at or below 16384 x 16384 =
    // 268435456 and cannot overflow. A 16384 x 6103 picture (99991552 pixels) passes; 16384 x 6104
    // (100007936) is refused.
    if (!dimensions || dimensions->width <= 0 || dimensions->height <= 0
        || dimensions->width > ImageCatalogue::maximumImageSide || dimensions->height > ImageCatalogue::maximumImageSide
        || dimensions->width * dimensions->height > ImageCatalogue::maximumImagePixels)
    {
        if (problem != nullptr)
            *problem = PictureProblem::unreadable;
        return {};
    }
    // PNG and JPEG only, through decoders of our own: the framework's GIF reader reads before the
    // start of its code buffer on its first code, and its PNG and JPEG readers crash on pictures
    // their libraries report errors for.
    return decodePngOrJpeg(data, size, ImageCatalogue::maximumImagePixels, problem);
}

// Works on its own data and the stream alone, and reports a failure in the result's error text.
// The picture is always encoded anew, so what is stored is a JPEG even when a PNG came in.
PreparedImage prepareImageForImport(juce::InputStream& stream)
{
    juce::MemoryBlock bytes;
    if (!readAtMost(stream, ImageCatalogue::maximumImportBytes, bytes))
        return {false, "That image is too large (64 MB max).", {}};

    PictureProblem problem = PictureProblem::none;
    auto image = decodeImageWithinLimits(bytes.getData(), bytes.getSize(), &problem);
    if (problem == PictureProblem::tooManyScans)
        return {false, manyScansImage, {}};
    if (!image.isValid() || image.getWidth() <= 0 || image.getHeight() <= 0)
        return {false, unreadableImage, {}};

    const int w = image.getWidth(), h = image.getHeight();
    if (std::max(w, h) > ImageCatalogue::maximumStoredSide)
    {
        // The longer side becomes 3840 and the other follows: 6000 x 4000 gives a scale of 0.64
        // and 3840 x 2560. For 10000 x 1 the short side would round to 0, hence the lower bound of
        // 1.
        const double scale = static_cast<double>(ImageCatalogue::maximumStoredSide) / std::max(w, h);
        const int newW = std::max(1, static_cast<int>(std::lround(w * scale)));
        const int newH = std::max(1, static_cast<int>(std::lround(h * scale)));
        image = image.rescaled(newW, newH, juce::Graphics::highResamplingQuality);
    }
    PreparedImage prepared{true, {}, {}};
    juce::MemoryOutputStream out(prepared.jpeg, false);
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality(0.9f);
    if (!jpeg.writeImageToStream(opaqueCopy(image), out))
        return {false, unreadableImage, {}};
    // The stream grows the block ahead of what it writes; flushing trims it to the JPEG's real
    // length before the result is returned.
    out.flush();
    return prepared;
}

ImageCatalogue::ImageCatalogue(juce::File folder, std::vector<BuiltInImage> builtIns, juce::String indexFileName,
                               juce::String kindWord, bool hasLook)
    : mFolder(std::move(folder))
    , mBuiltIns(std::move(builtIns))
    , mIndexFileName(std::move(indexFileName))
    , mKindWord(std::move(kindWord))
    , mHasLook(hasLook)
{
    // Reads the index from disk at once, so the folder, the index name and mHasLook must be set
    // before this.
    reload();
}

void ImageCatalogue::recordIndexState()
{
    const auto state = indexStateOf(indexFile());
    mIndexModifiedMs = state.modifiedMs;
    mIndexSize = state.size;
}

void ImageCatalogue::reload()
{
    mCustomEntries.clear();
    // Recorded before the file is read: should another process replace the index meanwhile, the
    // next refreshIfChanged sees a difference and reads it again.
    recordIndexState();

    const auto index = indexFile();
    if (index.existsAsFile())
    {
        // The index is outside bytes: read through the checked JSON door (size, UTF-8, numbers,
        // nesting) before the framework's parser sees it, entry by entry: one entry that cannot
        // be read is left out and named, and the file as it was is kept beside the index.
        juce::var parsed;
        std::vector<platform::LeftOutJson> leftOut;
        const auto text = userjson::readFile(index, "Textures");
        if (text.has_value())
            parsed = userjson::parseLeavingOut(*text, "Textures", 1, leftOut).value_or(juce::var());
        // Covers an index that could not be read and one whose JSON is not a list. Either way the
        // catalogue goes on with its built-ins and the file is kept aside.
        if (!text.has_value() || !parsed.isArray())
            leftOut.push_back({"the whole index", "not a list of pictures"});
        int place = 0;
        if (const auto* elements = parsed.getArray())
        {
            for (const auto& element : *elements)
            {
                ++place;
                CustomImageEntry entry;
                entry.id = element["id"].toString();
                entry.name = element["name"].toString();
                entry.file = element["file"].toString();
                // Of two entries with the same id the first is kept and the later one is left out,
                // so an id names one picture.
                if (!isWellFormedEntry(entry.id, entry.file) || findCustom(entry.id) != nullptr)
                {
                    leftOut.push_back({"entry " + juce::String(place), "no picture of this catalogue"});
                    continue;
                }
                // A picture whose file was removed is no longer listed.
                if (!mFolder.getChildFile(entry.file).existsAsFile())
                    continue;
                if (entry.name.isEmpty())
                    entry.name = "Custom";
                if (mHasLook)
                {
                    if (element["fit"].toString() == "tile")
                        entry.fit = ImageFit::Tile;
                    // Numbers count as well as true and false, 0 meaning false; any other type
                    // leaves the default of true.
                    const auto textured = element["textured"];
                    if (textured.isBool() || textured.isInt() || textured.isInt64())
                        entry.textured = static_cast<bool>(textured);
                    // Takes real numbers only, so the text "0.5" gives the fallback. A finite 1.7
                    // is clamped to 1.0, but a value that is not finite as a float gives the
                    // fallback instead of a bound.
                    auto unitNumber = [](const juce::var& v, float fallback) {
                        if (!(v.isDouble() || v.isInt() || v.isInt64()))
                            return fallback;
                        const auto f = static_cast<float>(static_cast<double>(v));
                        return std::isfinite(f) ? juce::jlimit(0.0f, 1.0f, f) : fallback;
                    };
                    entry.brightness = unitNumber(element["brightness"], 1.0f);
                    entry.blur = unitNumber(element["blur"], 0.0f);
                }
                mCustomEntries.push_back(std::move(entry));
            }
        }
        // A picture whose file is gone is not in this list, so that alone makes no copy of the
        // index.
        if (!leftOut.empty())
            keepUnreadIndex(leftOut);
    }
    // Has to follow the rebuilt list, because it asks isListed which cached pictures may stay. It
    // also runs when there is no index.
    prune();
}

void ImageCatalogue::keepUnreadIndex(const std::vector<platform::LeftOutJson>& leftOut)
{
    // Kept once: a copy of the same bytes is there already.
    const auto index = indexFile();
    juce::MemoryBlock bytes;
    index.loadFileAsData(bytes);
    auto aside = index.getSiblingFile(index.getFileName() + ".unreadable");
    juce::MemoryBlock kept;
    if (aside.existsAsFile() && aside.loadFileAsData(kept) && kept == bytes)
        return;
    // An earlier copy with other bytes is not overwritten; this one gets a numbered name beside
    // it.
    if (aside.exists())
        aside = aside.getNonexistentSibling(false);
    const bool copied = platform::writeFileAtomically(aside, bytes.getData(), bytes.getSize());
    platform::logLine("Textures", "The " + mKindWord + "s index " + index.getFullPathName() + " could not be read whole; left out: "
                                      + platform::describeLeftOut(leftOut)
                                      + (copied ? "; the index as it was is kept as " + aside.getFullPathName()
                                                : juce::String("; the index as it was could not be kept")));
}

void ImageCatalogue::prune()
{
    if (mCurrentId.isNotEmpty() && !isListed(mCurrentId))
    {
        mCurrentId.clear();
        mCurrentImage = {};
    }
    // Erasing from a map invalidates just the erased iterator, and erase returns the next one, so
    // the loop steps forward itself only when it keeps an entry.
    for (auto it = mThumbnails.begin(); it != mThumbnails.end();)
        it = isListed(it->first) ? std::next(it) : mThumbnails.erase(it);
}

// A reload replaces mCustomEntries. Pointers from findCustom must therefore be fetched after this
// call, and look fields changed through customEntries() but not yet written are lost.
void ImageCatalogue::refreshIfChanged()
{
    const auto state = indexStateOf(indexFile());
    if (state.modifiedMs != mIndexModifiedMs || state.size != mIndexSize)
        reload();
}

// Writes the list it is given and leaves mCustomEntries alone. Adding and removing pass a changed
// copy and adopt it only on success, so a failed write leaves memory and disk agreeing.
bool ImageCatalogue::writeIndex(const std::vector<CustomImageEntry>& entries)
{
    juce::Array<juce::var> array;
    for (const auto& entry : entries)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty("id", entry.id);
        object->setProperty("name", entry.name);
        object->setProperty("file", entry.file);
        if (mHasLook)
        {
            object->setProperty("fit", entry.fit == ImageFit::Tile ? "tile" : "cover");
            object->setProperty("textured", entry.textured);
            object->setProperty("brightness", static_cast<double>(entry.brightness));
            object->setProperty("blur", static_cast<double>(entry.blur));
        }
        // The var takes over the new object by reference counting, so nothing has to delete it.
        array.add(juce::var(object));
    }
    // Only well-formed text is written (a name may hold what came in as a file's name), beside
    // the index and renamed over it, so that a failed write leaves the old index.
    const auto text = platform::jsonText(juce::var(array), platform::JsonLayout::linesCrLf).toStdString();
    if (!mFolder.isDirectory() && !mFolder.createDirectory())
        return false;
    if (!platform::writeFileAtomically(indexFile(), text.data(), text.size()))
        return false;

    // Remembering the state of our own write keeps the next refreshIfChanged from reading it back.
    const auto state = indexStateOf(indexFile());
    mIndexModifiedMs = state.modifiedMs;
    // If the index vanished right after the write, its size is -1. Recording that would look like
    // "still missing" later; 0 makes the next refresh see a difference and reload.
    mIndexSize = state.size < 0 ? 0 : state.size;
    return true;
}

std::vector<CatalogueEntry> ImageCatalogue::listEntries() const
{
    std::vector<CatalogueEntry> list;
    for (const auto& builtIn : mBuiltIns)
        list.push_back({builtIn.id, builtIn.name, false});
    for (const auto& custom : mCustomEntries)
        list.push_back({custom.id, custom.name, true});
    return list;
}

juce::String ImageCatalogue::defaultId() const
{
    return mBuiltIns.empty() ? juce::String() : mBuiltIns.front().id;
}

ImportResult ImageCatalogue::importImage(juce::InputStream& stream, const juce::String& name)
{
    return addPreparedImage(prepareImageForImport(stream), name);
}

ImportResult ImageCatalogue::addPreparedImage(const PreparedImage& prepared, const juce::String& name)
{
    if (!prepared.ok)
        return {false, prepared.error, {}};

    if (!mFolder.isDirectory() && !mFolder.createDirectory())
        return {false, "Could not create the " + mKindWord + "s folder.", {}};

    // Picks up entries another process added, which the index written below would otherwise drop.
    refreshIfChanged();

    const auto digits = juce::Uuid().toString().toLowerCase();
    CustomImageEntry entry;
    entry.id = customPrefix + digits;
    entry.file = digits + ".jpg";
    // Held as the index keeps it, so that the list reads the same after a restart.
    const auto kept = platform::writableText(name).trim();
    entry.name = kept.isEmpty() ? juce::String("Custom") : kept;

    // The picture is stored before the index names it, so no reader of the index meets an entry
    // whose file does not exist yet.
    const auto target = mFolder.getChildFile(entry.file);
    bool written = false;
    {
        // The inner block closes the file before it may be deleted; Windows does not delete a file
        // that is open for writing.
        juce::FileOutputStream out(target, 16384);
        if (out.openedOk())
        {
            written = out.write(prepared.jpeg.getData(), prepared.jpeg.getSize());
            // The stream buffers its output, so a full disk may show only in the status after the
            // flush.
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }
    if (!written)
    {
        target.deleteFile();
        return {false, "Could not save the " + mKindWord + " image.", {}};
    }

    auto entries = mCustomEntries;
    entries.push_back(entry);
    if (!writeIndex(entries))
    {
        // Without its index entry nothing would ever list or remove this file.
        target.deleteFile();
        return {false, "Could not update the " + mKindWord + "s index.", {}};
    }
    mCustomEntries = std::move(entries);
    return {true, {}, entry.id};
}

RemoveResult ImageCatalogue::removeCustomEntry(const juce::String& id)
{
    // Refreshed before the lookup, since a reload would leave the entry pointer dangling. Built-in
    // ids are not found by findCustom and so cannot be removed.
    refreshIfChanged();
    const auto* entry = findCustom(id);
    if (entry == nullptr)
        return {false, "No such custom " + mKindWord + "."};

    const auto file = mFolder.getChildFile(entry->file);
    auto entries = mCustomEntries;
    // The entry points into mCustomEntries; its distance from the start is the same position in
    // the copy.
    entries.erase(entries.begin() + (entry - mCustomEntries.data()));
    if (!writeIndex(entries))
        return {false, "Could not update the " + mKindWord + "s index."};

    mCustomEntries = std::move(entries);
    // Deleted only once the index no longer names it: had the index write failed, both entry and
    // picture would still be there. The path was taken earlier, because the entry pointer ended
    // with the old list.
    file.deleteFile();
    if (mCurrentId == id)
    {
        mCurrentId.clear();
        mCurrentImage = {};
    }
    mThumbnails.erase(id);
    return {true, {}};
}

bool ImageCatalogue::isListed(const juce::String& id) const
{
    for (const auto& builtIn : mBuiltIns)
        if (builtIn.id == id)
            return true;
    return findCustom(id) != nullptr;
}

// The pointer goes into mCustomEntries and is good only until that list is reloaded, extended or
// shortened.
const CustomImageEntry* ImageCatalogue::findCustom(const juce::String& id) const
{
    for (const auto& entry : mCustomEntries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// Asks the first built-in for its shared image on each call, because that may be null until its
// owner has loaded it; until then callers get an empty image, not a null reference.
const juce::Image& ImageCatalogue::fallbackImage() const
{
    static const juce::Image empty;
    if (!mBuiltIns.empty() && mBuiltIns.front().sharedImage)
        if (const auto* shared = mBuiltIns.front().sharedImage())
            return *shared;
    return empty;
}

// Always decodes afresh and caches nothing. A built-in with only a shared image gives an empty
// image here, so imageForId and thumbnailForId handle the first built-in before calling this.
juce::Image ImageCatalogue::loadImage(const juce::String& id) const
{
    for (const auto& builtIn : mBuiltIns)
        if (builtIn.id == id)
            return builtIn.loader ? builtIn.loader() : juce::Image();

    const auto* entry = findCustom(id);
    if (entry == nullptr)
        return {};
    // Stored pictures pass the same byte and size limits as imports, because other processes can
    // change the folder.
    juce::FileInputStream in(mFolder.getChildFile(entry->file));
    juce::MemoryBlock bytes;
    if (!in.openedOk() || !readAtMost(in, maximumImportBytes, bytes))
        return {};
    return decodeImageWithinLimits(bytes.getData(), bytes.getSize());
}

// The reference may be to the single cached picture, so it shows another one, or none, after a
// call with a different id, a removal or a reload. Copy the image to keep it.
const juce::Image& ImageCatalogue::imageForId(const juce::String& id)
{
    if (id.startsWith(customPrefix) && !isListed(id))
        refreshIfChanged(); // another process may have imported it
    // The default leaves the cached picture in place, so switching to it and back does not decode
    // again.
    if ((!mBuiltIns.empty() && id == mBuiltIns.front().id) || !isListed(id))
        return fallbackImage();
    if (id != mCurrentId)
    {
        // Set before loading, so that a picture that fails to decode is not tried again on each
        // call; the fallback is returned instead.
        mCurrentId = id;
        mCurrentImage = loadImage(id);
    }
    return mCurrentImage.isValid() ? mCurrentImage : fallbackImage();
}

// Tells which id's picture is really shown: a listed id whose picture does not load gives the
// first built-in's id. To find out, it may decode the picture and make it the cached one.
juce::String ImageCatalogue::effectiveId(const juce::String& id)
{
    if (id.startsWith(customPrefix) && !isListed(id))
        refreshIfChanged();
    const auto first = mBuiltIns.empty() ? juce::String() : mBuiltIns.front().id;
    if (id == first || !isListed(id))
        return first;
    imageForId(id);
    return mCurrentId == id && mCurrentImage.isValid() ? id : first;
}

juce::Image ImageCatalogue::thumbnailForId(const juce::String& id)
{
    if (!isListed(id))
        return {};
    if (const auto cached = mThumbnails.find(id); cached != mThumbnails.end())
        return cached->second;

    // Uses an image already in memory where there is one, and decodes from the source only as a
    // last resort.
    juce::Image source;
    if (!mBuiltIns.empty() && id == mBuiltIns.front().id && mBuiltIns.front().sharedImage)
    {
        if (const auto* shared = mBuiltIns.front().sharedImage())
            source = *shared;
    }
    else if (id == mCurrentId && mCurrentImage.isValid())
        source = mCurrentImage;
    else
        source = loadImage(id);
    // A failure is not cached, so a later call tries again.
    if (!source.isValid())
        return {};

    const int w = source.getWidth(), h = source.getHeight();
    // The larger ratio makes the picture cover the whole thumbnail, and the excess is cut evenly
    // from both sides. For 1920 x 1080 the ratios are 0.05 and about 0.048; 0.05 gives a crop of
    // 1920 x 1040 starting 20 pixels down. The limits keep rounding inside the source.
    const double s = std::max(static_cast<double>(thumbnailWidth) / w, static_cast<double>(thumbnailHeight) / h);
    const int cropW = juce::jlimit(1, w, static_cast<int>(std::lround(thumbnailWidth / s)));
    const int cropH = juce::jlimit(1, h, static_cast<int>(std::lround(thumbnailHeight / s)));
    const auto crop = source.getClippedImage({(w - cropW) / 2, (h - cropH) / 2, cropW, cropH});
    auto thumbnail = crop.rescaled(thumbnailWidth, thumbnailHeight, juce::Graphics::highResamplingQuality);
    mThumbnails[id] = thumbnail;
    return thumbnail;
}

ImageCatalogue makeBackgroundsCatalogue(const juce::File& folder)
{
    // Gives null until the assets are loaded. The entry using it must stay first in the list,
    // because fallbackImage looks at the first built-in only.
    auto shared = []() -> const juce::Image* {
        return MachineAssets::isLoaded() ? &MachineAssets::machineBackground() : nullptr;
    };
    // The returned function keeps just the pointer to the name, which is enough for string
    // literals as they last as long as the program. Decoding waits until the picture is asked for.
    auto embedded = [](const char* resource) {
        return [resource] { return MachineAssets::decodeEmbedded(resource); };
    };
    return ImageCatalogue(folder,
                          {{"wood", "Wooden Table", shared, nullptr},
                           {"stone", "Stone", nullptr, embedded("stonebackground_jpg")},
                           {"marble", "Marble", nullptr, embedded("marblebackground_jpg")}},
                          "backgrounds.json", "background", false);
}

std::unique_ptr<ImageCatalogue> makeTexturesCatalogue(const juce::File& folder)
{
    auto shared = []() -> const juce::Image* {
        return MachineAssets::isLoaded() ? &MachineAssets::backgroundTexture() : nullptr;
    };
    // The vector type is spelled out because make_unique cannot deduce one from a braced list.
    return std::make_unique<ImageCatalogue>(folder, std::vector<BuiltInImage>{{"stock", "Stock", shared, nullptr}},
                                            "textures.json", "texture", true);
}

} // namespace ovra::ui::appearance
