// What the engine hands the application library when it starts it.
#ifndef TAVREL_ENGINE_APP_ENTRY_H
#define TAVREL_ENGINE_APP_ENTRY_H

#include "engine/embedder.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    size_t struct_size;
    TavrelEngineRef engine;
    TavrelMessengerRef messenger;
    // The QWidget the application fills with its user interface.
    void* root_widget;
    // Absolute path of the engine's asset folder (fonts, pictures).
    const char* assets_path;
    int argc;
    const char* const* argv;
} TavrelAppContext;

// The root widget's dynamic property that holds, as a QSize in logical pixels, the largest
// size its host's window can give it on its monitor (TavrelViewSetLargestSize); unset while
// the host names none. The application's minimum yields to it, so that its screens scroll
// rather than being cut off where a small screen cannot hold that minimum.
#define TAVREL_VIEW_LARGEST_SIZE_PROPERTY "tavrel_largest_size"

// The application library exports this under TAVREL_APP_ENTRY_SYMBOL. A non-zero result
// means the application could not start; the engine then refuses to create the view.
typedef int (*TavrelAppEntry)(const TavrelAppContext* context);

#define TAVREL_APP_ENTRY_SYMBOL "tavrel_app_main"

#if defined(_WIN32)
#define TAVREL_APP_EXPORT __declspec(dllexport)
#else
#define TAVREL_APP_EXPORT __attribute__((visibility("default")))
#endif

// Exceptions that escape an event handler are caught by the engine's event loop and handed
// here, so the application can record them and keep running.
typedef void (*TavrelUncaughtErrorHandler)(const char* description, void* user_data);
TAVREL_ENGINE_EXPORT void TavrelEngineSetUncaughtErrorHandler(TavrelEngineRef engine,
                                                              TavrelUncaughtErrorHandler handler,
                                                              void* user_data);

// Runs |handler| once when the view is about to be destroyed, its window closed, before any
// widget of the application is: the application gives up the work in flight there, so that
// nothing of it resumes into what the teardown takes away.
TAVREL_ENGINE_EXPORT void TavrelAppSetCloseHandler(TavrelEngineRef engine,
                                                   TavrelVoidCallback handler, void* user_data);

// Ends the run as closing the host's window would, so the host exits with 0, on the next turn
// of the event loop: for an application whose work needed no window. |root_widget| is the
// context's.
TAVREL_ENGINE_EXPORT void TavrelAppEndRun(void* root_widget);

#ifdef __cplusplus
}
#endif

#endif
