#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/action_reads.h"
#include "app/direct_copy_plan.h"
#include "controls/controls.h"
#include "controls/menu.h"
#include "core/edit/control_marks.h"
#include "core/edit/rewrite.h"
#include "core/history/history.h"
#include "core/load/load.h"
#include "core/shortcuts/jump_targets.h"
#include "core/shortcuts/shortcut_tables.h"
#include "core/store/block_table.h"
#include "core/store/file_io.h"
#include "core/store/file_system.h"
#include "core/store/layout.h"
#include "forms/about.h"
#include "forms/help.h"
#include "forms/history.h"
#include "forms/po_result.h"
#include "platform/platform.h"
#include "platform/settings.h"

namespace velmora::po {
struct ImportPlan;
}
namespace velmora::lists {
struct ListPlace;
}

namespace velmora::app {

using controls::ComboBox;
using controls::CommandButton;
using controls::Frame;
using controls::Label;
using controls::ListBox;
using controls::MenuGroup;
using controls::MenuItem;
using controls::OptionButton;
using controls::TextBox;

// Window heights in twips: the edit panel is open exactly when the window
// has the taller height.
inline constexpr int kViewHeight = 5645;
inline constexpr int kEditHeight = 8850;

// The main window as a form model: its controls, menus, shared state and
// event handlers, without any toolkit. A view shows it; tests drive it.
class velmora {
  public:
    explicit velmora(platform::Platform& platform);
    velmora(const velmora&) = delete;
    velmora& operator=(const velmora&) = delete;

    // ---- the form ----
    static constexpr std::u16string_view kDesignCaption = u"도르벤4PK 메세지 에디터";
    std::u16string Caption{kDesignCaption};
    std::u16string AppTitle;
    int Height = kViewHeight;
    int Left = 0;
    int Top = 0;
    int Width = 9600;

    // ---- controls ----
    std::array<Label, 3> lblSrc;
    std::array<TextBox, 2> txtSrc;
    ComboBox cmbOfs{"cmbOfs"};
    CommandButton cmdLoad{"cmdLoad", u"데이터 불러오기"};
    Frame Frame1{"Frame1", u"메세지 블록 선택"};
    ListBox lstBlock{"lstBlock"};
    Frame Frame2{"Frame2", u"메세지 항목 선택"};
    std::vector<ComboBox> cmbItem;  // one per block, stacked at one place
    Frame Frame3{"Frame3", u"메세지 내용 보기"};
    TextBox txtView{"txtView"};
    CommandButton cmdOfs{"cmdOfs", u"오프셋 수정"};
    CommandButton cmdFind{"cmdFind", u"검색"};
    OptionButton optEdit{"optEdit", u"편집"};
    Frame Frame4{"Frame4", u"MSG001 편집"};
    TextBox txtEdit{"txtEdit"};
    // Under the edit box, renewed on every change of its text: the new length against the
    // original and the room left in the block, and the control codes against the original's.
    Label lblBudget{"lblBudget", u""};
    Label lblTokens{"lblTokens", u""};
    std::array<CommandButton, 2> cmdEdit;

    // ---- menus ----
    MenuItem mnuFile, mnuPoExport, mnuPoImport, mnuDcpy, mnuDtran, mnu, mnuEnd;
    MenuItem mnuUndo, mnuHistory;  // the change history, enabled by the first load
    MenuGroup mnuLoad, mnuDCopy;
    MenuItem mnuShortcut, mnuS_Event, mnuS_EvOrg, mnuS_EvOrgC, mnuS_EvPK, mnuS_EvPKC, mnuS_EvNewK,
        mnuS_EvNKM, mnuS_EvQuiz;
    MenuGroup mnuS_EvOrgi, mnuS_EvOrgiC, mnuS_EvePK, mnuS_EvePKC, mnuS_EvNK, mnuS_EvNKMM;
    MenuItem mnuS_M, mnuS_MName, mnuS_MDoc, mnuS_MName2, mnuS_MDoc2;
    MenuItem mnuS_OriginalScript;
    MenuGroup mnuS_OS;
    MenuItem mnuS_Item, mnuS_Item1, mnuS_Item2, mnuSItem, mnuPlayText;
    MenuItem mnuHelp, mnuInfo, mnuAbout;
    MenuItem mnuList, mnuListmEXE;  // mnuList is the block list's pop-up, never in the bar
    MenuGroup mnuListm, mnuListEXE;

    // The menu bar's menus followed by the hidden pop-up menu.
    std::vector<MenuItem*> TopLevelMenus();

    // ---- shared state ----
    store::Bytes messageBytes;             // the message (or run of messages) last read
    std::int32_t offsetEntryPosition = 0;  // 1-based position of its offset entry
    std::int16_t offsetEntryWord = 0;      // its offset entry, read through store::WordValue
    std::int32_t messageStart = 0;         // 0-based absolute start
    bool messageEditable = false;
    std::string offsetAnomalies;  // "block:entry:offset:" per offset anomaly
    bool koreanEdition = false;
    bool koreanLengthChangeUnlocked = false;  // set by reading the About window
    bool tokenCodeSent = false;        // the code input box typed a token; its closing ` may pass
    std::u16string heldClipboardText;  // held back from the edit box, put back after the key
    store::BlockSizes blockSizes{};    // bytes of each block
    store::Bytes editedBytes;          // the edit box's text as EncodeMsg made it
    std::u16string foundWord;          // the last word found, offered by the next search
    // The Korean edition's block layout, where the copy commands read.
    std::array<store::KoreanBlock, store::kKoreanBlockCount> koreanBlocks{};
    std::vector<shortcuts::EventShortcut> baseEvents, baseGeneralEvents, pkEvents, pkGeneralEvents;

    // ---- start-up, panels, browse, exit ----
    void Form_Load();
    void CloseEditPanel();
    void OpenEditPanel();
    void mnuLoad_Click(int index);
    void mnuEnd_Click();

    // ---- loading ----
    bool CheckPaths();
    bool ReadBlockTable(bool warnKorean);
    void ApplyEditionMenus();
    bool LoadMessageIndex(bool fillLists, bool quiet);
    // Reads messages first..last of the block (all 0-based) into messageBytes;
    // false when a file cannot be read (the user has been told).
    bool ReadMessage(int block, int first, int last);
    bool HasTrailer();
    void cmdLoad_Click();

    // ---- viewer ----
    void lstBlock_Click();
    void cmbItem_Click(int index);
    void ShowMessage();

    // ---- editing ----
    void optEdit_Click();
    void cmdEdit_Click(int index);
    void ShowEditText();
    // Checks and encodes the display text into editedBytes; false after telling
    // the user what is wrong (the caret is put before it).
    bool EncodeMsg(const std::u16string& text);
    // Replaces message messageNumber of block blockNumber (both 1-based) by editedBytes,
    // moving everything after it, through the safe commit.
    bool RewriteBlock(int blockNumber, int messageNumber);
    void cmdOfs_Click();

    // ---- keyboard and mouse ----
    void lstBlock_KeyDown(int& KeyCode, int Shift);
    void txtView_KeyDown(int& KeyCode, int Shift);
    void lstBlock_MouseUp(int Button);
    void lstBlock_DblClick();
    void txtView_MouseDown(int Button);
    void optEdit_GotFocus();
    void optEdit_KeyUp();

    // ---- shortcuts ----
    void BuildShortcutTables();
    // Shows a message by its 1-based block and message numbers.
    void GoToMessage(int block, int message);
    void mnuS_EvOrgi_Click(int index);
    void mnuS_EvOrgiC_Click(int index);
    void mnuS_EvePK_Click(int index);
    void mnuS_EvePKC_Click(int index);
    void mnuS_EvNK_Click(int index);
    void mnuS_EvNKMM_Click(int index);
    void mnuS_OS_Click(int index);
    void mnuS_EvQuiz_Click();
    void mnuS_MName_Click();
    void mnuS_MDoc_Click();
    void mnuS_MName2_Click();
    void mnuS_MDoc2_Click();
    void mnuS_Item1_Click();
    void mnuS_Item2_Click();
    void mnuSItem_Click();
    void mnuPlayText_Click();

    // ---- search ----
    void cmdFind_Click();

    // ---- cross-edition copy (velmora_transfer.cpp) ----
    void mnuDCopy_Click(int index);
    void mnuDtran_Click();
    // Sets what Direct Copy copies (an empty plan clears it) and draws mnuDCopy(0..2)'s
    // captions from it.
    void PlanDirectCopy(const DirectCopyPlan& plan);

    // ---- help menu: the usage notes and the About window ----
    forms::Help HelpForm;
    forms::frmAbout AboutForm;
    void mnuInfo_Click();
    void mnuAbout_Click();

    // ---- translation files (velmora_po.cpp) ----
    forms::frmPoResult PoResultForm;
    void mnuPoExport_Click();
    void mnuPoImport_Click();

    // ---- the change history (velmora_history.cpp) ----
    forms::frmHistory HistoryForm;
    void mnuUndo_Click();
    void mnuHistory_Click();
    // Undoes the `count` newest steps of the change history, asking first when the files on
    // disk are not the ones the steps left; then reads the lists and the message again. True
    // when the files were put back.
    bool UndoSteps(std::size_t count);

    // ---- exports (velmora_export.cpp) ----
    void mnuListm_Click(int index);
    void mnuListEXE_Click(int index);

    // ---- the edit box keeps {HH} tokens whole ----
    bool InsideToken() const;
    bool AskCodeToken();
    void txtEdit_KeyDown(int& KeyCode, int Shift);
    void txtEdit_KeyPress(int& KeyAscii);
    void txtEdit_KeyUp();
    void txtEdit_Change();
    void txtEdit_MouseDown(int Button);
    void txtEdit_MouseUp();
    void txtEdit_MouseMove();

    // One person's action: the handlers it runs share one reading of each game
    // file. Every handler opens one; the window opens one around each event.
    [[nodiscard]] ActionReads::Action BeginAction() { return reads_.Begin(); }

    // Every write and recovery goes through these file operations; tests
    // put a failing file system in.
    void UseFileSystem(store::FileSystem& files) { files_ = &files; }

    // Where the choice of the last load that succeeded is kept between two starts: Form_Load
    // fills the boxes from it, and every load that succeeds writes it. Without one, nothing is
    // kept.
    void UseSettings(platform::Settings& settings) { settings_ = &settings; }
    // Puts the paths and the start offset into their boxes, as if typed; nothing is read.
    void FillGameFileBoxes(const platform::GameFileChoice& choice);

    // The visible message list, of the block selected in lstBlock.
    ComboBox* SelectedItemBox();

  private:
    void BuildMenus();
    void BuildFileMenu();
    void BuildShortcutMenu();
    void BuildHelpAndListMenus();
    void Tell(const std::u16string& text);
    void DisableMessageCommands();
    void ClearViewer();
    bool ReloadAndValidate(bool fillLists, bool quiet);
    std::filesystem::path ExePath() const;
    std::filesystem::path MessagePath() const;
    std::optional<store::BlockTable> ReadTableOrTell();
    // The refusal of a rewrite, or, when the message file is cut short, where it is cut.
    std::u16string RefusalNamingCut(edit::RewriteError error, const std::u16string& refusal,
                                    const store::Bytes& file, const store::BlockTable& table);
    std::shared_ptr<const store::Bytes> ReadMessageFileOrTell();
    // After anything was written to a game file (or may have been).
    void FilesWritten() { reads_.Forget(); }
    void FillMessageLists(const store::MessageIndex& index);
    void ShowListToolTips(const store::MessageIndex& index);
    bool ListToolTipsCurrent(const store::MessageIndex& index) const;
    void IndexOnce(const std::shared_ptr<const store::Bytes>& file, const store::BlockTable& table,
                   bool korean);
    // How a load goes: the Korean edition's warning, the lists filled, the anomaly notices
    // held back, a step whose write never happened dropped.
    struct LoadMode {
        bool warnKorean = false;
        bool fillLists = false;
        bool quiet = false;
        bool dropUnwrittenStep = false;
    };
    class ActionLoadReads;
    bool LoadPair(const LoadMode& mode);
    bool RefuseLoad(const load::Failure& failure);
    void TakeEdition(const store::TableCheck& check, bool warnKorean);
    void TellAnomaliesOfShownBlock();
    void ShowLoadedIndex(const store::Bytes& file, const store::BlockTable& table, bool fillLists);
    void StartEditChecks(int block);
    void ShowEditChecks();
    edit::MarkDifference MarksAgainstOriginal() const;
    bool ConfirmControlMarks();
    std::u16string ViewCaption();
    std::optional<std::int32_t> StartOffset() const;
    bool RepairNextOffset();
    bool WriteInPlace(int block, int message);
    bool StillAsRead(const store::Bytes& file, const store::BlockTable& table, int block,
                     int message, std::int64_t start);
    void RefuseChangedOnDisk(int block);
    bool CommitNewImage(const store::BlockTable& oldTable, const store::Bytes& oldImage,
                        const store::BlockTable& newTable, const store::Bytes& newImage,
                        const std::u16string& description);
    // A write to the game files as the change history records it.
    struct PlannedWrite {
        std::u16string description;  // "BLOCK03/MSG005 편집"
        std::vector<history::Region> regions;
        // For a change of length: the message file as read and the one that replaces it.
        const store::Bytes* oldImage = nullptr;
        const store::Bytes* newImage = nullptr;
    };
    // Every write to the game files goes through here: the step is recorded first, then
    // `write` runs and says whether the files changed; a write that did not happen leaves no
    // step. False, with nothing written, when the step could not be recorded (the user has
    // been told).
    bool WriteRecorded(const PlannedWrite& planned, const std::function<bool()>& write);
    // The in-place write of a few bytes of the message file, recorded; nullopt when nothing
    // was written because the step could not be recorded.
    std::optional<store::WriteResult> WriteMessageBytes(const std::u16string& description,
                                                        std::uint64_t pos, store::ByteSpan shown,
                                                        store::ByteSpan bytes);
    void TellHistoryFailure();
    void ReportDamagedSteps();
    void ReadListsAgain();
    bool RecoverInterruptedWrite();
    std::u16string SelectedEditText() const;
    void HoldBackClipboard(bool& alreadyHeld);
    bool MoveInBlock(int keyCode);
    void PreselectAlignedEntry(int keyCode);
    void GoTo(const shortcuts::Position& target);
    void GoToEvent(const std::vector<shortcuts::EventShortcut>& table, int index);
    void PresetEvent(const std::vector<shortcuts::EventShortcut>& table, int index);
    void GoToEdition(const shortcuts::JumpTarget& target);
    bool SearchBlock(int block, int first, const std::u16string& word);
    // List exports (velmora_export.cpp): a run of messages as display text, the three lists,
    // and the appending to the message file's ".txt".
    std::optional<std::u16string> ReadRunText(int block, int first, int last);
    std::optional<std::vector<std::u16string>> CurrentMessageExport();
    std::optional<std::vector<std::u16string>> CultureItemExport();
    std::optional<std::vector<std::u16string>> BiographyExport();
    void AppendToListFile(std::vector<std::u16string> lines);
    void ApplyExeList(const lists::ListPlace& place, bool characters);
    void ShowPoResult(const std::u16string& heading, const std::vector<std::u16string>& lines);
    bool MayWriteCatalogueOver(const std::filesystem::path& chosen);
    bool ApplyTranslation(const store::BlockTable& table, const store::Bytes& file,
                          const po::ImportPlan& plan);
    bool DirectCopyItem(int index);
    std::optional<int> AskDirectCopyNumber(const std::u16string& title,
                                           const std::u16string& prompt, int max);
    void AskDirectCopyPosition(int index);
    void AskDirectCopyCount();
    bool StartDirectCopy();
    bool TransferKoreanTexts();
    std::optional<store::Bytes> ChooseKoreanMessageFile();
    struct CopySources {
        store::Bytes korean;  // the Korean edition's message file
        store::BlockTable table;
        std::shared_ptr<const store::Bytes> file;  // the loaded PK message file
    };
    std::optional<CopySources> ReadCopySources();
    bool CommitCrossEditionImage(const store::BlockTable& oldTable, const store::Bytes& oldImage,
                                 const store::BlockTable& newTable, const store::Bytes& newImage,
                                 const std::u16string& description, const std::u16string& done);

    platform::Platform& platform_;
    store::RealFileSystem realFiles_;
    store::FileSystem* files_ = &realFiles_;
    platform::Settings* settings_ = nullptr;
    void RememberLoad();
    store::MessageIndex index_;  // the block headers of the last LoadMessageIndex
    ActionReads reads_;
    // Read once when the edit panel opens, so that typing reads no file.
    struct PathMemo {
        std::u16string text;
        std::optional<std::filesystem::path> path;
        std::filesystem::path Of(const std::u16string& boxText);
    };
    mutable PathMemo exePath_, messagePath_;
    // The reading of the action index_ was made from (0: none the action holds).
    struct IndexSource {
        std::uint64_t reading = 0;
        store::BlockTable table{};
        bool korean = false;
    };
    IndexSource indexedFrom_;
    DirectCopyPlan directCopy_;
    // What the list tips were last written from.
    struct TipSource {
        std::vector<std::vector<std::uint16_t>> entries;
        store::BlockSizes sizes{};
    };
    TipSource tipsShownFor_;
    std::int64_t editBlockBytes_ = 0;
    std::vector<std::u16string> editMarks_;
    // Damaged step folders already reported, so that each is reported at one load only.
    std::set<std::filesystem::path> reportedDamage_;
};

// Why a length change was refused, in the window's words.
std::u16string RewriteRefusal(edit::RewriteError error);

// "BLOCK01" ... "BLOCK12" and "MSG001", "MSG002", ..., "MSG1000".
std::u16string BlockName(int blockNumber);
std::u16string MessageName(int messageNumber);
// "BLOCK03/MSG005", from 1-based numbers.
std::u16string MessageAddress(int blockNumber, int messageNumber);
// "MSG001" ... "MSG999", the entries of the message lists, built once.
const std::vector<std::u16string>& MessageNames();

}  // namespace velmora::app
