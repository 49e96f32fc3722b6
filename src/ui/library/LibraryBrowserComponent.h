#pragma once

#include "library/LibraryImportService.h"
#include "model/BankSwitchListener.h"
#include "ui/help/HelpToggleButton.h"
#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/MachineLookAndFeel.h"
#include "ui/library/LibraryBrowserViewModel.h"
#include "ui/library/LibraryThumbnailCache.h"
#include "ui/padservices/ILibraryDropSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace ovra
{
class IPadAuditionOverlay;
class IPreviewPlayback;
class PadManager;
class SettingsStore;
} // namespace ovra

namespace ovra::ui
{
// What the library panel works with: the library and its import thread (both null where the
// program keeps no library), the pads it auditions on and follows, the machine settings (auto
// preview) and the engine's preview and audition voices.
struct LibraryBrowserServices
{
    library::LibraryStore* store = nullptr;
    library::LibraryImportService* importer = nullptr;
    PadManager& pads;
    SettingsStore& settings;
    IPreviewPlayback& preview;
    IPadAuditionOverlay& audition;
};

// The sample library's side panel: a toolbar, the search box with its filter panel (BPM, key and
// length bounds), the match strip, a status line, and the list of the view model's rows under a
// sortable column header (Name, BPM, Key, Length and the favourite star). Rows show a faint
// waveform of the sample, its star and its values; a click opens a node, a selection previews
// the sample through the engine's preview voice (Space plays and stops), and selected samples
// dragged out of the list carry "librarySample:" with their ids onto the pads. An audition lays
// a sample over the selected pad until the bank, the pad or the pads change.
//
// The view model (LibraryBrowserViewModel) reads the library; this paints it and passes
// gestures on. It runs no timer while nothing is going on: the thumbnail poll runs while rows
// wait for pictures, the preview poll while a preview is watched, the import poll while an
// import runs and the panel shows. Message thread only.
class LibraryBrowserComponent : public juce::Component,
                                public juce::FileDragAndDropTarget,
                                public HelpTargetProvider,
                                public juce::Timer,
                                public juce::ListBoxModel,
                                public BankSwitchListener,
                                public libraryui::LibraryBrowserViewModel::Listener,
                                public ILibraryDropSource
{
public:
    using Row = libraryui::LibraryBrowserViewModel::Row;
    using RowKind = libraryui::LibraryBrowserViewModel::RowKind;

    class FlatButton;
    class StarOverlay;
    class ListMouseWatcher;
    class ResizeHandle;

    // A timer that runs its function once: it stops itself first.
    class DebounceTimer : public juce::Timer
    {
    public:
        std::function<void()> function;
        void timerCallback() override
        {
            stopTimer();
            if (function)
                function();
        }
    };
    using LongPressTimer = DebounceTimer;

    // A timer that runs its function on every tick until stopped.
    class PreviewPollTimer : public juce::Timer
    {
    public:
        std::function<void()> function;
        void timerCallback() override
        {
            if (function)
                function();
        }
    };

    // A pad loaded from the library before the sample's analysis gave its content hash.
    struct PendingPadLoad
    {
        int pad = -1;
        int64_t sampleId = -1;
        juce::String padSampleId; // the pad's sample identity right after the load
    };

    static constexpr int rowHeight = 44;
    static constexpr int starColumnWidth = 44;
    static constexpr int dragThreshold = 9;
    static constexpr int longPressMs = 500;
    static constexpr int debounceMs = 150;
    static constexpr int thumbnailPollMs = 33;
    static constexpr int previewPollMs = 40;
    static constexpr int importPollMs = 125;
    static constexpr int previewGiveUpTicks = 248;
    static constexpr int thumbnailsPerTick = 6;
    // The narrowest a sample row's name is drawn while the row keeps a column beside it: a row
    // 250 pixels wide still keeps all three.
    static constexpr int minSampleNameWidth = 79;

    // Where a sample row of a width draws its texts, as x ranges in the row: the name from 22,
    // then the BPM, key and length columns (32, 32 and 38 wide), then the star's column. A row
    // too narrow for them all drops the BPM first, then the key, then the length, before its
    // name would be narrower than minSampleNameWidth; a dropped column's range is empty.
    struct SampleRowColumns
    {
        juce::Range<int> name, bpm, key, length;
    };
    static SampleRowColumns sampleRowColumns(int width);

    explicit LibraryBrowserComponent(const LibraryBrowserServices& services);
    ~LibraryBrowserComponent() override;

    // Hooks of the owner: the close cross was clicked; the resize handle was dragged (the
    // pointer's x in the panel's coordinates, which is the wanted width).
    std::function<void()> onClose;
    std::function<void(int)> onResizeDrag;
    // An import ran to its end: what it did, in a line ("Imported 40, 2 failed."), for the
    // owner to show where the user looks.
    std::function<void(const juce::String&)> onImportSummary;
    // Something the panel could not do, in a line ("Kick.wav was moved or deleted."), for the owner
    // to show where the user looks (the panel's status line is hidden while it lists rows).
    std::function<void(const juce::String&)> onNotice;

    void onShown();
    void onHidden();
    void refreshRows();
    // The width the handle last gave the panel, kept in the machine settings between runs; 0
    // while it was never dragged.
    int storedWidth() const;

    // Preview and audition.
    void startPreviewForRow(int row);
    void stopPreview() override;
    void togglePreview();
    void updatePreviewButton();
    void toggleAuditionForRow(int64_t sampleId, const juce::String& path, const juce::String& name);
    void stopAudition();
    void updateAuditionBanner();
    static juce::String padLabel(int pad);
    bool selectedPadInMultiMode() const;
    bool selectedPadHostsInstrument() const;
    // Pads loaded from the library whose sample had no content hash yet: the hash is written
    // onto the pad once the analysis gives it, unless the pad holds something else by then.
    void notePadLoadedFromLibrary(int pad, int64_t sampleId, const juce::String& padSampleId) override;
    void syncPendingPadHashes();
    // A sample whose file is gone is marked missing in the library and its row shows it.
    void noteSampleFileMissing(int64_t sampleId) override;

    // Menus of the rows: true when the row has one (a menu, or the new collection prompt).
    bool showSampleContextMenu(int row, juce::Point<int> screenPosition);
    void showFolderContextMenu(const juce::String& folderPath, juce::Point<int> screenPosition);
    void showCollectionContextMenu(int64_t collectionId, const juce::String& name,
                                   juce::Point<int> screenPosition);
    void showSmartCollectionContextMenu(int64_t smartCollectionId, const juce::String& name,
                                        juce::Point<int> screenPosition);
    // The result ids of the sample menu.
    enum SampleMenuId : int
    {
        favoriteItem = 1,
        newCollectionItem = 2,
        removeFromCollectionItem = 3,
        removeFromLibraryItem = 4,
        reanalyzeItem = 5,
        auditionItem = 6,
        setBpmItem = 7,
        firstCollectionItem = 100,
        firstMatchItem = 1000001,
        firstTypeItem = 2000001,
        firstMajorKeyItem = 2000101,
        firstMinorKeyItem = 2000113,
        noKeyItem = 2000199,
    };
    // The types the sample menu sets: the class word stored and the item's label.
    struct SampleType
    {
        const char* classWord;
        const char* label;
    };
    static const std::array<SampleType, 8>& sampleTypes();

    // What the sample menu's handler keeps from the row the menu was built for.
    struct SampleMenuContext
    {
        int64_t id = -1;
        juce::String name;
        juce::String path;
        bool analysed = false;
        bool favorite = false;
        std::vector<int64_t> collectionIds;    // in the order "Add to Collection" lists them
        std::optional<int64_t> userCollection; // the user collection the row lies directly in
        std::optional<double> bpm;
    };
    // The sample menu of a sample row (empty for any other row), filling `kept`.
    juce::PopupMenu buildSampleMenu(int row, SampleMenuContext& kept) const;
    void sampleMenuChosen(const SampleMenuContext& kept, int result);

    // Name prompts and confirmations: one of each at a time, a further request is ignored.
    void promptForName(const juce::String& title, const juce::String& initialText,
                       std::function<void(juce::String)> onName, const juce::String& message);
    void confirmAction(const juce::String& title, const juce::String& message,
                       const juce::String& confirmText, std::function<void()> action);
    void promptCreateCollection();
    void promptNewCollectionAndAdd(int64_t sampleId);
    void promptSetBpm(int64_t sampleId, std::optional<double> bpm);
    void promptRenameCollection(int64_t collectionId, const juce::String& name);
    void promptRenameSmartCollection(int64_t smartCollectionId, const juce::String& name);
    void promptSaveSmartCollection();
    void confirmRemoveSample(int64_t sampleId, const juce::String& name);
    void confirmRemoveFolder(const juce::String& folderPath);
    void confirmDeleteCollection(int64_t collectionId, const juce::String& name);
    void confirmDeleteSmartCollection(int64_t smartCollectionId, const juce::String& name);
    // The first text of the tempo prompt: the whole number when the tempo is that close to it,
    // else two decimals; empty without a usable tempo (none, 0 or less, or a damaged number).
    static juce::String bpmPromptText(std::optional<double> bpm);
    // The completion of every organisation write: refreshes the list from the store. A burst of
    // completions refreshes once, after the last of them.
    std::function<void()> makeOrgWriteCompletion();

    // Import.
    void beginAddFolder();
    // What the folder chooser hands back: the chosen folder, or nothing when cancelled.
    void folderChosen(const juce::File& folder);
    void importFolder(const juce::String& folderPath);
    static std::vector<juce::String> droppedFolders(const juce::StringArray& paths);
    void requestRescan();
    void cancelImport();
    void importFinished(const library::LibraryImportService::Summary& summary);
    static juce::String importSummaryText(const library::LibraryImportService::Summary& summary);
    void thumbnailsChanged(const std::vector<int64_t>& ids);
    // The seam of the Add Folder chooser (the system's dialog by default): called with the
    // function that takes the result; tests answer in its place.
    std::function<void(std::function<void(const juce::File&)>)> launchFolderChooser;

    // Thumbnails.
    void requestThumbnail(int64_t id);
    void thumbPollTick();

    // Header, status and help.
    int columnAt(juce::Point<int> point) const;
    juce::String statusText() const;
    void updateMatchStrip();
    HelpTarget helpTargetAt(juce::Point<int> point) const override;
    static juce::String helpIdForRowKind(RowKind kind, bool isSmart, bool isMessage);
    // The column header's caption of that column (0 Name, 1 BPM, 2 Key, 3 Length).
    static juce::String headerColumnCaption(int column);
    // The row of the list under a point of the panel, -1 when none.
    int rowAtPanelPoint(juce::Point<int> point) const;

    // Search, filter and match controls.
    void searchTextChanged();
    void applySearchText();
    void toggleFilterPanel();
    void applyBpmFields();
    void applyDurationFields();
    void applyKeyFilter();
    void updateFilterButton();
    void toggleStrictKey();
    void toggleIncludeLoops();

    // juce::Component
    void resized() override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void focusLost(FocusChangeType cause) override;

    // juce::FileDragAndDropTarget
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // juce::ListBoxModel
    int getNumRows() override;
    void paintListBoxItem(int rowNumber, juce::Graphics& g, int width, int height,
                          bool rowIsSelected) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent& e) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int>& rowsToDescribe) override;

    // BankSwitchListener
    void bankChanged(int newActiveBank) override;
    void selectedPadChanged(int selectedPad) override;
    void banksWillRebuild() override;

    // LibraryBrowserViewModel::Listener
    void libraryRowsChanged() override;

    // What tests and the owner reach.
    libraryui::LibraryBrowserViewModel& viewModel() noexcept { return mViewModel; }
    const libraryui::LibraryBrowserViewModel& viewModel() const noexcept { return mViewModel; }
    juce::ListBox& list() noexcept { return *mList; }
    juce::TextEditor& searchBox() noexcept { return *mSearchBox; }
    juce::Label& statusLabel() noexcept { return *mStatusLabel; }
    juce::Label& auditionBanner() noexcept { return *mAuditionBanner; }
    juce::Label& matchLabel() noexcept { return *mMatchLabel; }
    juce::TextEditor& bpmMinField() noexcept { return *mBpmMinField; }
    juce::TextEditor& bpmMaxField() noexcept { return *mBpmMaxField; }
    juce::TextEditor& lengthMinField() noexcept { return *mLengthMinField; }
    juce::TextEditor& lengthMaxField() noexcept { return *mLengthMaxField; }
    juce::ComboBox& keyCombo() noexcept { return *mKeyCombo; }
    help::HelpToggleButton& helpButton() noexcept { return mHelpButton; }
    FlatButton& previewButton() noexcept { return *mPreviewButton; }
    FlatButton& filterButton() noexcept { return *mFilterButton; }
    FlatButton& saveSearchButton() noexcept { return *mSaveSearchButton; }
    FlatButton& matchKeyButton() noexcept { return *mMatchKeyButton; }
    FlatButton& matchLoopsButton() noexcept { return *mMatchLoopsButton; }
    FlatButton& matchClearButton() noexcept { return *mMatchClearButton; }
    FlatButton& cancelButton() noexcept { return *mCancelButton; }
    FlatButton& auditionStopButton() noexcept { return *mAuditionStopButton; }
    juce::Component& starOverlay() noexcept;
    juce::Component& resizeHandle() noexcept;
    juce::Rectangle<int> closeBounds() const noexcept { return mCloseBounds; }
    juce::Rectangle<int> headerBounds() const noexcept { return mHeaderBounds; }
    const std::array<juce::Rectangle<int>, 4>& columnBounds() const noexcept { return mColumnBounds; }
    bool isColumnHeaderShown() const noexcept { return mShowColumnHeader; }
    int hoveredColumn() const noexcept { return mHoveredColumn; }
    bool isCloseHovered() const noexcept { return mCloseHovered; }
    int64_t selectedSampleId() const noexcept { return mSelectedSampleId; }
    int64_t previewSampleId() const noexcept { return mPreviewSampleId; }
    bool isPreviewShownPlaying() const noexcept { return mPreviewShownPlaying; }
    bool isDebouncing() const noexcept { return mDebounceTimer.isTimerRunning(); }
    bool isThumbnailPollRunning() const noexcept { return mThumbnailTimer.isTimerRunning(); }
    bool isPreviewPollRunning() const noexcept { return mPreviewPollTimer.isTimerRunning(); }
    int previewPollTicks() const noexcept { return mPreviewPollTicks; }
    bool isLongPressArmed() const noexcept { return mLongPressTimer.isTimerRunning(); }
    bool isFileDragOver() const noexcept { return mFileDragOver; }
    const libraryui::ThumbnailCache& thumbnailCache() const noexcept { return mThumbnailCache; }
    const libraryui::ThumbnailRequests& thumbnailRequests() const noexcept { return mThumbnailRequests; }
    const std::vector<PendingPadLoad>& pendingPadLoads() const noexcept { return mPendingPadLoads; }
    const juce::String& auditionName() const noexcept { return mAuditionName; }
    juce::AlertWindow* namePrompt() const noexcept { return mNamePrompt.get(); }
    juce::AlertWindow* confirmDialog() const noexcept { return mConfirmDialog.get(); }
    bool isFolderChooserOpen() const noexcept { return mFolderChooserOpen; }
    bool isOrgRefreshPending() const noexcept { return mOrgRefreshPending; }
    const juce::String& lastImportSummary() const noexcept { return mStatusText; }

private:
    void buildBrowseControls();
    void keepChosenWidth(int width);
    void keepOpenNodes();
    void timerCallback() override;
    bool libraryAvailable() const;
    const Row* rowAt(int index) const;
    void paintSampleRow(juce::Graphics& g, const Row& row, int width, int height, bool selected);
    // A sample row's waveform band, its play, audition or missing-file mark, and its name, tag
    // and BPM, key and length columns.
    void paintSampleBand(juce::Graphics& g, const library::LibraryStore::Record& record, int width, int height);
    void paintSampleMark(juce::Graphics& g, const library::LibraryStore::Record& record, int height) const;
    static void paintSampleColumns(juce::Graphics& g, const library::LibraryStore::Record& record, int width, int height);
    void paintNodeRow(juce::Graphics& g, const Row& row, int width, int height);
    void paintColumnHeader(juce::Graphics& g);
    void layoutList(juce::Rectangle<int>& area);
    // The toolbar's row (or two), and the audition and match banners over the list.
    void layoutToolbar(juce::Rectangle<int>& area);
    void layoutBanners(juce::Rectangle<int>& area);
    void previewPollTick();
    void showAuditionControls(bool shown);
    void startImportPoll();
    void takeFocusBackFromDialog();
    void showMenu(juce::PopupMenu menu, juce::Point<int> screenPosition, std::function<void(int)> handler);

    LibraryBrowserServices mServices;
    MachineLookAndFeel mLookAndFeel;
    libraryui::LibraryBrowserViewModel mViewModel;
    std::unique_ptr<FlatButton> mAddFolderButton;
    std::unique_ptr<FlatButton> mRescanButton;
    std::unique_ptr<FlatButton> mCancelButton;
    std::unique_ptr<juce::Label> mStatusLabel;
    help::HelpToggleButton mHelpButton;
    std::unique_ptr<juce::TextEditor> mSearchBox;
    std::unique_ptr<FlatButton> mFilterButton;
    std::unique_ptr<FlatButton> mPreviewButton;
    std::unique_ptr<juce::Label> mBpmLabel;
    std::unique_ptr<juce::Label> mLengthLabel;
    std::unique_ptr<juce::Label> mKeyLabel;
    std::unique_ptr<juce::TextEditor> mBpmMinField;
    std::unique_ptr<juce::TextEditor> mBpmMaxField;
    std::unique_ptr<juce::ComboBox> mKeyCombo;
    std::unique_ptr<juce::TextEditor> mLengthMinField;
    std::unique_ptr<juce::TextEditor> mLengthMaxField;
    std::unique_ptr<juce::ListBox> mList;
    DebounceTimer mDebounceTimer;
    int64_t mSelectedSampleId = -1;
    juce::Rectangle<int> mHeaderBounds;
    std::array<juce::Rectangle<int>, 4> mColumnBounds;
    int mHoveredColumn = -1;
    bool mShowColumnHeader = false;
    std::unique_ptr<StarOverlay> mStarOverlay;
    std::unique_ptr<ListMouseWatcher> mListMouseWatcher;
    LongPressTimer mLongPressTimer;
    int mPressedRow = -1;
    bool mDragStarted = false;
    bool mLongPressFired = false;
    juce::Point<int> mPressPosition;
    std::vector<PendingPadLoad> mPendingPadLoads;
    std::unique_ptr<ResizeHandle> mResizeHandle;
    juce::Rectangle<int> mCloseBounds;
    bool mCloseHovered = false;
    bool mImportActive = false;
    bool mFileDragOver = false;
    juce::String mStatusText;
    IPreviewPlayback* mPreview = nullptr;
    int64_t mPreviewSampleId = -1;
    bool mSpaceHeld = false;
    bool mSelectionGuard = false;
    bool mSelectionChangedByClick = false;
    bool mPreviewSeenPlaying = false;
    uint32_t mPreviewStartState = 0;
    bool mPreviewShownPlaying = false;
    int mPreviewPollTicks = 0;
    PreviewPollTimer mPreviewPollTimer;
    IPadAuditionOverlay* mAudition = nullptr;
    juce::String mAuditionName;
    std::unique_ptr<juce::Label> mAuditionBanner;
    std::unique_ptr<FlatButton> mAuditionStopButton;
    std::unique_ptr<juce::Label> mMatchLabel;
    std::unique_ptr<FlatButton> mMatchClearButton;
    std::unique_ptr<FlatButton> mSaveSearchButton;
    std::unique_ptr<FlatButton> mMatchKeyButton;
    std::unique_ptr<FlatButton> mMatchLoopsButton;
    std::unique_ptr<juce::AlertWindow> mNamePrompt;
    std::unique_ptr<juce::AlertWindow> mConfirmDialog;
    bool mFolderChooserOpen = false;
    bool mOrgRefreshPending = false;
    libraryui::ThumbnailCache mThumbnailCache;
    libraryui::ThumbnailRequests mThumbnailRequests;
    std::set<int64_t> mThumbnailBlobResets;
    PreviewPollTimer mThumbnailTimer;

    JUCE_DECLARE_WEAK_REFERENCEABLE(LibraryBrowserComponent)
    JUCE_DECLARE_NON_COPYABLE(LibraryBrowserComponent)
};
} // namespace ovra::ui
