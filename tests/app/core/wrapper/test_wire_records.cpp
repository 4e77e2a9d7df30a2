#include "core/wrapper/get_camera_img_res_wrapper.h"
#include "core/wrapper/img_check_response_wrapper.h"
#include "core/wrapper/json_type_error.h"
#include "core/wrapper/product_questions_wrapper.h"
#include "core/wrapper/supplies_per_supply_response_wrapper.h"
#include "core/wrapper/support_response_wrapper.h"
#include "core/wrapper/user_res_wrapper.h"

#include <QTest>

#include <functional>
#include <map>

using nlohmann::ordered_json;

namespace {

// Reads with the record's reader and writes the result back with its writer, so one table
// checks what the reader kept and the order in which the writer emits it.
using ReadThenWrite = std::function<ordered_json(const ordered_json&)>;

template <typename Record> ReadThenWrite readThenWrite() {
    return [](const ordered_json& json) { return Record::fromJson(json).toJson(); };
}

const std::map<QString, ReadThenWrite>& records() {
    static const std::map<QString, ReadThenWrite> table{
        {"UserResWrapper", readThenWrite<UserResWrapper>()},
        {"ProductQuestionsWrapper", readThenWrite<ProductQuestionsWrapper>()},
        {"ImgCheckResponseWrapper", readThenWrite<ImgCheckResponseWrapper>()},
        {"GetCameraImgResWrapper", readThenWrite<GetCameraImgResWrapper>()},
        {"SupportResponseWrapper", readThenWrite<SupportResponseWrapper>()},
        {"SuppliesPerSupplyResponseWrapper", readThenWrite<SuppliesPerSupplyResponseWrapper>()},
    };
    return table;
}

} // namespace

class TestWireRecords : public QObject {
    Q_OBJECT

private slots:
    void readsAndWrites_data();
    void readsAndWrites();
    void rejects_data();
    void rejects();
    void storedUserReadsBackEqual();
};

void TestWireRecords::readsAndWrites_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("written");

    const QByteArray user =
        R"({"user_id":42,"app_version":"4.1.8","warehouse_name":"North","token":"t","userName":"anna"})";
    QTest::newRow("user, keys in another order, unknown key ignored")
        << "UserResWrapper"
        << QByteArray(R"({"extra":[1],"userName":"anna","token":"t","warehouse_name":"North",)"
                      R"("app_version":"4.1.8","user_id":42})")
        << user;
    QTest::newRow("user without userName writes the empty text")
        << "UserResWrapper"
        << QByteArray(
               R"({"user_id":42,"app_version":"4.1.8","warehouse_name":"North","token":"t"})")
        << QByteArray(R"({"user_id":42,"app_version":"4.1.8","warehouse_name":"North","token":"t",)"
                      R"("userName":""})");
    QTest::newRow("user with userName null")
        << "UserResWrapper"
        << QByteArray(R"({"user_id":42,"app_version":"4.1.8","warehouse_name":"North","token":"t",)"
                      R"("userName":null})")
        << QByteArray(R"({"user_id":42,"app_version":"4.1.8","warehouse_name":"North","token":"t",)"
                      R"("userName":""})");
    QTest::newRow("user_id real truncated")
        << "UserResWrapper"
        << QByteArray(R"({"user_id":17.9,"app_version":"1","warehouse_name":"w","token":"t"})")
        << QByteArray(R"({"user_id":17,"app_version":"1","warehouse_name":"w","token":"t",)"
                      R"("userName":""})");
    QTest::newRow("user_id negative real truncated toward zero")
        << "UserResWrapper"
        << QByteArray(R"({"user_id":-17.9,"app_version":"1","warehouse_name":"w","token":"t"})")
        << QByteArray(R"({"user_id":-17,"app_version":"1","warehouse_name":"w","token":"t",)"
                      R"("userName":""})");
    QTest::newRow("user_id largest 64-bit integer")
        << "UserResWrapper"
        << QByteArray(R"({"user_id":9223372036854775807,"app_version":"1","warehouse_name":"w",)"
                      R"("token":"t"})")
        << QByteArray(R"({"user_id":9223372036854775807,"app_version":"1","warehouse_name":"w",)"
                      R"("token":"t","userName":""})");
    QTest::newRow("user_id smallest 64-bit integer")
        << "UserResWrapper"
        << QByteArray(R"({"user_id":-9223372036854775808,"app_version":"1","warehouse_name":"w",)"
                      R"("token":"t"})")
        << QByteArray(R"({"user_id":-9223372036854775808,"app_version":"1","warehouse_name":"w",)"
                      R"("token":"t","userName":""})");
    QTest::newRow("user_id real just inside the 64-bit range")
        << "UserResWrapper"
        << QByteArray(R"({"user_id":-9223372036854774784.5,"app_version":"1",)"
                      R"("warehouse_name":"w","token":"t"})")
        << QByteArray(R"({"user_id":-9223372036854774784,"app_version":"1","warehouse_name":"w",)"
                      R"("token":"t","userName":""})");

    QTest::newRow("question, keys reordered")
        << "ProductQuestionsWrapper"
        << QByteArray(R"({"question_no":3,"translated":"Ist es blau?","category":"colour"})")
        << QByteArray(R"({"category":"colour","translated":"Ist es blau?","question_no":3})");
    QTest::newRow("question_no real")
        << "ProductQuestionsWrapper"
        << QByteArray(R"({"category":"c","translated":"t","question_no":3.0})")
        << QByteArray(R"({"category":"c","translated":"t","question_no":3})");

    QTest::newRow("product")
        << "ImgCheckResponseWrapper"
        << QByteArray(R"({"lager_number":"L 7&8","brand_name":"Acme","article_number":"A-1",)"
                      R"("OVP":"No","ovp":"ignored"})")
        << QByteArray(R"({"OVP":"No","article_number":"A-1","brand_name":"Acme",)"
                      R"("lager_number":"L 7&8"})");

    QTest::newRow("capture, empty object leaves all unset")
        << "GetCameraImgResWrapper" << QByteArray("{}")
        << QByteArray(R"({"path":null,"success":null,"message":null})");
    QTest::newRow("capture, full")
        << "GetCameraImgResWrapper"
        << QByteArray(R"({"message":"ok","success":true,"path":"/9j/4AAQ"})")
        << QByteArray(R"({"path":"/9j/4AAQ","success":true,"message":"ok"})");
    QTest::newRow("capture, error map")
        << "GetCameraImgResWrapper"
        << QByteArray(R"({"success":false,"message":"Bad Connection Error","code":502})")
        << QByteArray(R"({"path":null,"success":false,"message":"Bad Connection Error"})");

    QTest::newRow("support, empty object leaves both unset")
        << "SupportResponseWrapper" << QByteArray("{}")
        << QByteArray(R"({"message":null,"success":null})");
    QTest::newRow("support, error map")
        << "SupportResponseWrapper"
        << QByteArray(R"({"success":false,"message":"Internal Server Error","code":500})")
        << QByteArray(R"({"message":"Internal Server Error","success":false})");

    QTest::newRow("supply") << "SuppliesPerSupplyResponseWrapper"
                            << QByteArray(
                                   R"({"supplier_name":"Baltic","item_count":3,"supply_id":7})")
                            << QByteArray(R"({"supply_id":7,"supplier_name":"Baltic"})");
}

void TestWireRecords::readsAndWrites() {
    QFETCH(QString, record);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, written);

    const ordered_json output = records().at(record)(ordered_json::parse(input.toStdString()));
    QCOMPARE(QByteArray::fromStdString(output.dump()), written);
}

void TestWireRecords::rejects_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("field");

    const QByteArray userTail = R"("app_version":"1","warehouse_name":"w","token":"t"})";
    QTest::newRow("user_id as text")
        << "UserResWrapper" << QByteArray(R"({"user_id":"17",)") + userTail << "user_id";
    QTest::newRow("user_id missing") << "UserResWrapper" << QByteArray("{") + userTail << "user_id";
    QTest::newRow("user_id null") << "UserResWrapper"
                                  << QByteArray(R"({"user_id":null,)") + userTail << "user_id";
    QTest::newRow("user_id boolean")
        << "UserResWrapper" << QByteArray(R"({"user_id":true,)") + userTail << "user_id";
    QTest::newRow("user_id beyond 64 bits, integral")
        << "UserResWrapper" << QByteArray(R"({"user_id":18446744073709551615,)") + userTail
        << "user_id";
    QTest::newRow("user_id beyond 64 bits, real")
        << "UserResWrapper" << QByteArray(R"({"user_id":1e300,)") + userTail << "user_id";
    // A real number cannot tell these from the range's ends: none may become one.
    for (const char* number :
         {"-9223372036854775809", "9223372036854775808", "-9223372036854775809.0",
          "-9223372036854776000.5", "9223372036854775807.9", "-1e19"})
        QTest::addRow("user_id %s, just outside the 64-bit range", number)
            << "UserResWrapper" << QByteArray(R"({"user_id":)") + number + "," + userTail
            << "user_id";
    QTest::newRow("token missing")
        << "UserResWrapper" << QByteArray(R"({"user_id":1,"app_version":"1","warehouse_name":"w"})")
        << "token";
    QTest::newRow("token null")
        << "UserResWrapper"
        << QByteArray(R"({"user_id":1,"app_version":"1","warehouse_name":"w","token":null})")
        << "token";
    QTest::newRow("app_version a number")
        << "UserResWrapper"
        << QByteArray(R"({"user_id":1,"app_version":4,"warehouse_name":"w","token":"t"})")
        << "app_version";
    QTest::newRow("optional userName of another type")
        << "UserResWrapper" << QByteArray(R"({"user_id":1,"userName":5,)") + userTail << "userName";
    QTest::newRow("user given an array") << "UserResWrapper" << QByteArray("[]") << "";
    QTest::newRow("user given a text") << "UserResWrapper" << QByteArray(R"("user")") << "";

    QTest::newRow("question without category")
        << "ProductQuestionsWrapper" << QByteArray(R"({"translated":"t","question_no":1})")
        << "category";
    QTest::newRow("question_no as text")
        << "ProductQuestionsWrapper"
        << QByteArray(R"({"category":"c","translated":"t","question_no":"1"})") << "question_no";

    const char* productKeys[] = {"OVP", "article_number", "brand_name", "lager_number"};
    for (const char* missing : productKeys) {
        ordered_json product = {
            {"OVP", "No"}, {"article_number", "A"}, {"brand_name", "B"}, {"lager_number", "L"}};
        product.erase(missing);
        QTest::addRow("product without %s", missing)
            << "ImgCheckResponseWrapper" << QByteArray::fromStdString(product.dump()) << missing;
    }
    QTest::newRow("product with ovp in lower case")
        << "ImgCheckResponseWrapper"
        << QByteArray(R"({"ovp":"No","article_number":"A","brand_name":"B","lager_number":"L"})")
        << "OVP";
    QTest::newRow("product with a numeric lager_number")
        << "ImgCheckResponseWrapper"
        << QByteArray(R"({"OVP":"No","article_number":"A","brand_name":"B","lager_number":7})")
        << "lager_number";

    QTest::newRow("capture success as text")
        << "GetCameraImgResWrapper" << QByteArray(R"({"success":"true"})") << "success";
    QTest::newRow("capture path as number")
        << "GetCameraImgResWrapper" << QByteArray(R"({"path":1})") << "path";
    QTest::newRow("capture given an array") << "GetCameraImgResWrapper" << QByteArray("[]") << "";

    QTest::newRow("support message as number")
        << "SupportResponseWrapper" << QByteArray(R"({"message":5})") << "message";
    QTest::newRow("support success as number")
        << "SupportResponseWrapper" << QByteArray(R"({"success":1})") << "success";

    QTest::newRow("supply without supplier_name")
        << "SuppliesPerSupplyResponseWrapper" << QByteArray(R"({"supply_id":7})")
        << "supplier_name";
    QTest::newRow("supply id as text")
        << "SuppliesPerSupplyResponseWrapper"
        << QByteArray(R"({"supply_id":"7","supplier_name":"Baltic"})") << "supply_id";
}

void TestWireRecords::rejects() {
    QFETCH(QString, record);
    QFETCH(QByteArray, input);
    QFETCH(QString, field);

    try {
        records().at(record)(ordered_json::parse(input.toStdString()));
        QFAIL("the reader accepted the input");
    } catch (const JsonTypeError& error) {
        QCOMPARE(QString::fromStdString(error.field()), field);
    }
}

void TestWireRecords::storedUserReadsBackEqual() {
    UserResWrapper user = UserResWrapper::fromJson(ordered_json::parse(
        R"({"user_id":42,"app_version":"4.1.8","warehouse_name":"North","token":"t"})"));
    user.userName = "Ștefan Müller";

    const std::string stored = user.toJson().dump();
    QVERIFY(UserResWrapper::fromJson(ordered_json::parse(stored)) == user);
}

QTEST_APPLESS_MAIN(TestWireRecords)
#include "test_wire_records.moc"
