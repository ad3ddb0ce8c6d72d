/*
 * Registers the recording components with the reflection system and holds the one call list that
 * they and the tests share.
 */
#include "TestComponents.h"

namespace coretest {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

ROTOR_REFLECT(Recorder) {
    ROTOR_FIELD(label, "text written into every recorded call");
    ROTOR_FIELD(counter, "incremented by Bump");
    ROTOR_FIELD(lastValue, "last argument of SetValue");
    ROTOR_FIELD(buddy, "another object");
    ROTOR_FIELD(peer, "another recorder");
    ROTOR_METHOD(Bump);
    ROTOR_METHOD(SetValue);
    ROTOR_METHOD(Twice);
}

ROTOR_REFLECT(Ticker) {
    ROTOR_FIELD(updates, "Update calls so far");
    ROTOR_METHOD(Bump);
}

// No fields to list, but the type still gets registered under its name.
ROTOR_REFLECT(Shape) {}

} // namespace coretest
