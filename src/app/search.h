// Word search through the display text of the messages, from the shown message onward through
// the following blocks.
#pragma once

#include <string>

#include "app/session.h"
#include "app/viewer.h"
#include "app/window_controls.h"
#include "platform/platform.h"

namespace velmora::app {

class Search {
  public:
    Search(WindowControls& controls, Session& session, Viewer& viewer, platform::Platform& platform)
        : controls_(controls), session_(session), viewer_(viewer), platform_(platform) {}

    // Asks for a word and shows the first message from the shown one on that holds it.
    void FindWord();
    // The last word found, offered by the next search.
    const std::u16string& FoundWord() const { return foundWord_; }

  private:
    bool SearchBlock(int block, int first, const std::u16string& word);

    WindowControls& controls_;
    Session& session_;
    Viewer& viewer_;
    platform::Platform& platform_;
    std::u16string foundWord_;
};

}  // namespace velmora::app
