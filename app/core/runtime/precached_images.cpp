/*
 * Decodes pictures on the thread pool and keeps their futures in a table by file and box. precache
 * stores the future at once, so a repeated call starts no second decode; fitted reads the table
 * but adds nothing to it, and entries stay until the process ends.
 */
#include "core/runtime/precached_images.h"

#include <QFuture>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>

namespace {

struct Key {
    QString file;
    QSize box;
    friend bool operator==(const Key&, const Key&) = default;
};

// Covers the fields operator== compares, so equal keys hash alike.
size_t qHash(const Key& key, size_t seed = 0) {
    return qHashMulti(seed, key.file, key.box.width(), key.box.height());
}

QHash<Key, QFuture<QImage>>& cache() {
    static QHash<Key, QFuture<QImage>> images;
    return images;
}

QImage decodeFitted(const QString& file, QSize box) {
    const QImage image(file);
    // A 400x200 picture in a 100x100 box becomes 100x50; a smaller picture is enlarged to fit.
    return image.isNull() ? image
                          : image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

void PrecachedImages::precache(const QString& file, QSize box) {
    const Key key{file, box};
    if (!cache().contains(key))
        cache().insert(key, QtConcurrent::run(decodeFitted, file, box));
}

QImage PrecachedImages::fitted(const QString& file, QSize box) {
    const auto cached = cache().constFind(Key{file, box});
    return cached != cache().cend() ? cached->result() : decodeFitted(file, box);
}
