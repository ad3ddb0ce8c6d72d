/*
 * Builds one table of copy, save and load functions per field type, all working on untyped
 * pointers, and wraps methods as functions that take and return a Variant. OpsFor picks the table
 * at compile time from the shape of the type; lists reach back through OpsFor for their elements.
 * TypeBuilder stores each table with an accessor that turns an owner pointer into a field pointer,
 * so owner and table must be used together. For methods it stores InvokeThunk, which decodes the
 * argument, makes the call and wraps the result. The tables built here are function-local statics:
 * made on first use, with addresses that stay valid afterwards.
 */
#pragma once
// Field operations and method thunks behind Reflection.h's macros. Included by Reflection.h; not on its own.

#include <optional>
#include <tuple>
#include <type_traits>

namespace engine {

class Object;

// Small JSON accessors so that field templates need not pull in the whole JSON library.
namespace json {
void SetNull(nlohmann::json& out);
void SetInt(nlohmann::json& out, int v);
void SetString(nlohmann::json& out, const std::string& v);
void SetArray(nlohmann::json& out);
// Returns the slot of the new element. ListOps fills each slot before it asks for the next one,
// since growing an array can move its elements.
nlohmann::json& Append(nlohmann::json& array);
void SetObject(nlohmann::json& out);
bool IsArray(const nlohmann::json& in);
bool IsObject(const nlohmann::json& in);
bool IsNull(const nlohmann::json& in);
size_t Size(const nlohmann::json& in);
const nlohmann::json& At(const nlohmann::json& in, size_t i);
bool GetInt(const nlohmann::json& in, int& out);
// A number that fits a float (finite, at most FLT_MAX in size); false for anything else.
bool GetFloat(const nlohmann::json& in, float& out);
bool GetString(const nlohmann::json& in, std::string& out);
// The value as compact text, for error lines; cut after 80 characters.
std::string Dump(const nlohmann::json& in);
// The value as compact JSON text with bytes that are not UTF-8 replaced by U+FFFD, so that text read from
// files can always be written out.
std::string SafeDump(const nlohmann::json& in);
// The text with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);
// The float's shortest decimal form as a double, so that 0.1f is written as 0.1 and still reads back as 0.1f.
double ShortestDouble(float f);
} // namespace json

// These specialisations must be declared before anything uses OpsFor with the same types.
// Otherwise the general template would be chosen, and a plain type such as int would end in its
// static_assert.
template <>
const FieldOps& OpsFor<bool>();
template <>
const FieldOps& OpsFor<int>();
template <>
const FieldOps& OpsFor<float>();
template <>
const FieldOps& OpsFor<std::string>();
template <>
const FieldOps& OpsFor<Vec2>();
template <>
const FieldOps& OpsFor<Vec3>();
template <>
const FieldOps& OpsFor<Vec4>();
template <>
const FieldOps& OpsFor<Quat>();
template <>
const FieldOps& OpsFor<Color>();
template <>
const FieldOps& OpsFor<Rect>();

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
// Any allocator matches. std::vector<bool> matches too but cannot be used as a field, because
// ListOps takes the address of each element and its packed bits have none.
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsAssetPtr : std::false_type {};
// A shared_ptr to something not derived from Asset matches here with the value false, so OpsFor
// goes on past the asset case. T must be a complete type for the base class test.
template <class T>
struct IsAssetPtr<std::shared_ptr<T>> : std::bool_constant<std::is_base_of_v<Asset, T>> {
    using Target = T;
};
// Satisfied by a static StaticStruct() callable without arguments; its result is not checked here.
template <class T>
concept ReflectedStruct = requires {
    T::StaticStruct();
};

// The position in EnumNames<E>::names is taken as the numeric value, so enumerators must count up
// from 0 without gaps for names and values to agree.
template <class E>
const FieldOps& EnumOps() {
    static const FieldOps ops{
        FieldKind::Enum,
        "enum",
        [](void* d, const void* s, const CopyContext&) { *static_cast<E*>(d) = *static_cast<const E*>(s); },
        [](const void* v, nlohmann::json& out, const SaveContext&) {
            int i = static_cast<int>(*static_cast<const E*>(v));
            // With three names, value 2 is written as names[2], while 3 or -1 is written as a
            // number and can still be loaded again. An enumeration without names is always written
            // as a number.
            if (EnumNames<E>::count > 0 && i >= 0 && i < EnumNames<E>::count) {
                json::SetString(out, EnumNames<E>::names[i]);
            } else {
                json::SetInt(out, i);
            }
        },
        [](void* v, const nlohmann::json& in, LoadContext& ctx) {
            int i = 0;
            std::string text;
            if (json::GetString(in, text)) {
                // The comparison is exact, including case, and the first match wins if a name
                // occurs twice.
                for (int k = 0; k < EnumNames<E>::count; ++k) {
                    if (text == EnumNames<E>::names[k]) {
                        *static_cast<E*>(v) = static_cast<E>(k);
                        return true;
                    }
                }
                // The field keeps the value it had before.
                ctx.Error("unknown enumeration value \"" + text + "\"");
                return false;
            }
            if (!json::GetInt(in, i)) {
                ctx.Error("expected an enumeration name or number, got " + json::Dump(in));
                return false;
            }
            *static_cast<E*>(v) = static_cast<E>(i);
            return true;
        },
        [] { return static_cast<const TypeInfo*>(nullptr); },
        nullptr,
        [] { return static_cast<const StructInfo*>(nullptr); },
    };
    return ops;
}

// A reference is saved as the text the context gives for its target. Loading happens in two steps:
// the lambda only files a request, and the field is set when the context calls back.
template <class R>
const FieldOps& RefOps() {
    using T = typename IsRef<R>::Target;
    static const FieldOps ops{
        FieldKind::Reference,
        "reference",
        [](void* d, const void* s, const CopyContext& ctx) {
            // A null target skips Remap and is copied as null. For any other, the context decides
            // which object the copy refers to, so a copied group can point at its own members.
            T* target = static_cast<const R*>(s)->Get();
            *static_cast<R*>(d) = R(target ? static_cast<T*>(ctx.Remap(target)) : nullptr);
        },
        [](const void* v, nlohmann::json& out, const SaveContext& ctx) {
            const T* target = static_cast<const R*>(v)->Get();
            if (target) {
                json::SetString(out, ctx.Describe(target));
            } else {
                json::SetNull(out);
            }
        },
        [](void* v, const nlohmann::json& in, LoadContext& ctx) {
            // Null needs no lookup, so the field is cleared at once instead of through a request.
            if (json::IsNull(in)) {
                *static_cast<R*>(v) = R();
                return true;
            }
            // Stays null for a Ref<Object>, which names no narrower type to look for.
            const TypeInfo* expected = nullptr;
            if constexpr (!std::is_same_v<T, Object>) {
                expected = &T::StaticType();
            }
            // The callback keeps the raw field address v, so the field must neither move nor be
            // freed until the request is resolved. Its static_cast does not check the type; it
            // relies on the context handing over a T or null.
            ctx.RequestReference(in, expected,
                                 [v](EngineObject* o) { *static_cast<R*>(v) = R(static_cast<T*>(o)); });
            // True means that the request was filed, not that the target was found.
            return true;
        },
        [] {
            if constexpr (std::is_same_v<T, Object>) {
                return static_cast<const TypeInfo*>(nullptr);
            } else {
                return &T::StaticType();
            }
        },
        nullptr,
        [] { return static_cast<const StructInfo*>(nullptr); },
    };
    return ops;
}

// Assets are stored by path and shared: copying the field copies the pointer, so both fields then
// use the same asset object.
template <class P>
const FieldOps& AssetOps() {
    using T = typename IsAssetPtr<P>::Target;
    static const FieldOps ops{
        FieldKind::Asset,
        "asset",
        [](void* d, const void* s, const CopyContext&) { *static_cast<P*>(d) = *static_cast<const P*>(s); },
        [](const void* v, nlohmann::json& out, const SaveContext&) {
            const P& p = *static_cast<const P*>(v);
            if (p) {
                json::SetString(out, p->path);
            } else {
                json::SetNull(out);
            }
        },
        [](void* v, const nlohmann::json& in, LoadContext& ctx) {
            std::string path;
            if (json::IsNull(in)) {
                // A saved null clears the field, which is different from a failed load, where the
                // old asset stays.
                static_cast<P*>(v)->reset();
                return true;
            }
            if (!json::GetString(in, path)) {
                ctx.Error("expected a resource path, got " + json::Dump(in));
                return false;
            }
            // The cast gives null both when nothing was loaded and when the asset is of another
            // type. The field is assigned only after this test, so a failure leaves it as it was.
            auto loaded = std::dynamic_pointer_cast<T>(ctx.LoadAsset(path, typeid(T)));
            if (!loaded) {
                return false;
            }
            *static_cast<P*>(v) = std::move(loaded);
            return true;
        },
        [] { return static_cast<const TypeInfo*>(nullptr); },
        nullptr,
        [] { return static_cast<const StructInfo*>(nullptr); },
    };
    return ops;
}

// Works element by element through OpsFor<E>, so nested types combine: a std::vector<Ref<T>> uses
// this table for the list and RefOps for each entry.
template <class V>
const FieldOps& ListOps() {
    using E = typename IsVector<V>::Element;
    static const FieldOps ops{
        FieldKind::List,
        "list",
        [](void* d, const void* s, const CopyContext& ctx) {
            const V& src = *static_cast<const V*>(s);
            V& dst = *static_cast<V*>(d);
            // Clearing first makes every element start from its default instead of keeping old
            // contents. Source and destination must be different lists, or the source would be
            // emptied here.
            dst.clear();
            dst.resize(src.size());
            const FieldOps& e = OpsFor<E>();
            for (size_t i = 0; i < src.size(); ++i) {
                e.copy(&dst[i], &src[i], ctx);
            }
        },
        [](const void* v, nlohmann::json& out, const SaveContext& ctx) {
            const V& list = *static_cast<const V*>(v);
            json::SetArray(out);
            for (const E& item : list) {
                OpsFor<E>().save(&item, json::Append(out), ctx);
            }
        },
        [](void* v, const nlohmann::json& in, LoadContext& ctx) {
            if (!json::IsArray(in)) {
                ctx.Error("expected a list, got " + json::Dump(in));
                return false;
            }
            V& list = *static_cast<V*>(v);
            // Old elements go before the resize, so that whatever an element's load leaves unset
            // holds its default and not a value from the earlier list.
            list.clear();
            // Reserve first: references into elements are resolved after the whole file is read.
            list.resize(json::Size(in));
            for (size_t i = 0; i < list.size(); ++i) {
                // An element's result is not passed on: one that fails to load keeps its place in
                // the list, later elements keep their positions, and the list as a whole still
                // reports true.
                OpsFor<E>().load(&list[i], json::At(in, i), ctx);
            }
            return true;
        },
        [] { return static_cast<const TypeInfo*>(nullptr); },
        &OpsFor<E>(),
        [] { return static_cast<const StructInfo*>(nullptr); },
    };
    return ops;
}

// StaticStruct is called only inside the lambdas, not while the table is built. A struct may
// therefore hold a list of its own type: describing its fields needs this table, but this table
// does not need the finished description.
template <class S>
const FieldOps& StructOps() {
    static const FieldOps ops{
        FieldKind::Struct,
        "struct",
        [](void* d, const void* s, const CopyContext& ctx) {
            CopyStructFields(S::StaticStruct(), d, s, ctx);
        },
        [](const void* v, nlohmann::json& out, const SaveContext& ctx) {
            SaveStructFields(S::StaticStruct(), v, out, ctx);
        },
        [](void* v, const nlohmann::json& in, LoadContext& ctx) {
            if (!json::IsObject(in)) {
                ctx.Error("expected an object with the fields of " + S::StaticStruct().name);
                return false;
            }
            // Only a value that is not an object makes the struct fail; the outcome of single
            // fields does not change the result.
            LoadStructFields(S::StaticStruct(), v, in, ctx);
            return true;
        },
        [] { return static_cast<const TypeInfo*>(nullptr); },
        nullptr,
        [] { return &S::StaticStruct(); },
    };
    return ops;
}

template <class M>
struct MemberPointer;
// Splits a pointer to member into its class and field type, so Field needs only the pointer as its
// template argument.
template <class C, class F>
struct MemberPointer<F C::*> {
    using Class = C;
    using Field = F;
};

template <class F>
struct FunctionTraits;
// Args keeps the parameter types as declared, so a const std::string& stays a reference here and
// its users strip it. A method marked noexcept has a different type and matches none of these
// forms.
template <class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...)> {
    using Return = R;
    using Class = C;
    static constexpr int arity = sizeof...(A);
    using Args = std::tuple<A...>;
    static constexpr bool isStatic = false;
};
// Inherits everything from the form without const, since constness makes no difference to how the
// thunk calls the method.
template <class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...) const> : FunctionTraits<R (C::*)(A...)> {};
// Static member functions have plain function pointer types and land here. There is no Class
// member, as the type does not tell which class the function belongs to.
template <class R, class... A>
struct FunctionTraits<R (*)(A...)> {
    using Return = R;
    static constexpr int arity = sizeof...(A);
    using Args = std::tuple<A...>;
    static constexpr bool isStatic = true;
};

// The Decode functions call this just before they return nullopt, so the text is how the caller of
// a thunk learns why an argument was refused.
void SetArgError(std::string* error, const char* expected, const Variant& got);

// Decodes a Variant into an argument of type A; Holder is what is kept until the call.
template <class A>
struct ArgDecode {
    using Holder = const A*;
    // For types without a specialisation below. The type must be exactly A, so a derived type is
    // refused. Only a pointer is held, so the caller's value must outlive the call.
    static std::optional<Holder> Decode(const Variant& v, std::string* error) {
        if (const AnyArg* a = std::get_if<AnyArg>(&v); a && a->type && *a->type == typeid(A)) {
            return static_cast<const A*>(a->ptr);
        }
        SetArgError(error, typeid(A).name(), v);
        return std::nullopt;
    }
    static const A& Unwrap(const Holder& h) { return *h; }
};

// Takes int, float and bool values alike. An int converts directly, a float depends on the target,
// and a bool counts as 1 or 0.
template <class A>
requires std::is_arithmetic_v<A> || std::is_enum_v<A>
struct ArgDecode<A> {
    using Holder = A;
    static std::optional<Holder> Decode(const Variant& v, std::string* error) {
        if (auto* i = std::get_if<int>(&v)) {
            return static_cast<A>(*i);
        }
        if (auto* f = std::get_if<float>(&v)) {
            if constexpr (std::is_floating_point_v<A>) {
                return static_cast<A>(*f);
            } else if (static_cast<float>(static_cast<int>(*f)) == *f) {
                return static_cast<A>(static_cast<int>(*f));
            }
        }
        if (auto* b = std::get_if<bool>(&v)) {
            return static_cast<A>(*b ? 1 : 0);
        }
        SetArgError(error, std::is_floating_point_v<A> ? "a number" : "a whole number", v);
        return std::nullopt;
    }
    static A Unwrap(const Holder& h) { return h; }
};

// The text is copied into the holder, so a parameter taken by reference refers to that copy and
// not to the Variant.
template <>
struct ArgDecode<std::string> {
    using Holder = std::string;
    static std::optional<Holder> Decode(const Variant& v, std::string* error) {
        if (auto* s = std::get_if<std::string>(&v)) {
            return *s;
        }
        SetArgError(error, "a text", v);
        return std::nullopt;
    }
    static const std::string& Unwrap(const Holder& h) { return h; }
};

// Matches by dynamic_cast, so derived objects are accepted, and an object of an unrelated type is
// refused with the same message as a value that is no object.
template <class P>
struct ArgDecode<P*> {
    using Holder = P*;
    static std::optional<Holder> Decode(const Variant& v, std::string* error) {
        if (auto* o = std::get_if<EngineObject*>(&v)) {
            if (*o == nullptr) {
                // A null object is a valid argument: the optional then holds a null pointer, which
                // InvokeThunk tells apart from an empty optional.
                return static_cast<P*>(nullptr);
            }
            if (auto* p = dynamic_cast<P*>(*o)) {
                return p;
            }
        }
        SetArgError(error, "an object", v);
        return std::nullopt;
    }
    static P* Unwrap(const Holder& h) { return h; }
};

template <class R>
Variant ReturnToVariant(R&& value) {
    using D = std::decay_t<R>;
    // Must come before the integral test, because bool is an integral type too and would otherwise
    // be returned as an int.
    if constexpr (std::is_same_v<D, bool>) {
        return value;
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
        return static_cast<int>(value);
    } else if constexpr (std::is_floating_point_v<D>) {
        return static_cast<float>(value);
    } else if constexpr (std::is_convertible_v<D, std::string>) {
        return std::string(value);
    } else if constexpr (std::is_pointer_v<D>) {
        return static_cast<EngineObject*>(value);
    } else {
        static_assert(std::is_same_v<D, void>,
                      "methods reached by name return void, a number, text or object");
    }
}

// Fn is a template argument, so each method gets a thunk of its own with the same plain signature,
// and its address can be kept in MethodInfo. For a static function self is not used.
template <class T, auto Fn>
Variant InvokeThunk(Component* self, const Variant& arg, std::string* error) {
    using FT = FunctionTraits<decltype(Fn)>;
    using R = typename FT::Return;
    auto call = [&](auto&&... a) -> Variant {
        if constexpr (FT::isStatic) {
            if constexpr (std::is_void_v<R>) {
                Fn(a...);
                return {};
            } else {
                return ReturnToVariant(Fn(a...));
            }
        } else {
            // This cast is unchecked: self must really be a T, so a thunk may only be used with
            // components of the type it was registered for.
            T* obj = static_cast<T*>(self);
            if constexpr (std::is_void_v<R>) {
                (obj->*Fn)(a...);
                return {};
            } else {
                return ReturnToVariant((obj->*Fn)(a...));
            }
        }
    };
    // A method without parameters ignores whatever argument is passed and never reports an
    // argument error.
    if constexpr (FT::arity == 0) {
        (void)arg;
        (void)error;
        return call();
    } else {
        static_assert(FT::arity == 1, "methods reached by name take at most one argument");
        using A = std::remove_cvref_t<std::tuple_element_t<0, typename FT::Args>>;
        // The decoded value stays in this local until the call returns, which keeps a parameter
        // taken by reference valid throughout the call.
        auto held = ArgDecode<A>::Decode(arg, error);
        if (!held) {
            // The method is not called. A void method returns an empty Variant as well, so only
            // the error text shows the difference.
            return {};
        }
        return call(ArgDecode<A>::Unwrap(*held));
    }
}

} // namespace detail

// Serves the types without a specialisation. The tests exclude each other for ordinary types, and
// the struct test comes last because it asks only for a StaticStruct function.
template <class T>
const FieldOps& OpsFor() {
    if constexpr (std::is_enum_v<T>) {
        return detail::EnumOps<T>();
    } else if constexpr (detail::IsRef<T>::value) {
        return detail::RefOps<T>();
    } else if constexpr (detail::IsAssetPtr<T>::value) {
        return detail::AssetOps<T>();
    } else if constexpr (detail::IsVector<T>::value) {
        return detail::ListOps<T>();
    } else if constexpr (detail::ReflectedStruct<T>) {
        return detail::StructOps<T>();
    } else {
        // The condition depends on T, so it fails only when this branch is really chosen, not as
        // soon as the template is read.
        static_assert(sizeof(T) == 0, "this field type cannot be declared");
    }
}

// Member is a template argument, so the accessor lambda captures nothing and converts to a plain
// function pointer.
template <class T>
template <auto Member>
void TypeBuilder<T>::Field(const char* name, const char* doc) {
    using F = typename detail::MemberPointer<decltype(Member)>::Field;
    void* (*access)(void*) = [](void* owner) -> void* {
        // Component owners arrive as a Component* turned into void*, and must be turned back into
        // exactly that before going down to T. With several base classes the T may start at
        // another address, and a direct cast would miss the field. Plain structs arrive as a T*.
        if constexpr (std::is_base_of_v<Component, T>) {
            return &(static_cast<T*>(static_cast<Component*>(owner))->*Member);
        } else {
            return &(static_cast<T*>(owner)->*Member);
        }
    };
    fields_.push_back(FieldInfo{name, doc, &OpsFor<F>(), access});
}

namespace detail {

// Tells callers which kind of argument a method takes without calling it. Enumerations count as
// Int, matching what ArgDecode accepts.
template <class FT>
constexpr ArgType ArgTypeOf() {
    if constexpr (FT::arity == 0) {
        return ArgType::None;
    } else {
        using A = std::remove_cvref_t<std::tuple_element_t<0, typename FT::Args>>;
        // As in ReturnToVariant, bool has to be tested before the integral types or it would be
        // reported as Int.
        if constexpr (std::is_same_v<A, bool>) {
            return ArgType::Bool;
        } else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) {
            return ArgType::Int;
        } else if constexpr (std::is_floating_point_v<A>) {
            return ArgType::Float;
        } else if constexpr (std::is_same_v<A, std::string>) {
            return ArgType::String;
        } else if constexpr (std::is_pointer_v<A>) {
            return ArgType::Object;
        } else {
            return ArgType::Other;
        }
    }
}

} // namespace detail

// The accessors ignore their owner argument, so the field can be reached without an instance.
template <class T>
template <auto Pointer>
void TypeBuilder<T>::StaticField(const char* name, const char* doc) {
    // Pointer is the address of either a function or a variable. For a function, the accessor
    // calls it on each access, so the address may differ between calls and should be fetched anew
    // instead of kept.
    if constexpr (std::is_function_v<std::remove_pointer_t<decltype(Pointer)>>) {
        // An accessor returning a reference to the value (state kept per world, for instance).
        using F = std::remove_reference_t<decltype(Pointer())>;
        fields_.push_back(FieldInfo{name, doc, &OpsFor<F>(), [](void*) -> void* { return &Pointer(); }});
    } else {
        using F = std::remove_pointer_t<decltype(Pointer)>;
        fields_.push_back(FieldInfo{name, doc, &OpsFor<F>(), [](void*) -> void* { return Pointer; }});
    }
}

template <class T>
template <auto Fn>
void TypeBuilder<T>::Method(const char* name) {
    using FT = detail::FunctionTraits<decltype(Fn)>;
    // The interned name is stored beside the text so that a method can be matched by number
    // instead of by comparing strings.
    methods_->push_back(MethodInfo{name, InternName(name), FT::arity, detail::ArgTypeOf<FT>(), FT::isStatic,
                                   &detail::InvokeThunk<T, Fn>});
}

// Looks for each hook at compile time and stores a function only where the call would compile, so
// inherited hooks count too. A hook that TypeBuilder cannot access, or that needs arguments, is
// passed over without an error.
template <class T>
Hooks TypeBuilder<T>::FindHooks() {
    Hooks h;
    if constexpr (requires(T & t) { t.Awake(); }) {
        h.awake = [](Component* c) { static_cast<T*>(c)->Awake(); };
    }
    if constexpr (requires(T & t) { t.OnEnable(); }) {
        h.onEnable = [](Component* c) { static_cast<T*>(c)->OnEnable(); };
    }
    if constexpr (requires(T & t) { t.Start(); }) {
        h.start = [](Component* c) {
            // A Start that is a coroutine has not run any of its body when it returns, because a
            // Routine begins suspended. Dropping the result would destroy it unrun, so it is
            // handed on to be started.
            if constexpr (std::is_same_v<decltype(static_cast<T*>(c)->Start()), Routine>) {
                detail::StartRoutineFromHook(c, static_cast<T*>(c)->Start());
            } else {
                static_cast<T*>(c)->Start();
            }
        };
    }
    // Only Start is checked for a Routine. The result of this and the other hooks is discarded, so
    // they cannot be written as coroutines.
    if constexpr (requires(T & t) { t.Update(); }) {
        h.update = [](Component* c) { static_cast<T*>(c)->Update(); };
    }
    if constexpr (requires(T & t) { t.FixedUpdate(); }) {
        h.fixedUpdate = [](Component* c) { static_cast<T*>(c)->FixedUpdate(); };
    }
    if constexpr (requires(T & t) { t.LateUpdate(); }) {
        h.lateUpdate = [](Component* c) { static_cast<T*>(c)->LateUpdate(); };
    }
    if constexpr (requires(T & t) { t.OnDisable(); }) {
        h.onDisable = [](Component* c) { static_cast<T*>(c)->OnDisable(); };
    }
    if constexpr (requires(T & t) { t.OnDestroy(); }) {
        h.onDestroy = [](Component* c) { static_cast<T*>(c)->OnDestroy(); };
    }
    if constexpr (requires(T & t) { t.OnGUI(); }) {
        h.onGUI = [](Component* c) { static_cast<T*>(c)->OnGUI(); };
    }
    return h;
}

} // namespace engine
