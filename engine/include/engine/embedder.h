// The plain C interface between a native host and the engine. Hosts speak only this
// interface, so the Windows runner can be exercised against a small test engine.
#ifndef TAVREL_ENGINE_EMBEDDER_H
#define TAVREL_ENGINE_EMBEDDER_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(TAVREL_ENGINE_BUILDING)
#define TAVREL_ENGINE_EXPORT __declspec(dllexport)
#else
#define TAVREL_ENGINE_EXPORT __declspec(dllimport)
#endif
#else
#define TAVREL_ENGINE_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TavrelEngine* TavrelEngineRef;
typedef struct TavrelViewController* TavrelViewControllerRef;
typedef struct TavrelView* TavrelViewRef;
typedef struct TavrelMessenger* TavrelMessengerRef;
typedef struct TavrelPluginRegistrar* TavrelPluginRegistrarRef;
typedef struct TavrelMessageResponse* TavrelMessageResponseRef;

// Paths are UTF-8; relative paths are taken from the folder of the executable.
typedef struct {
    size_t struct_size;
    const char* assets_path;
    const char* icu_data_path;
    const char* app_library_path;
    int entrypoint_argc;
    const char* const* entrypoint_argv;
} TavrelEngineProperties;

// Ownership passes to the caller; NULL when the engine cannot be started.
TAVREL_ENGINE_EXPORT TavrelEngineRef TavrelEngineCreate(const TavrelEngineProperties* properties);
// Only for an engine that was never handed to a view controller.
TAVREL_ENGINE_EXPORT bool TavrelEngineDestroy(TavrelEngineRef engine);
TAVREL_ENGINE_EXPORT TavrelMessengerRef TavrelEngineGetMessenger(TavrelEngineRef engine);
TAVREL_ENGINE_EXPORT void TavrelEngineReloadSystemFonts(TavrelEngineRef engine);
// Returns once the system's fonts are listed and the first engine's asset folder's
// ("fonts/*.ttf") registered, which starts when that engine is created. Text laid out before may
// find another family in place of a bundled one.
TAVREL_ENGINE_EXPORT void TavrelEngineWaitForFonts(TavrelEngineRef engine);
// Runs |callback| once, after the next frame the engine has drawn.
typedef void (*TavrelVoidCallback)(void* user_data);
TAVREL_ENGINE_EXPORT void TavrelEngineSetNextFrameCallback(TavrelEngineRef engine,
                                                           TavrelVoidCallback callback,
                                                           void* user_data);
TAVREL_ENGINE_EXPORT TavrelPluginRegistrarRef
TavrelEngineGetPluginRegistrar(TavrelEngineRef engine, const char* plugin_name);

// Takes ownership of |engine| (also on failure) and starts the application in a view of
// the given physical size. NULL when the application or its view cannot be started.
TAVREL_ENGINE_EXPORT TavrelViewControllerRef TavrelViewControllerCreate(int width, int height,
                                                                        TavrelEngineRef engine);
// Destroys the view and shuts its engine down.
TAVREL_ENGINE_EXPORT void TavrelViewControllerDestroy(TavrelViewControllerRef controller);
TAVREL_ENGINE_EXPORT TavrelEngineRef
TavrelViewControllerGetEngine(TavrelViewControllerRef controller);
TAVREL_ENGINE_EXPORT TavrelViewRef TavrelViewControllerGetView(TavrelViewControllerRef controller);
TAVREL_ENGINE_EXPORT void TavrelViewControllerForceRedraw(TavrelViewControllerRef controller);
// Offers a message of the top-level window to the view first. Returns true when the view
// handled it; |result| then holds what the window procedure returns.
TAVREL_ENGINE_EXPORT bool
TavrelViewControllerHandleTopLevelWindowProc(TavrelViewControllerRef controller, void* hwnd,
                                             unsigned int message, uintptr_t wparam,
                                             intptr_t lparam, intptr_t* result);

// The native window of the view (an HWND on Windows, an X11 window id elsewhere).
TAVREL_ENGINE_EXPORT void* TavrelViewGetNativeWindow(TavrelViewRef view);
// The smallest size, in physical pixels, at which the application shows its content whole;
// 0 x 0 while it asks for none. A host whose own window holds the view keeps its client area
// at least this large; a view that is the top-level window keeps itself so.
TAVREL_ENGINE_EXPORT void TavrelViewGetMinimumSize(TavrelViewRef view, int* width, int* height);

// The largest size, in physical pixels, the host's window can give the view on its monitor
// (the monitor's work area less the window's frame). See TAVREL_VIEW_LARGEST_SIZE_PROPERTY.
TAVREL_ENGINE_EXPORT void TavrelViewSetLargestSize(TavrelViewRef view, int width, int height);

// Hosts without a native window of their own (Linux) let the view be the top-level window.
TAVREL_ENGINE_EXPORT void TavrelViewSetTitle(TavrelViewRef view, const char* title);
// Shows the view as the top-level window, shrunk and moved into its screen's available area
// where its size or place would reach past it.
TAVREL_ENGINE_EXPORT void TavrelViewShow(TavrelViewRef view);
// Runs the event loop until the last window is closed; returns the loop's exit code.
TAVREL_ENGINE_EXPORT int TavrelEngineRunLoop(void);

// |monitor| is an HMONITOR on Windows; elsewhere the primary screen is reported.
TAVREL_ENGINE_EXPORT unsigned int TavrelGetDpiForMonitor(void* monitor);
// After a host attached a console: points the engine's own output at it again.
TAVREL_ENGINE_EXPORT void TavrelEngineResyncOutputStreams(void);

// Binary messages on named channels between the application and plugins.
typedef void (*TavrelBinaryReply)(const uint8_t* data, size_t size, void* user_data);
typedef void (*TavrelMessageHandler)(TavrelMessengerRef messenger, const char* channel,
                                     const uint8_t* message, size_t size,
                                     TavrelMessageResponseRef response, void* user_data);
// |reply| is called exactly once; with no handler on |channel| it gets (NULL, 0).
TAVREL_ENGINE_EXPORT bool TavrelMessengerSend(TavrelMessengerRef messenger, const char* channel,
                                              const uint8_t* message, size_t size,
                                              TavrelBinaryReply reply, void* user_data);
// Every response handle must be answered exactly once.
TAVREL_ENGINE_EXPORT void TavrelMessengerSendResponse(TavrelMessengerRef messenger,
                                                      TavrelMessageResponseRef response,
                                                      const uint8_t* data, size_t size);
// A NULL handler removes the channel's handler.
TAVREL_ENGINE_EXPORT void TavrelMessengerSetHandler(TavrelMessengerRef messenger,
                                                    const char* channel,
                                                    TavrelMessageHandler handler, void* user_data);

TAVREL_ENGINE_EXPORT TavrelMessengerRef
TavrelPluginRegistrarGetMessenger(TavrelPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif
