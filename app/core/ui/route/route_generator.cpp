/*
 * Turns a route name and its optional argument into a new page holding a freshly built screen.
 * Names are compared in turn, case included, so "home" does not find "Home". Screens that need
 * data go through slideWith, which checks the argument before building anything.
 */
#include "core/ui/route/route_generator.h"

#include "views/desktop/home_screen.h"
#include "views/desktop/industrial_camera_file_upload_screen.h"
#include "views/desktop/login_screen.h"
#include "views/desktop/support_screen.h"
#include "views/desktop/user_details_screen.h"
#include "views/mobile/Screen/splash_screen.h"

namespace {

template <typename Argument, typename Screen> Route* slideWith(const std::any& argument) {
    // The pointer form of any_cast gives null on a mismatch instead of throwing. The type must
    // match exactly: a string literal put into the std::any is not a QString, so the result would
    // be null.
    const auto* value = std::any_cast<Argument>(&argument);
    return value ? Route::page(new Screen(*value), Route::Transition::slide) : nullptr;
}

} // namespace

Route* onGenerateRoutes(const RouteSettings& settings) {
    const QString& name = settings.name;
    if (name == QLatin1String("splash"))
        return Route::page(new SplashScreen);
    if (name == QLatin1String("login"))
        return Route::page(new LoginScreen, Route::Transition::slide);
    if (name == QLatin1String("Home"))
        return slideWith<QString, HomeScreen>(settings.arguments);
    if (name == QLatin1String("support"))
        return Route::page(new SupportScreen, Route::Transition::slide);
    if (name == QLatin1String("indusrtialCamera"))
        return slideWith<SingleFileUploadArgs, IndustrialCameraFileUploadScreen>(
            settings.arguments);
    if (name == QLatin1String("userDetails"))
        return slideWith<ImgCheckResponseWrapper, UserDetailsScreen>(settings.arguments);
    return nullptr;
}
