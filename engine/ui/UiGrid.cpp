/*
 * Walks the children in sibling order and writes each one's local x and y from two counters, the
 * place along the line and the line itself. Nothing is remembered between calls, so a later change
 * to the children or fields shows only after another Reposition.
 */
#include "engine/ui/UiGrid.h"

#include "engine/core/Object.h"

namespace engine {

ROTOR_REFLECT(UiGrid) {
    ROTOR_FIELD(arrangement, "Horizontal fills rows, Vertical fills columns");
    ROTOR_FIELD(cellWidth, "distance between columns, UI units");
    ROTOR_FIELD(cellHeight, "distance between rows, UI units");
    ROTOR_FIELD(maxPerLine, "cells per line before wrapping; 0 never wraps");
    ROTOR_FIELD(hideInactive, "inactive children take no cell");
    ROTOR_METHOD(Reposition);
}

void UiGrid::Start() {
    Reposition();
}

void UiGrid::Reposition() {
    int along = 0;
    int line = 0;
    for (Transform* child : transform().children()) {
        if (hideInactive && !child->gameObject().activeSelf()) {
            continue;
        }
        float x = arrangement == UiGridArrangement::Horizontal ? static_cast<float>(along) * cellWidth
                                                               : static_cast<float>(line) * cellWidth;
        float y = arrangement == UiGridArrangement::Horizontal ? -static_cast<float>(line) * cellHeight
                                                               : -static_cast<float>(along) * cellHeight;
        Vec3 p = child->localPosition();
        child->SetLocalPosition({x, y, p.z});
        // The count is at least 1 here, so a maxPerLine of 0 never matches. With 3 per line and
        // 200-unit cells, the fourth child of a Horizontal grid lands at (0, -200).
        if (++along == maxPerLine) {
            along = 0;
            ++line;
        }
    }
}

} // namespace engine
