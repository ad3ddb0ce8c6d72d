#pragma once
// One declaration per component type: its fields (name, member, unit) and the methods reachable by name. The
// declaration drives copying (Instantiate), data files, dumps and calls by name.
//
//   class Rotor : public Behaviour {
//       ROTOR_COMPONENT(Rotor, Behaviour)
//   public:
//       float rpm = 0; // spin, degrees per physics step
//       void Spin();
//   };
//   ROTOR_REFLECT(Rotor) {            // in the .cpp
//       ROTOR_FIELD(rpm, "spin, degrees per physics step");
//       ROTOR_METHOD(Spin);
//   }

#include "engine/core/Asset.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Variant.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Quat.h"

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
struct TypeInfo;
struct StructInfo;

// Interned method and message names: the same text always gives the same id.
uint32_t InternName(std::string_view name);
const std::string& NameOf(uint32_t id);

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Vec4,
    Quat,
    Color,
    Rect,
    Enum,
    Reference,
    Asset,
    List,
    Struct
};

// Re-points references while a tree of objects is copied.
class CopyContext {
public:
    virtual ~CopyContext() = default;
    // The copy of target when it lies inside the copied tree, otherwise target itself.
    virtual EngineObject* Remap(EngineObject* target) const = 0;
};

// What a data-file loader offers to field decoders.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Reports a problem with the value being decoded; the loader adds the file and path.
    virtual void Error(std::string_view message) = 0;
    // Asks for a reference to be resolved once every object of the file exists. expected is the component
    // type the reference must point at, or null for a scene object.
    virtual void RequestReference(const nlohmann::json& value, const TypeInfo* expected,
                                  std::function<void(EngineObject*)> assign) = 0;
    // Loads (or finds) a resource by path; null with an Error when it cannot.
    virtual std::shared_ptr<Asset> LoadAsset(const std::string& path, const std::type_info& type) = 0;
};

// How referenced objects are written in dumps and saved files.
class SaveContext {
public:
    virtual ~SaveContext() = default;
    virtual std::string Describe(const EngineObject* target) const = 0;
};

// Type-erased operations on one C++ field type.
struct FieldOps {
    FieldKind kind;
    const char* typeName;
    void (*copy)(void* dst, const void* src, const CopyContext& ctx);
    void (*save)(const void* value, nlohmann::json& out, const SaveContext& ctx);
    // Decodes into value; false (after ctx.Error) leaves value as it was.
    bool (*load)(void* value, const nlohmann::json& in, LoadContext& ctx);
    const TypeInfo* (*refType)();      // Reference: the component type pointed at, null for objects
    const FieldOps* element;           // List: the element's operations
    const StructInfo* (*structInfo)(); // Struct: its fields
};

struct FieldInfo {
    std::string name;             // as written in data files and dumps
    std::string doc;              // meaning and unit
    const FieldOps* ops;          // how to copy, save and load it
    void* (*access)(void* owner); // address of the field inside its owner (a Component* or a struct*)
};

// What a method reached by name takes as its argument.
enum class ArgType { None, Bool, Int, Float, String, Object, Other };

struct MethodInfo {
    std::string name; // as called by messages, deferred calls and scripts
    uint32_t id;      // interned name
    int arity;        // 0 or 1
    ArgType argType;  // the argument's kind; None when arity is 0
    bool isStatic;    // needs no receiver
    // Calls the method; on a bad argument writes why into error and returns an empty value.
    Variant (*invoke)(Component* self, const Variant& arg, std::string* error);
};

// Engine-called entry points a component type has, found from its declaration.
struct Hooks {
    void (*awake)(Component*) = nullptr;
    void (*onEnable)(Component*) = nullptr;
    void (*start)(Component*) = nullptr;
    void (*update)(Component*) = nullptr;
    void (*fixedUpdate)(Component*) = nullptr;
    void (*lateUpdate)(Component*) = nullptr;
    void (*onDisable)(Component*) = nullptr;
    void (*onDestroy)(Component*) = nullptr;
    void (*onGUI)(Component*) = nullptr;
};

struct StructInfo {
    std::string name;
    std::vector<FieldInfo> fields;
};

struct TypeInfo {
    std::string name;                     // the type's name, as data files name it
    const TypeInfo* base = nullptr;       // declared base component type
    Component* (*create)() = nullptr;     // new default instance; null for abstract types
    std::vector<FieldInfo> fields;        // own fields, in declaration order
    std::vector<MethodInfo> methods;      // own methods
    Hooks hooks;                          // including inherited ones
    std::vector<const TypeInfo*> derived; // direct subtypes

    // This type or one it derives from is other.
    bool IsA(const TypeInfo* other) const {
        for (const TypeInfo* t = this; t; t = t->base) {
            if (t == other) {
                return true;
            }
        }
        return false;
    }
    // Own field, then inherited ones.
    const FieldInfo* FindField(std::string_view field) const;
    // Own method, then inherited ones; null when none.
    const MethodInfo* FindMethod(uint32_t id) const;
    const MethodInfo* FindMethod(std::string_view method) const { return FindMethod(InternName(method)); }
    // Every field, base types first.
    void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
    // The same list, built on first use.
    const std::vector<const FieldInfo*>& allFields() const;

    mutable std::unordered_map<uint32_t, const MethodInfo*> methodCache; // filled on first lookups
    mutable std::vector<const FieldInfo*> fieldCache;                    // allFields(), once built
    mutable bool fieldCacheBuilt = false;
};

class TypeRegistry {
public:
    static void Register(TypeInfo* info);
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
};

// Copies every declared field of one component onto another of the same type, re-pointing references.
void CopyFields(const TypeInfo& type, Component& dst, const Component& src, const CopyContext& ctx);
void CopyStructFields(const StructInfo& info, void* dst, const void* src, const CopyContext& ctx);
// Writes every declared field into a JSON object.
void SaveFields(const TypeInfo& type, const Component& c, nlohmann::json& out, const SaveContext& ctx);
void SaveStructFields(const StructInfo& info, const void* owner, nlohmann::json& out, const SaveContext& ctx);
// Decodes the members of a JSON object into fields; unknown fields are reported and skipped.
void LoadFields(const TypeInfo& type, Component& c, const nlohmann::json& in, LoadContext& ctx);
void LoadStructFields(const StructInfo& info, void* owner, const nlohmann::json& in, LoadContext& ctx);

// Enum names for data files: specialise EnumNames<E> with a names array to write enums as text.
template <class E>
struct EnumNames {
    static constexpr const char* const* names = nullptr;
    static constexpr int count = 0;
};

#define ROTOR_ENUM_NAMES(Enum, ...)                                                                          \
    template <>                                                                                              \
    struct engine::EnumNames<Enum> {                                                                         \
        static constexpr const char* values[] = {__VA_ARGS__};                                               \
        static constexpr const char* const* names = values;                                                  \
        static constexpr int count = sizeof(values) / sizeof(values[0]);                                     \
    };

template <class T, class Enable = void>
struct FieldTraits; // specialised in ReflectionTraits.h

template <class T>
const FieldOps& OpsFor();

namespace detail {

// Starts a routine returned by a Start() hook on its component.
void StartRoutineFromHook(Component* c, Routine&& r);

template <class T>
struct ArgDecode;

template <class T>
Variant ReturnToVariant(T&& value);

} // namespace detail

// Fills a TypeInfo or StructInfo from a Reflect function.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(std::vector<FieldInfo>& fields, std::vector<MethodInfo>* methods)
        : fields_(fields), methods_(methods) {}

    template <auto Member>
    void Field(const char* name, const char* doc);
    // A static member shown and set like a field (one value shared by every instance; copies leave it alone):
    // a static variable, or a static function returning a reference to the value.
    template <auto Pointer>
    void StaticField(const char* name, const char* doc);

    template <auto Fn>
    void Method(const char* name);

    static Hooks FindHooks();

private:
    std::vector<FieldInfo>& fields_;
    std::vector<MethodInfo>* methods_;
};

namespace detail {
// The factory data files use to make a T, or null for abstract types.
template <class T, bool Creatable>
Component* (*CreatorFor())() {
    if constexpr (Creatable && !std::is_abstract_v<T>) {
        return []() -> Component* { return new T(); };
    } else {
        return nullptr;
    }
}

template <class T>
struct RegisterType {
    RegisterType() { (void)T::StaticType(); }
};
} // namespace detail

} // namespace engine

// In the class body of a component type.
#define ROTOR_COMPONENT(Type, Base)                                                                          \
public:                                                                                                      \
    using Self = Type;                                                                                       \
    using Super = Base;                                                                                      \
    static const ::engine::TypeInfo& StaticType();                                                           \
    const ::engine::TypeInfo& GetType() const override {                                                     \
        return StaticType();                                                                                 \
    }                                                                                                        \
    static void Reflect(::engine::TypeBuilder<Type>& t);                                                     \
    friend class ::engine::TypeBuilder<Type>;                                                                \
                                                                                                             \
private:

// In the body of a plain struct used as a field (a list entry with fields of its own).
#define ROTOR_STRUCT(Type)                                                                                   \
    using Self = Type;                                                                                       \
    static const ::engine::StructInfo& StaticStruct();                                                       \
    static void Reflect(::engine::TypeBuilder<Type>& t);

// In one .cpp: registers the type and opens the body of its Reflect function.
#define ROTOR_REFLECT(Type) ROTOR_REFLECT_IMPL(Type, true)
// The same for an abstract base that data files cannot create.
#define ROTOR_REFLECT_ABSTRACT(Type) ROTOR_REFLECT_IMPL(Type, false)

#define ROTOR_REFLECT_IMPL(Type, Creatable)                                                                  \
    const ::engine::TypeInfo& Type::StaticType() {                                                           \
        static ::engine::TypeInfo* info = [] {                                                               \
            auto* ti = new ::engine::TypeInfo();                                                             \
            ti->name = #Type;                                                                                \
            ti->base = &Type::Super::StaticType();                                                           \
            ti->create = ::engine::detail::CreatorFor<Type, Creatable>();                                    \
            ::engine::TypeBuilder<Type> builder(ti->fields, &ti->methods);                                   \
            Type::Reflect(builder);                                                                          \
            ti->hooks = ::engine::TypeBuilder<Type>::FindHooks();                                            \
            ::engine::TypeRegistry::Register(ti);                                                            \
            return ti;                                                                                       \
        }();                                                                                                 \
        return *info;                                                                                        \
    }                                                                                                        \
    static ::engine::detail::RegisterType<Type> rotorRegister_##Type;                                        \
    void Type::Reflect([[maybe_unused]] ::engine::TypeBuilder<Type>& t)

#define ROTOR_REFLECT_STRUCT(Type)                                                                           \
    const ::engine::StructInfo& Type::StaticStruct() {                                                       \
        static ::engine::StructInfo* info = [] {                                                             \
            auto* si = new ::engine::StructInfo();                                                           \
            si->name = #Type;                                                                                \
            ::engine::TypeBuilder<Type> builder(si->fields, nullptr);                                        \
            Type::Reflect(builder);                                                                          \
            return si;                                                                                       \
        }();                                                                                                 \
        return *info;                                                                                        \
    }                                                                                                        \
    void Type::Reflect([[maybe_unused]] ::engine::TypeBuilder<Type>& t)

#define ROTOR_FIELD(name, doc) t.template Field<&Self::name>(#name, doc)
#define ROTOR_STATIC_FIELD(name, doc) t.template StaticField<&Self::name>(#name, doc)
#define ROTOR_METHOD(name) t.template Method<&Self::name>(#name)

#include "engine/core/ReflectionTraits.h"
