#include "provider/splash_provider.h"

#include "core/services/dio_client_network.h"
#include "core/services/service_locator.h"

SplashProvider::SplashProvider() {
    // Only looks the client up; the splash prepares it through the common state.
    serviceLocatorInstance().get<DioClientNetwork>();
}
