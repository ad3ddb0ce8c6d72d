/*
 * Registers the Probe methods that messages and event targets call by name.
 */
#include "UiTestUtil.h"

namespace uitest {

ROTOR_REFLECT(Probe) {
    ROTOR_METHOD(OnPress);
    ROTOR_METHOD(OnClick);
    ROTOR_METHOD(Notified);
    ROTOR_METHOD(Changed);
}

} // namespace uitest
