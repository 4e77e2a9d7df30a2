# What the Windows cross build builds. With the Windows libraries of scripts/windows-deps
# (TAVREL_WINDOWS_DEPS, the folder that script prints): the engine over Qt for Windows, the
# application library (data/app.so), the plugins and the runner, laid out in bin/ as shipped.
# Always: the runner's test engine and the Windows test programs, in windows_tests/; without
# the Windows libraries the runner and the plugins are linked against the test engine.
set(TAVREL_WINDOWS_DEPS "" CACHE PATH "Windows libraries built by scripts/windows-deps")
if(TAVREL_WINDOWS_DEPS)
  if(NOT EXISTS "${TAVREL_WINDOWS_DEPS}/.complete")
    message(FATAL_ERROR "No finished Windows libraries in ${TAVREL_WINDOWS_DEPS}: run scripts/windows-deps")
  endif()
  list(APPEND CMAKE_FIND_ROOT_PATH "${TAVREL_WINDOWS_DEPS}")
  list(APPEND CMAKE_PREFIX_PATH "${TAVREL_WINDOWS_DEPS}")
  # Qt's build tools (moc, rcc, uic) are the build machine's own, of the same version.
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Concurrent Test)
  # QCoro's header part, which is all the program uses.
  add_library(QCoro6::Coro INTERFACE IMPORTED)
  target_include_directories(QCoro6::Coro INTERFACE "${TAVREL_WINDOWS_DEPS}/include/qcoro6"
    "${TAVREL_WINDOWS_DEPS}/include/qcoro6/qcoro" "${TAVREL_WINDOWS_DEPS}/include/qcoro6/QCoro")
  target_link_libraries(QCoro6::Coro INTERFACE Qt6::Core)
  # Looked up on every configure: a cached result would outlive a change of the folder.
  find_path(TAVREL_SODIUM_INCLUDE_DIR sodium.h REQUIRED NO_CACHE)
  find_library(TAVREL_SODIUM_LIBRARY sodium REQUIRED NO_CACHE)
  add_library(PkgConfig::SODIUM INTERFACE IMPORTED)
  target_include_directories(PkgConfig::SODIUM INTERFACE "${TAVREL_SODIUM_INCLUDE_DIR}")
  target_link_libraries(PkgConfig::SODIUM INTERFACE "${TAVREL_SODIUM_LIBRARY}")
  set(CMAKE_AUTOMOC ON)
endif()

# Header-only JSON libraries, taken from the build machine without exposing the rest of its include
# folder to the Windows compiler.
find_path(TAVREL_NLOHMANN_INCLUDE_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          NO_DEFAULT_PATH REQUIRED)
set(tavrel_json_dir "${CMAKE_BINARY_DIR}/third_party/include")
file(MAKE_DIRECTORY "${tavrel_json_dir}")
file(CREATE_LINK "${TAVREL_NLOHMANN_INCLUDE_DIR}/nlohmann" "${tavrel_json_dir}/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${tavrel_json_dir}")
find_path(TAVREL_RAPIDJSON_INCLUDE_DIR rapidjson/reader.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          NO_DEFAULT_PATH REQUIRED)
file(CREATE_LINK "${TAVREL_RAPIDJSON_INCLUDE_DIR}/rapidjson" "${tavrel_json_dir}/rapidjson" SYMBOLIC)
add_library(RapidJSON::RapidJSON INTERFACE IMPORTED)
target_include_directories(RapidJSON::RapidJSON SYSTEM INTERFACE "${tavrel_json_dir}")

# Wine runs the tests; Xvfb gives them a display.
find_program(TAVREL_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(TAVREL_XVFB_RUN xvfb-run NO_CMAKE_FIND_ROOT_PATH REQUIRED)
# Tools that run during the build (the icon, the translation table) are built for the build
# machine.
find_program(TAVREL_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(TAVREL_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")

# Where Wine finds the Qt and compiler runtime libraries for programs run from the build
# folder (a package carries its own copies): unix folders, separated by colons.
set(wine_library_dirs)
if(TAVREL_WINDOWS_DEPS)
  list(APPEND wine_library_dirs "${TAVREL_WINDOWS_DEPS}/bin")
endif()
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${runtime}
                  OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${runtime_path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${runtime} is")
  endif()
  file(REAL_PATH "${runtime_path}" runtime_path)
  get_filename_component(runtime_dir "${runtime_path}" DIRECTORY)
  list(APPEND wine_library_dirs "${runtime_dir}")
endforeach()
list(REMOVE_DUPLICATES wine_library_dirs)
string(REPLACE ";" ":" TAVREL_WINE_LIBRARY_PATH "${wine_library_dirs}")

# The Windows data protection; plain C++ so it is tested on its own here as well.
add_library(dpapi_data_protection STATIC "${CMAKE_SOURCE_DIR}/app/core/storage/dpapi_data_protection.cpp")
target_include_directories(dpapi_data_protection PUBLIC "${CMAKE_SOURCE_DIR}/app/core/storage")
target_link_libraries(dpapi_data_protection PUBLIC crypt32)

add_subdirectory(host/windows/setup_actions)
if(TAVREL_WINDOWS_DEPS)
  add_subdirectory(engine)
  add_subdirectory(tests/host/windows)
else()
  add_subdirectory(tests/host/windows)
  add_library(tavrel_engine ALIAS tavrel_test_engine)
endif()
add_subdirectory(plugins)
if(TAVREL_WINDOWS_DEPS)
  add_subdirectory(app)
endif()
add_subdirectory(host/windows)
