#pragma once

#include "ui/settings/StorageListModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ovra
{
namespace project
{
class ProjectDocument;
}
} // namespace ovra

namespace ovra::ui
{
// The storage page: a summary line, "Select old (30d)", "Delete" and "Refresh", and the list of
// the shared sample store's files. It reads the store at construction, on "Refresh" and after
// a confirmed delete only. The question before a delete goes to the confirm function, which
// runs the deletion only if the user agrees.
class StoragePanel : public juce::Component
{
public:
    using Confirm = StorageListModel::Confirm;

    static constexpr int rowHeight = 34;

    // The list of rows; a press ticks or unticks the row under it.
    class List : public juce::Component
    {
    public:
        explicit List(StoragePanel& panel);
        void mouseDown(const juce::MouseEvent& e) override;
        void paint(juce::Graphics& g) override;

    private:
        StoragePanel* mPanel;
    };

    // The store folder of the project document, whose references are kept.
    StoragePanel(project::ProjectDocument& document, Confirm confirm);
    // A panel over another store folder (the standalone program has none).
    StoragePanel(std::function<std::set<juce::String>()> referencedHashes, const juce::File& storeFolder,
                 Confirm confirm);
    ~StoragePanel() override;

    void updateSummary();
    void refreshNow();

    StorageListModel& model() noexcept { return mModel; }
    juce::Label& summaryLabel() noexcept { return *mSummaryLabel; }
    juce::TextButton& selectOldButton() noexcept { return *mSelectOldButton; }
    juce::TextButton& deleteButton() noexcept { return *mDeleteButton; }
    juce::TextButton& refreshButton() noexcept { return *mRefreshButton; }
    juce::Viewport& viewport() noexcept { return *mViewport; }
    List& list() noexcept { return *mList; }

    void paint(juce::Graphics&) override {}
    void resized() override;

private:
    void build();
    void requestDelete();

    StorageListModel mModel;
    Confirm mConfirm;
    std::unique_ptr<juce::Label> mSummaryLabel;
    std::unique_ptr<juce::TextButton> mSelectOldButton;
    std::unique_ptr<juce::TextButton> mDeleteButton;
    std::unique_ptr<juce::TextButton> mRefreshButton;
    std::unique_ptr<juce::Viewport> mViewport;
    std::unique_ptr<List> mList;
};
} // namespace ovra::ui
