#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "controls/menu.h"

class QAction;
class QMainWindow;
class QMenu;

namespace velmora::qt {

// The window's menus built from the model's menu records: the visible
// top-level menus go into the menu bar, hidden ones are kept as pop-up menus.
// Every menu and action is named by its design name ("mnuLoad(1)"), so a
// pop-up is found by name. Sync() follows the records, rebuilding a menu
// only when its entries changed (indexed groups grow at run time).
class MenuView {
  public:
    using HandlerRunner = std::function<void(const std::function<void()>&)>;

    // `runHandler` runs a menu item's Click and shows the model afterwards.
    MenuView(QMainWindow& window, const std::vector<controls::MenuItem*>& topLevel,
             HandlerRunner runHandler);
    ~MenuView();
    MenuView(const MenuView&) = delete;
    MenuView& operator=(const MenuView&) = delete;

    void Sync();

  private:
    struct Node;

    std::unique_ptr<Node> MakeTopLevel(QMainWindow& window, controls::MenuItem& item);
    void Build(Node& node);
    void Drop(Node& node);
    void SyncNode(Node& node);

    HandlerRunner runHandler_;
    std::vector<std::unique_ptr<Node>> topLevel_;
};

}  // namespace velmora::qt
