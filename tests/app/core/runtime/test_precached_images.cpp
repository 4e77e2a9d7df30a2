#include "core/runtime/precached_images.h"
#include "core_test_support.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

namespace {

QString writePicture(const QTemporaryDir& dir, const QString& name, QSize size) {
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.fillRect(0, 0, size.width() / 2, size.height(), Qt::darkBlue);
    painter.end();
    const QString file = dir.filePath(name);
    picture.save(file, "PNG");
    return file;
}

} // namespace

class TestPrecachedImages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Decoded now or ahead of time, a picture is fitted to its box keeping its aspect ratio.
    void fitsPicturesToTheirBox() {
        const QTemporaryDir dir;
        const QString wide = writePicture(dir, "wide.png", {400, 200});
        QCOMPARE(PrecachedImages::fitted(wide, {150, 150}).size(), QSize(150, 75));
        PrecachedImages::precache(wide, {100, 100});
        const QImage precached = PrecachedImages::fitted(wide, {100, 100});
        QCOMPARE(precached.size(), QSize(100, 50));
        QCOMPARE(precached.pixelColor(10, 25), QColor(Qt::darkBlue));
        QVERIFY(PrecachedImages::fitted(dir.filePath("missing.png"), {150, 150}).isNull());
    }

    // A precached picture is decoded once, on the pool: the screen that shows it later does not
    // read the file again.
    void precachedPicturesAreNotReadAgain() {
        const QTemporaryDir dir;
        const QString logo = writePicture(dir, "logo.png", {300, 300});
        PrecachedImages::precache(logo, {150, 150});
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(QFile::remove(logo));
        QCOMPARE(PrecachedImages::fitted(logo, {150, 150}).size(), QSize(150, 150));
        QVERIFY(PrecachedImages::fitted(logo, {120, 120}).isNull());
    }
};

TAVREL_CORE_TEST_MAIN(TestPrecachedImages)
#include "test_precached_images.moc"
