#include "live_objects.h"

#include <QAbstractEventDispatcher>
#include <QNetworkReply>
#include <QThread>
#include <QtCore/private/qhooks_p.h>

#include <mutex>
#include <unordered_set>

namespace {

std::mutex g_mutex;
std::unordered_set<QObject*> g_objects;

void added(QObject* object) {
    const std::lock_guard lock(g_mutex);
    g_objects.insert(object);
}

void removed(QObject* object) {
    const std::lock_guard lock(g_mutex);
    g_objects.erase(object);
}

} // namespace

void LiveObjects::install() {
    qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(&added);
    qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(&removed);
}

int LiveObjects::replies() {
    const std::lock_guard lock(g_mutex);
    int count = 0;
    for (QObject* object : g_objects)
        if (qobject_cast<QNetworkReply*>(object))
            ++count;
    return count;
}

int LiveObjects::activeTimers() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const std::lock_guard lock(g_mutex);
    qsizetype count = 0;
    for (QObject* object : g_objects)
        if (object->thread() == QThread::currentThread())
            count += dispatcher->registeredTimers(object).size();
    return static_cast<int>(count);
}
