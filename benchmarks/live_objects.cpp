/*
 * Keeps a set of live QObjects by having Qt call a function whenever one is constructed or
 * destroyed, and counts requests and timers by walking that set. The hooks run in whichever thread
 * handles the object, so one mutex guards every access. Objects made before the hooks are
 * installed are not in the set, and erasing them later does nothing.
 */
#include "live_objects.h"

#include "core/network/http_socket_request.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <QtCore/private/qhooks_p.h>

#include <mutex>
#include <unordered_set>

namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_set<QObject*> objects;
};

// Never destroyed: Qt's own global objects go after every static of this program.
Registry& registry() {
    static auto* instance = new Registry;
    return *instance;
}

void added(QObject* object) {
    const std::lock_guard lock(registry().mutex);
    registry().objects.insert(object);
}

void removed(QObject* object) {
    const std::lock_guard lock(registry().mutex);
    registry().objects.erase(object);
}

} // namespace

void LiveObjects::install() {
    // Builds the registry before the first hook can fire.
    registry();
    qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(&added);
    qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(&removed);
}

int LiveObjects::requests() {
    const std::lock_guard lock(registry().mutex);
    int count = 0;
    for (QObject* object : registry().objects)
        if (qobject_cast<HttpSocketRequest*>(object))
            ++count;
    return count;
}

int LiveObjects::activeTimers() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const std::lock_guard lock(registry().mutex);
    qsizetype count = 0;
    // A dispatcher knows the timers of its own thread only, so objects living elsewhere are passed
    // over.
    for (QObject* object : registry().objects)
        if (object->thread() == QThread::currentThread())
            count += dispatcher->registeredTimers(object).size();
    return static_cast<int>(count);
}
