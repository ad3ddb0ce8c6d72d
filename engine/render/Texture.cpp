#include "engine/render/Texture.h"

namespace engine {

Texture::Texture(int width, int height, Color fill) : image_(width, height, fill) {}

Texture::Texture(Image image) : image_(std::move(image)) {}

std::shared_ptr<Texture> Texture::FromFile(const std::string& path, std::string& error) {
    Image image;
    if (!LoadImageFile(path, image, error)) {
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(std::move(image));
    texture->name = path;
    return texture;
}

void Texture::SetFilterMode(FilterMode mode) {
    filter_ = mode;
    Touch();
}

void Texture::SetWrapMode(WrapMode mode) {
    wrap_ = mode;
    Touch();
}

bool Texture::LoadImage(const uint8_t* data, size_t size, std::string& error) {
    Image decoded;
    if (!DecodeImage(data, size, decoded, error)) {
        error = "texture '" + name + "': " + error;
        return false;
    }
    SetImage(std::move(decoded));
    return true;
}

void Texture::SetImage(Image image) {
    image_ = std::move(image);
    Touch();
}

void Texture::Resize(int width, int height, Color fill) {
    SetImage(Image(width, height, fill));
}

void Texture::SetPixel(int x, int y, Color c) {
    image_.SetPixel(x, y, c);
    Touch();
}

} // namespace engine
