#include "core/network/http_client.h"
#include "core/network/multipart_form.h"
#include "core/runtime/log_file_sink.h"
#include "core/runtime/run_end.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Takes every connection and never answers, counting the connections the client closes.
class SilentServer : public QTcpServer {
public:
    SilentServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                ++accepted;
                connect(socket, &QTcpSocket::disconnected, this, [this] { ++closed; });
            }
        });
    }
    int accepted = 0;
    int closed = 0;
};

// Resumes into |resumed| once its request is over, however it ended.
QCoro::Task<> sendAndNote(std::shared_ptr<HttpClient> client, HttpBody body, bool* resumed) {
    try {
        co_await client->post(QStringLiteral("/app/login_auth"), std::move(body));
    } catch (...) {
    }
    *resumed = true;
}

} // namespace

// The run's end, once per process: the requests in flight end at once, a JSON body's and a
// form's, and what waits for them never goes on, and the log's last lines name the work that was in
// flight.
class TestRunEnd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void requestsInFlightAreGivenUpAndTheLogSaysWhatWasGoingOn() {
        QTemporaryDir logs;
        QVERIFY(logs.isValid());
        LogFileSink::open(logs.path());
        static SilentServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // Kept, as the program's services are, to the process's end.
        static const auto client =
            std::make_shared<HttpClient>(QSslConfiguration::defaultConfiguration());
        HttpBaseOptions options;
        options.baseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
        client->setOptions(options);

        MultipartForm form;
        form.addFile(QStringLiteral("image"), QStringLiteral("P1.jpg"), QByteArray(100, 'j'));
        bool bytesResumed = false;
        bool formResumed = false;
        auto bytes = sendAndNote(client, QByteArray("{}"), &bytesResumed);
        auto upload = sendAndNote(client, std::move(form), &formResumed);
        QTRY_COMPARE(server.accepted, 2);

        {
            const RunEnd::Activity signingIn(QStringLiteral("sign-in"), {});
            const RunEnd::Activity uploading(QStringLiteral("upload of photograph 1 of 4"),
                                             QStringLiteral("photograph 1 of 4 given up"));
            RunEnd::setScreen(QStringLiteral("HomeScreen"));
            RunEnd::end();
            RunEnd::end();
        }
        QVERIFY(RunEnd::hasEnded());
        QTRY_COMPARE(server.closed, 2);
        // Whatever the aborts left for the event loop has run by now.
        QTest::qWait(0);
        QVERIFY(!bytesResumed);
        QVERIFY(!formResumed);

        QFile log(QDir(logs.path()).filePath(QStringLiteral("tavrel_app.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QStringList texts;
        for (const QByteArray& line : log.readAll().trimmed().split('\n'))
            texts << QString::fromUtf8(line.mid(line.indexOf(' ') + 1));
        QCOMPARE(texts.mid(texts.size() - 2),
                 QStringList({"photograph 1 of 4 given up",
                              "run ended: closed during sign-in, upload of photograph 1 of 4"}));
    }
};

QTEST_GUILESS_MAIN(TestRunEnd)
#include "test_run_end.moc"
