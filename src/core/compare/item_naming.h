#pragma once
// Items and rows named as the window shows them: an editor over a copy of one side finds an item
// by where it sits in the records and gives its tree path, and the grid gives the title of the row
// that shows a field.

#include "core/compare/project_diff.h"
#include "core/editor/editor.h"
#include "core/interaction/prompter.h"

#include <functional>
#include <optional>
#include <string>

namespace veltrane {

// Where an item sits in the records; found again in any editor over a copy of them.
struct ItemPlace {
    ItemKind kind = ItemKind::None;
    int subnet = 0;   // 0-based
    int node = -1;    // node slot
    int command = -1; // command slot
};

// An editor over a copy of one side, with its tree built.
class ItemNaming {
public:
    ItemNaming(const Project& project, const ProjectState& state);

    Editor& editor() { return m_editor; }
    std::optional<ItemId> find(const ItemPlace& place) const;
    // The item's tree path, or `fallback` when the tree does not show it.
    std::string path(const ItemPlace& place, const std::string& fallback) const;
    // A command's tree path; a command whose node index names no node has none in the tree and is
    // named "Subnet 1/(no node)/Command 3" by its subnet's path and its slot.
    std::string commandPath(int subnet, int slot) const;

private:
    Project m_project;
    ProjectState m_state;
    ScriptedPrompter m_prompter;
    Editor m_editor;
};

// Puts a value into one field of a project.
using FieldPlant = std::function<void(Project&, const std::string&)>;

// The title of the row that shows a field of the item: the first row whose value follows the field
// when two different numbers are put into it. Nothing when no row shows it.
std::optional<std::string> rowShowing(const ProjectSide& side, const ItemPlace& place, const FieldPlant& plant);

}  // namespace veltrane
