// What the window says when a write fails: what could not be written, the file, and the
// cause the user can act on (a full disk, a quota, missing permission).
#pragma once

#include <string>

#include "core/store/file_system.h"

namespace velmora::app {

// The cause as a sentence; empty for a cause the user cannot act on.
std::u16string WriteCauseText(int error);

// `lead` ("메세지파일에 쓸 수 없습니다."), then the file, then the cause.
std::u16string WriteFailureText(const std::u16string& lead, const store::WriteResult& failure);

}  // namespace velmora::app
