#include "ui/editor/PluginEditor.h"

#include "controls/ControlRegistry.h"
#include "support/ComponentSnapshot.h"
#include "support/ImageBytes.h"
#include "ui/face/FaceRig.h"
#include "ui/face/FooterComponent.h"
#include "ui/face/HeaderComponent.h"
#include "ui/face/PerformanceComponent.h"
#include "ui/kit/BilinearRescale.h"
#include "ui/kit/ButtonComponent.h"
#include "ui/kit/FaderComponent.h"
#include "ui/kit/LayerPixels.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/MachinePalette.h"
#include "ui/kit/RowBands.h"
#include "ui/kit/ScaledImageCache.h"
#include "ui/kit/SharedDropShadow.h"
#include "ui/kit/StaticLayer.h"
#include "ui/mainview/MachineView.h"
#include "ui/turntable/TurntableComponent.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

namespace
{
using ovra::test::ComponentSnapshot;
} // namespace

TEST(MachineEditor, TheWindowShowsHeaderFaceplateAndFooterAsOneMachine)
{
    ovra::test::FaceRig rig;
    ovra::ui::installMachineEditor();
    std::unique_ptr<juce::AudioProcessorEditor> editor(rig.processor().createEditorIfNeeded());
    ovra::PluginProcessor::setEditorFactory({});
    ASSERT_NE(editor, nullptr);
    auto* machine = dynamic_cast<ovra::ui::PluginEditor*>(editor.get());
    ASSERT_NE(machine, nullptr);
    editor->setSize(1200, 880);
    auto& view = *machine->machineView();
    EXPECT_EQ(view.header().getBounds(), juce::Rectangle<int>(0, 0, 1117, 43));
    EXPECT_EQ(view.faceplate().getBounds(), juce::Rectangle<int>(0, 43, 1117, 754));
    EXPECT_EQ(view.footer().getBounds(), juce::Rectangle<int>(0, 797, 1117, 42));
    EXPECT_NE(ComponentSnapshot::findById(*editor, "lcd-display"), nullptr);
    const auto image = ComponentSnapshot::renderAndWrite(*editor, "machine-editor");
    // The LCD's glass is lit in its backlight colour, unlike the grey plate around it.
    auto* lcd = ComponentSnapshot::findById(*editor, "lcd-display");
    const auto glass =
        ComponentSnapshot::colourAt(image, *editor, "lcd-display", lcd->getLocalBounds().getCentre());
    EXPECT_GT(glass.getSaturation(), 0.2f);
    EXPECT_LT(ComponentSnapshot::colourAt(image, {700, 300}).getSaturation(), 0.1f) << "the plate is grey";
}

TEST(MachineEditor, OpeningAndClosingWhileMidiPlaysLeavesNoHookBehind)
{
    ovra::test::FaceRig rig;
    rig.processor().prepareToPlay(26040.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    for (int round = 0; round < 3; ++round)
    {
        auto editor = std::make_unique<ovra::ui::PluginEditor>(rig.processor());
        for (int block = 0; block < 8; ++block)
        {
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::noteOn(1, 36 + block, 1.0f), 0);
            rig.processor().processBlock(buffer, midi);
            editor->machineView()->faceplate().takePadHits();
        }
        EXPECT_TRUE(static_cast<bool>(rig.processor().faceRecordToggle));
        editor.reset();
        EXPECT_FALSE(static_cast<bool>(rig.processor().faceRecordToggle)) << round;
        EXPECT_FALSE(static_cast<bool>(rig.processor().faceRecordQuery)) << round;
        EXPECT_FALSE(static_cast<bool>(rig.processor().faceRunStopOverride)) << round;
        EXPECT_FALSE(static_cast<bool>(rig.processor().faceSwingChanged)) << round;
        EXPECT_EQ(rig.processor().getControlRegistry().resolve(ovra::ControlAddress::stable("app", "menuSetup")),
                  nullptr)
            << round;
        EXPECT_FALSE(static_cast<bool>(rig.processor().faceKnobsChanged)) << round;
    }
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 36, 1.0f), 0);
    rig.processor().processBlock(buffer, midi);
}

namespace
{
// The turntable's pictures, as the framework's image cache knows them (by the address of their
// embedded bytes).
constexpr const char* deckPictures[] = {"ttbase_png",    "record_png",    "tonearm_png",  "tonearmoverlay_png",
                                        "ttfadercap_png", "leftarrow_png", "mixerbase_png", "mixerlfader_png",
                                        "mixerxfader_png", "cuepoints_png"};

bool pictureDecoded(const char* resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource(resourceName, size);
    return data != nullptr &&
           juce::ImageCache::getFromHashCode(static_cast<juce::int64>(reinterpret_cast<juce::pointer_sized_int>(data)))
               .isValid();
}
} // namespace

TEST(MachineEditor, TheTurntablesPicturesAreDecodedWhenTheDeckFirstShowsNotWhenTheViewIsBuilt)
{
    ovra::test::FaceRig rig;
    // What earlier tests left in the cache and nobody holds goes.
    juce::ImageCache::releaseUnusedImages();
    for (const auto* name : deckPictures)
        ASSERT_FALSE(pictureDecoded(name)) << name;

    ovra::ui::PluginEditor editor(rig.processor());
    editor.setSize(894, 671);
    auto& view = *editor.machineView();
    ComponentSnapshot::render(editor);
    auto* deck = view.turntable();
    ASSERT_NE(deck, nullptr);
    EXPECT_FALSE(deck->isArtLoaded());
    for (const auto* name : deckPictures)
        EXPECT_FALSE(pictureDecoded(name)) << name << " decoded for a deck that never showed";

    view.openView(ovra::ui::ViewId::turntable);
    ASSERT_TRUE(deck->isVisible());
    EXPECT_TRUE(deck->isArtLoaded());
    for (const auto* name : deckPictures)
        EXPECT_TRUE(pictureDecoded(name)) << name;
    const auto image = ComponentSnapshot::renderAndWrite(editor, "machine-editor-turntable-shown");
    EXPECT_TRUE(deck->baseCache().isValid());
    EXPECT_TRUE(deck->recordCache().isValid());
    // The deck's plinth is drawn: the middle of its area is not its bare background (0xFF1E1E1E).
    const auto inEditor = editor.getLocalArea(deck, deck->getLocalBounds());
    EXPECT_GT(ComponentSnapshot::countDiffering(image, inEditor.reduced(inEditor.getWidth() / 4),
                                                juce::Colour(0xFF1E1E1E), 40),
              100);
    deck->close();
}

TEST(MachineEditor, RepaintsAt2xCopyTheBackgroundAndAResizeLaysOutOnlyTheViewsShown)
{
    ovra::test::FaceRig rig;
    ovra::ui::PluginEditor editor(rig.processor());
    editor.setSize(ovra::ui::PluginEditor::defaultWidth, ovra::ui::PluginEditor::defaultHeight);
    auto& view = *editor.machineView();
    const auto first = editor.createComponentSnapshot(editor.getLocalBounds(), true, 2.0f);
    ASSERT_EQ(view.backgroundLayer().renderCount(), 1) << "the ground and the picture are one layer";
    const auto again = editor.createComponentSnapshot(editor.getLocalBounds(), true, 2.0f);
    EXPECT_EQ(view.backgroundLayer().renderCount(), 1) << "an unchanged frame copies it";
    EXPECT_EQ(view.backgroundImageCache().rebuildCount(), 1);
    // The layer is drawn where the direct paint drew: the band beside the machine shows the picture.
    const auto band = juce::Rectangle<int>(view.getWidth() - 8, 0, 8, view.getHeight()) * 2;
    int differing = 0;
    for (int y = band.getY(); y < band.getBottom(); ++y)
        for (int x = band.getX(); x < band.getRight(); ++x)
            differing += first.getPixelAt(x, y) != again.getPixelAt(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);

    // A hidden desk keeps its bounds through a resize and is laid out for the window it opens in.
    auto* desk = view.mixerDesk();
    ASSERT_NE(desk, nullptr);
    ASSERT_FALSE(desk->isVisible());
    const auto deskBounds = desk->getBounds();
    editor.setSize(1200, 900);
    EXPECT_EQ(desk->getBounds(), deskBounds) << "a hidden view is not laid out for a size it may never show at";
    view.openView(ovra::ui::ViewId::mixerDesk);
    ASSERT_TRUE(desk->isVisible());
    const auto shown = desk->getBounds();
    EXPECT_NE(shown, deskBounds);
    // Shown, it follows the window.
    editor.setSize(ovra::ui::PluginEditor::defaultWidth, ovra::ui::PluginEditor::defaultHeight);
    EXPECT_NE(desk->getBounds(), shown);
}

namespace
{
// The editor snapshot at the scale right after a resize to size from a size just beside it.
juce::Image snapshotAfterResize(juce::Component& editor, juce::Point<int> size, float scale)
{
    editor.setSize(size.x + 3, size.y + 2);
    ComponentSnapshot::render(editor, scale);
    editor.setSize(size.x, size.y);
    return ComponentSnapshot::render(editor, scale);
}

int editorPixelsDiffering(const juce::Image& a, const juce::Image& b)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return differing;
}
} // namespace

// A resize makes the faceplate's plate again at the new scale, in bands of rows on several
// threads: the window holds what one context draws, pixel for pixel, at 1x and 2x and both sizes.
TEST(MachineEditor, AResizeDrawsThePlateInBandsAndTheWindowAsOneContextWould)
{
    ovra::test::FaceRig rig;
    ovra::ui::PluginEditor editor(rig.processor());
    const juce::Point<int> sizes[] = {{ovra::ui::PluginEditor::defaultWidth, ovra::ui::PluginEditor::defaultHeight},
                                      {1200, 900}};
    for (const float scale : {1.0f, 2.0f})
        for (const auto& size : sizes)
        {
            SCOPED_TRACE(juce::String(size.x) + "x" + juce::String(size.y) + " at " + juce::String(scale));
            const auto banded = snapshotAfterResize(editor, size, scale);
            const auto& plate = editor.machineView()->faceplate().plateLayer();
            EXPECT_EQ(plate.lastBandCount(), 4);
            const int renders = plate.renderCount();
            juce::Image single;
            {
                const ovra::ui::ScopedSingleRowBand oneBand;
                single = snapshotAfterResize(editor, size, scale);
                EXPECT_EQ(plate.lastBandCount(), 1);
            }
            EXPECT_EQ(plate.renderCount(), renders + 2) << "each size made the plate again";
            ASSERT_EQ(single.getBounds(), banded.getBounds());
            EXPECT_EQ(editorPixelsDiffering(banded, single), 0);
        }
}

namespace
{
// The default size, a large one, a middling one and the small one the window opens at on a
// small screen.
const juce::Point<int> fourEditorSizes[] = {
    {ovra::ui::PluginEditor::defaultWidth, ovra::ui::PluginEditor::defaultHeight}, {1200, 900}, {1000, 760}, {894, 671}};
} // namespace

// A resize fills the stock plate's rows straight away, every pixel of them (the pixels the layer
// kept from the size before, set to a marker first, are not cleared for it), and the plate's
// layer holds what one context drawing the texture tiled over the whole face gives, byte for
// byte, at 1x, 2x, 1.5x and 1.25x and four sizes.
TEST(MachineEditor, AResizeFillsThePlatesRowsWithWhatTheTiledTextureDraws)
{
    const ovra::ui::LayerPixels::ScopedStaleMarker marker(0xA7);
    ovra::test::FaceRig rig;
    ovra::ui::PluginEditor editor(rig.processor());
    const auto& sizes = fourEditorSizes;
    auto& face = editor.machineView()->faceplate();
    const auto& stock = ovra::ui::MachineAssets::backgroundTexture();
    ASSERT_TRUE(stock.isValid());
    for (const float scale : {1.0f, 2.0f, 1.5f, 1.25f})
        for (const auto& size : sizes)
        {
            SCOPED_TRACE(juce::String(size.x) + "x" + juce::String(size.y) + " at " + juce::String(scale));
            const int fills = face.plateRowFills();
            snapshotAfterResize(editor, size, scale);
            EXPECT_EQ(face.plateRowFills(), fills + 2) << "each size filled the plate's rows";
            const auto& plate = face.plateLayer();
            const auto& layer = plate.image();
            ASSERT_TRUE(layer.isValid());
            juce::Image expected(layer.getFormat(), layer.getWidth(), layer.getHeight(), true,
                                 juce::SoftwareImageType());
            {
                juce::Graphics g(expected);
                g.addTransform(juce::AffineTransform::scale(plate.scale()).translated(plate.phase()));
                g.setTiledImageFill(stock, 0, 0, 1.0f);
                g.fillRect(face.getLocalBounds());
                g.fillAll(ovra::ui::palette::plateWash);
            }
            EXPECT_EQ(ovra::test::imageRowsDiffering(layer, expected), 0);
        }
}

// A resize fills the header's and the footer's plates and the fader panel straight into their
// layers' rows wherever the renderer weighs the textures (at 2x, 1.5x and 1.25x; at 1x it copies
// pixels), rounded corners and all: each layer and the window hold what the framework's renderer
// gives, byte for byte, at four sizes.
TEST(MachineEditor, AResizeFillsTheHeaderFooterAndPanelRowsAsTheRendererWould)
{
    ovra::test::FaceRig rig;
    ovra::ui::PluginEditor editor(rig.processor());
    const auto& sizes = fourEditorSizes;
    auto& view = *editor.machineView();
    auto* panel = dynamic_cast<ovra::ui::PerformanceComponent*>(ComponentSnapshot::findById(editor, "performance"));
    ASSERT_NE(panel, nullptr);
    struct Layer
    {
        const char* name;
        std::function<int()> fills;
        const ovra::ui::StaticLayer& layer;
    };
    const Layer layers[] = {
        {"header", [&] { return view.header().plateRowFills(); }, view.header().plateLayer()},
        {"footer", [&] { return view.footer().plateRowFills(); }, view.footer().plateLayer()},
        {"panel", [&] { return panel->panelRowFills(); }, panel->panelLayer()},
    };
    for (const float scale : {2.0f, 1.5f, 1.25f})
        for (const auto& size : sizes)
        {
            SCOPED_TRACE(juce::String(size.x) + "x" + juce::String(size.y) + " at " + juce::String(scale));
            std::vector<int> fills;
            for (const auto& layer : layers)
                fills.push_back(layer.fills());
            const auto window = snapshotAfterResize(editor, size, scale);
            std::vector<juce::Image> filled;
            for (size_t i = 0; i < std::size(layers); ++i)
            {
                EXPECT_EQ(layers[i].fills(), fills[i] + 2) << "each size filled the " << layers[i].name << "'s rows";
                if (scale == 2.0f)
                {
                    EXPECT_EQ(layers[i].layer.lastBandCount(), 4) << "at 2x the " << layers[i].name << " fills in bands";
                }
                filled.push_back(layers[i].layer.image().createCopy());
            }
            juce::Image rendered;
            {
                const ovra::ui::ScopedFrameworkResampling framework;
                rendered = snapshotAfterResize(editor, size, scale);
            }
            for (size_t i = 0; i < std::size(layers); ++i)
            {
                SCOPED_TRACE(layers[i].name);
                EXPECT_EQ(layers[i].fills(), fills[i] + 2) << "the renderer drew it";
                const auto& drawn = layers[i].layer.image();
                ASSERT_EQ(filled[i].getBounds(), drawn.getBounds());
                EXPECT_EQ(ovra::test::imageRowsDiffering(filled[i], drawn), 0);
            }
            ASSERT_EQ(window.getBounds(), rendered.getBounds());
            EXPECT_EQ(ovra::test::imageRowsDiffering(window, rendered), 0);
        }
}

namespace
{
// How often the faces of the face's buttons were rendered, both looks.
int buttonFaceRenders(const juce::Component& face)
{
    int renders = 0;
    std::function<void(const juce::Component&)> visit = [&](const juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* button = dynamic_cast<const ovra::ui::ButtonComponent*>(child))
                renders += button->faceLayer(false).renderCount() + button->faceLayer(true).renderCount();
            visit(*child);
        }
    };
    visit(face);
    return renders;
}
} // namespace

// A resize renders the buttons' faces side by side before the face paints, each button's paint
// then only copying its layer: every face rendered was made ready that way, and the window holds
// what each button rendering its own face gives, byte for byte, at 1x, 2x, 1.5x and 1.25x and
// four sizes.
TEST(MachineEditor, AResizeRendersTheButtonFacesSideBySideAndTheWindowAsEachButtonWould)
{
    ovra::test::FaceRig rig;
    ovra::ui::PluginEditor editor(rig.processor());
    const auto& face = editor.machineView()->faceplate();
    for (const float scale : {1.0f, 2.0f, 1.5f, 1.25f})
        for (const auto& size : fourEditorSizes)
        {
            SCOPED_TRACE(juce::String(size.x) + "x" + juce::String(size.y) + " at " + juce::String(scale));
            const int prepared = ovra::ui::preparedButtonFaces();
            const int renders = buttonFaceRenders(face);
            const auto window = snapshotAfterResize(editor, size, scale);
            const int madeReady = ovra::ui::preparedButtonFaces() - prepared;
            EXPECT_GT(madeReady, 20) << "both sizes made the faces ready";
            EXPECT_EQ(buttonFaceRenders(face) - renders, madeReady) << "no paint rendered a face again";
            juce::Image painted;
            {
                const ovra::ui::ScopedButtonFacesRenderedInPaint inPaint;
                painted = snapshotAfterResize(editor, size, scale);
            }
            EXPECT_EQ(ovra::ui::preparedButtonFaces() - prepared, madeReady);
            EXPECT_EQ(buttonFaceRenders(face) - renders, 2 * madeReady) << "each button rendered its own";
            ASSERT_EQ(window.getBounds(), painted.getBounds());
            EXPECT_EQ(ovra::test::imageRowsDiffering(window, painted), 0);
        }
}

// A resize renders the fader caps beside their shadows before the faders paint, each fader's
// paint then only copying its cap: every cap is rendered once a size, and its layer holds what
// the framework draws through the cap's rounded outline at the layer's scale and place, byte for
// byte, at 1x, 2x, 1.5x and 1.25x and four sizes.
TEST(MachineEditor, AResizeRendersTheFaderCapsBesideTheirShadowsOnceEach)
{
    ovra::test::FaceRig rig;
    ovra::ui::PluginEditor editor(rig.processor());
    auto* panel =
        dynamic_cast<ovra::ui::PerformanceComponent*>(ComponentSnapshot::findById(editor, "performance"));
    ASSERT_NE(panel, nullptr);
    const auto& picture = ovra::ui::MachineAssets::image(ovra::ui::MachineImage::fadercap_png);
    ASSERT_TRUE(picture.isValid());
    for (const float scale : {1.0f, 2.0f, 1.5f, 1.25f})
        for (const auto& size : fourEditorSizes)
        {
            SCOPED_TRACE(juce::String(size.x) + "x" + juce::String(size.y) + " at " + juce::String(scale));
            std::vector<int> renders;
            for (int i = 0; i < ovra::ui::PerformanceComponent::numFaders; ++i)
                renders.push_back(panel->fader(i).capLayer().renderCount());
            const int prepared = ovra::ui::FaderComponent::preparedCaps();
            snapshotAfterResize(editor, size, scale);
            EXPECT_EQ(ovra::ui::FaderComponent::preparedCaps() - prepared,
                      2 * ovra::ui::PerformanceComponent::numFaders)
                << "both sizes made every cap ready";
            for (int i = 0; i < ovra::ui::PerformanceComponent::numFaders; ++i)
            {
                SCOPED_TRACE(i);
                const auto& fader = panel->fader(i);
                const auto& layer = fader.capLayer();
                EXPECT_EQ(layer.renderCount() - renders[(size_t)i], 2) << "no paint rendered a cap again";
                const auto capSize = fader.capBounds().withZeroOrigin();
                juce::Image expected(juce::Image::ARGB, layer.image().getWidth(), layer.image().getHeight(),
                                     true, juce::SoftwareImageType());
                {
                    juce::Graphics g(expected);
                    g.addTransform(juce::AffineTransform::scale(layer.scale()).translated(layer.phase()));
                    juce::Path rounded;
                    rounded.addRoundedRectangle(capSize, 8.0f);
                    g.reduceClipRegion(rounded);
                    g.drawImage(picture, capSize, juce::RectanglePlacement::stretchToFit);
                }
                EXPECT_EQ(ovra::test::imageRowsDiffering(layer.image(), expected), 0);
            }
        }
}

// A resize draws the background's stretched picture straight into the layer's rows, around the
// machine (at 1x only where the picture does not land within an eighth of whole pixels, which the
// renderer copies): the layer and the window hold what the framework's renderer gives, byte for
// byte, at 1x, 2x and 1.5x and three sizes.
TEST(MachineEditor, AResizeDrawsTheBackgroundPictureIntoTheRowsAsTheRendererWould)
{
    ovra::test::FaceRig rig;
    ovra::ui::PluginEditor editor(rig.processor());
    const juce::Point<int> sizes[] = {{ovra::ui::PluginEditor::defaultWidth, ovra::ui::PluginEditor::defaultHeight},
                                      {1200, 900},
                                      {1000, 760}};
    struct Case
    {
        float scale;
        bool everySize;
    };
    auto& view = *editor.machineView();
    for (const auto c : {Case{1.0f, false}, Case{2.0f, true}, Case{1.5f, true}})
    {
        const int before = view.backgroundRowDraws();
        for (const auto& size : sizes)
        {
            const float scale = c.scale;
            SCOPED_TRACE(juce::String(size.x) + "x" + juce::String(size.y) + " at " + juce::String(scale));
            const int draws = view.backgroundRowDraws();
            const auto window = snapshotAfterResize(editor, size, scale);
            const int drawn = view.backgroundRowDraws() - draws;
            if (c.everySize)
                EXPECT_EQ(drawn, 2) << "each size drew the picture into the rows";
            else
                EXPECT_LE(drawn, 2);
            const auto layer = view.backgroundLayer().image().createCopy();
            const int fills = view.faceplate().plateRowFills();
            juce::Image rendered;
            {
                const ovra::ui::ScopedFrameworkResampling framework;
                rendered = snapshotAfterResize(editor, size, scale);
            }
            EXPECT_EQ(view.backgroundRowDraws(), draws + drawn) << "the renderer drew it";
            EXPECT_EQ(view.faceplate().plateRowFills(), fills);
            const auto& renderedLayer = view.backgroundLayer().image();
            ASSERT_EQ(layer.getBounds(), renderedLayer.getBounds());
            EXPECT_EQ(ovra::test::imageRowsDiffering(layer, renderedLayer), 0);
            ASSERT_EQ(window.getBounds(), rendered.getBounds());
            EXPECT_EQ(ovra::test::imageRowsDiffering(window, rendered), 0);
        }
        EXPECT_GT(view.backgroundRowDraws(), before) << "at " << c.scale;
    }
}

// The window after resizes, drawn as it is (the plate in bands, the shadows blurred once and
// shared, the pictures resampled once for every control showing them at one size) and as it was
// (one context, every shadow blurred by the framework and every picture resampled for its
// control), at 1x, 1.25x, 1.5x and 2x and three sizes: the same pixels.
TEST(MachineEditor, AfterAResizeTheWindowIsWhatTheUnsharedOnePassPaintDraws)
{
    ovra::test::FaceRig rig;
    ovra::ui::PluginEditor editor(rig.processor());
    const juce::Point<int> sizes[] = {{ovra::ui::PluginEditor::defaultWidth, ovra::ui::PluginEditor::defaultHeight},
                                      {1200, 900},
                                      {1000, 760}};
    for (const float scale : {1.0f, 1.25f, 1.5f, 2.0f})
        for (const auto& size : sizes)
        {
            SCOPED_TRACE(juce::String(size.x) + "x" + juce::String(size.y) + " at " + juce::String(scale));
            const auto now = snapshotAfterResize(editor, size, scale);
            juce::Image before;
            {
                const ovra::ui::ScopedSingleRowBand oneBand;
                const ovra::ui::ScopedUnsharedDropShadows unshared;
                const ovra::ui::ScopedUnsharedScaledImages ownCopies;
                before = snapshotAfterResize(editor, size, scale);
            }
            ASSERT_EQ(now.getBounds(), before.getBounds());
            EXPECT_EQ(editorPixelsDiffering(now, before), 0);
        }
}

// A resize back to a size the window showed before, at a scale it showed, resamples no picture:
// every control finds its copy again among those shared.
TEST(MachineEditor, AResizeBackToASizeShownBeforeResamplesNoPicture)
{
    ovra::test::FaceRig rig;
    ovra::ui::PluginEditor editor(rig.processor());
    const juce::Point<int> sizes[] = {{ovra::ui::PluginEditor::defaultWidth, ovra::ui::PluginEditor::defaultHeight},
                                      {1200, 900}};
    const auto showEverySize = [&]
    {
        for (const float scale : {1.0f, 2.0f})
            for (const auto& size : sizes)
            {
                editor.setSize(size.x, size.y);
                ComponentSnapshot::render(editor, scale);
            }
    };
    ovra::ui::SharedScaledImages::clear();
    const int first = ovra::ui::SharedScaledImages::resampleCount();
    showEverySize();
    const int resamples = ovra::ui::SharedScaledImages::resampleCount();
    EXPECT_GT(resamples, first);
    showEverySize();
    EXPECT_EQ(ovra::ui::SharedScaledImages::resampleCount(), resamples);
}

// A resize makes the background layer again: the ground and the stretched picture land in bands
// of rows on several threads, each leaving out what the machine covers, and the layer and the
// window hold what one context draws, pixel for pixel, at 1x and 2x and three sizes.
TEST(MachineEditor, AResizeDrawsTheBackgroundInBandsAroundTheMachineAsOneContextWould)
{
    ovra::test::FaceRig rig;
    ovra::ui::PluginEditor editor(rig.processor());
    const juce::Point<int> sizes[] = {{ovra::ui::PluginEditor::defaultWidth, ovra::ui::PluginEditor::defaultHeight},
                                      {1200, 900},
                                      {894, 671}};
    const auto& background = editor.machineView()->backgroundLayer();
    for (const float scale : {1.0f, 2.0f})
        for (const auto& size : sizes)
        {
            SCOPED_TRACE(juce::String(size.x) + "x" + juce::String(size.y) + " at " + juce::String(scale));
            const auto banded = snapshotAfterResize(editor, size, scale);
            EXPECT_EQ(background.lastBandCount(), 4);
            const auto bandedLayer = background.image();
            const int renders = background.renderCount();
            juce::Image single;
            {
                const ovra::ui::ScopedSingleRowBand oneBand;
                single = snapshotAfterResize(editor, size, scale);
                EXPECT_EQ(background.lastBandCount(), 1);
            }
            EXPECT_EQ(background.renderCount(), renders + 2) << "each size made the layer again";
            ASSERT_TRUE(bandedLayer.isValid());
            ASSERT_EQ(background.image().getBounds(), bandedLayer.getBounds());
            EXPECT_EQ(editorPixelsDiffering(bandedLayer, background.image()), 0);
            ASSERT_EQ(single.getBounds(), banded.getBounds());
            EXPECT_EQ(editorPixelsDiffering(banded, single), 0);
        }
}
