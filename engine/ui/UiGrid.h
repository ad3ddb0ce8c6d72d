#pragma once
// A grid that places its children in cells, in sibling order, when asked (Reposition) and when it starts.
// Cells grow right along a row and down from row to row (Horizontal), or down a column and right from column
// to column (Vertical); the first cell is at the children's anchor point. Children's local x and y are set;
// their z is kept.

#include "engine/core/Component.h"

namespace engine {

enum class UiGridArrangement {
    Horizontal, // fill rows, left to right, then the next row below
    Vertical    // fill columns, top to bottom, then the next column to the right
};

class UiGrid : public Behaviour {
    ROTOR_COMPONENT(UiGrid, Behaviour)
public:
    UiGridArrangement arrangement = UiGridArrangement::Horizontal; // which way cells fill
    float cellWidth = 200;                                         // distance between columns, UI units
    float cellHeight = 200;                                        // distance between rows, UI units
    int maxPerLine = 0;       // cells per row (or column) before wrapping; 0 never wraps
    bool hideInactive = true; // inactive children take no cell

    // Places the children again (after children were added, removed, switched on or off, or reordered).
    void Reposition();
    // Places the children once when the grid starts.
    void Start();
};

} // namespace engine

ROTOR_ENUM_NAMES(engine::UiGridArrangement, "Horizontal", "Vertical")
