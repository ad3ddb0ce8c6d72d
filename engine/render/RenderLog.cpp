/*
 * Writes render problems to standard error, prefixed with "render: ".
 */
#include "engine/render/RenderLog.h"

#include <iostream>

namespace engine::render_detail {

void ReportError(std::string_view text) {
    std::cerr << "render: " << text << '\n';
}

} // namespace engine::render_detail
