/*
 * Checks which calls a help-mode model makes to its listeners, and in what order. Two listeners
 * write to one shared log, each entry with the listener's name, so comparing the log proves both
 * the order and the absence of extra calls. The target id is read during the call, which shows
 * what the model already holds at that moment.
 */
#include "ui/help/HelpModeViewModel.h"

#include <gtest/gtest.h>

namespace
{
using ovra::ui::help::HelpModeViewModel;

struct RecordingListener : HelpModeViewModel::Listener
{
    explicit RecordingListener(HelpModeViewModel& model, std::vector<std::string>& log, std::string name)
        : model(model)
        , log(log)
        , name(std::move(name))
    {
        model.addListener(this);
    }
    ~RecordingListener() override { model.removeListener(this); }
    void helpModeChanged(bool isOn) override
    {
        log.push_back(name + (isOn ? ":on" : ":off") + "(" + model.getCurrentTargetId().toStdString() + ")");
        // Leaving in the middle of a notification must not make the model skip the listener after
        // this one. The destructor removes it a second time.
        if (removeSelfOnChange)
            model.removeListener(this);
    }
    void currentTargetChanged() override { log.push_back(name + ":target"); }

    HelpModeViewModel& model;
    std::vector<std::string>& log;
    std::string name;
    bool removeSelfOnChange = false;
};

TEST(HelpModeViewModel, TellsListenersOncePerChangeAndClearsTheTargetFirst)
{
    HelpModeViewModel model;
    std::vector<std::string> log;
    RecordingListener first(model, log, "a");
    RecordingListener second(model, log, "b");
    first.removeSelfOnChange = true;

    model.setHelpMode(true);
    model.setHelpMode(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a:on()", "b:on()"}));

    log.clear();
    model.setCurrentTarget("fader-3", {10, 20, 30, 40});
    model.setCurrentTarget("fader-3", {10, 20, 30, 40});
    model.setCurrentTarget("fader-3", {11, 20, 30, 40});
    // Three calls, two notices: the repeated one is dropped, while a new area alone counts as a
    // change.
    EXPECT_EQ(log, (std::vector<std::string>{"b:target", "b:target"}));

    log.clear();
    model.setHelpMode(false);
    EXPECT_EQ(log, (std::vector<std::string>{"b:target", "b:off()"}));
    EXPECT_TRUE(model.getCurrentTargetArea().isEmpty());

    log.clear();
    model.setHelpMode(true);
    model.setHelpMode(false);
    // With no target set there is nothing to clear, so no target notice comes before the off.
    EXPECT_EQ(log, (std::vector<std::string>{"b:on()", "b:off()"}));

    model.setCurrentTarget("", {1, 2, 3, 4});
    EXPECT_TRUE(model.getCurrentTargetArea().isEmpty());
}
} // namespace
