#include "qt/menu_view.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <tuple>

#include "qt/qt_text.h"

namespace velmora::qt {

using controls::MenuGroup;
using controls::MenuItem;

namespace {

// Where a menu entry lives in the model. A single item lives as long as the
// form; a group item is looked up by index each time, since groups may be
// rebuilt while its action still exists.
struct ItemRef {
    MenuItem* single = nullptr;
    MenuGroup* group = nullptr;
    int index = -1;

    MenuItem* Get() const {
        if (single != nullptr) {
            return single;
        }
        const bool inGroup =
            group != nullptr && index >= 0 && static_cast<std::size_t>(index) < group->size();
        return inGroup ? &(*group)[static_cast<std::size_t>(index)] : nullptr;
    }
};

std::vector<ItemRef> ChildRefs(const MenuItem& menu) {
    std::vector<ItemRef> refs;
    for (const controls::MenuEntry& entry : menu.Children) {
        if (entry.item != nullptr) {
            refs.push_back({entry.item, nullptr, -1});
        }
        if (entry.group != nullptr) {
            for (std::size_t i = 0; i < entry.group->size(); ++i) {
                refs.push_back({nullptr, entry.group, static_cast<int>(i)});
            }
        }
    }
    return refs;
}

// What decides the actions of a menu: which items, and which of them are
// separators or submenus.
using Shape = std::vector<std::tuple<const MenuItem*, bool, bool>>;

Shape ShapeOf(const MenuItem& menu) {
    Shape shape;
    for (const ItemRef& ref : ChildRefs(menu)) {
        const MenuItem* item = ref.Get();
        shape.emplace_back(item, item->IsSeparator(), item->IsSubmenu());
    }
    return shape;
}

// What an action last showed of its item; an action is touched only where the
// item changed since, and a shortcut is parsed only when its text changed.
struct ShownState {
    std::u16string caption;
    std::u16string shortcut;
    bool enabled = true;
    bool visible = true;
    bool shown = false;  // false until the first showing
};

void ShowItem(QAction& action, ShownState& last, const MenuItem& item, bool visible) {
    if (!last.shown || last.visible != visible) {
        action.setVisible(visible);
    }
    if (item.IsSeparator()) {
        last.visible = visible;
        last.shown = true;
        return;
    }
    if (!last.shown || last.caption != item.Caption) {
        action.setText(ToQString(item.Caption));
    }
    if (!last.shown || last.enabled != item.Enabled) {
        action.setEnabled(item.Enabled);
    }
    if (!last.shown || last.shortcut != item.Shortcut) {
        action.setShortcut(QKeySequence(ToQString(item.Shortcut), QKeySequence::PortableText));
    }
    last = {item.Caption, item.Shortcut, item.Enabled, visible, true};
}

void RunClick(const ItemRef& ref, const MenuView::HandlerRunner& runHandler) {
    const MenuItem* item = ref.Get();
    if (item == nullptr || !item->Click) {
        return;
    }
    // A copy, since the handler may rebuild the group the item lives in.
    const std::function<void()> click = item->Click;
    runHandler(click);
}

// A dropped menu or action waits for deletion; without its name it can no
// longer be found as a pop-up or by a test.
void Retire(QObject& object) {
    object.setObjectName(QString());
    object.deleteLater();
}

}  // namespace

struct MenuView::Node {
    ItemRef ref;
    QAction* action = nullptr;
    QMenu* menu = nullptr;  // set when the item opens a submenu
    bool popupOnly = false;
    ShownState last;
    Shape shape;
    std::vector<std::unique_ptr<Node>> children;
};

MenuView::MenuView(QMainWindow& window, const std::vector<controls::MenuItem*>& topLevel,
                   HandlerRunner runHandler)
    : runHandler_(std::move(runHandler)) {
    for (MenuItem* item : topLevel) {
        topLevel_.push_back(MakeTopLevel(window, *item));
    }
    Sync();
}

MenuView::~MenuView() = default;

// A top-level menu hidden from the start is a pop-up menu only, as in the
// classic form designer.
std::unique_ptr<MenuView::Node> MenuView::MakeTopLevel(QMainWindow& window, MenuItem& item) {
    auto node = std::make_unique<Node>();
    node->ref.single = &item;
    node->menu = new QMenu(&window);
    node->menu->setObjectName(QString::fromStdString(item.FullName()));
    node->action = node->menu->menuAction();
    node->action->setObjectName(node->menu->objectName());
    node->popupOnly = !item.Visible;
    if (!node->popupOnly) {
        window.menuBar()->addMenu(node->menu);
    }
    Node* raw = node.get();
    QObject::connect(node->menu, &QMenu::aboutToShow, node->menu, [this, raw] { SyncNode(*raw); });
    return node;
}

void MenuView::Build(Node& node) {
    Drop(node);
    const MenuItem& menuItem = *node.ref.Get();
    for (const ItemRef& ref : ChildRefs(menuItem)) {
        auto child = std::make_unique<Node>();
        child->ref = ref;
        const MenuItem& item = *ref.Get();
        if (item.IsSeparator()) {
            child->action = node.menu->addSeparator();
        } else if (item.IsSubmenu()) {
            child->menu = new QMenu(node.menu);
            child->menu->setObjectName(QString::fromStdString(item.FullName()));
            child->action = node.menu->addMenu(child->menu);
            Node* raw = child.get();
            QObject::connect(child->menu, &QMenu::aboutToShow, child->menu,
                             [this, raw] { SyncNode(*raw); });
        } else {
            child->action = node.menu->addAction(QString());
            QObject::connect(child->action, &QAction::triggered, child->action,
                             [this, ref] { RunClick(ref, runHandler_); });
        }
        child->action->setObjectName(QString::fromStdString(item.FullName()));
        node.children.push_back(std::move(child));
    }
    node.shape = ShapeOf(menuItem);
}

// The old actions may be in the middle of reporting a click, so they go
// later, not now; their connections die with them.
void MenuView::Drop(Node& node) {
    for (const auto& child : node.children) {
        node.menu->removeAction(child->action);
        if (child->menu != nullptr) {
            child->action->setObjectName(QString());
            Retire(*child->menu);  // takes its own actions along
        } else {
            Retire(*child->action);
        }
    }
    node.children.clear();
}

void MenuView::SyncNode(Node& node) {
    const MenuItem* item = node.ref.Get();
    if (item == nullptr) {
        return;
    }
    ShowItem(*node.action, node.last, *item, item->Visible || node.popupOnly);
    if (node.menu == nullptr) {
        return;
    }
    if (ShapeOf(*item) != node.shape) {
        Build(node);
    }
    for (const auto& child : node.children) {
        SyncNode(*child);
    }
}

void MenuView::Sync() {
    for (const auto& node : topLevel_) {
        SyncNode(*node);
    }
}

}  // namespace velmora::qt
