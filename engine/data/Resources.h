#pragma once
// Packed resources: files under assets/Resources/ named by their path without extension
// ("Mission/Bell47/Mission_00" is assets/Resources/Mission/Bell47/Mission_00.txt). Assets are read through a
// registry of loaders keyed by the asset's C++ type, so that each module registers the types it owns
// (textures, materials, meshes, sound clips); text resources are built in. Templates are scene or template
// files (assets/Resources/<name>.json) built once per world as template objects and instantiated from there.

#include "engine/core/Asset.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

class Object;

// A text resource; also the raw bytes of any file read as text.
class TextAsset : public Asset {
public:
    std::string text; // the whole file, unchanged
};

// Decodes one file into an asset; null, with error set, when the file cannot be decoded.
using AssetLoader = std::function<std::shared_ptr<Asset>(const std::string& file, std::string& error)>;

class Resources {
public:
    // Registers how assets of type T are read: the file extensions tried in order (".png", ".jpg"), a name
    // for error lines ("Texture") and the decoder. A second registration for the same type replaces the
    // first.
    template <class T>
    static void RegisterLoader(std::string typeName, std::vector<std::string> extensions, AssetLoader load) {
        RegisterLoader(typeid(T), std::move(typeName), std::move(extensions), std::move(load));
    }
    static void RegisterLoader(const std::type_info& type, std::string typeName,
                               std::vector<std::string> extensions, AssetLoader load);
    // The name a type was registered under, or its C++ name when none was.
    static std::string TypeName(const std::type_info& type);

    // The asset of that type at a resource path, read on first use and shared afterwards. Null when there
    // is no such file or it cannot be decoded: with error given, the reason goes there and nothing is logged;
    // without it, a miss stays quiet (callers decide how loud a miss is) and a broken file is logged.
    static std::shared_ptr<Asset> Load(std::string_view path, const std::type_info& type,
                                       std::string* error = nullptr);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(Load(path, typeid(T)));
    }
    // A text resource (.txt, .json, .csv, .xml or .bytes), or null when there is none.
    static std::shared_ptr<TextAsset> LoadText(std::string_view path) { return Load<TextAsset>(path); }
    // The root object of the template at assets/Resources/<name>.json, built in the current world on first
    // use (never active, found by no lookup). Null, with error set, when there is no such file, it holds no
    // object, or the template is asked for while it is being built (a template that contains itself).
    static Object* LoadTemplate(std::string_view name, std::string* error = nullptr);
    // Forgets cached assets that nothing else holds any more.
    static void UnloadUnusedAssets();

    // The folder resource paths are relative to.
    static std::string resourcesPath();
    // The file a resource path names with one of the extensions, or empty when none exists. Paths that are
    // absolute or climb out with ".." name nothing.
    static std::string FindFile(std::string_view path, const std::vector<std::string>& extensions);
};

} // namespace engine
