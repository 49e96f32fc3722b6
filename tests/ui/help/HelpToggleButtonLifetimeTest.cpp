#include "ui/help/HelpModeViewModel.h"
#include "ui/help/HelpToggleButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using ovra::ui::help::HelpModeViewModel;
using ovra::ui::help::HelpToggleButton;

// Another listener of the same model: it hears every change while the button comes and goes.
struct HelpModeWitness : HelpModeViewModel::Listener
{
    void helpModeChanged(bool isOn) override { heard.push_back(isOn); }
    std::vector<bool> heard;
};

juce::Image buttonPicture(HelpToggleButton& button)
{
    return button.createComponentSnapshot(button.getLocalBounds(), true, 1.0f);
}

bool samePixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

TEST(HelpToggleButtonLifetime, AModelThatGoesFirstIsNeitherToldNorTouchedAgain)
{
    HelpToggleButton detached;
    detached.setSize(24, 24);
    const auto offPicture = buttonPicture(detached);

    auto button = std::make_unique<HelpToggleButton>();
    button->setSize(24, 24);
    auto model = std::make_unique<HelpModeViewModel>();
    button->setViewModel(model.get());
    model->setHelpMode(true);
    ASSERT_TRUE(button->getToggleState());
    EXPECT_FALSE(samePixels(buttonPicture(*button), offPicture)) << "help on paints the accent disc";

    model.reset();
    EXPECT_EQ(button->viewModel(), nullptr);
    EXPECT_TRUE(samePixels(buttonPicture(*button), offPicture)) << "with the model gone help paints as off";
    button->clicked();
    EXPECT_EQ(button->viewModel(), nullptr);

    // It can be attached again, to a model that is there.
    HelpModeViewModel next;
    button->setViewModel(&next);
    EXPECT_FALSE(button->getToggleState());
    button->clicked();
    EXPECT_TRUE(next.isHelpMode());
    EXPECT_TRUE(button->getToggleState());

    button.reset(); // leaves the model it was attached to last; the freed one stays untouched
    next.setHelpMode(false);
}

TEST(HelpToggleButtonLifetime, AButtonThatGoesFirstLeavesItsModel)
{
    HelpModeViewModel model;
    HelpModeWitness witness;
    model.addListener(&witness);
    {
        HelpToggleButton button;
        button.setViewModel(&model);
        model.setHelpMode(true);
        EXPECT_TRUE(button.getToggleState());
    }
    // The button is gone: telling the model's listeners reaches only the one left.
    model.setHelpMode(false);
    model.setHelpMode(true);
    EXPECT_EQ(witness.heard, (std::vector<bool>{true, false, true}));
    model.removeListener(&witness);
}
} // namespace
