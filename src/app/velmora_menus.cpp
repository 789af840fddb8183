// The menu tree of the main window, as designed: captions, shortcut keys
// and the indexed groups with their handlers.
#include "app/velmora.h"

#include "app/form_text.h"

namespace velmora::app {

using controls::AddGroupItem;
using controls::MakeMenuItem;
using controls::MenuEntry;

namespace {

// Entry takes the address of the menu member itself, so a parent's Children point at that member
// and see any later change to it, such as Enabled or Visible; the other pointer stays null so
// exactly one of the two is set.
MenuEntry Entry(MenuItem& item) {
    return MenuEntry{&item, nullptr};
}
MenuEntry Entry(MenuGroup& group) {
    return MenuEntry{nullptr, &group};
}

// Captions are added in list order, so each caption's index in the group is its position in the
// list, and that index is what the handler receives. With no handler, the items are added without
// one.
void AddItems(MenuGroup& group, const std::string& name,
              std::initializer_list<const char16_t*> captions,
              const std::function<void(int)>& handler = nullptr) {
    for (const char16_t* caption : captions) {
        AddGroupItem(group, name, caption, handler);
    }
}

// MakeAction is for leaf items that run a command: it builds the item and attaches a no-argument
// click.
MenuItem MakeAction(std::string name, std::u16string caption, std::function<void()> click) {
    MenuItem item = MakeMenuItem(std::move(name), std::move(caption));
    item.Click = std::move(click);
    return item;
}

}  // namespace

// Lists the top-level menus in bar order. mnuList is included although BuildHelpAndListMenus hides
// it, so it appears only as a popup.
std::vector<MenuItem*> velmora::TopLevelMenus() {
    return {&mnuFile, &mnuShortcut, &mnuHelp, &mnuList};
}

// The order matters to later calls: ApplyEditionMenus indexes mnuListEXE[2] and [3], and
// BuildShortcutTables reads front() of each event group, so both must run after this.
void velmora::BuildMenus() {
    BuildFileMenu();
    BuildShortcutMenu();
    BuildHelpAndListMenus();
}

void velmora::BuildFileMenu() {
    mnuFile = MakeMenuItem("mnuFile", u"파일(&F)");
    // Both load items share this handler, which tells them apart by group index: 0 for the
    // executable path, 1 for the message file path.
    const auto browse = [this](int index) { mnuLoad_Click(index); };
    AddGroupItem(mnuLoad, "mnuLoad", u"실행파일 경로 검색", browse).Shortcut = u"Ctrl+E";
    AddGroupItem(mnuLoad, "mnuLoad", u"메세지파일 경로 검색", browse).Shortcut = u"Ctrl+M";

    // Enabled by the first successful load.
    mnuPoExport =
        MakeAction("mnuPoExport", u"번역 파일(PO)로 내보내기…", [this] { mnuPoExport_Click(); });
    mnuPoExport.Enabled = false;
    mnuPoImport =
        MakeAction("mnuPoImport", u"번역 파일(PO) 적용…", [this] { mnuPoImport_Click(); });
    mnuPoImport.Enabled = false;
    // Undo and history also start disabled, like the two PO items above.
    mnuUndo = MakeAction("mnuUndo", u"마지막 변경 되돌리기", [this] { mnuUndo_Click(); });
    mnuUndo.Enabled = false;
    mnuHistory = MakeAction("mnuHistory", u"변경 기록…", [this] { mnuHistory_Click(); });
    mnuHistory.Enabled = false;

    // mnuDcpy is only the parent item; the indexed group mnuDCopy holds the steps. ReadMessage in
    // the viewer enables this item and Data Transfer only outside the Korean edition.
    mnuDcpy = MakeMenuItem("mnuDcpy", u"Direct Copy");
    // The "-" caption still takes an index, so the handler sees 0 to 2 for the three parameters, 3
    // for "-" and 4 for starting the work.
    AddItems(mnuDCopy, "mnuDCopy",
             {u"원본 메세지 항목의 시작 위치", u"대상 메세지 항목의 시작 위치", u"복사할 항목 갯수",
              u"-", u"작업 시작"},
             [this](int index) { mnuDCopy_Click(index); });
    mnuDcpy.Children = {Entry(mnuDCopy)};

    mnuDtran = MakeAction("mnuDtran", u"Data Transfer", [this] { mnuDtran_Click(); });
    // The "-" item has no click and sits between Data Transfer and exit.
    mnu = MakeMenuItem("mnu", u"-");
    mnuEnd = MakeMenuItem("mnuEnd", u"종료");
    mnuEnd.Click = [this] { mnuEnd_Click(); };
    // The order of Children is the order the File menu shows.
    mnuFile.Children = {Entry(mnuLoad),  Entry(mnuPoExport), Entry(mnuPoImport),
                        Entry(mnuUndo),  Entry(mnuHistory),  Entry(mnuDcpy),
                        Entry(mnuDtran), Entry(mnu),         Entry(mnuEnd)};
}

void velmora::BuildShortcutMenu() {
    mnuShortcut = MakeMenuItem("mnuShortcut", u"Shortcut(&S)");

    // Item 0 of each event group exists from the start; the shortcut tables
    // give it its handler and add the other items.
    mnuS_EvOrg = MakeMenuItem("mnuS_EvOrg", u"오리지널");
    // This single item has no handler yet. BuildShortcutTables replaces its caption with row 0's
    // title, gives it a click, and appends the table's remaining rows after it.
    AddItems(mnuS_EvOrgi, "mnuS_EvOrgi", {u"테무진과 자무카의 결별"});
    mnuS_EvOrg.Children = {Entry(mnuS_EvOrgi)};
    mnuS_EvOrgC = MakeMenuItem("mnuS_EvOrgC", u"오리지널 일반");
    AddItems(mnuS_EvOrgiC, "mnuS_EvOrgiC", {u"문화권 동맹"});
    mnuS_EvOrgC.Children = {Entry(mnuS_EvOrgiC)};
    mnuS_EvPK = MakeMenuItem("mnuS_EvPK", u"PK");
    AddItems(mnuS_EvePK, "mnuS_EvePK", {u"쿠빌라이의 대칸 즉위"});
    mnuS_EvPK.Children = {Entry(mnuS_EvePK)};
    mnuS_EvPKC = MakeMenuItem("mnuS_EvPKC", u"PK 일반");
    AddItems(mnuS_EvePKC, "mnuS_EvePKC", {u"원령 출현"});
    mnuS_EvPKC.Children = {Entry(mnuS_EvePKC)};

    // New King and general appointment groups are fixed lists: each index goes to NewKingTarget or
    // GeneralAppointmentTarget, and an index without a target does nothing.
    mnuS_EvNewK = MakeMenuItem("mnuS_EvNewK", u"신국왕");
    AddItems(mnuS_EvNK, "mnuS_EvNK", {u"오프닝", u"거점조언", u"식량원조", u"보물발견"},
             [this](int index) { mnuS_EvNK_Click(index); });
    mnuS_EvNKM = MakeMenuItem("mnuS_EvNKM", u"장군임관");
    AddItems(mnuS_EvNKMM, "mnuS_EvNKMM",
             {u"도깨비 표착", u"마상 창시합", u"대국에서 찾아온 인재", u"쓰러진 이방인"},
             [this](int index) { mnuS_EvNKMM_Click(index); });
    mnuS_EvNKM.Children = {Entry(mnuS_EvNKMM)};
    mnuS_EvNewK.Children = {Entry(mnuS_EvNK), Entry(mnuS_EvNKM)};
    mnuS_EvQuiz = MakeAction("mnuS_EvQuiz", u"왕비의 미니 퀴즈", [this] { mnuS_EvQuiz_Click(); });

    // The Event submenu is also the popup that a block-list double-click shows for any block
    // without its own event group.
    mnuS_Event = MakeMenuItem("mnuS_Event", u"이벤트");
    mnuS_Event.Children = {Entry(mnuS_EvOrg), Entry(mnuS_EvOrgC), Entry(mnuS_EvPK),
                           Entry(mnuS_EvPKC), Entry(mnuS_EvNewK), Entry(mnuS_EvQuiz)};

    mnuS_M = MakeMenuItem("mnuS_M", u"인물 열전");
    mnuS_MName = MakeAction("mnuS_MName", u"이름(오리지널)", [this] { mnuS_MName_Click(); });
    mnuS_MDoc = MakeAction("mnuS_MDoc", u"내용(오리지널)", [this] { mnuS_MDoc_Click(); });
    mnuS_MName2 = MakeAction("mnuS_MName2", u"이름2(PK)", [this] { mnuS_MName2_Click(); });
    mnuS_MDoc2 = MakeAction("mnuS_MDoc2", u"내용2(PK)", [this] { mnuS_MDoc2_Click(); });
    mnuS_M.Children = {Entry(mnuS_MName), Entry(mnuS_MDoc), Entry(mnuS_MName2), Entry(mnuS_MDoc2)};

    mnuS_OriginalScript = MakeMenuItem("mnuS_OriginalScript", u"고유 대사");
    // The eight personal-lines entries pass index 0 to 7 to PersonalLinesTarget.
    AddItems(mnuS_OS, "mnuS_OS",
             {u"배반(자무카, 옹 칸)", u"개전(칭기즈 칸)", u"응전(칭기즈 칸, 쿠빌라이)",
              u"통상(마르코 폴로, 쿠빌라이, 호조 도키무네, 리처드 1세, 필리프 2세)",
              u"궁시(제베, 카사르)", u"포로(칭기즈 칸, 쿠빌라이, 바투)",
              u"연회 with 장군(칭기즈 칸, 오고타이)", u"연회 with 왕비(보르테, 차비)"},
             [this](int index) { mnuS_OS_Click(index); });
    mnuS_OriginalScript.Children = {Entry(mnuS_OS)};

    mnuS_Item = MakeMenuItem("mnuS_Item", u"문화아이템");
    mnuS_Item1 = MakeAction("mnuS_Item1", u"오리지널", [this] { mnuS_Item1_Click(); });
    mnuS_Item2 = MakeAction("mnuS_Item2", u"PK", [this] { mnuS_Item2_Click(); });
    mnuS_Item.Children = {Entry(mnuS_Item1), Entry(mnuS_Item2)};
    mnuSItem = MakeAction("mnuSItem", u"특산품", [this] { mnuSItem_Click(); });
    mnuPlayText = MakeAction("mnuPlayText", u"견문록", [this] { mnuPlayText_Click(); });

    mnuShortcut.Children = {Entry(mnuS_Event), Entry(mnuS_M),   Entry(mnuS_OriginalScript),
                            Entry(mnuS_Item),  Entry(mnuSItem), Entry(mnuPlayText)};
}

void velmora::BuildHelpAndListMenus() {
    mnuHelp = MakeMenuItem("mnuHelp", u"도움말(&H)");
    mnuInfo = MakeAction("mnuInfo", u"사용시 주의사항", [this] { mnuInfo_Click(); });
    mnuInfo.Shortcut = u"F1";
    mnuAbout = MakeAction("mnuAbout", VersionedCaption(kDesignCaption) + u" 정보",
                          [this] { mnuAbout_Click(); });
    mnuAbout.Shortcut = u"F2";
    mnuHelp.Children = {Entry(mnuInfo), Entry(mnuAbout)};

    mnuList = MakeMenuItem("mnuList", u"목록 추출");
    // Hidden from the menu bar; lstBlock_MouseUp shows it as a popup on a right click in the block
    // list.
    mnuList.Visible = false;
    // Item 0 of this group is shown or hidden on each popup by lstBlock_MouseUp, following whether
    // the edit option is enabled.
    AddItems(mnuListm, "mnuListm",
             {u"현재 메세지 항목 추출", u"문화아이템 목록 추출", u"열전 목록 추출"},
             [this](int index) { mnuListm_Click(index); });
    mnuListmEXE = MakeMenuItem("mnuListmEXE", u"실행파일 메세지");
    // Items 2 and 3, the scenario key-person entries, are hidden by ApplyEditionMenus in the
    // Korean edition.
    AddItems(mnuListEXE, "mnuListEXE",
             {u"이주도시 목록 추출", u"이주도시 목록 적용", u"시나리오 주요인물 목록 추출",
              u"시나리오 주요인물 목록 적용"},
             [this](int index) { mnuListEXE_Click(index); });
    mnuListmEXE.Children = {Entry(mnuListEXE)};
    mnuList.Children = {Entry(mnuListm), Entry(mnuListmEXE)};
}

void velmora::ApplyEditionMenus() {
    // Every item in the loop and the two list entries below are shown only in the PK edition and
    // hidden in the Korean one.
    const bool pk = !koreanEdition;
    for (MenuItem* item : {&mnuS_MName2, &mnuS_MDoc2, &mnuS_Item2, &mnuS_EvPK, &mnuS_EvPKC,
                           &mnuS_EvNewK, &mnuPlayText, &mnuS_EvQuiz}) {
        item->Visible = pk;
    }
    mnuListEXE[2].Visible = pk;
    mnuListEXE[3].Visible = pk;
    // Items 13, 18 and 22 exist once the shortcut tables have added them.
    if (mnuS_EvOrgi.size() > 22) {
        mnuS_EvOrgi[13].Visible = pk;
        // Items 18 and 22 keep their place but change caption with the edition. Before
        // BuildShortcutTables runs, the group holds only item 0, so this block is skipped and has
        // to be applied again once the tables have filled the group.
        mnuS_EvOrgi[18].Caption = pk ? u"S1 가마쿠라 정권 오프닝" : u"S1 고려 오프닝";
        mnuS_EvOrgi[22].Caption = pk ? u"S2 가마쿠라 막부 오프닝" : u"S2 고려 오프닝";
    }
}

}  // namespace velmora::app
