/*
 * Declares the plugin's C entry point and chooses its linkage for shared, static and non-Windows
 * builds.
 */
#ifndef TAVREL_FILE_SELECTOR_PLUGIN_H
#define TAVREL_FILE_SELECTOR_PLUGIN_H

#include "engine/embedder.h"

#if defined(_WIN32) && defined(TAVREL_FILE_SELECTOR_PLUGIN_SHARED)
#if defined(TAVREL_FILE_SELECTOR_PLUGIN_BUILDING)
// The plugin's own build exports the symbol, while code using the shared library imports it.
#define TAVREL_FILE_SELECTOR_PLUGIN_EXPORT __declspec(dllexport)
#else
#define TAVREL_FILE_SELECTOR_PLUGIN_EXPORT __declspec(dllimport)
#endif
#elif defined(_WIN32)
#define TAVREL_FILE_SELECTOR_PLUGIN_EXPORT
#else
// Keeps the symbol visible even when the build hides symbols by default.
#define TAVREL_FILE_SELECTOR_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The name under which hosts obtain this plugin's registrar.
#define TAVREL_FILE_SELECTOR_PLUGIN_NAME "file_selector_plugin"

TAVREL_FILE_SELECTOR_PLUGIN_EXPORT void
FileSelectorPluginRegisterWithRegistrar(TavrelPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif
