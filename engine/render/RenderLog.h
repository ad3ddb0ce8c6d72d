#pragma once
// Where the renderer reports problems with content (bad meshes, missing shaders): one line each.

#include <string_view>

namespace engine::render_detail {

void ReportError(std::string_view text);

} // namespace engine::render_detail
