// What the window and the command line say when a write fails: what could not be written, the
// file, and the cause the user can act on (a full disk, a quota, missing permission, another
// writer holding the lock, another program changing the file).
#pragma once

#include <string>

#include "core/edit/commit.h"
#include "core/store/file_system.h"

namespace velmora::edit {

// The cause as a sentence; empty for a cause the user cannot act on.
std::u16string WriteCauseText(store::SystemError error);

// The cause of a failed write: its error, or a change by another program.
std::u16string WriteCauseText(const store::WriteResult& failure);

// `lead` ("메세지파일에 쓸 수 없습니다."), then the file, then the cause.
std::u16string WriteFailureText(const std::u16string& lead, const store::WriteResult& failure);

// Why a commit wrote nothing: refused before anything was written (the two paths name one
// file, the folder takes no new file), or stopped by a failing file operation after which the
// old pair was put back.
std::u16string CommitFailureText(const CommitResult& result);

}  // namespace velmora::edit
