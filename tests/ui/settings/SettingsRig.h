// The settings screen over a processor with its own settings file, on a stage of the default
// full-view size, with its message boxes and file choosers scripted.
#pragma once

#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "support/ScriptedShellDialogs.h"
#include "ui/UiWaits.h"
#include "ui/face/FaceRig.h"
#include "ui/help/HelpModeViewModel.h"
#include "ui/mainview/PanelServices.h"
#include "ui/settings/SettingsView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace ovra::test
{
// The view's parent: the help-mode host the view walks up to.
struct SettingsStage : juce::Component, ui::help::HelpModeHost
{
    ui::help::HelpModeViewModel& getHelpModeViewModel() override { return helpMode; }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
    ui::help::HelpModeViewModel helpMode;
};

struct SettingsRig
{
    explicit SettingsRig(juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Standalone,
                         int width = 894, int height = 671)
        : face(type)
    {
        stage.setSize(width, height);
        makeView(ui::mainview::settingsViewServices(processor()));
    }

    // Replaces the view with one over these services.
    void makeView(ui::SettingsViewServices services)
    {
        view = std::make_unique<ui::SettingsView>(std::move(services));
        view->setShellDialogs(&dialogs);
        stage.addChildComponent(*view);
        view->setBounds(stage.getLocalBounds());
    }

    ~SettingsRig()
    {
        driver.reset();
        view.reset();
    }

    PluginProcessor& processor() { return face.processor(); }
    SettingsStore& settings() { return processor().getSettingsStore(); }

    // Puts the stage on the test display and opens the view on a tab.
    UiDriver& open(ui::SettingsView::Tab tab)
    {
        if (driver == nullptr)
        {
            driver = std::make_unique<UiDriver>(stage);
            EXPECT_TRUE(waitForWindowArrival(stage));
        }
        view->showView();
        view->selectTab(tab);
        deliverQueuedMessages();
        return *driver;
    }

    // What a new store reads from the settings file for the key after this one wrote, typed as
    // the key's kind (void when the file does not hold the key).
    juce::var fileValue(const juce::Identifier& key)
    {
        settings().flush();
        SettingsStore fresh(settings().file());
        const auto& tree = fresh.settingsTree();
        return tree.hasProperty(key) ? SettingsStore::coerceToKind(key, tree.getProperty(key)) : juce::var();
    }
    juce::String fileText() { return settings().file().loadFileAsString(); }

    juce::Component* find(const juce::String& id) { return ComponentSnapshot::findById(view->pageContent(), id); }
    template <typename T>
    T* findAs(const juce::String& id)
    {
        return dynamic_cast<T*>(find(id));
    }
    // A point of a component in the stage's coordinates.
    juce::Point<int> at(juce::Component& c) { return stage.getLocalPoint(&c, c.getLocalBounds().getCentre()); }
    juce::Point<int> at(juce::Component& c, juce::Point<int> local) { return stage.getLocalPoint(&c, local); }
    // Scrolls the page so that the component shows.
    void reveal(juce::Component& c)
    {
        auto& viewport = view->viewport();
        const auto inPage = view->pageContent().getLocalArea(c.getParentComponent(), c.getBounds());
        viewport.setViewPosition(0, juce::jmax(0, inPage.getY() - 40));
        deliverQueuedMessages();
    }
    void clickOn(juce::Component& c)
    {
        reveal(c);
        driver->click(at(c));
    }
    void typeText(const juce::String& text)
    {
        for (auto ch : text)
            driver->key(juce::KeyPress(static_cast<int>(ch), {}, ch));
    }
    // The pop-up menu that opened (it takes the keys while it is open), or null.
    static juce::Component* waitForMenu()
    {
        juce::Component* modal = nullptr;
        waitUntil([&modal] { return (modal = juce::Component::getCurrentlyModalComponent()) != nullptr; },
                  uiWaitLimitMs);
        return modal;
    }
    // A key for the open menu's window (the window system gives it the keys while it is open); the
    // menu takes it at once.
    static void pressInMenu(juce::Component& menu, const juce::KeyPress& key) { menu.keyPressed(key); }
    // Opens the combo box with a click and chooses the item with that text with the keys, as a
    // user does: the menu opens with the current item highlighted (none when nothing is
    // selected); Up or Down walk over the selectable items to the one wanted, Return takes it.
    // On a loaded machine the menu's own timers can run before the keys reach it and the walk
    // misses (seen once in a full run): a walk that did not take the item is tried again from
    // the item the box then shows.
    // False when the menu did not open or holds no such item.
    bool chooseItem(juce::ComboBox& combo, const juce::String& text)
    {
        const juce::Component::SafePointer<juce::ComboBox> box(&combo);
        const auto taken = [&] { return box == nullptr || box->getText() == text; };
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            if (box == nullptr)
                return true;
            const auto result = walkToItem(*box, text);
            if (result != Walk::done)
                return false;
            if (taken())
                return true;
        }
        return false;
    }

    enum class Walk
    {
        done,
        noSuchItem,
        noMenu
    };

    Walk walkToItem(juce::ComboBox& combo, const juce::String& text)
    {
        int target = -1;
        int current = -1;
        int position = 0;
        for (int i = 0; i < combo.getNumItems(); ++i)
        {
            if (!combo.isItemEnabled(combo.getItemId(i)))
                continue;
            if (combo.getItemText(i) == text)
                target = position;
            if (combo.getItemId(i) == combo.getSelectedId())
                current = position;
            ++position;
        }
        if (target < 0)
            return Walk::noSuchItem;
        const juce::Component::SafePointer<juce::ComboBox> box(&combo);
        reveal(combo);
        // On the arrow: a click on an editable box's text edits the text instead.
        driver->click(at(combo, {combo.getWidth() - 6, combo.getHeight() / 2}));
        auto* menu = waitForMenu();
        if (menu == nullptr)
            return Walk::noMenu;
        const int steps = target - current;
        for (int i = 0; i < std::abs(steps); ++i)
            pressInMenu(*menu, juce::KeyPress(steps > 0 ? juce::KeyPress::downKey : juce::KeyPress::upKey));
        menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        // The box takes the item when the menu has gone and tells its listeners a message later;
        // what they do may rebuild the page, the box with it.
        if (!pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 30.0))
            return Walk::noMenu;
        deliverQueuedMessages();
        return Walk::done;
    }

    FaceRig face;
    std::shared_ptr<ScriptedShellDialogs::Log> log = std::make_shared<ScriptedShellDialogs::Log>();
    ScriptedShellDialogs dialogs{log};
    SettingsStage stage;
    std::unique_ptr<ui::SettingsView> view;
    std::unique_ptr<UiDriver> driver;
};
} // namespace ovra::test
