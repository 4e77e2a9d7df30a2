# What the Windows cross build builds: everything of the Windows host that needs no Qt.
# Qt for Windows is not available here, so the engine library is the test engine of
# tests/host/windows, built under the real engine's target name; the runner and the
# plugins link against it exactly as they would against the real one.

# Header-only JSON for the plugins, taken from the build machine without exposing the rest
# of its include folder to the Windows compiler.
find_path(TAVREL_NLOHMANN_INCLUDE_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          NO_DEFAULT_PATH REQUIRED)
set(tavrel_json_dir "${CMAKE_BINARY_DIR}/third_party/include")
file(MAKE_DIRECTORY "${tavrel_json_dir}")
file(CREATE_LINK "${TAVREL_NLOHMANN_INCLUDE_DIR}/nlohmann" "${tavrel_json_dir}/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${tavrel_json_dir}")

# Wine runs the tests; Xvfb gives them a display.
find_program(TAVREL_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(TAVREL_XVFB_RUN xvfb-run NO_CMAKE_FIND_ROOT_PATH REQUIRED)
# The icon is drawn at build time by a small program for the build machine.
find_program(TAVREL_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(TAVREL_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")

# The Windows data protection of the stored user record; plain C++ so it is tested here.
add_library(dpapi_data_protection STATIC "${CMAKE_SOURCE_DIR}/app/core/services/dpapi_data_protection.cpp")
target_include_directories(dpapi_data_protection PUBLIC "${CMAKE_SOURCE_DIR}/app/core/services")
target_link_libraries(dpapi_data_protection PUBLIC crypt32)

add_subdirectory(plugins)
add_subdirectory(host/windows)
add_subdirectory(tests/host/windows)
