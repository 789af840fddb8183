// What the window and the command line say when a rewrite is refused: one mapping of each
// refusal to its words, for every kind of work a refusal can stop.
#pragma once

#include <string>

#include "core/store/rewrite_refusal.h"

namespace velmora::edit {

// The work that was refused; each names itself in the sentence's end ("... 길이를 변경할 수
// 없습니다.", "... 복사할 수 없습니다.", "... 데이터를 전송할 수 없습니다.").
enum class RefusedWork {
    LengthChange,  // an edit that changes a message's length, a PO import in the window
    DirectCopy,
    DataTransfer,
    // velmora-cli's import, which has one sentence for every refusal: its trial run makes the
    // new message file and reads it back before it writes anything.
    CommandLineImport,
};

std::u16string RefusalText(const store::RewriteRefusal& refusal, RefusedWork work);

}  // namespace velmora::edit
