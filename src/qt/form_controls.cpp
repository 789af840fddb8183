/*
 * Lists the main form's controls in the order a person meets them, and walks the form's menu tree.
 * The list holds fixed members, with every combo box of cmbItem placed between Frame2 and Frame3.
 */
#include "qt/form_controls.h"

namespace velmora::qt {

std::vector<controls::Control*> FormControls(app::MainForm& form) {
    std::vector<controls::Control*> all{
        &form.lblSrc[0], &form.txtSrc[0], &form.lblSrc[1], &form.txtSrc[1], &form.lblSrc[2],
        &form.cmbOfs,    &form.cmdLoad,   &form.Frame1,    &form.lstBlock,  &form.Frame2};
    // The combo boxes follow in the container's order, however many it holds.
    for (controls::ComboBox& box : form.cmbItem) {
        all.push_back(&box);
    }
    for (controls::Control* control : std::initializer_list<controls::Control*>{
             &form.Frame3, &form.txtView, &form.cmdOfs, &form.cmdFind, &form.optEdit, &form.Frame4,
             &form.txtEdit, &form.lblBudget, &form.lblTokens, &form.cmdEdit[0], &form.cmdEdit[1]}) {
        all.push_back(control);
    }
    return all;
}

std::vector<controls::MenuItem*> MenuChildren(const controls::MenuItem& menu) {
    std::vector<controls::MenuItem*> items;
    for (const controls::MenuEntry& entry : menu.Children) {
        // An entry may carry a single item, a group, or both. The single item comes first, then
        // the group's items in order.
        if (entry.item != nullptr) {
            items.push_back(entry.item);
        }
        if (entry.group != nullptr) {
            for (controls::MenuItem& item : *entry.group) {
                items.push_back(&item);
            }
        }
    }
    return items;
}

void ForEachMenuItem(controls::MenuItem& root,
                     const std::function<void(controls::MenuItem&)>& visit) {
    // Depth-first, with each item visited before the items below it. Recursion goes as deep as the
    // menus nest.
    visit(root);
    for (controls::MenuItem* child : MenuChildren(root)) {
        ForEachMenuItem(*child, visit);
    }
}

}  // namespace velmora::qt
