#include "forms/about.h"

namespace velmora::forms {

namespace {

// The topic particle after a number depends on how its last digit is read
// aloud: with a final consonant (0 영, 1 일, 3 삼, 6 육, 7 칠, 8 팔) "은",
// otherwise "는". Any other last character keeps the design caption.
const char16_t* TopicParticle(char16_t last) {
    switch (last) {
        case u'0':
        case u'1':
        case u'3':
        case u'6':
        case u'7':
        case u'8':
            return u"은...";
        case u'2':
        case u'4':
        case u'5':
        case u'9':
            return u"는...";
        default:
            return nullptr;
    }
}

}  // namespace

void frmAbout::Form_Load(const std::u16string& mainCaption) {
    txtDocument.Text = mainCaption + u" 정보" + u"\r\n\r\n\r\n\r\n" + u"만든이: VELMORA 개발팀" +
                       u"\r\n\r\n" + u"최종수정일:2021년 7월 24일" + u"\r\n\r\n" +
                       u"에디터 사용은 적당히, 원본 백업을 잊지 맙시다.";
    txtDocument.Locked = true;
    if (!mainCaption.empty()) {
        if (const char16_t* particle = TopicParticle(mainCaption.back())) {
            Caption = mainCaption + particle;
        }
    }
}

}  // namespace velmora::forms
