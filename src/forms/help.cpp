/*
 * Builds the usage-notes text by joining the numbered notes with blank lines, then, on the first
 * load only, appends the start-offset hint and the unlock note. The text box is locked afterwards,
 * and shownBefore is set last so the extras appear once per Help object.
 */
#include "forms/help.h"

namespace velmora::forms {

namespace {

constexpr const char16_t* kNotes[] = {
    u"1) 실행파일 경로와 메세지파일 경로를 우선 지정한 후 시작 오프셋을 설정하고 데이터 불러오기를 "
    u"누르면 작업 가능한 상태가 됩니다.",
    u"2) 실행파일 경로와 메세지파일 경로는 직접 입력하거나 파일 메뉴를 통해서 경로를 지정할 수 "
    u"있습니다.",
    u"3) 메세지 파일은 최대 12개의 블록으로 구성되어 있으며, 각 블록 선택 후 메세지 번호를 "
    u"선택하여 접근이 가능합니다.",
    u"4) Up/Down키로 메세지 블록간 이동이 가능합니다.",
    u"5) Left/Right로 메세지 항목간 이동이 가능하며, PageUp/PageDown키로 20개 항목 단위로 이동이 "
    u"가능합니다.",
    u"6) Home/End키로 해당 메세지 블록의 첫 메세지 항목과 마지막 메세지 항목으로의 이동이 "
    u"가능합니다.",
    u"7) 시작 오프셋을 바꾸면 다른 버전의 실행파일과 메세지 파일을 다룰 수 있습니다. 기본값인 "
    u"1949984는 제작사의 공식 버그 수정 패치를 적용한 버전에 맞춰져 있습니다.",
    u"8) 검색 버튼을 눌러 단어 검색이 가능하며, 오프셋 수정 버튼을 누르면 오프셋 미세 수정이 "
    u"가능합니다.",
    u"9) 편집 버튼을 눌러 메세지를 편집할 수 있는데, 메세지 길이가 변경된 경우는 계속 진행할 "
    u"것인지를 물어보게 됩니다.",
    u"10) 편집 화면에서 아스키 코드는 {xx} 형태로 표시되며, Null 문자는 $, 줄바꿈 문자는 _로 "
    u"표시됩니다.",
    u"11) Shortcut 메뉴를 통해 특정한 메세지로의 바로가기를 할 수 있습니다.",
    u"12) 메세지 블록 선택 창에서 오른쪽 버튼을 누르면 팝업 메뉴가 나타나게 됩니다.",
    u"13) 현재 메세지 추출/문화아이템 목록 추출/열전 목록 추출/실행파일 메세지 추출&적용 기능을 "
    u"사용할 수 있습니다.",
    u"14) 메세지 블록 선택 창에서 더블 클릭을 하면 이벤트 메세지 항목 바로가기 팝업 창이 뜨게 "
    u"됩니다.",
    u"15) 파일 메뉴의 Direct Copy는 도르벤4 한글판의 메세지 파일의 특정 위치의 메세지 항목들을 "
    u"도르벤4 PK의 메세지 파일의 특정 위치로 복사해주는 기능을 수행합니다.(제대로 사용하려면 창을 "
    u"두개 띄워놓고서 비교해가며 써야되겠죠.)",
    u"16) 반면에 Data Transfer는 도르벤4 한글판의 메세지 파일에서 인물 열전과 문화아이템 설명 "
    u"데이터를 도르벤4 PK의 메세지 파일로 전송해주는 기능을 수행합니다.(뭐, 비슷한 기능이지만 "
    u"위치지정을 하는 번거로움이 없다는 장점이 있습니다.)",
    u"17) 아마도 치명적인 버그는 없을 것 같지만 그래도 만일을 대비해서 원본 파일을 백업해 놓는 "
    u"것을 잊지 맙시다.",
};

// Two line breaks, so each note stands as its own paragraph.
constexpr const char16_t* kParagraph = u"\r\n\r\n";

// The hint names the start offset that reaches the Korean edition's
// executable, the one the usage notes add to the start-offset list.
constexpr const char16_t* kHint =
    u"※ 이 주의사항을 확인한 당신에게, 도르벤4 한글판 메세지 파일에 접근하기 위한 힌트를 "
    u"제공합니다. "
    u"시작 오프셋에 9264892를 입력하세요.";
constexpr const char16_t* kUnlockHint =
    u"또한, 도르벤4PK 메세지 에디터 정보까지 확인하게 된다면 도르벤4 한글판의 메세지 파일도 "
    u"길이변경이 가능해집니다. 물론, 길이가 변경된 메세지 파일은 에디터에서는 인식하지 못하게 "
    u"됩니다만...";

}  // namespace

void Help::Form_Load() {
    std::u16string text;
    for (const char16_t* note : kNotes) {
        // The separator goes between notes only, never before the first one.
        if (!text.empty()) {
            text += kParagraph;
        }
        text += note;
    }
    // Read before it is set below; a second Form_Load on the same object shows only the seventeen
    // notes.
    if (!shownBefore) {
        text += kParagraph;
        text += kHint;
        text += kParagraph;
        text += kUnlockHint;
    }
    // The box receives the finished text in one assignment rather than piece by piece.
    txtHelp.Text = std::move(text);
    txtHelp.Locked = true;
    // Set only after the check above; setting it earlier would drop the hint even on the first
    // showing.
    shownBefore = true;
}

}  // namespace velmora::forms
