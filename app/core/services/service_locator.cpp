/*
 * Creates the registry on the first call, thread-safely, and returns that same object afterwards.
 */
#include "core/services/service_locator.h"

ServiceLocator& serviceLocatorInstance() {
    static ServiceLocator locator;
    return locator;
}
