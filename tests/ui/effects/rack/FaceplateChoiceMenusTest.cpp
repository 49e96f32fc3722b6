/*
 * Checks the choice menus of effect plates by reading a built juce::PopupMenu as data, without
 * showing it, and by calling the callback that comes back with it. A menu is built for one effect
 * id; the callback takes a menu item id and edits the project model, and the tests read the result
 * from the effect's slot tree and the undo history. Item ids start at 1, because a popup menu
 * reports 0 when nothing was chosen. A base fixture holds the model and the menus, and a derived
 * one adds a loaded plug-in.
 */
#include "ui/effects/rack/FaceplateChoiceMenus.h"

#include "effectcontrol/EffectsController.h"
#include "hosting/HostedEffect.h"
#include "model/Identifiers.h"

#include "support/MessagePump.h"
#include "support/PluginFixtures.h"
#include "support/ProjectModel.h"

#include <gtest/gtest.h>

using ovra::EffectChainTarget;
using ovra::EffectType;

namespace
{
// "text" or "text*" (ticked) of the top level, a submenu as "text{...}".
std::string choiceMenuItems(const juce::PopupMenu& menu)
{
    // The iterator stays on one level here, so a submenu is spelled out by the recursive call. A
    // "None" item and a "Pad" submenu of two items, the second ticked, give "None,Pad{Pad A1,Pad
    // A2*}".
    juce::StringArray out;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        auto text = item.text + (item.isTicked ? "*" : "");
        if (item.subMenu != nullptr)
            text += "{" + juce::String(choiceMenuItems(*item.subMenu)) + "}";
        out.add(text);
    }
    return out.joinIntoString(",").toStdString();
}

// The ticked items at any depth, by id.
std::vector<int> tickedChoiceIds(const juce::PopupMenu& menu)
{
    std::vector<int> ids;
    // This iterator does go into submenus. A submenu's title can be ticked too, as "Parameters
    // 1-40" is below, and is left out because it is no choice in itself.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().isTicked && it.getItem().subMenu == nullptr)
            ids.push_back(it.getItem().itemID);
    return ids;
}

struct ChoiceMenus : testing::Test
{
    juce::String source(EffectChainTarget t, int index, int64_t id)
    {
        // A property that was never set reads as a void var, whose text is empty, so "" means no
        // source.
        return EffectsControllerSlot(t, index, id).getProperty(ovra::ids::sidechainSource).toString();
    }
    juce::ValueTree EffectsControllerSlot(EffectChainTarget t, int index, int64_t id)
    {
        return ovra::EffectsController::findSlotById(model.effects.findChainTree(t, index), id);
    }
    // Counts the transactions that can be undone; two equal counts around a call mean it recorded
    // no edit.
    int steps() { return model.history.getUndoManager().getUndoDescriptions().size(); }

    // What hosted effects load with; outlives the chains that use it.
    juce::AudioPluginFormatManager formats;
    juce::KnownPluginList known;
    juce::StringArray blacklist;
    ProjectModel model;
    // Declared after model, because members are built in order and this one needs model.effects to
    // exist.
    ovra::ui::FaceplateChoiceMenus menus{model.effects};
};
} // namespace

TEST_F(ChoiceMenus, TheSidechainMenuTicksTheSourceAndWritesTheChosenOne)
{
    const auto gate = model.effects.addEffect(EffectChainTarget::Pad, 0, EffectType::gate, 0);
    model.effects.setSidechainSource(EffectChainTarget::Pad, 0, gate, "channel:3");
    std::function<void(int)> choose;
    const auto menu = menus.sidechainMenu(EffectChainTarget::Pad, 0, gate, choose);
    // Calling an empty std::function throws, so the test stops here if no callback was set.
    ASSERT_TRUE(choose);
    // Item 1 is None, items 2 to 33 are pad:0 to pad:31, and items 34 to 65 are channel:1 to
    // channel:32. Pads count from 0 but channels from 1, so channel:3 is 33 + 3 = 36.
    EXPECT_EQ(tickedChoiceIds(menu), std::vector<int>{36});
    const auto top = choiceMenuItems(menu);
    // A tick would put a star before the comma or brace, so these pieces also show that None, the
    // Pad title, A1 and D8 are unticked, and that D8 ends its submenu.
    EXPECT_EQ(top.substr(0, 9), "None,Pad{") << top;
    EXPECT_NE(top.find("Pad A1,"), std::string::npos);
    EXPECT_NE(top.find("Pad D8}"), std::string::npos);
    EXPECT_NE(top.find("Group 3*"), std::string::npos);

    struct Case
    {
        int item;
        const char* written;
        const char* step;
    };
    // One callback serves three choices in a row: the last pad, the last channel, then None. None
    // comes last so that there is a source to clear.
    for (const auto& c : std::initializer_list<Case>{{33, "pad:31", "Set sidechain"},
                                                     {65, "channel:32", "Set sidechain"},
                                                     {1, "", "Clear sidechain"}})
    {
        choose(c.item);
        EXPECT_EQ(source(EffectChainTarget::Pad, 0, gate), c.written);
        EXPECT_EQ(model.history.getUndoManager().getUndoDescription(), c.step);
    }

    // No sidechain input, no menu.
    const auto delay = model.effects.addEffect(EffectChainTarget::Pad, 0, EffectType::delay, 1);
    std::function<void(int)> none;
    EXPECT_EQ(menus.sidechainMenu(EffectChainTarget::Pad, 0, delay, none).getNumItems(), 0);
    EXPECT_FALSE(none);
}

// Opened on pad A3's gate; the rack then shows pad A8, whose slot 0 holds another gate: the
// choice goes to A3's gate. Removed meanwhile, the choice changes nothing.
TEST_F(ChoiceMenus, AChoiceGoesToTheEffectTheMenuWasOpenedForOrNowhere)
{
    const auto a3 = model.effects.addEffect(EffectChainTarget::Pad, 2, EffectType::gate, 0);
    std::function<void(int)> choose;
    // The returned menu is dropped at once; the callback has to work without it.
    menus.sidechainMenu(EffectChainTarget::Pad, 2, a3, choose);
    const auto a8 = model.effects.addEffect(EffectChainTarget::Pad, 7, EffectType::gate, 0);
    // Item 5 is pad:3, as 5 - 2 = 3.
    choose(5);
    EXPECT_EQ(source(EffectChainTarget::Pad, 2, a3), "pad:3");
    EXPECT_EQ(source(EffectChainTarget::Pad, 7, a8), "");

    // The phaser the enum menu was opened for is replaced by another at the same place; the gate
    // the sidechain menu was opened for is removed: neither choice edits anything.
    std::function<void(int)> stages;
    const auto phaser = model.effects.addEffect(EffectChainTarget::Pad, 2, EffectType::phaser, 1);
    menus.enumMenu(EffectChainTarget::Pad, 2, phaser, "stages", stages);
    ASSERT_TRUE(stages);
    model.effects.removeEffect(EffectChainTarget::Pad, 2, phaser);
    // This phaser has the old one's position but its own id, so a callback that went by position
    // would edit it.
    const auto other = model.effects.addEffect(EffectChainTarget::Pad, 2, EffectType::phaser, 1);
    model.effects.removeEffect(EffectChainTarget::Pad, 2, a3);
    // Counted after the setup edits, so that a difference can come from the two callbacks alone.
    const int before = steps();
    stages(3);
    choose(7);
    EXPECT_EQ(steps(), before);
    // Item 3 would write index 2. This catches a write to the new phaser that leaves no undo step,
    // which the count would miss.
    EXPECT_NE(static_cast<float>(EffectsControllerSlot(EffectChainTarget::Pad, 2, other)
                                     .getChildWithName(ovra::ids::effectParams)
                                     .getProperty("stages", 0.0f)),
              2.0f);
}

TEST_F(ChoiceMenus, TheEnumMenuTicksTheRoundedClampedValueAndWritesTheIndex)
{
    const auto phaser = model.effects.addEffect(EffectChainTarget::Master, 0, EffectType::phaser, 0);
    // 7.6 lies past the last index, 3, so the last choice has to be ticked rather than none.
    model.effects.setParam(EffectChainTarget::Master, 0, phaser, "stages", 7.6f);
    juce::String shown;
    std::function<void(int)> choose;
    // The last argument, which other calls leave out, receives the chosen item's text. It captures
    // shown by reference, so shown must outlive the calls to choose.
    const auto menu = menus.enumMenu(EffectChainTarget::Master, 0, phaser, "stages", choose,
                                     [&shown](const juce::String& text) { shown = text; });
    EXPECT_EQ(choiceMenuItems(menu), "2,4,6,8*");
    // An item id is the choice's index plus 1: item 2 stores 1 and shows "4". The parameter holds
    // the index, not the number in the label.
    choose(2);
    EXPECT_FLOAT_EQ(static_cast<float>(EffectsControllerSlot(EffectChainTarget::Master, 0, phaser)
                                           .getChildWithName(ovra::ids::effectParams)
                                           .getProperty("stages")),
                    1.0f);
    EXPECT_EQ(shown, "4");
    EXPECT_EQ(model.history.getUndoManager().getUndoDescription(), "Set stages");

    std::function<void(int)> none;
    EXPECT_EQ(menus.enumMenu(EffectChainTarget::Master, 0, phaser, "rate", none).getNumItems(), 0)
        << "a parameter without choices";
}

namespace
{
// A hosted effect of a fixture on pad 0, loaded.
struct HostedKnobs : ChoiceMenus
{
    // The format, the known description and the context are in place before the effect is added,
    // because it loads with them.
    int64_t load(const juce::File& bundle)
    {
        const auto description = ovra::test::describeSafeFixture(bundle);
        EXPECT_TRUE(description.name.isNotEmpty());
        // The format manager takes ownership of the format and deletes it.
        formats.addFormat(new juce::VST3PluginFormat());
        known.addType(description);
        // The context is a local, but its pointers lead to fixture members, which live until the
        // test ends.
        ovra::DocumentContext context;
        context.formatManager = &formats;
        context.knownPlugins = &known;
        context.blacklist = &blacklist;
        model.engine.attachDocumentContext(context);
        model.engine.prepareToPlay(48000.0, 512);
        const auto id = model.effects.addHostedEffect(EffectChainTarget::Pad, 0, description, 0);
        // Messages are pumped until the effect reports itself loaded. ASSERT macros need a void
        // function, so a failure here doesn't stop the test, and a caller has to check hosted(id)
        // before using it.
        EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return hosted(id) != nullptr && hosted(id)->isLoaded(); }, 30.0));
        return id;
    }
    ovra::HostedEffect* hosted(int64_t id)
    {
        // The cast gives null for a null pointer and for an effect of another class.
        return dynamic_cast<ovra::HostedEffect*>(model.engine.padEffectChain(0).findEffect(id));
    }
    juce::StringArray knobs(int64_t id)
    {
        return ovra::HostedEffect::readKnobParameterList(EffectsControllerSlot(EffectChainTarget::Pad, 0, id));
    }
};
} // namespace

TEST_F(HostedKnobs, NinetyFiveParametersComeInSubmenusOfForty)
{
    const auto id = load(ovra::test::params95Fixture());
    ASSERT_NE(hosted(id), nullptr);
    std::function<void(int)> choose;
    const auto menu = menus.hostedKnobParamMenu(EffectChainTarget::Pad, 0, id, 0, choose);
    juce::StringArray titles;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        titles.add(it.getItem().text + (it.getItem().isTicked ? "*" : ""));
    // 95 splits into 40 + 40 + 15, and the title over the current parameter carries a tick as
    // well.
    EXPECT_EQ(titles.joinIntoString(","), "Parameters 1-40*,Parameters 41-80,Parameters 81-95");
    EXPECT_EQ(tickedChoiceIds(menu), std::vector<int>{1});

    // Knobs show p1..p6; p3 chosen for knob 0 swaps with knob 2.
    choose(3);
    const auto& table = hosted(id)->getPluginParameterTable();
    ASSERT_EQ(table.size(), 95u);
    EXPECT_EQ(table[0].name, "Param 1");
    juce::StringArray swapped;
    // Item 3 is table[2]. It goes to knob 0, and knob 2 takes table[0] in exchange, so no
    // parameter sits on two knobs: 1,2,3,4,5,6 becomes 3,2,1,4,5,6.
    for (const size_t i : {2u, 1u, 0u, 3u, 4u, 5u})
        swapped.add(table[i].id);
    EXPECT_EQ(knobs(id), swapped);
    EXPECT_EQ(model.history.getUndoManager().getUndoDescription(), "Assign plugin knob");
    const int before = steps();
    std::function<void(int)> again;
    menus.hostedKnobParamMenu(EffectChainTarget::Pad, 0, id, 0, again);
    again(3);
    EXPECT_EQ(steps(), before) << "the shown parameter again makes no step";
    // The knobs are 0 to 5, so 6 is past the last one and gets an empty menu.
    EXPECT_FALSE(menus.hostedKnobParamMenu(EffectChainTarget::Pad, 0, id, 6, again).getNumItems() > 0);
}

TEST_F(HostedKnobs, FortyParametersComeInOneFlatMenu)
{
    const auto id = load(ovra::test::params40Fixture());
    std::function<void(int)> choose;
    const auto menu = menus.hostedKnobParamMenu(EffectChainTarget::Pad, 0, id, 1, choose);
    // getNumItems counts the top level, so 40 here means that exactly one submenu's worth is not
    // wrapped in a submenu.
    EXPECT_EQ(menu.getNumItems(), 40);
    EXPECT_EQ(tickedChoiceIds(menu), std::vector<int>{2});
}
