#pragma once
// A backend that holds every mesh and texture it is given, as a GPU backend does once it has uploaded them,
// and draws nothing: what the render system frees once a copy is held can be watched without a GL context.

#include "engine/render/RenderBackend.h"

class HoldingBackend final : public engine::RenderBackend {
public:
    void Render(const engine::RenderFrame& frame) override { inner_.Render(frame); }
    const engine::RenderStats& stats() const override { return inner_.stats(); }
    const char* name() const override { return "holding"; }
    bool Holds(const engine::Mesh&) const override { return true; }
    bool Holds(const engine::Texture&) const override { return true; }

private:
    engine::NullBackend inner_;
};
