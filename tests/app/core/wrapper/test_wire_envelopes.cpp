#include "core/wrapper/api_list_response.h"
#include "core/wrapper/api_obj_response.h"
#include "core/wrapper/img_check_response_wrapper.h"
#include "core/wrapper/json_type_error.h"
#include "core/wrapper/product_questions_wrapper.h"

#include <QTest>

using nlohmann::ordered_json;

class TestWireEnvelopes : public QObject {
    Q_OBJECT

private slots:
    void readsObjectEnvelope_data();
    void readsObjectEnvelope();
    void rejectsObjectEnvelope_data();
    void rejectsObjectEnvelope();
    void readsListEnvelope_data();
    void readsListEnvelope();
    void rejectsListEnvelope_data();
    void rejectsListEnvelope();
};

namespace {

const char* const product =
    R"({"OVP":"No","article_number":"A-1","brand_name":"Acme","lager_number":"L7"})";

// The product reader, counting how often the envelope calls it.
ApiObjResponse<ImgCheckResponseWrapper> readProductEnvelope(const QByteArray& input,
                                                            int& conversions) {
    return ApiObjResponse<ImgCheckResponseWrapper>::fromJson(
        ordered_json::parse(input.toStdString()), [&conversions](const ordered_json& json) {
            ++conversions;
            return ImgCheckResponseWrapper::fromJson(json);
        });
}

ApiListResponse<ProductQuestionsWrapper> readQuestionList(const QByteArray& input) {
    return ApiListResponse<ProductQuestionsWrapper>::fromJson(
        ordered_json::parse(input.toStdString()), &ProductQuestionsWrapper::fromJson);
}

} // namespace

void TestWireEnvelopes::readsObjectEnvelope_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("hasPayload");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("success");

    QTest::newRow("payload") << QByteArray(R"({"data":)") + product +
                                    R"(,"message":"found","success":true})"
                             << true << "found" << true;
    QTest::newRow("empty data object, no conversion")
        << QByteArray(R"({"data":{},"message":"none","success":true})") << false << "none" << true;
    QTest::newRow("data null") << QByteArray(R"({"data":null,"success":true})") << false << ""
                               << true;
    QTest::newRow("only success true") << QByteArray(R"({"success":true})") << false << "" << true;
    QTest::newRow("only message") << QByteArray(R"({"message":"hello"})") << false << "hello"
                                  << false;
    QTest::newRow("message and success null")
        << QByteArray(R"({"message":null,"success":null})") << false << "" << false;
    QTest::newRow("error map, code ignored")
        << QByteArray(R"({"success":false,"message":"Unauthorised request","code":401})") << false
        << "Unauthorised request" << false;
    QTest::newRow("empty object") << QByteArray("{}") << false << "" << false;
}

void TestWireEnvelopes::readsObjectEnvelope() {
    QFETCH(QByteArray, input);
    QFETCH(bool, hasPayload);
    QFETCH(QString, message);
    QFETCH(bool, success);

    int conversions = 0;
    const auto envelope = readProductEnvelope(input, conversions);

    QCOMPARE(envelope.data.has_value(), hasPayload);
    QCOMPARE(conversions, hasPayload ? 1 : 0);
    if (hasPayload)
        QCOMPARE(envelope.data->toJson().dump(), std::string(product));
    QCOMPARE(QString::fromStdString(envelope.message), message);
    QCOMPARE(envelope.success, success);
}

void TestWireEnvelopes::rejectsObjectEnvelope_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("field");

    QTest::newRow("data an empty array") << QByteArray(R"({"data":[],"success":true})") << "data";
    QTest::newRow("data a text") << QByteArray(R"({"data":"x"})") << "data";
    QTest::newRow("message a number") << QByteArray(R"({"message":1})") << "message";
    QTest::newRow("success a text") << QByteArray(R"({"success":"true"})") << "success";
    QTest::newRow("payload the conversion rejects")
        << QByteArray(R"({"data":{"ovp":"No","article_number":"A","brand_name":"B",)"
                      R"("lager_number":"L"},"success":true})")
        << "OVP";
    QTest::newRow("not an object") << QByteArray(R"(["data"])") << "";
}

void TestWireEnvelopes::rejectsObjectEnvelope() {
    QFETCH(QByteArray, input);
    QFETCH(QString, field);

    int conversions = 0;
    try {
        readProductEnvelope(input, conversions);
        QFAIL("the reader accepted the input");
    } catch (const JsonTypeError& error) {
        QCOMPARE(QString::fromStdString(error.field()), field);
    }
}

void TestWireEnvelopes::readsListEnvelope_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("elements");
    QTest::addColumn<bool>("success");

    QTest::newRow("elements in the array's order")
        << QByteArray(R"({"data":[{"category":"b","translated":"B","question_no":2},)"
                      R"({"category":"a","translated":"A","question_no":1.7}],)"
                      R"("message":"","success":true,"total":2})")
        << QByteArray(R"([{"category":"b","translated":"B","question_no":2},)"
                      R"({"category":"a","translated":"A","question_no":1}])")
        << true;
    QTest::newRow("empty list") << QByteArray(R"({"data":[],"message":"none","success":false})")
                                << QByteArray("[]") << false;
}

void TestWireEnvelopes::readsListEnvelope() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, elements);
    QFETCH(bool, success);

    const auto envelope = readQuestionList(input);

    ordered_json written = ordered_json::array();
    for (const auto& question : envelope.data)
        written.push_back(question.toJson());
    QCOMPARE(QByteArray::fromStdString(written.dump()), elements);
    QCOMPARE(envelope.success, success);
}

void TestWireEnvelopes::rejectsListEnvelope_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("field");

    QTest::newRow("message missing") << QByteArray(R"({"data":[],"success":true})") << "message";
    QTest::newRow("message null") << QByteArray(R"({"data":[],"message":null,"success":true})")
                                  << "message";
    QTest::newRow("success missing") << QByteArray(R"({"data":[],"message":""})") << "success";
    QTest::newRow("data missing") << QByteArray(R"({"message":"","success":true})") << "data";
    QTest::newRow("data an object")
        << QByteArray(R"({"data":{},"message":"","success":true})") << "data";
    QTest::newRow("error map")
        << QByteArray(R"({"success":false,"message":"Bad Connection Error","code":502})") << "data";
    QTest::newRow("one unreadable element")
        << QByteArray(R"({"data":[{"category":"a","translated":"A","question_no":1},)"
                      R"({"category":"b","translated":"B"}],"message":"","success":true})")
        << "question_no";
    QTest::newRow("element not an object")
        << QByteArray(R"({"data":[3],"message":"","success":true})") << "";
    QTest::newRow("not an object") << QByteArray("[]") << "";
}

void TestWireEnvelopes::rejectsListEnvelope() {
    QFETCH(QByteArray, input);
    QFETCH(QString, field);

    try {
        readQuestionList(input);
        QFAIL("the reader accepted the input");
    } catch (const JsonTypeError& error) {
        QCOMPARE(QString::fromStdString(error.field()), field);
    }
}

QTEST_APPLESS_MAIN(TestWireEnvelopes)
#include "test_wire_envelopes.moc"
