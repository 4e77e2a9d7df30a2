/*
 * Runs one simulator for the whole test class and steers it while calling its services as a client
 * would. A test usually posts a fault to the control port, sends a request with call() and
 * compares what arrives with the expected status, body or connection error. Faults can also be set
 * directly on the simulator object. After each test and each data row, cleanup() resets the
 * simulator, so that a leftover fault or a stopped service doesn't reach the next one.
 */
#include "simulator_fixture.h"

#include <QTest>

using json = nlohmann::ordered_json;

// Fault injection and the other controls tests use to steer a running simulator.
class SimulatorControlTest : public QObject {
    Q_OBJECT

private:
    SimulatorFixture fixture;
    // Fetched once in initTestCase() and used for the questions endpoint throughout, so it has to
    // stay valid across resets.
    std::string token;

    // A request that the endpoint answers with 200 when no fault is set.
    httplib::Result call(const std::string& endpoint) const {
        // The names are those used in fault descriptions, without a leading slash, so one string
        // can both set a fault and trigger it.
        if (endpoint == "app/login_auth") {
            return fixture.signIn("operator1", "lager2024");
        }
        if (endpoint == "app/ques_trans") {
            return fixture.postJson("/app/ques_trans", {{"locale", "de_DE"}}, token);
        }
        if (endpoint == "CaptureImage") {
            return fixture.capture()->Post("/CaptureImage", "", "application/json");
        }
        if (endpoint == "camera_web_support") {
            const json ticket = {{"subject", "s"}, {"text", "t"}};
            return fixture.support()->Post("/camera_web_support", ticket.dump(),
                                           "application/json");
        }
        // Whatever name wasn't matched above ends up here as an upload.
        const httplib::MultipartFormDataItems form = {
            {"image", "bytes", "P1.jpg", "application/octet-stream"}};
        return fixture.upload()->Post("/upload?lager=Faults",
                                      {{"x-api-key", fixture.simulator.uploadAccessKey()}}, form);
    }

    httplib::Result control(const std::string& path, const std::string& body = {}) const {
        return fixture.control()->Post(path, body, "application/json");
    }

    // Checks that the fault was accepted, since a refused one would let the following request
    // succeed and point to the wrong cause. It returns void because the Qt Test macros leave the
    // function with a plain return.
    void setFault(const json& description) const {
        const auto result = control("/__sim/fault", description.dump());
        QVERIFY(result);
        QCOMPARE(result->status, 200);
        QCOMPARE(json::parse(result->body), json({{"ok", true}}));
    }

private slots:
    void initTestCase() {
        fixture.start();
        token = fixture.tokenFor("operator1", "lager2024");
        QVERIFY(!token.empty());
    }

    // Runs after each data row as well. A result is true for any HTTP answer, so this checks that
    // the control port answered, not its status.
    void cleanup() { QVERIFY(control("/__sim/reset")); }

    void faultAppliesOnceThenTheNormalAnswerReturns_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("status");   // 0: the connection is dropped without an answer
        QTest::addColumn<QString>("body"); // empty: not checked
        QTest::newRow("sign-in, forced status")
            << R"({"endpoint": "app/login_auth", "status": 503})" << 503 << "";
        // The fault description is valid JSON, but the body it carries is not. With no status
        // given, the broken body arrives with 200.
        QTest::newRow("sign-in, malformed body")
            << "{\"endpoint\": \"app/login_auth\", \"body\": \"{not json\", "
               "\"content_type\": \"text/plain\"}"
            << 200 << "{not json";
        QTest::newRow("sign-in, dropped")
            << R"({"endpoint": "app/login_auth", "drop": true})" << 0 << "";
        QTest::newRow("questions, 403")
            << R"({"endpoint": "app/ques_trans", "status": 403})" << 403 << "";
        QTest::newRow("capture, status and body")
            << R"({"endpoint": "CaptureImage", "status": 500, "body": "oops"})" << 500 << "oops";
        QTest::newRow("capture, dropped after a delay")
            << R"({"endpoint": "CaptureImage", "drop": true, "delay_ms": 50})" << 0 << "";
        QTest::newRow("support, 404")
            << R"({"endpoint": "camera_web_support", "status": 404})" << 404 << "";
        QTest::newRow("upload, 403") << R"({"endpoint": "upload", "status": 403})" << 403 << "";
        QTest::newRow("upload, dropped") << R"({"endpoint": "upload", "drop": true})" << 0 << "";
        // A shortened body makes the client report an error instead of handing over a partial
        // answer, so this counts as no answer, like a dropped connection.
        QTest::newRow("capture, cut short")
            << R"({"endpoint": "CaptureImage", "truncate": true})" << 0 << "";
        QTest::newRow("support, reset halfway")
            << R"({"endpoint": "camera_web_support", "reset": true})" << 0 << "";
        // The client doesn't follow the redirect, which lets the test see the 302 itself.
        QTest::newRow("sign-in, redirected")
            << R"({"endpoint": "app/login_auth", "status": 302, "location": "/elsewhere"})" << 302
            << "";
        QTest::newRow("delay only keeps the normal answer")
            << R"({"endpoint": "app/login_auth", "delay_ms": 20})" << 200 << "";
    }

    void faultAppliesOnceThenTheNormalAnswerReturns() {
        QFETCH(QString, fault);
        QFETCH(int, status);
        QFETCH(QString, body);
        const json description = json::parse(fault.toStdString());
        setFault(description);
        // Taken from the fault itself, so the request can't go to a different endpoint than the
        // one with the fault.
        const std::string endpoint = description["endpoint"];

        const auto faulty = call(endpoint);
        if (status == 0) {
            // An empty result means the client got no complete HTTP answer.
            QVERIFY(!faulty);
        } else {
            QVERIFY(faulty);
            QCOMPARE(faulty->status, status);
            if (!body.isEmpty()) {
                QCOMPARE(faulty->body, body.toStdString());
            }
        }
        // None of the rows gives "times", so this second request also proves that a fault applies
        // once by default.
        const auto normal = call(endpoint);
        QVERIFY(normal);
        QCOMPARE(normal->status, 200);
    }

    void aDelayedAnswerOutlastsAShortClientTimeout() {
        setFault({{"endpoint", "CaptureImage"}, {"delay_ms", 1500}});
        auto impatient = fixture.capture();
        // The arguments are seconds and microseconds: 300'000 is 0.3 seconds, well below the delay
        // of 1.5 seconds.
        impatient->set_read_timeout(0, 300'000);
        const auto result = impatient->Post("/CaptureImage", "", "application/json");
        QVERIFY(!result);
        // A read error shows that the connection was made and only the answer was late; a stopped
        // service gives a connection error.
        QCOMPARE(result.error(), httplib::Error::Read);
    }

    void faultsLastTheirTimesOrUntilReset() {
        // With "times" at 2, the first two requests get 500 and the third gets the normal answer.
        setFault({{"endpoint", "app/ques_trans"}, {"status", 500}, {"times", 2}});
        QCOMPARE(call("app/ques_trans")->status, 500);
        QCOMPARE(call("app/ques_trans")->status, 500);
        QCOMPARE(call("app/ques_trans")->status, 200);

        // With -1 the fault doesn't count down; three requests in a row still get it, and the
        // reset ends it.
        setFault({{"endpoint", "app/ques_trans"}, {"status", 502}, {"times", -1}});
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(call("app/ques_trans")->status, 502);
        }
        QVERIFY(control("/__sim/reset"));
        QCOMPARE(call("app/ques_trans")->status, 200);
    }

    void faultsOnlyTouchTheirEndpoint() {
        // The requests to other endpoints come first on purpose: they must neither show the fault
        // nor use it up, so it is still there for the sign-in.
        setFault({{"endpoint", "app/login_auth"}, {"status", 500}});
        QCOMPARE(call("app/ques_trans")->status, 200);
        QCOMPARE(call("CaptureImage")->status, 200);
        QCOMPARE(call("app/login_auth")->status, 500);
    }

    void malformedFaultsAreRefused_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("not JSON") << "status=500";
        QTest::newRow("no endpoint") << R"({"status": 500})";
        QTest::newRow("unknown endpoint") << R"({"endpoint": "app/unknown", "status": 500})";
        QTest::newRow("endpoint with slash") << R"({"endpoint": "/app/login_auth", "status": 500})";
        QTest::newRow("status out of range") << R"({"endpoint": "upload", "status": 99})";
        QTest::newRow("status as text") << R"({"endpoint": "upload", "status": "500"})";
        QTest::newRow("negative delay") << R"({"endpoint": "upload", "delay_ms": -1})";
        // Zero is refused, although -1 is allowed and means until reset.
        QTest::newRow("zero times") << R"({"endpoint": "upload", "status": 500, "times": 0})";
        QTest::newRow("drop as text") << R"({"endpoint": "upload", "drop": "yes"})";
        QTest::newRow("body not text") << R"({"endpoint": "upload", "body": {"a": 1}})";
        // Each would act as a small number once cut to 32 bits.
        QTest::newRow("status past 32 bits") << R"({"endpoint": "upload", "status": 4294967796})";
        // 4294967297 is 2^32 + 1, so a cut to 32 bits would leave 1, a valid delay or count. In
        // the same way, the status 4294967796 above would become 500.
        QTest::newRow("delay past 32 bits")
            << R"({"endpoint": "upload", "delay_ms": 4294967297, "status": 500})";
        QTest::newRow("times past 32 bits")
            << R"({"endpoint": "upload", "status": 500, "times": 4294967297})";
        QTest::newRow("chunks zero") << R"({"endpoint": "upload", "chunks": 0})";
        QTest::newRow("location not text") << R"({"endpoint": "upload", "location": 1})";
    }

    void malformedFaultsAreRefused() {
        QFETCH(QString, fault);
        const auto result = control("/__sim/fault", fault.toStdString());
        QVERIFY(result);
        QCOMPARE(result->status, 400);
        QCOMPARE(json::parse(result->body)["ok"], json(false));
        // The rows with a known endpoint name one of these two, so both calls show that a refused
        // description left no partial fault behind.
        QCOMPARE(call("upload")->status, 200);
        QCOMPARE(call("app/login_auth")->status, 200);
    }

    void faultsCanBeSetInProcess() {
        // Only the status is changed; the default count of a Fault makes it apply once, so the
        // second call gets 200 again.
        Fault conflict;
        conflict.status = 409;
        fixture.simulator.faults().set("camera_web_support", conflict);
        QCOMPARE(call("camera_web_support")->status, 409);
        QCOMPARE(call("camera_web_support")->status, 200);
    }

    void theCaptureServiceCanBeStoppedAndStartedAgain() {
        // Read before the stop, to check that the service comes back on the same port and clients
        // don't need a new address.
        const int port = fixture.simulator.capturePort();
        QCOMPARE(control("/__sim/capture/stop")->status, 200);
        const auto refused = call("CaptureImage");
        QVERIFY(!refused);
        QCOMPARE(refused.error(), httplib::Error::Connection);

        QCOMPARE(control("/__sim/capture/start")->status, 200);
        QCOMPARE(fixture.simulator.capturePort(), port);
        QCOMPARE(call("CaptureImage")->status, 200);

        // This time the service is stopped directly and brought back by the reset, which is what
        // lets cleanup() repair a test that ends with it stopped.
        fixture.simulator.stopCapture();
        QVERIFY(!call("CaptureImage"));
        QVERIFY(control("/__sim/reset"));
        QCOMPARE(call("CaptureImage")->status, 200);
    }

    void productsJoinTheQueueOverTheControlPort() {
        const json product = {{"user_id", 58},
                              {"OVP", "No"},
                              {"article_number", "X-1"},
                              {"brand_name", "Brand"},
                              {"lager_number", "Q & A"}};
        QCOMPARE(control("/__sim/products", product.dump())->status, 200);
        // A copy with one field removed must be refused. It must not join the queue either, or the
        // last check below would find it.
        json incomplete = product;
        incomplete.erase("OVP");
        QCOMPARE(control("/__sim/products", incomplete.dump())->status, 400);

        const std::string user58 = fixture.tokenFor("jürgen", "Grüße-2024");
        // Each call takes the next product off the queue of user 58, so the order of the three
        // checks matters.
        const auto nextProduct = [&] {
            const auto result =
                fixture.postJson("/app/image_check_desktop", {{"user_id", "58"}}, user58);
            return json::parse(result->body)["data"];
        };
        // The demo product of this user comes first, then the one added.
        QCOMPARE(nextProduct()["lager_number"], json("L-3001"));
        // The ampersand has to come back unchanged.
        QCOMPARE(nextProduct()["lager_number"], json("Q & A"));
        // Once the queue is empty, the data is an empty object and not null.
        QCOMPARE(nextProduct(), json::object());
    }

    void unknownControlsAreRefused() {
        // An unknown path gives 404, while a known path with the wrong method gives 405.
        QCOMPARE(control("/__sim/unknown")->status, 404);
        QCOMPARE(fixture.control()->Get("/__sim/reset")->status, 405);
    }

    void controlRequestsAreNotLogged() {
        // Earlier tests may have left entries, so only the growth is compared: the fault and the
        // capture request together must add one line.
        const auto before = fixture.requestLog().size();
        setFault({{"endpoint", "CaptureImage"}, {"delay_ms", 1}});
        QCOMPARE(call("CaptureImage")->status, 200);
        const auto log = fixture.requestLog();
        QCOMPARE(log.size(), before + 1);
        QCOMPARE(log.back()["path"], "/CaptureImage");
        // Goes through the whole log, so it also covers any entries from the time before this
        // test.
        for (const auto& line : log) {
            QVERIFY(!line["path"].get<std::string>().starts_with("/__sim"));
        }
    }
};

// The test needs an event loop at most and no windows, so it runs without a display.
QTEST_GUILESS_MAIN(SimulatorControlTest)
#include "test_simulator_control.moc"
