/*
 * Draws a panel with one entry per editor view and reports the chosen one through onEditorChosen.
 * Layout mode 0 is a tall sidebar drawn from a picture, any other mode a horizontal strip of
 * outlined buttons. resized turns the shown flags into cells and label bands, and painting, hit
 * testing, help, assign hotspots and the keyboard proxies work from those rectangles. Mouse,
 * keyboard, accessibility and mapped controls all meet in choose, which ignores disabled entries.
 * Hovering sets a target that the timer fades the light of each button towards.
 */
#include "ui/face/EditorLauncherComponent.h"

#include "ui/kit/AssignBadge.h"
#include "ui/kit/FaceAssignState.h"
#include "ui/kit/MachineAssets.h"

#include <BinaryData.h>

namespace ovra::ui
{
namespace
{
// An entry's texts, the name of its icon resource and the top left corner of its button in pixels
// of the sidebar picture. A row's index also serves for launcherEntries, the cells and the flag
// arrays, so the rows must keep the same order as those.
struct EntryInfo
{
    const char* label;
    const char* helpId;
    const char* assignId;
    const char* icon;
    int artX;
    int artY;
};

constexpr std::array<EntryInfo, EditorLauncherComponent::entryCount> entries{{
    {"Sequencer", "launcher.sequencer", "sideSequencer", "gridseq_png", 219, 888},
    {"Piano Roll", "launcher.piano-roll", "sidePianoRoll", "pianoroll_png", 219, 1210},
    {"Waveform Editor", "launcher.waveform", "sideWaveform", "waveformeditor_png", 219, 572},
    {"Song Timeline", "launcher.song-timeline", "sideTimeline", "timeline_png", 219, 1520},
    {"Song Tracker", "launcher.song-tracker", "sideTracker", "songtracker_png", 220, 1828},
    {"Turntable", "launcher.turntable", "sideTurntable", "turntableicon_png", 222, 3042},
    {"Effects", "launcher.effects", "sideEffects", "effectsrack_png", 220, 2138},
    {"Plugins", "launcher.plugins", "sidePlugins", "plugins_png", 220, 2444},
    {"Library", "launcher.library", "sideLibrary", "library_png", 219, 265},
    {"Mixer", "launcher.mixer", "sideMixer", "mixericon_png", 222, 2753},
}};

// The strip shows the entries in this order.
constexpr std::array<int, EditorLauncherComponent::entryCount> stripOrder{8, 0, 1, 2, 3, 4, 6, 7, 5, 9};

// In pixels of the sidebar picture like artX and artY, and scaled together with them in resized.
constexpr int buttonArtWidth = 331;
constexpr int buttonArtHeight = 138;
// The change of a hover level per timer tick. From 0 a level reaches 0.98 in seven ticks and 1 on
// the eighth, about 0.13 seconds at 60 ticks a second.
constexpr float hoverStep = 0.14f;
// A disabled entry: its label and button under the panel's own dark grey.
constexpr juce::uint32 disabledVeil = 0xB81E1E20;

// The entry number is clamped, so one outside the table yields its first or last row instead of a
// read out of bounds: -1 gives the first.
const EntryInfo& infoOf(EditorLauncherComponent::ViewId editor)
{
    return entries[static_cast<size_t>(
        juce::jlimit(0, EditorLauncherComponent::entryCount - 1, launcherEntryOf(editor)))];
}

juce::Image decodeNamed(const char* name)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource(name, size);
    // An unknown name or an empty resource gives an invalid image, which callers have to test for
    // before they draw it.
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(size));
}

// The icon as a dark silhouette: every pixel 0x333333 with its own alpha.
juce::Image silhouette(const juce::Image& icon)
{
    if (!icon.isValid())
        return {};
    // convertedToFormat may hand back an image sharing its pixels with the icon when that is ARGB
    // already; the copy keeps the writes below off the icon.
    auto image = icon.convertedToFormat(juce::Image::ARGB).createCopy();
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            pixels.setPixelColour(x, y,
                                  juce::Colour(0xFF333333).withAlpha(pixels.getPixelColour(x, y).getAlpha()));
    return image;
}

int roundedInt(double v)
{
    return juce::roundToInt(v);
}
} // namespace

EditorLauncherComponent::AccessProxy::AccessProxy(EditorLauncherComponent& owner, ViewId entry)
    : juce::Button(labelOf(entry))
    , mOwner(owner)
    , mEntry(entry)
{
    // Mouse clicks pass through to the panel, whose own mouseDown handles them. The proxy is there
    // for the keyboard and for accessibility.
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(false);
    setTitle(labelOf(entry));
}

void EditorLauncherComponent::AccessProxy::paintButton(juce::Graphics& g, bool, bool)
{
    // The panel draws the entry itself, so the proxy adds nothing but a frame while it has the
    // keyboard focus.
    if (!hasKeyboardFocus(false))
        return;
    g.setColour(juce::Colour(0xFF2796DD));
    g.drawRect(getLocalBounds(), 2);
}

void EditorLauncherComponent::AccessProxy::clicked()
{
    mOwner.choose(mEntry);
}

std::unique_ptr<juce::AccessibilityHandler> EditorLauncherComponent::AccessProxy::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(
        *this, juce::AccessibilityRole::button,
        juce::AccessibilityActions().addAction(juce::AccessibilityActionType::press, [this] { clicked(); }));
}

EditorLauncherComponent::EditorLauncherComponent()
{
    for (size_t i = 0; i < entries.size(); ++i)
    {
        mIcons[i] = silhouette(decodeNamed(entries[i].icon));
        // Added hidden; resized shows the proxy once its entry has a cell.
        mProxies[i] = std::make_unique<AccessProxy>(*this, launcherEntries[i].view);
        addChildComponent(*mProxies[i]);
    }
    mSidebar = decodeNamed("sidebar_png");
    mLitButton = decodeNamed("sidebarbuttonlit_png");
    mShown.fill(true);
    mEnabled.fill(true);
    mActive.fill(false);
    // A click on the panel leaves the keyboard focus where it was: the entries' proxies take it
    // only from the keyboard.
    setMouseClickGrabsKeyboardFocus(false);
    refreshProxies();
}

EditorLauncherComponent::~EditorLauncherComponent()
{
    // The timer, the hotspots and the registration can all call back into this object, so they are
    // ended before the proxies go.
    stopTimer();
    mHotspots.attach(nullptr, {});
    mRegistration.clear();
    for (auto& proxy : mProxies)
        proxy.reset();
}

juce::String EditorLauncherComponent::labelOf(ViewId editor)
{
    return infoOf(editor).label;
}

juce::String EditorLauncherComponent::helpIdOf(ViewId editor)
{
    return infoOf(editor).helpId;
}

juce::String EditorLauncherComponent::assignIdOf(ViewId editor)
{
    return infoOf(editor).assignId;
}

juce::Rectangle<int> EditorLauncherComponent::cellRect(ViewId editor) const
{
    // Empty for a hidden entry, and in the strip also for one that found no room.
    return mCells[slotOf(editor)];
}

juce::Rectangle<int> EditorLauncherComponent::labelBand(ViewId editor) const
{
    return mLabelBands[slotOf(editor)];
}

EditorLauncherComponent::AccessProxy& EditorLauncherComponent::proxy(ViewId editor) noexcept
{
    return *mProxies[slotOf(editor)];
}

float EditorLauncherComponent::hoverLevel(ViewId editor) const
{
    return mHoverLevels[slotOf(editor)];
}

bool EditorLauncherComponent::isChoosable(int entry) const noexcept
{
    // The range test also takes the -1 that entryAt gives for no entry. The shown flag is not
    // asked here: the mouse cannot reach a hidden entry, because its cell is empty and entryAt
    // passes over its band.
    return juce::isPositiveAndBelow(entry, entryCount) && mEnabled[static_cast<size_t>(entry)];
}

void EditorLauncherComponent::choose(ViewId editor)
{
    if (isChoosable(launcherEntryOf(editor)) && onEditorChosen)
        onEditorChosen(editor);
}

void EditorLauncherComponent::setLayoutMode(int mode)
{
    mLayoutMode = mode;
    resized();
    repaint();
}

void EditorLauncherComponent::setShowLabels(bool show)
{
    mShowLabels = show;
    resized();
    repaint();
}

void EditorLauncherComponent::setEditorShown(ViewId editor, bool shown)
{
    // Changes the layout but not the picture. The library's button is darkened in the art by
    // refreshSidebarArt, which reads this flag and so has to be called after it changes.
    mShown[slotOf(editor)] = shown;
    resized();
    repaint();
}

void EditorLauncherComponent::setEditorEnabled(ViewId editor, bool enabled)
{
    const auto i = slotOf(editor);
    // No new layout follows, since a disabled entry keeps its cell and its help.
    if (i >= mEnabled.size() || mEnabled[i] == enabled)
        return;
    mEnabled[i] = enabled;
    mProxies[i]->setEnabled(enabled);
    // A resting mouse sends no move, so the hover is dropped here and the timer started to fade
    // the light out.
    if (!enabled && mHovered == static_cast<int>(i))
    {
        mHovered = -1;
        startTimer(16);
    }
    repaint();
}

void EditorLauncherComponent::refreshProxies()
{
    for (size_t i = 0; i < entries.size(); ++i)
    {
        mProxies[i]->setButtonText(entries[i].label);
        mProxies[i]->setTitle(entries[i].label);
    }
}

void EditorLauncherComponent::refreshSidebarArt()
{
    // Decoded anew at each call, so the darkening is not applied twice and is gone when the
    // library is shown again.
    mSidebar = decodeNamed("sidebar_png");
    if (mSidebar.isValid() && !mShown[static_cast<size_t>(ViewId::libraryBrowser)])
    {
        auto copy = mSidebar.convertedToFormat(juce::Image::ARGB).createCopy();
        const int wp = copy.getWidth();
        const int hp = copy.getHeight();
        // Fractions of the picture, so another resolution of the art works too. They keep the
        // proportions of the entry table: 0.0771246 to 0.2584400 is 265 to 888, so the patch is
        // the Library button and the reference row is the Sequencer button.
        const int x0 = roundedInt(0.2844156 * wp);
        const int y0 = roundedInt(0.0771246 * hp);
        const int w = roundedInt(0.4298701 * wp);
        const int h = roundedInt(0.0401630 * hp);
        const int referenceY = roundedInt(0.2584400 * hp);
        const auto unlit = decodeNamed("sidebarbase_png");
        // The two pictures are compared at equal coordinates, which needs equal sizes. Otherwise
        // each channel is simply multiplied by 0.447.
        const bool useUnlit = unlit.isValid() && unlit.getWidth() == wp && unlit.getHeight() == hp;
        const auto original = copy.createCopy();
        for (int y = 0; y < h && y0 + y < hp; ++y)
            for (int x = 0; x < w && x0 + x < wp; ++x)
            {
                const auto p = copy.getPixelAt(x0 + x, y0 + y);
                float r = 0.447f, g = 0.447f, b = 0.447f;
                if (useUnlit && referenceY + y < hp)
                {
                    const auto lit = original.getPixelAt(x0 + x, referenceY + y);
                    const auto dark = unlit.getPixelAt(x0 + x, referenceY + y);
                    // How dark the unlit picture is against the lit one, per channel: 100 against
                    // 200 gives 0.5, which turns a 180 in the Library button into 90. A lit 0
                    // counts as 1 to avoid dividing by zero, and the cap keeps pixels from getting
                    // brighter.
                    const auto ratio = [](int darkChannel, int litChannel) {
                        return litChannel == 0 ? 1.0f
                                               : juce::jmin(1.0f, (float)darkChannel / (float)litChannel);
                    };
                    r = ratio(dark.getRed(), lit.getRed());
                    g = ratio(dark.getGreen(), lit.getGreen());
                    b = ratio(dark.getBlue(), lit.getBlue());
                }
                copy.setPixelAt(x0 + x, y0 + y,
                                juce::Colour(static_cast<juce::uint8>(p.getRed() * r),
                                             static_cast<juce::uint8>(p.getGreen() * g),
                                             static_cast<juce::uint8>(p.getBlue() * b), p.getAlpha()));
            }
        mSidebar = copy;
    }
    refreshProxies();
    repaint();
}

void EditorLauncherComponent::setEditorActive(ViewId editor, bool active)
{
    auto& stored = mActive[slotOf(editor)];
    if (stored == active)
        return;
    stored = active;
    const auto cell = cellRect(editor);
    // A hidden entry has no cell to limit the repaint to, so the whole panel is redrawn.
    if (cell.isEmpty())
        repaint();
    else
        repaint(cell.expanded(6));
}

void EditorLauncherComponent::setControlRegistry(ControlRegistry* registry)
{
    // Just stored. The entries are registered in setMidiAssignController, so the registry has to
    // be set before that call.
    mRegistry = registry;
}

void EditorLauncherComponent::buildAssignHotspots()
{
    // The hotspots are added once, however often a controller is set; a second pass would add each
    // entry again.
    if (mHotspotsBuilt)
        return;
    mHotspotsBuilt = true;
    // The area and the condition are functions read when needed, so a new layout or a changed flag
    // takes effect without adding the hotspots again.
    for (size_t i = 0; i < entries.size(); ++i)
        mHotspots.add(
            ControlAddress::stable("app", entries[i].assignId), [this, i] { return mCells[i]; },
            [this, i] { return mShown[i] && mEnabled[i]; });
}

void EditorLauncherComponent::setMidiAssignController(MidiAssignController* controller)
{
    buildAssignHotspots();
    mHotspots.attach(controller, [this] { repaint(); });
    if (mRegistry != nullptr)
        mRegistration.reset(*mRegistry, buildAssignDescriptors());
}

std::vector<ControlDescriptor> EditorLauncherComponent::buildAssignDescriptors()
{
    std::vector<ControlDescriptor> descriptors;
    // The setters may be held longer than this component lives; the safe pointer then turns null
    // and they do nothing.
    juce::Component::SafePointer<EditorLauncherComponent> self(this);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        ControlDescriptor descriptor;
        descriptor.address = ControlAddress::stable("app", entries[i].assignId);
        descriptor.label = entries[i].label;
        const auto editor = launcherEntries[i].view;
        // Acts like a button: a value above 0 opens the editor, and the 0 of a release is ignored.
        // choose still refuses a disabled entry.
        descriptor.setter = [self, editor](float value)
        {
            if (value > 0.0f && self != nullptr)
                self->choose(editor);
        };
        // An entry has no lasting value to report, so this stays at 0 even while its editor is
        // active.
        descriptor.getter = [] { return 0.0f; };
        descriptors.push_back(std::move(descriptor));
    }
    return descriptors;
}

HelpTarget EditorLauncherComponent::helpTargetAt(juce::Point<int> point) const
{
    const int entry = entryAt(point);
    if (entry < 0)
        return {};
    const auto i = static_cast<size_t>(entry);
    // A point that hit the label and not the button gets the whole band as its help area. Disabled
    // entries have help as well, since entryAt does not look at the enabled flag.
    const auto area = mCells[i].contains(point) ? mCells[i] : mLabelBands[i];
    return {entries[i].helpId, area};
}

int EditorLauncherComponent::entryAt(juce::Point<int> point) const
{
    // Label bands take the mouse in the sidebar while labels are drawn; otherwise the button alone
    // counts.
    const bool withLabels = mLayoutMode == 0 && mShowLabels;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (mCells[i].contains(point))
            return static_cast<int>(i);
        if (withLabels && mShown[i] && mLabelBands[i].contains(point))
            return static_cast<int>(i);
    }
    return -1;
}

void EditorLauncherComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    if (mLayoutMode == 0)
    {
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const auto& e = entries[i];
            mCells[i] = mShown[i] ? juce::Rectangle<int>(roundedInt(e.artX / double(artWidth) * w),
                                                         roundedInt(e.artY / double(artHeight) * h),
                                                         roundedInt(buttonArtWidth / double(artWidth) * w),
                                                         roundedInt(buttonArtHeight / double(artHeight) * h))
                                  : juce::Rectangle<int>();
            // Set for hidden entries too, because paintSidebar lays the veil over their band. A
            // band runs from 95 picture pixels above the button's top to 188 below it. These 283
            // fit the closest rows, 289 apart at 2753 and 3042, so bands do not overlap in the
            // picture.
            mLabelBands[i] = {0, roundedInt((e.artY - 95) / double(artHeight) * h), w,
                              roundedInt(283.0 / artHeight * h)};
        }
    }
    else
    {
        int n = 0;
        for (bool shown : mShown)
            n += shown ? 1 : 0;
        // With every entry hidden this keeps the division below from dividing by zero.
        n = juce::jmax(n, 1);
        // The width left after gaps of 4 between the cells, shared evenly. For 1000 pixels and ten
        // entries that is 964 / 10 = 96, so the cells start 100 apart and the last ends at 996.
        const int c = juce::jmax((w - 4 * n + 4) / n, 1);
        int x = 0;
        for (auto& cell : mCells)
            cell = {};
        for (auto& band : mLabelBands)
            band = {};
        for (int index : stripOrder)
        {
            const auto i = static_cast<size_t>(index);
            if (!mShown[i])
                continue;
            // In a strip too narrow for all, the later entries get an empty cell: at 20 pixels and
            // ten entries, four cells 1 wide stand at 0, 5, 10 and 15, and the rest are empty.
            const int width = juce::jmin(w - x, c);
            mCells[i] = width > 0 ? juce::Rectangle<int>(x, 0, width, h) : juce::Rectangle<int>();
            x += width;
            x += juce::jmin(w - x, 4);
        }
    }
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // A proxy without a cell is hidden, which also takes it out of the keyboard's reach.
        mProxies[i]->setBounds(mCells[i]);
        mProxies[i]->setVisible(mShown[i] && !mCells[i].isEmpty());
    }
}

void EditorLauncherComponent::mouseMove(const juce::MouseEvent& e)
{
    auto hovered = entryAt(e.getPosition());
    if (!isChoosable(hovered))
        hovered = -1;
    // The timer starts when the entry changes, not with each move. The old entry then fades out
    // while the new one fades in.
    if (hovered != mHovered)
    {
        mHovered = hovered;
        startTimerHz(60);
    }
    // The cursor depends on the entry under the mouse, not on the component, so it is asked for
    // again with each move.
    updateMouseCursor();
}

void EditorLauncherComponent::mouseExit(const juce::MouseEvent&)
{
    if (mHovered != -1)
    {
        mHovered = -1;
        startTimer(16);
    }
}

juce::MouseCursor EditorLauncherComponent::getMouseCursor()
{
    const auto p = getMouseXYRelative();
    return isChoosable(entryAt(p)) ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor;
}

void EditorLauncherComponent::mouseDown(const juce::MouseEvent& e)
{
    // The order matters: in assign mode a secondary click clears an assignment, then the hotspots
    // may take the click, and what is left opens an editor. The returns keep an assigning click
    // from also opening one.
    if (mHotspots.isAssignMode() && ovra::ui::FaceAssignState::isSecondaryClick(e))
    {
        mHotspots.clearAt(e.getPosition());
        repaint();
        return;
    }
    if (mHotspots.handleMouseDown(e.getPosition()))
    {
        repaint();
        return;
    }
    const int entry = entryAt(e.getPosition());
    if (isChoosable(entry))
        choose(launcherEntries[entry].view);
}

void EditorLauncherComponent::timerCallback()
{
    bool settled = true;
    for (size_t i = 0; i < mHoverLevels.size(); ++i)
    {
        const float target = static_cast<int>(i) == mHovered ? 1.0f : 0.0f;
        auto& level = mHoverLevels[i];
        // Within one step the level is set to the target exactly. Without that it would swing
        // around the target, the comparison below would not hold and the timer would run on.
        if (std::abs(level - target) <= hoverStep)
            level = target;
        else
            level += level < target ? hoverStep : -hoverStep;
        settled = settled && level == target;
    }
    repaint();
    if (settled)
        stopTimer();
}

void EditorLauncherComponent::paint(juce::Graphics& g)
{
    if (mLayoutMode == 0)
        paintSidebar(g);
    else
        paintStrip(g);
    // Painted last, so the badges lie over the buttons and the veil.
    mHotspots.paintBadges(g);
}

void EditorLauncherComponent::paintSidebar(juce::Graphics& g)
{
    // The art and the labels stay as one layer until the size, the art or the labels change.
    auto key = ui::mixLayerKey(ui::layerKeySeed, ovra::ui::layerKeyOf(mSidebar));
    key = ui::mixLayerKey(key, mShowLabels ? 1u : 0u);
    mSidebarLayerArt = mSidebar;
    // The art is opaque and covers the whole sidebar.
    mSidebarLayer.draw(
        g, this, getLocalBounds(), key, [this](juce::Graphics& art) { paintSidebarArt(art); },
        mSidebar.isValid());
    const float w = (float)getWidth();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (mCells[i].isEmpty() || !mLitButton.isValid())
            continue;
        // The stronger of the two counts: an active entry stays fully lit, and the hover fade
        // shows on the others.
        const float a = juce::jlimit(0.0f, 1.0f, juce::jmax(mActive[i] ? 1.0f : 0.0f, mHoverLevels[i]));
        if (a <= 0.0f)
            continue;
        g.setOpacity(a);
        g.drawImage(mLitButton, mCells[i].toFloat(), juce::RectanglePlacement::stretchToFit);
        g.setOpacity(1.0f);
    }
    const float sx = w / (float)artWidth;
    g.setColour(juce::Colour(disabledVeil));
    // A hidden entry of the sidebar (the library inside a host) is drawn as a disabled one: its
    // button in the art stays, under the veil, and takes no click.
    for (size_t i = 0; i < entries.size(); ++i)
        if ((!mEnabled[i] && !mCells[i].isEmpty()) || !mShown[i])
        {
            // The veil covers the label and the button together, from 80 to 705 picture pixels
            // across, even when labels are switched off.
            const auto band = mLabelBands[i].toFloat();
            g.fillRect(juce::Rectangle<float>(80.0f * sx, band.getY(), 625.0f * sx, band.getHeight()));
        }
}

void EditorLauncherComponent::paintSidebarArt(juce::Graphics& g)
{
    const float w = (float)getWidth();
    const float h = (float)getHeight();
    if (mSidebar.isValid())
        mSidebarCache.draw(g, mSidebar, getLocalBounds().toFloat(), ui::physicalScaleOf(g));
    if (mShowLabels && mSidebar.isValid())
    {
        const float sx = w / (float)artWidth;
        const float sy = h / (float)artHeight;
        g.setFont(MachineAssets::regularFont(100.0f * sy));
        for (const auto& e : entries)
        {
            const float y = (float)e.artY;
            {
                // The clip holds for the texture patch alone. The label's box below is 136 picture
                // pixels high against 63 for the patch, and would be cut off without the restore.
                juce::Graphics::ScopedSaveState state(g);
                g.reduceClipRegion(
                    juce::Rectangle<float>(80.0f * sx, (y - 74.0f) * sy, 625.0f * sx, 63.0f * sy)
                        .getSmallestIntegerContainer());
                // The panel texture from 63 art pixels higher (never above art row 420).
                const float down = ((y - 74.0f) - juce::jmax(420.0f, y - 137.0f)) * sy;
                // Draws the whole picture shifted, with the clip letting through just the patch.
                // For the row at 888 the shift is 814 - 751 = 63 down; for the Library at 265 the
                // limit of 420 applies, giving 191 - 420 = -229, a shift up.
                mSidebarCache.draw(g, mSidebar, getLocalBounds().toFloat().translated(0.0f, down),
                                   ui::physicalScaleOf(g));
            }
            g.setColour(juce::Colour(0xFFF0F0F0));
            g.drawFittedText(e.label,
                             juce::Rectangle<float>(80.0f * sx, (y - 150.0f) * sy, 625.0f * sx, 136.0f * sy)
                                 .toNearestInt(),
                             juce::Justification::centredBottom, 1, 0.7f);
        }
    }
}

void EditorLauncherComponent::paintStrip(juce::Graphics& g)
{
    g.setFont(MachineAssets::boldFont(14.72f));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto cell = mCells[i];
        if (cell.isEmpty())
            continue;
        // The cell less 3 pixels on each side; a cell of 6 pixels or less in either direction
        // leaves nothing to draw.
        const juce::Rectangle<float> r((float)cell.getX() + 3.0f, (float)cell.getY() + 3.0f,
                                       juce::jmax((float)cell.getWidth() - 6.0f, 0.0f),
                                       juce::jmax((float)cell.getHeight() - 6.0f, 0.0f));
        if (r.isEmpty())
            continue;
        auto k = juce::Colour(mActive[i] ? 0xFF27AE60 : 0xFF333333);
        if (!mEnabled[i])
            k = k.withMultipliedAlpha(0.35f);
        if (mActive[i])
        {
            // Sets the alpha outright, so the fill of an active entry is equally faint whether it
            // is enabled or not.
            g.setColour(k.withAlpha(static_cast<juce::uint8>(0x29)));
            g.fillRoundedRectangle(r, 4.0f);
        }
        g.setColour(k);
        g.drawRoundedRectangle(r, 4.0f, 1.2f);
        const juce::Rectangle<float> o(r.getX() + 5.0f, r.getY() + 3.0f,
                                       juce::jmax(r.getWidth() - 10.0f, 0.0f),
                                       juce::jmax(r.getHeight() - 6.0f, 0.0f));
        // The icon takes 42 percent of the inner width but no more than the height. A cell of 96
        // by 40 leaves 80 by 28 inside, so the icon gets 28, the gap 4 and the label 48.
        const float iconWidth = juce::jmin(o.getWidth(), juce::jmin(0.42f * o.getWidth(), o.getHeight()));
        const float gap = juce::jmin(o.getWidth() - iconWidth, 4.0f);
        if (0.42f * o.getWidth() > 0.0f && o.getHeight() > 0.0f && mIcons[i].isValid())
        {
            // Passes on just the alpha of the entry's colour: the icon is dimmed when disabled but
            // stays dark grey when active.
            g.setOpacity(k.getFloatAlpha());
            g.drawImage(mIcons[i], {o.getX(), o.getY(), iconWidth, o.getHeight()},
                        juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
            g.setOpacity(1.0f);
        }
        g.setColour(k);
        g.drawFittedText(entries[i].label,
                         juce::Rectangle<float>(o.getX() + iconWidth + gap, o.getY(),
                                                o.getWidth() - iconWidth - gap, o.getHeight())
                             .toNearestInt(),
                         juce::Justification::centredLeft, 2, 0.6f);
    }
}
} // namespace ovra::ui
