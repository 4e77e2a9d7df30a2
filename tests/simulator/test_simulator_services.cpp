/*
 * Sends real HTTP requests to a simulator running inside the test process and checks status codes,
 * JSON answers, stored files and the request log. A single fixture, started before the first test,
 * serves the whole class except for the test of full-size photographs, which starts its own. Tests
 * therefore share issued tokens, product queues, the position in the photo cycle, the uploads and
 * tickets folders and the log. Several checks rely on that state: on a queue nobody else has
 * emptied, on a ticket count, or on the newest log entry belonging to the request just sent. A new
 * test should use its own file names, user queue or folder so that it doesn't disturb these.
 */
#include "simulator_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

using json = nlohmann::ordered_json;

namespace {

// Reads in binary mode so uploaded bytes can be compared exactly. A file that can't be opened
// gives an empty string, so a missing file shows up as a failed comparison in the caller.
std::string fileContent(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Because json is ordered_json, the keys come back in the order they stood in the answer.
// Comparing the result with a vector checks the order of the fields as well as their presence.
std::vector<std::string> keysOf(const json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) {
        keys.push_back(key);
    }
    return keys;
}

} // namespace

// The four services as the application meets them, over real sockets.
class SimulatorServicesTest : public QObject {
    Q_OBJECT

private:
    SimulatorFixture fixture;

    // Which of the first four captures answered with |jpeg|; 0 for none.
    int captureNumberOf(const QByteArray& jpeg) const {
        // Captures count from 1, which leaves 0 free for "no match". The comparison covers the
        // whole encoded JPEG, so capturedPhoto() has to return the very bytes that were sent.
        for (int capture = 1; capture <= 4; ++capture)
            if (jpeg == QByteArray::fromStdString(fixture.simulator.capturedPhoto(capture)))
                return capture;
        return 0;
    }

private slots:
    // Qt Test calls this once, before any test function or its _data function, so
    // uploadRefusalsLeaveNoFile_data() can already ask the simulator for its access key.
    void initTestCase() { fixture.start(); }

    // The user id is compared only after a successful sign-in; the 0 in the refused rows is a
    // filler that signIn() never reaches.
    void signIn_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("userId");
        QTest::newRow("known user") << "operator1"
                                    << "lager2024" << 200 << qint64(17);
        QTest::newRow("non-ASCII name and password") << "jürgen"
                                                     << "Grüße-2024" << 200 << qint64(58);
        QTest::newRow("wrong password") << "operator1"
                                        << "lager2025" << 401 << qint64(0);
        QTest::newRow("password of another user") << "operator1"
                                                  << "kamera-42" << 401 << qint64(0);
        QTest::newRow("unknown user") << "nobody"
                                      << "lager2024" << 401 << qint64(0);
        QTest::newRow("empty credentials") << ""
                                           << "" << 401 << qint64(0);
    }

    void signIn() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, status);
        QFETCH(qint64, userId);

        const auto result = fixture.signIn(user.toStdString(), password.toStdString());
        // The result is false when no HTTP answer arrived at all. QVERIFY then leaves the
        // function, which keeps the next line from dereferencing an empty result; a refusal by the
        // server still counts as a result.
        QVERIFY(result);
        QCOMPARE(result->status, status);
        const json answer = json::parse(result->body);
        // The flag in the body must agree with the HTTP status, whichever of the two a client
        // looks at.
        QCOMPARE(answer["success"].get<bool>(), status == 200);
        QVERIFY(answer["message"].is_string());
        if (status != 200) {
            // A refusal carries an empty object, not null and not a missing field, so clients can
            // treat "data" as an object in both cases.
            QCOMPARE(answer["data"], json::object());
            return;
        }
        const json& userRecord = answer["data"];
        QCOMPARE(keysOf(userRecord),
                 (std::vector<std::string>{"user_id", "app_version", "warehouse_name", "token"}));
        QCOMPARE(userRecord["user_id"].get<qint64>(), userId);
        QVERIFY(!userRecord["token"].get<std::string>().empty());
        // The expected version and warehouse come from the users.json in the simulator's own
        // folder, looked up by the row's user id, so changing those values in the demo data
        // doesn't break this test.
        const json users = json::parse(fileContent(fixture.dir() / "users.json"));
        const auto configured = std::find_if(users.begin(), users.end(), [&](const json& entry) {
            return entry["user_id"] == userId;
        });
        QVERIFY(configured != users.end());
        QCOMPARE(userRecord["app_version"], (*configured)["app_version"]);
        QCOMPARE(userRecord["warehouse_name"], (*configured)["warehouse_name"]);
    }

    void signInWithoutOrWithMalformedCredentials_data() {
        QTest::addColumn<QString>("authorization");
        // A null QString stands for "send no header"; an empty but non-null string would send an
        // empty header instead.
        QTest::newRow("missing") << QString();
        QTest::newRow("other scheme") << "Bearer abc";
        // The percent sign is outside the Base64 alphabet, so a decoder that skips foreign
        // characters would be left with nothing instead of reporting an error.
        QTest::newRow("not Base64") << "Basic %%%";
        QTest::newRow("no colon") << "Basic b3BlcmF0b3Ix"; // "operator1"
        // "operator1:lager2024" and "jürgen:Grüße-2024" with the bits the padding drops set.
        QTest::newRow("non-canonical Base64") << "Basic b3BlcmF0b3IxOmxhZ2VyMjAyNB==";
        // Here 20 bytes leave two, "24", for the last group. The proper form is "MjQ="; "MjR="
        // sets one of the two spare bits, which covers the case of a single padding character.
        QTest::newRow("non-canonical Base64, one pad") << "Basic asO8cmdlbjpHcsO8w59lLTIwMjR=";
    }

    void signInWithoutOrWithMalformedCredentials() {
        QFETCH(QString, authorization);
        httplib::Headers headers;
        if (!authorization.isNull()) {
            headers.emplace("Authorization", authorization.toStdString());
        }
        const auto result = fixture.classification()->Post("/app/login_auth", headers, "", "");
        QVERIFY(result);
        QCOMPARE(result->status, 401);
    }

    // Both tokens are used only after both have been issued, so this also proves that a second
    // sign-in by the same user doesn't end the first session.
    void everySignInHandsOutItsOwnWorkingToken() {
        const std::string first = fixture.tokenFor("operator1", "lager2024");
        const std::string second = fixture.tokenFor("operator1", "lager2024");
        QVERIFY(!first.empty());
        QVERIFY(first != second);
        for (const auto& token : {first, second}) {
            const auto result = fixture.postJson("/app/ques_trans", {{"locale", "en_US"}}, token);
            QVERIFY(result);
            QCOMPARE(result->status, 200);
        }
    }

    void sessionEndpointsRefuseAMissingOrUnknownToken_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("token");
        QTest::newRow("questions, no token") << "/app/ques_trans"
                                             << "";
        QTest::newRow("questions, unknown token") << "/app/ques_trans"
                                                  << "0123456789abcdef";
        QTest::newRow("image check, no token") << "/app/image_check_desktop"
                                               << "";
        QTest::newRow("image check, unknown token") << "/app/image_check_desktop"
                                                    << "forged";
    }

    void sessionEndpointsRefuseAMissingOrUnknownToken() {
        QFETCH(QString, path);
        QFETCH(QString, token);
        // Carries the fields of both endpoints so that one body fits all rows. A bad body is
        // answered with 400, so a 403 shows that the token was the reason for the refusal.
        const json body = {{"locale", "de_DE"}, {"user_id", "17"}};
        const auto result = fixture.postJson(path.toStdString(), body, token.toStdString());
        QVERIFY(result);
        QCOMPARE(result->status, 403);
        QCOMPARE(json::parse(result->body)["success"], false);
    }

    void questionTranslationsFollowTheLocale() {
        const std::string token = fixture.tokenFor("operator1", "lager2024");
        const auto german = fixture.postJson("/app/ques_trans", {{"locale", "de_DE"}}, token);
        QVERIFY(german);
        QCOMPARE(german->status, 200);
        const json answer = json::parse(german->body);
        QCOMPARE(answer["success"], true);
        QVERIFY(answer["message"].is_string());
        // Needed ahead of the loop, which would pass without checking anything if the list were
        // empty.
        QVERIFY(!answer["data"].empty());
        for (const auto& question : answer["data"]) {
            QCOMPARE(keysOf(question),
                     (std::vector<std::string>{"category", "translated", "question_no"}));
            QVERIFY(question["question_no"].is_number_integer());
        }

        // An unknown locale is not an error: the answer has an empty list. Only a request without
        // the "locale" field, as in the next step, gets 400.
        const auto unknown = fixture.postJson("/app/ques_trans", {{"locale", "xx_XX"}}, token);
        QVERIFY(unknown);
        QCOMPARE(json::parse(unknown->body)["data"], json::array());

        const auto malformed = fixture.postJson("/app/ques_trans", {{"language", "de"}}, token);
        QVERIFY(malformed);
        QCOMPARE(malformed->status, 400);
    }

    // Each successful check removes the product it returns. The test needs user 42's queue as the
    // start left it, so another test that takes from this queue beforehand would make the first
    // answer empty.
    void imageCheckHandsOutTheQueueThenNothing() {
        // operator2 (id 42) has one demo product waiting.
        const std::string token = fixture.tokenFor("operator2", "kamera-42");
        const auto first = fixture.postJson("/app/image_check_desktop", {{"user_id", "42"}}, token);
        QVERIFY(first);
        QCOMPARE(first->status, 200);
        const json product = json::parse(first->body);
        QCOMPARE(product["success"], true);
        QCOMPARE(keysOf(product["data"]),
                 (std::vector<std::string>{"OVP", "article_number", "brand_name", "lager_number"}));
        QCOMPARE(product["data"]["OVP"], "Yes");

        const auto second =
            fixture.postJson("/app/image_check_desktop", {{"user_id", "42"}}, token);
        QVERIFY(second);
        QCOMPARE(second->status, 200);
        const json nothing = json::parse(second->body);
        // An empty queue is an ordinary answer with status 200; only the success flag and the
        // empty data object tell the client that nothing is waiting.
        QCOMPARE(nothing["success"], false);
        QCOMPARE(nothing["data"], json::object());

        // Adds to the queue of the running simulator directly, without a request. The token from
        // before stays usable, and the fourth value, "L 9", must come back as the lager_number.
        fixture.simulator.enqueueProduct(42, {"No", "A-9", "Brand", "L 9"});
        const auto third = fixture.postJson("/app/image_check_desktop", {{"user_id", "42"}}, token);
        QVERIFY(third);
        QCOMPARE(json::parse(third->body)["data"]["lager_number"], "L 9");
    }

    // The rows hold raw text because some of them can't be expressed as a JSON value. The test
    // signs in as user 17, so the first row has the right id in the wrong type and the second the
    // right type with the wrong id.
    void imageCheckWantsTheSignedInUserIdAsText_data() {
        QTest::addColumn<QString>("body");
        QTest::newRow("number, not text") << R"({"user_id": 17})";
        QTest::newRow("another user") << R"({"user_id": "42"})";
        QTest::newRow("missing") << R"({})";
        QTest::newRow("not JSON") << "user_id=17";
        // The request log once copied and wrote this recursively, level by level.
        QTest::newRow("nested 80,000 deep") << QString(80'000, '[') + QString(80'000, ']');
        // This is valid JSON syntax, but a double ends near 1.8e308. When nlohmann's parser throws
        // for it, the exception is out_of_range and not parse_error, so handling only syntax
        // errors would not cover this row.
        QTest::newRow("number beyond a double") << R"({"user_id": 1e400})";
    }

    void imageCheckWantsTheSignedInUserIdAsText() {
        QFETCH(QString, body);
        const std::string token = fixture.tokenFor("operator1", "lager2024");
        // Posts directly instead of through postJson(), so that the text reaches the server
        // unchanged even where it isn't JSON.
        const auto result = fixture.classification()->Post(
            "/app/image_check_desktop", {{"token", token}}, body.toStdString(), "application/json");
        QVERIFY(result);
        QCOMPARE(result->status, 400);
        QCOMPARE(json::parse(result->body)["success"], false);
    }

    // One photograph per quarter turn, made at start and handed out in turn.
    void captureHandsOutTheFourTurnsInTurn() {
        std::vector<QByteArray> photos;
        // Five requests for four photographs: the fifth has to bring the first one back.
        for (int capture = 1; capture <= 5; ++capture) {
            // Sent as a Qt client asks; the answer still comes uncompressed, as the camera's
            // own service sends it.
            const auto result = fixture.capture()->Post(
                "/CaptureImage", {{"Accept-Encoding", "zstd, br, gzip, deflate"}}, "",
                "application/json");
            QVERIFY(result);
            QCOMPARE(result->status, 200);
            QCOMPARE(result->get_header_value("Content-Type"), "application/json");
            QVERIFY(!result->has_header("Content-Encoding"));
            const json answer = json::parse(result->body);
            QCOMPARE(keysOf(answer), (std::vector<std::string>{"path", "success", "message"}));
            QCOMPARE(answer["success"], true);
            // Despite its name, "path" holds the JPEG itself as Base64. The abort option makes any
            // stray character an error; by default Qt would skip it and hide a damaged answer.
            const auto jpeg = QByteArray::fromBase64Encoding(
                QByteArray::fromStdString(answer["path"].get<std::string>()),
                QByteArray::AbortOnBase64DecodingErrors);
            QVERIFY(jpeg);
            QImage picture;
            QVERIFY(picture.loadFromData(*jpeg, "JPEG"));
            QCOMPARE(picture.size(), QSize(640, 480));
            photos.push_back(*jpeg);
        }
        // The simulator is shared, so the cycle may already have moved on when this test begins.
        // The starting point is looked up from the first photo instead of being assumed to be 1.
        const int first = captureNumberOf(photos[0]);
        QVERIFY(first > 0);
        // If the first photo was capture 3, the five answers must equal captures 3 to 7, so
        // capturedPhoto() has to accept numbers beyond 4.
        for (int capture = 0; capture < 5; ++capture)
            QCOMPARE(photos[static_cast<std::size_t>(capture)],
                     QByteArray::fromStdString(fixture.simulator.capturedPhoto(first + capture)));
        QCOMPARE(photos[4], photos[0]);
        // Without this check, four identical photographs would satisfy all the comparisons above.
        QCOMPARE(std::set<QByteArray>(photos.begin(), photos.end()).size(), 4u);
    }

    // Unless told otherwise, an industrial camera's 24 megapixels, about 12 MB of JPEG.
    void captureAnswersFullSizePhotographsByDefault() {
        SimulatorFixture fullSize;
        // Width and height are left out so that the defaults apply; the shared fixture serves 640
        // by 480 pictures and can't be used here.
        fullSize.simulator.start(fullSize.dir(), {.capturePort = 0});
        const auto result = fullSize.capture()->Post("/CaptureImage", "", "application/json");
        QVERIFY(result);
        const auto jpeg = QByteArray::fromBase64Encoding(
            QByteArray::fromStdString(json::parse(result->body)["path"].get<std::string>()),
            QByteArray::AbortOnBase64DecodingErrors);
        QVERIFY(jpeg);
        QBuffer buffer;
        // setData() does nothing on an open QBuffer, so the bytes have to go in before open().
        buffer.setData(*jpeg);
        buffer.open(QIODevice::ReadOnly);
        // Asks the reader for the dimensions only, which a JPEG states in its header, so the 24
        // million pixels needn't be decoded.
        QCOMPARE(QImageReader(&buffer, "jpeg").size(), QSize(6000, 4000));
        QVERIFY2(jpeg.decoded.size() > 10'000'000 && jpeg.decoded.size() < 14'000'000,
                 QByteArray::number(jpeg.decoded.size()));
    }

    // The application's client posts sign-in and capture requests without a body.
    void aQtPostWithoutBodyIsServed() {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/CaptureImage")
                                         .arg(fixture.simulator.capturePort())));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = network.post(request, QByteArray());
        // post() returns at once and the reply finishes through the event loop, which wait() runs.
        // A spy created here is therefore still in time for the signal.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(10'000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(json::parse(reply->readAll().toStdString())["success"], json(true));
        // The newest log entry is this request only as long as nothing else talks to the simulator
        // in the meantime.
        QCOMPARE(fixture.requestLog().back()["path"], json("/CaptureImage"));
        reply->deleteLater();
    }

    void uploadFilesUnderTheLagerNumber_data() {
        QTest::addColumn<QString>("lager");
        QTest::addColumn<int>("status");
        QTest::newRow("letters and digits") << "L-1001" << 200;
        QTest::newRow("space and ampersand") << "Regal 7 & 8" << 200;
        QTest::newRow("non-ASCII, plus, percent") << "Süd+1%" << 200;
        // Starts like the parent folder but is an ordinary name, so a check that refuses
        // everything beginning with two dots would fail here.
        QTest::newRow("dots inside a name") << "..x" << 200;
        QTest::newRow("parent folder") << ".." << 400;
        QTest::newRow("this folder") << "." << 400;
        QTest::newRow("path upwards") << "../x" << 400;
        QTest::newRow("slash") << "a/b" << 400;
        QTest::newRow("absolute") << "/tmp" << 400;
        QTest::newRow("backslash") << "a\\b" << 400;
        // The explicit length of 3 keeps the NUL and the "b"; without it the string would end
        // after "a" and be a valid name.
        QTest::newRow("NUL") << QString::fromUtf8("a\0b", 3) << 400;
        QTest::newRow("newline") << "a\nb" << 400;
        QTest::newRow("empty") << "" << 400;
    }

    void uploadFilesUnderTheLagerNumber() {
        QFETCH(QString, lager);
        QFETCH(int, status);
        // The explicit length keeps the NUL in the middle, where a plain C string would stop. The
        // 19 is made up of the 18 bytes written out and the literal's closing NUL, so it has to
        // change along with the text.
        const std::string bytes("\xFF\xD8\xFF\xE0 photo \x00 bytes", 19);
        const httplib::MultipartFormDataItems form = {
            {"image", bytes, "P1.jpg", "application/octet-stream"}};
        // Encodes separators too: "Regal 7 & 8" is sent as "Regal%207%20%26%208" and "../x" as
        // "..%2Fx". The whole text thus arrives as one parameter, and it is the server's decoded
        // value that gets judged.
        const std::string target = "/upload?lager=" + QUrl::toPercentEncoding(lager).toStdString();
        const auto result = fixture.upload()->Post(
            target, {{"x-api-key", fixture.simulator.uploadAccessKey()}}, form);
        QVERIFY(result);
        QCOMPARE(result->status, status);

        const auto uploads = fixture.dir() / "uploads";
        if (status == 200) {
            QCOMPARE(fileContent(uploads / lager.toStdString() / "P1.jpg"), bytes);
            QCOMPARE(fixture.requestLog().back()["query"]["lager"], lager.toStdString());
        }
        // Nothing may land outside the uploads folder.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(fixture.dir())) {
            // Files from earlier rows are still there and are checked again. For
            // uploads/L-1001/P1.jpg the grandparent is the uploads folder; a P1.jpg lying directly
            // in uploads would have the fixture's folder as grandparent and fail.
            if (entry.path().filename() == "P1.jpg") {
                QCOMPARE(entry.path().parent_path().parent_path(), uploads);
            }
        }
    }

    void uploadRefusalsLeaveNoFile_data() {
        QTest::addColumn<QString>("apiKey");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("partName");
        QTest::addColumn<int>("status");
        const QString key = QString::fromStdString(fixture.simulator.uploadAccessKey());
        QTest::newRow("no key") << QString() << "P2.jpg"
                                << "image" << 403;
        // Keeps the first 39 of the key's 40 characters and changes the last, so the length is
        // right and only the final comparison can tell. Choosing "y" when the key ends in "x"
        // guarantees a difference.
        QTest::newRow("wrong key") << key.left(39) + (key.endsWith('x') ? "y" : "x") << "P2.jpg"
                                   << "image" << 403;
        // The complete key followed by one more character catches a comparison that looks only at
        // the beginning.
        QTest::newRow("key with extra text") << key + "x"
                                             << "P2.jpg"
                                             << "image" << 403;
        // Joined to uploads/Refused, this name would end up as uploads/P2.jpg, which is why the
        // test looks there as well.
        QTest::newRow("file name upwards") << key << "../P2.jpg"
                                           << "image" << 400;
        // With an empty file name, cpp-httplib leaves the filename attribute out, so the part
        // arrives as a plain form field.
        QTest::newRow("no file, only a field") << key << ""
                                               << "image" << 400;
    }

    void uploadRefusalsLeaveNoFile() {
        QFETCH(QString, apiKey);
        QFETCH(QString, fileName);
        QFETCH(QString, partName);
        QFETCH(int, status);
        httplib::Headers headers;
        if (!apiKey.isNull()) {
            headers.emplace("x-api-key", apiKey.toStdString());
        }
        const httplib::MultipartFormDataItems form = {
            {partName.toStdString(), "bytes", fileName.toStdString(), "application/octet-stream"}};
        const auto result = fixture.upload()->Post("/upload?lager=Refused", headers, form);
        QVERIFY(result);
        QCOMPARE(result->status, status);
        // Not even the folder may exist after a refusal. This holds only while no other test
        // uploads under the name "Refused".
        QVERIFY(!std::filesystem::exists(fixture.dir() / "uploads" / "Refused"));
        QVERIFY(!std::filesystem::exists(fixture.dir() / "uploads" / "P2.jpg"));
    }

    void supportStoresEachTicket() {
        const json ticket = {{"subject", "Kamera"}, {"text", "Das Bild bleibt schwarz & leer"}};
        // The same ticket is sent twice on purpose: both copies must be kept, so a file name
        // derived from the content alone would lose one.
        for (int i = 0; i < 2; ++i) {
            const auto result =
                fixture.support()->Post("/camera_web_support", ticket.dump(), "application/json");
            QVERIFY(result);
            QCOMPARE(result->status, 200);
            const json answer = json::parse(result->body);
            QCOMPARE(keysOf(answer), (std::vector<std::string>{"message", "success"}));
            QCOMPARE(answer["success"], true);
        }
        std::vector<std::filesystem::path> tickets;
        for (const auto& entry : std::filesystem::directory_iterator(fixture.dir() / "tickets")) {
            tickets.push_back(entry.path());
        }
        // Counts everything in the folder, so no other test on this simulator may file a valid
        // ticket before this point.
        QCOMPARE(tickets.size(), std::size_t(2));
        for (const auto& file : tickets) {
            QCOMPARE(json::parse(fileContent(file)), ticket);
        }

        // Here the subject is a number and the text is absent. It is sent after the count, which
        // therefore covers only the valid tickets.
        const auto malformed =
            fixture.support()->Post("/camera_web_support", R"({"subject": 1})", "application/json");
        QVERIFY(malformed);
        QCOMPARE(malformed->status, 400);
    }

    void unknownPathsAndMethodsAreRefused() {
        const auto unknown = fixture.classification()->Post("/app/unknown", "", "application/json");
        QVERIFY(unknown);
        QCOMPARE(unknown->status, 404);
        // The path exists but accepts only another method, which has to be told apart from an
        // unknown path: 405, not 404.
        const auto get = fixture.capture()->Get("/CaptureImage");
        QVERIFY(get);
        QCOMPARE(get->status, 405);
    }

    void requestLogKeepsWhatWasSent() {
        const std::string token = fixture.tokenFor("operator1", "lager2024");
        fixture.postJson("/app/ques_trans?probe=1&probe=2", {{"locale", "ro_RO"}}, token);
        const httplib::MultipartFormDataItems form = {
            {"image", std::string(1234, 'x'), "P3.jpg", "application/octet-stream"}};
        fixture.upload()->Post("/upload?lager=Log%20%26%20Test",
                               {{"x-api-key", fixture.simulator.uploadAccessKey()}}, form);

        const auto log = fixture.requestLog();
        QVERIFY(log.size() >= 3);
        // The log is in order of arrival, so the last two entries are the question request and the
        // upload. A request added between or after them would shift these positions.
        const json& questions = log[log.size() - 2];
        QCOMPARE(questions["service"], "classification");
        QCOMPARE(questions["method"], "POST");
        QCOMPARE(questions["path"], "/app/ques_trans");
        // A parameter given twice is logged as a list of its values, while one given once, such as
        // "lager" below, is logged as a plain string.
        QCOMPARE(questions["query"]["probe"], json::array({"1", "2"}));
        QCOMPARE(questions["headers"]["token"], token);
        QCOMPARE(questions["headers"]["Content-Type"], "application/json");
        // cpp-httplib's server can add REMOTE_ADDR to the request headers by itself; the log must
        // show only what the client sent.
        QVERIFY(!questions["headers"].contains("REMOTE_ADDR"));
        QCOMPARE(questions["body"], json({{"locale", "ro_RO"}}));

        const json& upload = log.back();
        QCOMPARE(upload["service"], "upload");
        // The target keeps the percent-encoding as sent, while "query" holds the decoded values,
        // so both views of a request can be checked.
        QCOMPARE(upload["target"], "/upload?lager=Log%20%26%20Test");
        QCOMPARE(upload["query"], json({{"lager", "Log & Test"}}));
        QCOMPARE(upload["headers"]["x-api-key"], fixture.simulator.uploadAccessKey());
        // For a multipart upload the log describes each part by name, file name, type and size
        // (1234 here) and leaves the content out.
        QVERIFY(!upload.contains("body"));
        QCOMPARE(upload["parts"], json::array({{{"name", "image"},
                                                {"filename", "P3.jpg"},
                                                {"content_type", "application/octet-stream"},
                                                {"size", 1234}}}));

        // Some earlier sign-ins were sent without the header, hence the filter. Only the first
        // match is examined: Qt Test runs the functions in order of declaration, so signIn() logs
        // a Basic header before the "Bearer abc" row does. Moving that test to the front would
        // change the match.
        const auto signIn = std::find_if(log.begin(), log.end(), [](const json& line) {
            return line["path"] == "/app/login_auth" && line["headers"].contains("Authorization");
        });
        QVERIFY(signIn != log.end());
        QVERIFY((*signIn)["headers"]["Authorization"].get<std::string>().starts_with("Basic "));
    }
};

// A QCoreApplication is enough, since neither QImage nor the network classes need a window system.
// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(SimulatorServicesTest)
#include "test_simulator_services.moc"
