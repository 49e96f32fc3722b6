// A hosted plug-in's plate in the rack read as a user reads it, at the default window size, full
// HD and upright: the band carries the plug-in's own name, each knob's display names its
// parameter in type that reads (whole, or cut in the middle with the whole name as its tooltip),
// and with the display's real pointer over a knob, or dragging it, the display shows the
// parameter's value as the plug-in words it. With the system's zam-plugins and an in-tree fixture.
#include "ui/SnapshotContrast.h"
#include "effectcontrol/EffectsController.h"
#include "hosting/HostedEffect.h"
#include "hosting/PluginSettings.h"
#include "processor/PluginProcessor.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "support/PluginFixtures.h"
#include "support/SanitizerBuild.h"
#include "ui/editor/RealInput.h"
#include "ui/effects/HostedFaceplateComponent.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/mainview/MainViewRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovra::test
{
namespace
{
struct HostedPlateSize
{
    int width;
    int height;
};

constexpr HostedPlateSize hostedPlateSizes[] = {{894, 671}, {1920, 1080}, {700, 1000}};

// The first description of a bundle, or none.
juce::PluginDescription hostedPlateDescription(const juce::File& bundle)
{
    if (!bundle.exists())
        return {};
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, bundle.getFullPathName());
    return found.isEmpty() ? juce::PluginDescription() : *found.getFirst();
}

// The plug-ins the plates are read with: an in-tree fixture and, where installed (and the build
// has no address sanitizer, which a system plug-in without C++ objects behind its interfaces
// trips), three of zam-plugins' effects.
std::vector<juce::PluginDescription> hostedPlatePlugins()
{
    std::vector<juce::PluginDescription> plugins{describeSafeFixture(params40Fixture())};
    if constexpr (!ovra::test::addressSanitized)
        for (const char* name : {"ZamComp", "ZamDynamicEQ", "ZaMultiCompX2"})
            if (auto description = hostedPlateDescription(juce::File("/usr/lib/vst3").getChildFile(juce::String(name) + ".vst3"));
                description.name.isNotEmpty())
                plugins.push_back(description);
    return plugins;
}

// A main view at a size with the rack open on pad 0, whose chain holds the plug-ins.
struct HostedPlateScene
{
    HostedPlateScene(int width, int height, const std::vector<juce::PluginDescription>& plugins)
    {
        auto& processor = rig.rig.processor();
        for (const auto& plugin : plugins)
            processor.getPluginSettings().knownPlugins().addType(plugin);
        processor.prepareToPlay(48000.0, 512);
        auto& effects = processor.getEffectsController();
        for (size_t i = 0; i < plugins.size(); ++i)
            ids.push_back(effects.addHostedEffect(EffectChainTarget::Pad, 0, plugins[i], static_cast<int>(i)));
        rig.view->setSize(width, height);
        rig.view->setVisible(true);
        rig.view->openEffectsRack(EffectChainTarget::Pad, 0, -1);
        rack = rig.view->effectsRack();
    }
    ~HostedPlateScene()
    {
        if (rack != nullptr)
            rack->dismiss();
        rig.rig.processor().releaseResources();
    }

    bool loaded(size_t i)
    {
        auto* hosted = dynamic_cast<HostedEffect*>(
            rig.rig.processor().getEffectsController().findRunningEffect(EffectChainTarget::Pad, 0, ids[i]));
        return hosted != nullptr && hosted->isLoaded() && plate(i).getModel().knobsAvailable;
    }
    ui::HostedFaceplateComponent& plate(size_t i) { return *rack->row(static_cast<int>(i)).hostedFaceplate; }

    // Scrolls the rack so that the plate shows whole and returns a snapshot of the rack.
    juce::Image showWhole(size_t i, const juce::String& name)
    {
        auto& shown = plate(i);
        auto& viewport = rack->viewport();
        const auto* content = viewport.getViewedComponent();
        viewport.setViewPosition(0, std::max(0, content->getLocalArea(&shown, shown.getLocalBounds()).getY() - 40));
        deliverQueuedMessages();
        return ComponentSnapshot::renderAndWrite(*rack, name);
    }

    MainViewRig rig;
    std::vector<int64_t> ids;
    ui::EffectsRackComponent* rack = nullptr;
};

// The rectangle the label's text covers in its box.
juce::Rectangle<float> hostedPlateInk(const ui::FaceLabel& label)
{
    return label.justification.appliedToRectangle(
        juce::Rectangle<float>(label.font.getStringWidthFloat(label.text), label.font.getHeight()), label.box);
}
} // namespace

TEST(HostedPlateLegibility, TheBandNamesThePlugInAndEachDisplayNamesItsParameterInTypeThatReads)
{
    const auto plugins = hostedPlatePlugins();
    for (const auto& size : hostedPlateSizes)
    {
        const auto sizeName = juce::String(size.width) + "x" + juce::String(size.height);
        SCOPED_TRACE(sizeName.toStdString());
        HostedPlateScene scene(size.width, size.height, plugins);
        ASSERT_NE(scene.rack, nullptr);
        for (size_t i = 0; i < plugins.size(); ++i)
        {
            SCOPED_TRACE(plugins[i].name.toStdString());
            ASSERT_TRUE(scene.rig.waitFor([&] { return scene.loaded(i); }));
            auto& plate = scene.plate(i);
            ASSERT_TRUE(plate.isVisible());
            const auto shot = scene.showWhole(i, "hosted-plate-" + sizeName + "-" + juce::String(static_cast<int>(i)));
            const auto labels = plate.faceLabels();

            // The band: the plug-in's own name, not a word baked into the picture.
            const auto title = std::find_if(labels.begin(), labels.end(),
                                            [&](const ui::FaceLabel& l) { return l.box == plate.nameArea(); });
            ASSERT_NE(title, labels.end()) << "no name in the band";
            EXPECT_EQ(title->text, plugins[i].name);
            EXPECT_TRUE(plate.titleBandArea().contains(plate.nameArea()));

            // Every text the plate draws: whole in its box, at 9 px or more, at 4.5:1 or more.
            for (const auto& label : labels)
            {
                SCOPED_TRACE(label.text.toStdString());
                EXPECT_LE(label.font.getStringWidthFloat(label.text), label.box.getWidth() + 0.5f) << "cut at the side";
                EXPECT_GE(label.font.getHeight(), 9.0f) << "too small to read";
                const auto ink = scene.rack->getLocalArea(&plate, hostedPlateInk(label)).getSmallestIntegerContainer();
                EXPECT_GE(inkContrastAgainstMedian(shot, ink), 4.5) << "too faint";
            }

            // Each display: its parameter's name at 10 px or more, whole or cut in the middle with
            // the whole name as the tooltip.
            const auto& knobs = plate.getModel().knobs;
            ASSERT_FALSE(knobs.empty());
            for (size_t k = 0; k < knobs.size() && k < 6; ++k)
            {
                const auto lcd = plate.knobLcdArea(static_cast<int>(k));
                const auto caption = std::find_if(labels.begin(), labels.end(),
                                                  [&](const ui::FaceLabel& l) { return lcd.expanded(0.5f).contains(l.box); });
                ASSERT_NE(caption, labels.end()) << "no caption on display " << k;
                SCOPED_TRACE(knobs[k].label.toStdString());
                EXPECT_GE(caption->font.getHeight(), 10.0f);
                EXPECT_EQ(caption->text, plate.knobCaption(static_cast<int>(k)));
                if (caption->text != knobs[k].label)
                {
                    EXPECT_TRUE(caption->text.contains("...")) << caption->text;
                    EXPECT_TRUE(knobs[k].label.startsWith(caption->text.upToFirstOccurrenceOf("...", false, false)));
                    EXPECT_TRUE(knobs[k].label.endsWith(caption->text.fromLastOccurrenceOf("...", false, false)));
                }
                EXPECT_EQ(plate.tooltipAt(lcd.getCentre()), knobs[k].label);
                EXPECT_EQ(plate.tooltipAt(plate.knobSquare(static_cast<int>(k)).getCentre()), knobs[k].label);
            }
        }
    }
}

// With the display's real pointer: over a knob its display gives way to the parameter's value in
// the plug-in's own words, a drag moves the value shown with it, and off the knob the name is back.
TEST(HostedPlateLegibility, AKnobShowsItsValueUnderThePointerAndWhileDragged)
{
    const std::vector<juce::PluginDescription> plugins{describeSafeFixture(params40Fixture())};
    HostedPlateScene scene(894, 671, plugins);
    ASSERT_NE(scene.rack, nullptr);
    ASSERT_TRUE(scene.rig.waitFor([&] { return scene.loaded(0); }));
    UiDriver driver(*scene.rig.view);
    auto& plate = scene.plate(0);
    const auto name = plate.getModel().knobs[1].label;
    ASSERT_EQ(plate.knobCaption(1), name);

    const auto centre = plate.localPointToGlobal(plate.knobSquare(1).getCentre().roundToInt());
    ASSERT_TRUE(realinput::movePointer(centre));
    ASSERT_TRUE(realinput::waitFor([&] { return plate.hoveredKnob() == 1; }));
    const auto before = plate.knobValueText(1);
    ASSERT_TRUE(before.isNotEmpty());
    EXPECT_NE(before, name);
    EXPECT_EQ(plate.knobCaption(1), before) << "the value under the pointer";
    EXPECT_EQ(plate.knobCaption(0), plate.getModel().knobs[0].label) << "the other knobs keep their names";
    const auto shown = ComponentSnapshot::renderAndWrite(plate, "hosted-plate-value-under-pointer");
    const auto captionInk = [&]
    {
        for (const auto& label : plate.faceLabels())
            if (plate.knobLcdArea(1).expanded(0.5f).contains(label.box))
                return hostedPlateInk(label).getSmallestIntegerContainer();
        return juce::Rectangle<int>();
    };
    EXPECT_GE(inkContrastAgainstMedian(shown, captionInk()), 4.5);

    const auto stored = [&] { return plate.getModel().knobs[1].value; };
    const float start = stored();
    ASSERT_TRUE(realinput::sendButton(1, true));
    for (int step = 1; step <= 6; ++step)
        ASSERT_TRUE(realinput::movePointer(centre - juce::Point<int>(0, 8 * step)));
    ASSERT_TRUE(realinput::waitFor([&] { return plate.knobCaption(1) != before; })) << "the value follows the drag";
    EXPECT_EQ(plate.knobCaption(1), plate.knobValueText(1));
    ASSERT_TRUE(realinput::sendButton(1, false));
    ASSERT_TRUE(scene.rig.waitFor([&] { return stored() > start; })) << "dragging up raises the parameter";

    ASSERT_TRUE(realinput::movePointer(plate.localPointToGlobal(juce::Point<int>(plate.getWidth() / 2, 3))));
    ASSERT_TRUE(realinput::waitFor([&] { return plate.hoveredKnob() == -1; }));
    EXPECT_EQ(plate.knobCaption(1), name);
}
} // namespace ovra::test
