#include "engine/data/ComponentList.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <ostream>
#include <string>

namespace engine {

namespace {

// The field's type as a writer of data files reads it: "float", "reference to Camera", "list of Waypoint".
std::string Describe(const FieldOps& ops) {
    switch (ops.kind) {
    case FieldKind::Reference: {
        const TypeInfo* target = ops.refType();
        return "reference to " + (target ? target->name : std::string("an object"));
    }
    case FieldKind::List:
        return "list of " + Describe(*ops.element);
    case FieldKind::Struct:
        return ops.structInfo()->name;
    default:
        return ops.typeName;
    }
}

// The struct a field carries, alone or as the element of a list; null for other fields.
const StructInfo* StructOf(const FieldOps& ops) {
    if (ops.kind == FieldKind::List) {
        return StructOf(*ops.element);
    }
    return ops.kind == FieldKind::Struct ? ops.structInfo() : nullptr;
}

void WriteField(std::ostream& out, const FieldInfo& field, const std::string& indent) {
    out << indent << field.name << " (" << Describe(*field.ops) << "): " << field.doc << "\n";
    if (const StructInfo* inner = StructOf(*field.ops)) {
        for (const FieldInfo& f : inner->fields) {
            WriteField(out, f, indent + "  ");
        }
    }
}

} // namespace

void WriteComponentList(std::ostream& out) {
    std::vector<const TypeInfo*> types = TypeRegistry::All();
    std::erase_if(types,
                  [](const TypeInfo* t) { return t->create == nullptr || t == &Transform::StaticType(); });
    std::sort(types.begin(), types.end(),
              [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    for (const TypeInfo* type : types) {
        out << type->name;
        if (type->base) {
            out << " : " << type->base->name;
        }
        out << "\n";
        for (const FieldInfo* field : type->allFields()) {
            WriteField(out, *field, "  ");
        }
    }
}

} // namespace engine
