#pragma once
// The reference of what scene, template and aircraft files can say: every component type a data file can
// name, with every field it can set.

#include <iosfwd>

namespace engine {

// Writes every component type data files can name (abstract types and the Transform are left out), by name,
// each with its base type and then its fields, inherited ones first: name, type and meaning, one a line. The
// fields of a struct (alone or in a list) follow it, indented.
void WriteComponentList(std::ostream& out);

} // namespace engine
