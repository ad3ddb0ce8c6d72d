/*
 * Implements the type-description layer: a name-to-id table, a registry of component types, and
 * loops that copy, save and load an object field by field through function pointers. Each field
 * pairs an access function, giving its address inside its owner, with a FieldOps record that knows
 * its C++ type, so the loops never need that type. The OpsFor specialisations here supply those
 * records for plain values, vectors, rotations and colours. Decoders report through the
 * LoadContext and leave the target value unchanged when they fail. Name table, registry and
 * per-type caches are shared state: a TypeInfo must have its fields and methods filled in before
 * its first lookup, because the caches are never rebuilt.
 */
#include "engine/core/Reflection.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Together with std::equal_to<> this lets the id table be searched with a string_view, without
// building a std::string for each lookup.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// An id is an index into names, and ids maps the text back to it. Slot 0 is occupied by an empty
// text from the start, so the first interned name gets id 1 and slot 0 can stand for an unknown
// id.
struct NameTable {
    std::unordered_map<std::string, uint32_t, StringHash, std::equal_to<>> ids;
    std::vector<std::string> names{""};
};

// The table is built on first call rather than as a global, because type registration runs from
// static objects in other source files, whose initialisation order is not fixed.
NameTable& Names() {
    static NameTable table;
    return table;
}

// Built on first use for the same reason as the name table. The map is ordered, so listing types
// goes by name, and std::less<> allows searches by string_view.
std::map<std::string, TypeInfo*, std::less<>>& Types() {
    static std::map<std::string, TypeInfo*, std::less<>> types;
    return types;
}

} // namespace

uint32_t InternName(std::string_view name) {
    NameTable& t = Names();
    auto it = t.ids.find(name);
    if (it != t.ids.end()) {
        return it->second;
    }
    // The id must be read before the push: with 5 entries in names, the new text gets id 5 and
    // lands at index 5.
    uint32_t id = static_cast<uint32_t>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

// Unknown ids give the empty text of slot 0. The reference points into a vector that InternName
// can grow, so copy the string if it has to outlive a later interning.
const std::string& NameOf(uint32_t id) {
    NameTable& t = Names();
    return id < t.names.size() ? t.names[id] : t.names[0];
}

// Walks from this type towards the root, so a field declared in a subtype hides one of the same
// name in a base. The result points into the owning type's fields vector and would dangle if that
// vector grew.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const FieldInfo& f : t->fields) {
            if (f.name == field) {
                return &f;
            }
        }
    }
    return nullptr;
}

// The first lookup of an id walks the base chain; later ones are answered from this type's own
// cache.
const MethodInfo* TypeInfo::FindMethod(uint32_t id) const {
    auto cached = methodCache.find(id);
    if (cached != methodCache.end()) {
        return cached->second;
    }
    const MethodInfo* found = nullptr;
    // The break leaves only the inner loop; the !found test stops the walk up the chain, so the
    // most derived declaration wins.
    for (const TypeInfo* t = this; t && !found; t = t->base) {
        for (const MethodInfo& m : t->methods) {
            if (m.id == id) {
                found = &m;
                break;
            }
        }
    }
    // A miss is stored too, as null, so asking again for a method the type lacks costs one hash
    // lookup. A method added after that would stay invisible for this id.
    methodCache.emplace(id, found);
    return found;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
    for (const FieldInfo* f : allFields()) {
        fn(*f);
    }
}

// Starts from a copy of the base's complete list and appends the own fields: a base with 2 fields
// and a subtype with 3 gives 5 pointers, the base's at indexes 0 and 1. The pointers refer to
// elements of the fields vectors, so those must not change once this has run.
const std::vector<const FieldInfo*>& TypeInfo::allFields() const {
    if (!fieldCacheBuilt) {
        if (base) {
            fieldCache = base->allFields();
        }
        for (const FieldInfo& f : fields) {
            fieldCache.push_back(&f);
        }
        fieldCacheBuilt = true;
    }
    return fieldCache;
}

// The registry stores the pointer without taking ownership. A second type of the same name
// replaces the first in the map. The base is held as const, but its list of subtypes has to grow
// here, hence the cast; the objects made by ROTOR_REFLECT are not const themselves.
void TypeRegistry::Register(TypeInfo* info) {
    Types()[info->name] = info;
    if (info->base) {
        const_cast<TypeInfo*>(info->base)->derived.push_back(info);
    }
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& types = Types();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, info] : Types()) {
        out.push_back(info);
    }
    return out;
}

// Both components must be of the given type or derive from it, since access computes addresses for
// that type's layout. The const_cast is there because access takes a mutable owner; copy receives
// the source as const again.
void CopyFields(const TypeInfo& type, Component& dst, const Component& src, const CopyContext& ctx) {
    for (const FieldInfo* f : type.allFields()) {
        f->ops->copy(f->access(&dst), f->access(const_cast<Component*>(&src)), ctx);
    }
}

// A StructInfo has no base, so its own fields are the full list.
void CopyStructFields(const StructInfo& info, void* dst, const void* src, const CopyContext& ctx) {
    for (const FieldInfo& f : info.fields) {
        f.ops->copy(f.access(dst), f.access(const_cast<void*>(src)), ctx);
    }
}

void SaveFields(const TypeInfo& type, const Component& c, nlohmann::json& out, const SaveContext& ctx) {
    // An existing object keeps its members, so a caller can write other entries into it before or
    // after this call. Anything else, such as a fresh null value, is replaced by an empty object.
    if (!out.is_object()) {
        out = nlohmann::json::object();
    }
    type.ForEachField(
        [&](const FieldInfo& f) { f.ops->save(f.access(const_cast<Component*>(&c)), out[f.name], ctx); });
}

void SaveStructFields(const StructInfo& info, const void* owner, nlohmann::json& out,
                      const SaveContext& ctx) {
    // Unlike SaveFields, this discards whatever out held.
    out = nlohmann::json::object();
    for (const FieldInfo& f : info.fields) {
        f.ops->save(f.access(const_cast<void*>(owner)), out[f.name], ctx);
    }
}

// Driven by the members of the input, not by the fields, so a field the data does not mention
// keeps its current value. A null input loads nothing; a non-empty array would make key() throw. A
// failed decode does not stop the loop: the decoder has already reported it, and the result of
// load is not needed.
void LoadFields(const TypeInfo& type, Component& c, const nlohmann::json& in, LoadContext& ctx) {
    for (auto it = in.begin(); it != in.end(); ++it) {
        const FieldInfo* f = type.FindField(it.key());
        if (f == nullptr) {
            ctx.Error("unknown field \"" + it.key() + "\" of " + type.name);
            continue;
        }
        f->ops->load(f->access(&c), it.value(), ctx);
    }
}

void LoadStructFields(const StructInfo& info, void* owner, const nlohmann::json& in, LoadContext& ctx) {
    for (auto it = in.begin(); it != in.end(); ++it) {
        const FieldInfo* found = nullptr;
        for (const FieldInfo& f : info.fields) {
            if (f.name == it.key()) {
                found = &f;
                break;
            }
        }
        if (found == nullptr) {
            ctx.Error("unknown field \"" + it.key() + "\" of " + info.name);
            continue;
        }
        found->ops->load(found->access(owner), it.value(), ctx);
    }
}

namespace json {

// Reflection.h includes only the forward declaration of nlohmann::json. Small functions like these
// let code work with JSON values without the full header.
void SetNull(nlohmann::json& out) {
    out = nullptr;
}
void SetInt(nlohmann::json& out, int v) {
    out = v;
}
void SetString(nlohmann::json& out, const std::string& v) {
    out = v;
}
void SetArray(nlohmann::json& out) {
    out = nlohmann::json::array();
}
// Adds a null slot for the caller to fill. The reference holds only until the array grows again,
// so finish one element before appending the next.
nlohmann::json& Append(nlohmann::json& array) {
    array.push_back(nullptr);
    return array.back();
}
void SetObject(nlohmann::json& out) {
    out = nlohmann::json::object();
}
bool IsArray(const nlohmann::json& in) {
    return in.is_array();
}
bool IsObject(const nlohmann::json& in) {
    return in.is_object();
}
bool IsNull(const nlohmann::json& in) {
    return in.is_null();
}
size_t Size(const nlohmann::json& in) {
    return in.size();
}
// The index is not checked for an array; i must be below Size(in).
const nlohmann::json& At(const nlohmann::json& in, size_t i) {
    return in[i];
}
// Accepts a float that is whole, so 3.0 gives 3, while 3.5 and 3000000000 are refused. out is
// written only on success.
bool GetInt(const nlohmann::json& in, int& out) {
    // Range first: converting an out-of-range number to int is undefined.
    if (!in.is_number()) {
        return false;
    }
    double d = in.get<double>();
    // A double holds each int exactly, so the limits compare without rounding. The test is negated
    // so that NaN, which fails both comparisons, is refused as well.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) ||
        d != std::floor(d)) {
        return false;
    }
    if (in.is_number_integer()) {
        out = in.get<int>();
    } else {
        out = static_cast<int>(d);
    }
    return true;
}
bool GetString(const nlohmann::json& in, std::string& out) {
    if (!in.is_string()) {
        return false;
    }
    out = in.get<std::string>();
    return true;
}
// Goes through the shortest text that reads back as the same float. Widening 0.1f directly gives
// 0.10000000149011612; here the text is "0.1" and the result is the double 0.1. to_chars writes no
// terminator, so end marks where the text stops.
double ShortestDouble(float f) {
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    double d = 0;
    std::from_chars(buf, end, d);
    return d;
}
bool GetFloat(const nlohmann::json& in, float& out) {
    // Range first: converting a double beyond the float range is undefined.
    if (!in.is_number()) {
        return false;
    }
    double d = in.get<double>();
    // Written as a negated comparison so that NaN is refused along with values such as 1e39. out
    // stays untouched on failure, which the float decoder relies on.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) {
        return false;
    }
    out = static_cast<float>(d);
    return true;
}
// Short form for messages, at most 80 bytes: up to 77 bytes of text and three dots.
std::string Dump(const nlohmann::json& in) {
    std::string s = SafeDump(in);
    if (s.size() <= 80) {
        return s;
    }
    // Cut before a character, never inside one.
    size_t cut = 77;
    // s[cut] is the first byte to be dropped. If it is a UTF-8 continuation byte, its character
    // started earlier and would be split. With a three-byte character at 76 to 78, cut moves from
    // 77 to 76 and the character goes as a whole.
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return s.substr(0, cut) + "...";
}
std::string SafeDump(const nlohmann::json& in) {
    // Compact single-line output. The replace handler substitutes invalid UTF-8 with the
    // replacement character, where the default handler would throw.
    return in.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
std::string ValidUtf8(std::string_view text) {
    // Pure ASCII is already valid UTF-8, so it skips the round trip through JSON.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::string(text);
    }
    // The JSON writer's replacement is the strict check (no overlong forms, no surrogates); read back, the
    // quoted text is the repaired one.
    return nlohmann::json::parse(SafeDump(std::string(text))).get<std::string>();
}

} // namespace json

namespace {

// Reads n numbers from a JSON array of exactly n numbers.
bool ReadNumbers(const nlohmann::json& in, float* out, size_t n) {
    // The length check comes before any write, but a bad element later in the array leaves the
    // earlier slots of out filled. Callers therefore read into a temporary.
    if (!in.is_array() || in.size() != n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!json::GetFloat(in[i], out[i])) {
            return false;
        }
    }
    return true;
}

std::string Expected(const char* what, const nlohmann::json& in) {
    return std::string("expected ") + what + ", got " + json::Dump(in);
}

// Ignores the context, so it suits only types that hold no reference to be re-pointed during a
// copy.
template <class T>
void PlainCopy(void* d, const void* s, const CopyContext&) {
    *static_cast<T*>(d) = *static_cast<const T*>(s);
}

const TypeInfo* NoRefType() {
    return nullptr;
}
const StructInfo* NoStruct() {
    return nullptr;
}

template <class T>
FieldOps MakeOps(FieldKind kind, const char* name,
                 void (*save)(const void*, nlohmann::json&, const SaveContext&),
                 bool (*load)(void*, const nlohmann::json&, LoadContext&)) {
    return FieldOps{kind, name, &PlainCopy<T>, save, load, &NoRefType, nullptr, &NoStruct};
}

// Takes "#" plus three or four pairs of hex digits. "#ff8000" has 7 characters, so (7 - 1) / 2 = 3
// pairs are read as 255, 128 and 0, and alpha keeps its preset 255. out is set only after every
// pair has parsed.
bool ParseHexColor(const std::string& text, Color& out) {
    if (text.size() != 7 && text.size() != 9) {
        return false;
    }
    if (text[0] != '#') {
        return false;
    }
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        try {
            size_t used = 0;
            v[i] = static_cast<unsigned>(std::stoul(text.substr(1 + i * 2, 2), &used, 16));
            // stoul stops quietly at the first character it cannot use: "1g" gives 1 with used ==
            // 1. Without a leading number it throws, which the catch turns into the same refusal.
            if (used != 2) {
                return false;
            }
        } catch (const std::exception&) {
            return false;
        }
    }
    out = Color::FromBytes(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]),
                           static_cast<uint8_t>(v[3]));
    return true;
}

} // namespace

// The record is a function-local static, as in the other specialisations, so references and
// pointers to it stay usable for the whole run. Numbers such as 0 and 1 are not taken as booleans.
template <>
const FieldOps& OpsFor<bool>() {
    static const FieldOps ops = MakeOps<bool>(
        FieldKind::Bool, "bool",
        [](const void* v, nlohmann::json& out, const SaveContext&) { out = *static_cast<const bool*>(v); },
        [](void* v, const nlohmann::json& in, LoadContext& ctx) {
            if (!in.is_boolean()) {
                ctx.Error(Expected("true or false", in));
                return false;
            }
            *static_cast<bool*>(v) = in.get<bool>();
            return true;
        });
    return ops;
}

template <>
const FieldOps& OpsFor<int>() {
    static const FieldOps ops = MakeOps<int>(
        FieldKind::Int, "int",
        [](const void* v, nlohmann::json& out, const SaveContext&) { out = *static_cast<const int*>(v); },
        [](void* v, const nlohmann::json& in, LoadContext& ctx) {
            int i = 0;
            if (!json::GetInt(in, i)) {
                ctx.Error(Expected("a whole number", in));
                return false;
            }
            *static_cast<int*>(v) = i;
            return true;
        });
    return ops;
}

template <>
const FieldOps& OpsFor<float>() {
    static const FieldOps ops = MakeOps<float>(
        FieldKind::Float, "float",
        [](const void* v, nlohmann::json& out, const SaveContext&) { out = *static_cast<const float*>(v); },
        [](void* v, const nlohmann::json& in, LoadContext& ctx) {
            // Decodes straight into the field, which is fine only because GetFloat writes nothing
            // when it fails.
            if (!json::GetFloat(in, *static_cast<float*>(v))) {
                ctx.Error(Expected("a number that fits a float", in));
                return false;
            }
            return true;
        });
    return ops;
}

template <>
const FieldOps& OpsFor<std::string>() {
    static const FieldOps ops = MakeOps<std::string>(
        FieldKind::String, "string",
        [](const void* v, nlohmann::json& out, const SaveContext&) {
            out = *static_cast<const std::string*>(v);
        },
        [](void* v, const nlohmann::json& in, LoadContext& ctx) {
            if (!in.is_string()) {
                ctx.Error(Expected("a text", in));
                return false;
            }
            *static_cast<std::string*>(v) = in.get<std::string>();
            return true;
        });
    return ops;
}

// Saving reads T as N consecutive floats and loading copies N floats over it, so T must begin with
// exactly those members in file order. Loading goes through a local array: [1, 2, "x"] for a Vec3
// fails on the third element after two were read, and the field must not end up half changed.
#define ROTOR_VECTOR_OPS(T, Kind, N, What)                                                                   \
    template <>                                                                                              \
    const FieldOps& OpsFor<T>() {                                                                            \
        static const FieldOps ops = MakeOps<T>(                                                              \
            FieldKind::Kind, #T,                                                                             \
            [](const void* v, nlohmann::json& out, const SaveContext&) {                                     \
                const float* f = reinterpret_cast<const float*>(v);                                          \
                out = nlohmann::json::array();                                                               \
                for (int i = 0; i < N; ++i) {                                                                \
                    out.push_back(f[i]);                                                                     \
                }                                                                                            \
            },                                                                                               \
            [](void* v, const nlohmann::json& in, LoadContext& ctx) {                                        \
                float f[N];                                                                                  \
                if (!ReadNumbers(in, f, N)) {                                                                \
                    ctx.Error(Expected(What, in));                                                           \
                    return false;                                                                            \
                }                                                                                            \
                std::memcpy(v, f, sizeof f);                                                                 \
                return true;                                                                                 \
            });                                                                                              \
        return ops;                                                                                          \
    }

ROTOR_VECTOR_OPS(Vec2, Vec2, 2, "a list of 2 numbers")
ROTOR_VECTOR_OPS(Vec3, Vec3, 3, "a list of 3 numbers")
ROTOR_VECTOR_OPS(Vec4, Vec4, 4, "a list of 4 numbers")
ROTOR_VECTOR_OPS(Rect, Rect, 4, "a list of 4 numbers (x, y, width, height)")
#undef ROTOR_VECTOR_OPS

template <>
const FieldOps& OpsFor<Quat>() {
    // Written as Euler angles in degrees; read from Euler angles or from x, y, z, w.
    static const FieldOps ops = MakeOps<Quat>(
        FieldKind::Quat, "Quat",
        [](const void* v, nlohmann::json& out, const SaveContext&) {
            Vec3 e = static_cast<const Quat*>(v)->EulerAngles();
            out = nlohmann::json::array({e.x, e.y, e.z});
        },
        [](void* v, const nlohmann::json& in, LoadContext& ctx) {
            // The array length selects the form, since ReadNumbers demands an exact count: three
            // numbers are Euler angles, four are quaternion components. The latter pass through
            // Normalized, so the data need not have unit length.
            float f[4];
            if (ReadNumbers(in, f, 3)) {
                *static_cast<Quat*>(v) = Quat::Euler(f[0], f[1], f[2]);
                return true;
            }
            if (ReadNumbers(in, f, 4)) {
                *static_cast<Quat*>(v) = Quat(f[0], f[1], f[2], f[3]).Normalized();
                return true;
            }
            ctx.Error(Expected("Euler angles [x, y, z] or a quaternion [x, y, z, w]", in));
            return false;
        });
    return ops;
}

template <>
const FieldOps& OpsFor<Color>() {
    static const FieldOps ops = MakeOps<Color>(
        FieldKind::Color, "Color",
        [](const void* v, nlohmann::json& out, const SaveContext&) {
            const Color& c = *static_cast<const Color*>(v);
            out = nlohmann::json::array({c.r, c.g, c.b, c.a});
        },
        [](void* v, const nlohmann::json& in, LoadContext& ctx) {
            // The fourth slot starts at 1 so that [r, g, b] gives an opaque colour. The
            // four-number attempt returns on the length mismatch before writing, which leaves that
            // 1 in place for the three-number attempt.
            float f[4] = {1, 1, 1, 1};
            Color c;
            if (ReadNumbers(in, f, 4) || ReadNumbers(in, f, 3)) {
                *static_cast<Color*>(v) = Color(f[0], f[1], f[2], f[3]);
                return true;
            }
            if (in.is_string() && ParseHexColor(in.get<std::string>(), c)) {
                *static_cast<Color*>(v) = c;
                return true;
            }
            ctx.Error(Expected("a colour [r, g, b(, a)] or \"#rrggbb(aa)\"", in));
            return false;
        });
    return ops;
}

namespace detail {

void SetArgError(std::string* error, const char* expected, const Variant& got) {
    // error may be null when the caller does not want the reason.
    if (error) {
        *error = std::string("expected ") + expected + ", got " + VariantKindName(got);
    }
}

} // namespace detail

// The case numbers are positions of the alternatives in Variant, so this switch has to follow any
// change in their order. The texts are worded to complete the "expected ..., got ..." message of
// SetArgError.
const char* VariantKindName(const Variant& v) {
    switch (v.index()) {
    case 0:
        return "no argument";
    case 1:
        return "true/false";
    case 2:
        return "a whole number";
    case 3:
        return "a number";
    case 4:
        return "a text";
    case 5:
        return "an object";
    default:
        return "a value of another type";
    }
}

} // namespace engine
