#include "core/compare/item_naming.h"

#include "core/editor/tree_paths.h"

#include <algorithm>
#include <vector>

namespace veltrane {

ItemNaming::ItemNaming(const Project& project, const ProjectState& state)
    : m_project(project), m_state(state), m_editor(m_project, m_state, m_prompter) {
    m_state.ProjectPrepared = true;
    m_editor.rebuildTree();
}

std::optional<ItemId> ItemNaming::find(const ItemPlace& place) const {
    const TreeModel& tree = m_editor.tree();
    for (ItemId top : tree.topLevel()) {
        if (place.kind == ItemKind::Fieldbus && tree.kind(top) == ItemKind::Fieldbus)
            return top;
        if (tree.kind(top) != ItemKind::Subnet || tree.subnet(top) != place.subnet + 1)
            continue;
        if (place.kind == ItemKind::Subnet)
            return top;
        for (ItemId node : tree.children(top)) {
            if (place.kind == ItemKind::Node && tree.data(node) == place.node + 1)
                return node;
            if (place.kind != ItemKind::Command)
                continue;
            for (ItemId command : tree.children(node))
                if (tree.data(command) == place.command + 1)
                    return command;
        }
    }
    return std::nullopt;
}

std::string ItemNaming::path(const ItemPlace& place, const std::string& fallback) const {
    const std::optional<ItemId> item = find(place);
    return item ? itemPathOf(m_editor.tree(), *item) : fallback;
}

std::string ItemNaming::commandPath(int subnet, int slot) const {
    const std::string subnetPath = path({ItemKind::Subnet, subnet}, "CONFIG " + std::to_string(subnet + 1));
    return path({ItemKind::Command, subnet, -1, slot},
                subnetPath + "/(no node)/Command " + std::to_string(slot + 1));
}

namespace {

std::vector<std::string> shownValues(const Project& project, const ProjectState& state, const ItemPlace& place,
                                     std::vector<std::string>* titles) {
    ItemNaming view(project, state);
    const std::optional<ItemId> item = view.find(place);
    if (!item)
        return {};
    view.editor().selectItem(*item);
    const ParameterGrid& grid = view.editor().grid();
    std::vector<std::string> values;
    for (int row = 0; row < grid.usedRows(); ++row) {
        values.push_back(grid.text(row, 1));
        if (titles)
            titles->push_back(grid.text(row, 0));
    }
    return values;
}

}  // namespace

std::optional<std::string> rowShowing(const ProjectSide& side, const ItemPlace& place, const FieldPlant& plant) {
    // Whatever form a row shows its value in, two numbers differ.
    Project first = side.project;
    Project second = side.project;
    plant(first, "7919");
    plant(second, "104729");
    std::vector<std::string> titles;
    const std::vector<std::string> one = shownValues(first, side.state, place, &titles);
    const std::vector<std::string> other = shownValues(second, side.state, place, nullptr);
    for (std::size_t row = 0; row < std::min(one.size(), other.size()); ++row)
        if (one[row] != other[row] && !titles[row].empty())
            return titles[row];
    return std::nullopt;
}

}  // namespace veltrane
