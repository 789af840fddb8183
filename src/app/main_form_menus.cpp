// The menu tree of the main window, as designed: captions, shortcut keys
// and the indexed groups with their handlers.
#include "app/form_text.h"
#include "app/main_form.h"

namespace velmora::app {

using controls::AddGroupItem;
using controls::MakeMenuItem;
using controls::MenuEntry;

namespace {

// The two overloads let one Children list mix single items and indexed groups: each entry holds
// the address of exactly one of them and a null for the other, so the members it points at must
// stay in place for as long as the menu tree is used.
MenuEntry Entry(MenuItem& item) {
    return MenuEntry{&item, nullptr};
}
MenuEntry Entry(MenuGroup& group) {
    return MenuEntry{nullptr, &group};
}

// Every caption is added under the same name and with the same handler, in the order given. The
// handler takes the int that AddGroupItem hands it, and defaults to an empty std::function.
void AddItems(MenuGroup& group, const std::string& name,
              std::initializer_list<const char16_t*> captions,
              const std::function<void(int)>& handler = nullptr) {
    for (const char16_t* caption : captions) {
        AddGroupItem(group, name, caption, handler);
    }
}

// The item comes from MakeMenuItem, and Click is then set on it, so an action needs no separate
// assignment after it is built.
MenuItem MakeAction(std::string name, std::u16string caption, std::function<void()> click) {
    MenuItem item = MakeMenuItem(std::move(name), std::move(caption));
    item.Click = std::move(click);
    return item;
}

}  // namespace

// mnuList comes last; BuildHelpAndListMenus creates it with Visible set to false.
std::vector<MenuItem*> MainMenu::TopLevelMenus() {
    return {&mnuFile, &mnuShortcut, &mnuHelp, &mnuList};
}

// mnuShortcut is named and captioned before shortcutMenu.Build receives it, so Build works on an
// item that already exists.
void MainForm::BuildMenus() {
    BuildFileMenu();
    mnuShortcut = MakeMenuItem("mnuShortcut", u"Shortcut(&S)");
    shortcutMenu.Build(mnuShortcut);
    BuildHelpAndListMenus();
}

void MainForm::BuildFileMenu() {
    mnuFile = MakeMenuItem("mnuFile", u"파일(&F)");
    // Both load items share this handler; the index AddGroupItem passes is what tells
    // mnuLoad_Click which of the two was chosen.
    const auto browse = [this](int index) { mnuLoad_Click(index); };
    // AddGroupItem returns the item it added, so the shortcut key is set on that item in the same
    // statement.
    AddGroupItem(mnuLoad, "mnuLoad", u"실행파일 경로 검색", browse).Shortcut = u"Ctrl+E";
    AddGroupItem(mnuLoad, "mnuLoad", u"메세지파일 경로 검색", browse).Shortcut = u"Ctrl+M";

    // Enabled by the first successful load.
    mnuPoExport =
        MakeAction("mnuPoExport", u"번역 파일(PO)로 내보내기…", [this] { mnuPoExport_Click(); });
    mnuPoExport.Enabled = false;
    mnuPoImport =
        MakeAction("mnuPoImport", u"번역 파일(PO) 적용…", [this] { mnuPoImport_Click(); });
    mnuPoImport.Enabled = false;
    mnuUndo = MakeAction("mnuUndo", u"마지막 변경 되돌리기", [this] { mnuUndo_Click(); });
    mnuUndo.Enabled = false;
    mnuHistory = MakeAction("mnuHistory", u"변경 기록…", [this] { mnuHistory_Click(); });
    mnuHistory.Enabled = false;

    mnuDcpy = MakeMenuItem("mnuDcpy", u"Direct Copy");
    // The "-" caption is added as an item of its own, so it takes a place in the group's order
    // between the three settings and the start item.
    AddItems(mnuDCopy, "mnuDCopy",
             {u"원본 메세지 항목의 시작 위치", u"대상 메세지 항목의 시작 위치", u"복사할 항목 갯수",
              u"-", u"작업 시작"},
             [this](int index) { mnuDCopy_Click(index); });
    // mnuDcpy is a submenu whose only child is the whole mnuDCopy group.
    mnuDcpy.Children = {Entry(mnuDCopy)};

    mnuDtran = MakeAction("mnuDtran", u"Data Transfer", [this] { mnuDtran_Click(); });
    // This item has only the "-" caption and no handler; it sits between Data Transfer and the
    // exit item.
    mnu = MakeMenuItem("mnu", u"-");
    mnuEnd = MakeMenuItem("mnuEnd", u"종료");
    mnuEnd.Click = [this] { mnuEnd_Click(); };
    // The order of this list is the order of the File menu, with the two-item load group first.
    mnuFile.Children = {Entry(mnuLoad),  Entry(mnuPoExport), Entry(mnuPoImport),
                        Entry(mnuUndo),  Entry(mnuHistory),  Entry(mnuDcpy),
                        Entry(mnuDtran), Entry(mnu),         Entry(mnuEnd)};
}

void MainForm::BuildHelpAndListMenus() {
    mnuHelp = MakeMenuItem("mnuHelp", u"도움말(&H)");
    mnuInfo = MakeAction("mnuInfo", u"사용시 주의사항", [this] { mnuInfo_Click(); });
    mnuInfo.Shortcut = u"F1";
    // The About caption is the versioned design caption followed by a suffix.
    mnuAbout = MakeAction("mnuAbout", VersionedCaption(kDesignCaption) + u" 정보",
                          [this] { mnuAbout_Click(); });
    mnuAbout.Shortcut = u"F2";
    mnuHelp.Children = {Entry(mnuInfo), Entry(mnuAbout)};

    mnuList = MakeMenuItem("mnuList", u"목록 추출");
    // mnuList is hidden here; its two levels are built below: the mnuListm group and the
    // mnuListmEXE submenu holding mnuListEXE.
    mnuList.Visible = false;
    AddItems(mnuListm, "mnuListm",
             {u"현재 메세지 항목 추출", u"문화아이템 목록 추출", u"열전 목록 추출"},
             [this](int index) { mnuListm_Click(index); });
    mnuListmEXE = MakeMenuItem("mnuListmEXE", u"실행파일 메세지");
    AddItems(mnuListEXE, "mnuListEXE",
             {u"이주도시 목록 추출", u"이주도시 목록 적용", u"시나리오 주요인물 목록 추출",
              u"시나리오 주요인물 목록 적용"},
             [this](int index) { mnuListEXE_Click(index); });
    mnuListmEXE.Children = {Entry(mnuListEXE)};
    mnuList.Children = {Entry(mnuListm), Entry(mnuListmEXE)};
}

}  // namespace velmora::app
