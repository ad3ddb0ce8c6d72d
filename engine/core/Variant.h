#pragma once
// Values passed to and returned from methods reached by name: messages, deferred calls, the runner's calls.

#include <string>
#include <typeinfo>
#include <variant>

namespace engine {

class EngineObject;

// Any other argument type, passed by address (a collision report, say); checked against the receiver's type.
struct AnyArg {
    const void* ptr = nullptr;            // the argument
    const std::type_info* type = nullptr; // its exact type
};

using Variant = std::variant<std::monostate, bool, int, float, std::string, EngineObject*, AnyArg>;

template <class T>
Variant MakeAnyArg(const T& value) {
    return AnyArg{&value, &typeid(T)};
}

// A short description of the value's kind, for error lines.
const char* VariantKindName(const Variant& v);

} // namespace engine
