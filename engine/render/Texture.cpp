#include "engine/render/Texture.h"

#include "engine/core/Log.h"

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
    texture->SetSource([path] {
        Image again;
        std::string error;
        if (!LoadImageFile(path, again, error)) {
            Log::Error("texture: " + error + "; drawn white");
        }
        return again;
    });
    // The file was decoded once to check it; its pixels come back when a backend first uploads them, so a
    // texture that is loaded but never drawn (a font's sprite atlas, a picture of another screen) holds none.
    texture->ReleaseCpuCopy();
    return texture;
}

const Image& Texture::image() const {
    if (released_) {
        image_ = source_();
        released_ = false;
    }
    return image_;
}

void Texture::SetSource(ImageSource source) {
    image();
    source_ = std::move(source);
}

void Texture::ReleaseCpuCopy() const {
    if (!source_ || released_) {
        return;
    }
    std::vector<uint8_t>().swap(image_.rgba);
    released_ = true;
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
    released_ = false;
    source_ = nullptr;
    Touch();
}

void Texture::Resize(int width, int height, Color fill) {
    SetImage(Image(width, height, fill));
}

void Texture::SetPixel(int x, int y, Color c) {
    image();
    source_ = nullptr;
    image_.SetPixel(x, y, c);
    Touch();
}

} // namespace engine
