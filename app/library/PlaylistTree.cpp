/*
 * Reorders a flat list of playlists into a tree and finds the rows inside a folder. arrangeAsTree
 * links each row to its parent by persistent ID, then Tree::place moves the records into a new
 * list and sets their depth. rowsInFolder needs no links: it reads the nesting from that order and
 * depth alone.
 */
#include "app/library/PlaylistTree.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace quavera {

namespace {

struct Tree {
    std::vector<PlayList>& lists;
    std::unordered_multimap<std::uint64_t, std::size_t> children; // parent ID -> rows
    std::vector<bool> placed;
    std::vector<PlayList> ordered;

    // Depth first without recursion: a file may nest folders as deep as it likes.
    void place(std::size_t top) {
        std::vector<std::pair<std::size_t, int>> pending{{top, 0}};
        while (!pending.empty()) {
            const auto [row, depth] = pending.back();
            pending.pop_back();
            // A ring leads back to a row already placed, and its record has been moved away, so it
            // must not be visited again.
            if (placed[row]) {
                continue;
            }
            placed[row] = true;
            PlayList& list = lists[row];
            list.properties().depth = depth;
            // Read before the record is moved into ordered on the next line.
            const std::uint64_t id = list.properties().persistentID;
            ordered.push_back(std::move(list));
            if (id == 0) {
                continue;
            }
            std::vector<std::size_t> inside;
            const auto [begin, end] = children.equal_range(id);
            for (auto it = begin; it != end; ++it) {
                inside.push_back(it->second);
            }
            // The multimap gives no order, and pending is taken from its end. Sorting downwards
            // puts the lowest row on top: children 4 and 7 are pushed as 7, 4 and placed as 4, 7.
            std::sort(inside.rbegin(), inside.rend());
            for (const std::size_t child : inside) {
                pending.emplace_back(child, depth + 1);
            }
        }
    }
};

} // namespace

void arrangeAsTree(std::vector<PlayList>& lists) {
    Tree tree{lists, {}, std::vector<bool>(lists.size(), false), {}};
    std::unordered_map<std::uint64_t, std::size_t> byID;
    for (std::size_t row = 0; row < lists.size(); ++row) {
        const PlayListProperties& p = lists[row].properties();
        if (p.persistentID != 0) {
            // If two playlists share an ID, emplace keeps the first row.
            byID.emplace(p.persistentID, row);
        }
    }
    std::vector<bool> root(lists.size(), true);
    for (std::size_t row = 0; row < lists.size(); ++row) {
        const std::uint64_t parent = lists[row].properties().parentPersistentID;
        // A parent that is unknown, or that is the row itself, leaves the row a root.
        if (parent != 0 && byID.count(parent) && byID[parent] != row) {
            tree.children.emplace(parent, row);
            root[row] = false;
        }
    }
    for (std::size_t row = 0; row < lists.size(); ++row) {
        if (root[row]) {
            tree.place(row);
        }
    }
    // What is left sits in a ring of folders that hold each other: shown at the top.
    for (std::size_t row = 0; row < lists.size(); ++row) {
        // Rows already placed return at once. Of the rest, the lowest row goes to depth 0 and
        // takes those below it along: if A and B hold each other, A stands at the top with B
        // inside.
        tree.place(row);
    }
    lists = std::move(tree.ordered);
}

std::vector<std::size_t> rowsInFolder(const std::vector<PlayList>& lists, std::size_t row) {
    std::vector<std::size_t> rows;
    if (row >= lists.size() || !lists[row].properties().folder) {
        return rows;
    }
    const int depth = lists[row].properties().depth;
    // The folder's content ends at the first row that is not deeper: with depths 0, 1, 2, 1, 0,
    // the folder at row 0 holds rows 1 to 3.
    for (std::size_t next = row + 1; next < lists.size() && lists[next].properties().depth > depth;
         ++next) {
        rows.push_back(next);
    }
    return rows;
}

} // namespace quavera
