#include "await_task.h"
#include "core/capture/capture_answer_reader.h"
#include "core/capture/captured_photo.h"
#include "core/capture/streamed_photo.h"
#include "core/network/answer_refused.h"
#include "core_test_support.h"
#include "held_workers.h"

#include <QBuffer>

#include <memory>

namespace {

QByteArray encodeImage(QSize size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The photograph of a capture answer whose "path" is |base64|, made as a capture makes it:
// the answer's reader puts the bytes into a streamed photograph, decoded meanwhile. Throws
// AnswerRefused for text that is not Base64, as the reader refuses the answer.
QCoro::Task<CapturedPhoto> photoOf(const QByteArray& base64, QSize previewBox) {
    auto photo = std::make_shared<StreamedPhoto>(previewBox);
    CaptureAnswerReader reader(photo->bytes());
    const nlohmann::ordered_json path = base64.toStdString();
    reader.feed(QByteArray::fromStdString(R"({"success": true, "message": "m", "path": )" +
                                          path.dump() + "}"));
    reader.finish();
    return [](std::shared_ptr<StreamedPhoto> streamed) -> QCoro::Task<CapturedPhoto> {
        co_return co_await streamed->finish();
    }(std::move(photo));
}

} // namespace

class TestCapturedPhoto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_jpeg = encodeImage({1200, 800}, "JPEG"); }

    void previewIsDecodedAtTheSizeItIsShown_data() {
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("preview");
        QTest::newRow("wide box") << QSize(600, 200) << QSize(300, 200);
        QTest::newRow("tall box") << QSize(300, 900) << QSize(300, 200);
        // Never enlarged beyond the photograph.
        QTest::newRow("larger than the photo") << QSize(4000, 4000) << QSize(1200, 800);
    }

    void previewIsDecodedAtTheSizeItIsShown() {
        QFETCH(QSize, box);
        QFETCH(QSize, preview);
        const CapturedPhoto photo = awaitTask(photoOf(m_jpeg.toBase64(), box));
        QCOMPARE(photo.preview().size(), preview);
        QCOMPARE(photo.fullSize(), QSize(1200, 800));
        // The bytes stay the camera's, for the upload.
        QCOMPARE(photo.jpeg(), m_jpeg);
        QCOMPARE(awaitTask(CapturedPhoto::previewOf(photo.jpeg(), box / 2)).size(),
                 QSize(1200, 800).scaled(box / 2, Qt::KeepAspectRatio).boundedTo({1200, 800}));
    }

    // The work is handed to other threads: the photograph to a decoder of its own, a new
    // preview to a worker; with every worker busy the call still returns, and the preview is
    // decoded once a worker is free.
    void decodingRunsOffTheCallingThread() {
        HeldWorkers held;
        auto task = photoOf(m_jpeg.toBase64(), {300, 200});
        auto larger = CapturedPhoto::previewOf(m_jpeg, {600, 400});
        QVERIFY(!larger.isReady());
        held.release();
        QCOMPARE(awaitTask(std::move(task)).preview().size(), QSize(300, 200));
        QCOMPARE(awaitTask(std::move(larger)).size(), QSize(600, 400));
    }

    void whatIsNotAPhotographIsRefused_data() {
        QTest::addColumn<QByteArray>("base64");
        QTest::addColumn<QString>("refusal");
        // Sizes that leave Base64 padding, so that dropping it is a case of its own.
        QByteArray jpeg;
        for (int width = 64; jpeg.isEmpty() || jpeg.size() % 3 == 0; ++width)
            jpeg = encodeImage({width, 48}, "JPEG");
        const QByteArray valid = jpeg.toBase64();
        QVERIFY(valid.contains('+') || valid.contains('/'));
        // Each Base64 row would decode to the whole JPEG if the decoder were lenient.
        QTest::newRow("empty") << QByteArray() << QStringLiteral("notAPhotograph");
        QTest::newRow("a stray last character") << valid + "Q" << QStringLiteral("notBase64");
        QTest::newRow("no padding")
            << jpeg.toBase64(QByteArray::OmitTrailingEquals) << QStringLiteral("notBase64");
        QTest::newRow("line breaks")
            << QByteArray(valid).insert(40, "\r\n") << QStringLiteral("notBase64");
        QTest::newRow("URL alphabet")
            << QByteArray(valid).replace('+', '-').replace('/', '_') << QStringLiteral("notBase64");
        QTest::newRow("a character outside the alphabet")
            << QByteArray(valid).replace(8, 1, "!") << QStringLiteral("notBase64");
        QTest::newRow("text, not a JPEG")
            << QByteArray("hello").toBase64() << QStringLiteral("notAPhotograph");
        QTest::newRow("a PNG") << encodeImage({64, 48}, "PNG").toBase64()
                               << QStringLiteral("notAPhotograph");
        QTest::newRow("a JPEG cut short")
            << jpeg.left(jpeg.size() / 2).toBase64() << QStringLiteral("notAPhotograph");
        QTest::newRow("a JPEG header only")
            << (jpeg.left(jpeg.indexOf("\xFF\xDA")) + "\xFF\xD9").toBase64()
            << QStringLiteral("notAPhotograph");
    }

    void whatIsNotAPhotographIsRefused() {
        QFETCH(QByteArray, base64);
        QFETCH(QString, refusal);
        QString outcome = QStringLiteral("accepted");
        try {
            awaitTask(photoOf(base64, {100, 100}));
        } catch (const AnswerRefused&) {
            outcome = QStringLiteral("notBase64");
        } catch (const CapturedPhotoError&) {
            outcome = QStringLiteral("notAPhotograph");
        }
        QCOMPARE(outcome, refusal);
    }

private:
    QByteArray m_jpeg;
};

TAVREL_CORE_TEST_MAIN(TestCapturedPhoto)
#include "test_captured_photo.moc"
