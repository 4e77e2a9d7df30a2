/*
 * Tests the file selector plugin in two ways: openFile and unknown methods go as messages through
 * an engine and are judged by the error code of the reply, while the Windows filter text is built
 * directly from parsed arguments. One engine, created in initTestCase() with the plugin registered
 * on it, serves all messages. Arguments are kept as JSON text in the tables and parsed inside the
 * tests.
 */
#include "open_file_request.h"

#include "engine/method_channel.h"
#include "file_selector/file_selector_plugin.h"

#include <QTest>

#include <optional>
#include <stdexcept>

class TestFileSelectorPlugin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void rejectsMalformedArguments_data();
    void rejectsMalformedArguments();
    void buildsWindowsFilterText_data();
    void buildsWindowsFilterText();
    void openFileIsUnsupportedWithoutNativeDialog();
    void unknownMethodFails();

private:
    tavrel::MethodReply call(const std::string& method, const nlohmann::json& args);

    TavrelEngineRef m_engine = nullptr;
};

void TestFileSelectorPlugin::initTestCase() {
    const TavrelEngineProperties properties{
        sizeof(TavrelEngineProperties), nullptr, nullptr, nullptr, 0, nullptr};
    m_engine = TavrelEngineCreate(&properties);
    // A failure here makes Qt Test skip the test functions, so call() can use m_engine without
    // checking it.
    QVERIFY(m_engine != nullptr);
    FileSelectorPluginRegisterWithRegistrar(
        TavrelEngineGetPluginRegistrar(m_engine, TAVREL_FILE_SELECTOR_PLUGIN_NAME));
}

void TestFileSelectorPlugin::cleanupTestCase() {
    if (m_engine != nullptr)
        TavrelEngineDestroy(m_engine);
}

tavrel::MethodReply TestFileSelectorPlugin::call(const std::string& method,
                                                 const nlohmann::json& args) {
    const tavrel::MethodChannel channel(TavrelEngineGetMessenger(m_engine), "tavrel/file_selector");
    // Stays empty until the callback runs, which tells "not answered yet" apart from a reply that
    // reports an error.
    std::optional<tavrel::MethodReply> reply;
    channel.invokeMethod(method, args, [&reply](const tavrel::MethodReply& r) { reply = r; });
    if (!QTest::qWaitFor([&reply] { return reply.has_value(); }, 5000))
        return tavrel::MethodReply::failure("test", "no reply");
    return *reply;
}

// Each row after the first breaks a single rule. An empty filter list and an empty title are
// valid, as the filter text table shows.
void TestFileSelectorPlugin::rejectsMalformedArguments_data() {
    QTest::addColumn<QByteArray>("args");

    QTest::newRow("no arguments") << QByteArray("null");
    QTest::newRow("title missing") << QByteArray(R"({"filters":[]})");
    QTest::newRow("title a number") << QByteArray(R"({"title":1,"filters":[]})");
    QTest::newRow("filters missing") << QByteArray(R"({"title":"Open"})");
    QTest::newRow("filters an object") << QByteArray(R"({"title":"Open","filters":{}})");
    QTest::newRow("filter a text") << QByteArray(R"({"title":"Open","filters":["*.jpg"]})");
    // Leaving out the extensions is an error, whereas an empty list is valid and means every file.
    QTest::newRow("filter without extensions")
        << QByteArray(R"({"title":"Open","filters":[{"label":"Images"}]})");
    QTest::newRow("extension a number")
        << QByteArray(R"({"title":"Open","filters":[{"label":"Images","extensions":[1]}]})");
}

void TestFileSelectorPlugin::rejectsMalformedArguments() {
    QFETCH(QByteArray, args);

    const tavrel::MethodReply reply = call("openFile", nlohmann::json::parse(args.toStdString()));
    QVERIFY(!reply.ok);
    // A well-formed openFile call gets "unsupported" in this same setup, so the arguments must be
    // checked before the plugin looks for a dialog.
    QCOMPARE(reply.errorCode, std::string("bad_args"));
}

void TestFileSelectorPlugin::buildsWindowsFilterText_data() {
    QTest::addColumn<QByteArray>("args");
    QTest::addColumn<QByteArray>("filterText");

    // Without filters the text is empty, with no closing null character.
    QTest::newRow("no filters") << QByteArray(R"({"title":"","filters":[]})") << QByteArray();
    // Label and patterns each end in a null, and one more null closes the list: 7 + 13 bytes for
    // the first filter, 5 + 6 for the second and 1 at the end make 32. The length is passed
    // because QByteArray would otherwise stop at the first null.
    QTest::newRow("two filters")
        << QByteArray(
               R"({"title":"Open","filters":[{"label":"Bilder","extensions":["jpg","jpeg"]},)"
               R"({"label":"Text","extensions":["txt"]}]})")
        << QByteArray("Bilder\0*.jpg;*.jpeg\0Text\0*.txt\0\0", 32);
    QTest::newRow("no extensions means every file")
        << QByteArray(R"({"title":"Open","filters":[{"label":"Alle","extensions":[]}]})")
        << QByteArray("Alle\0*.*\0\0", 10);
}

void TestFileSelectorPlugin::buildsWindowsFilterText() {
    QFETCH(QByteArray, args);
    QFETCH(QByteArray, filterText);

    const auto request = OpenFileRequest::fromArgs(nlohmann::json::parse(args.toStdString()));
    // fromStdString() copies by size, so the embedded nulls take part in the comparison.
    QCOMPARE(QByteArray::fromStdString(request.windowsFilterText()), filterText);
}

void TestFileSelectorPlugin::openFileIsUnsupportedWithoutNativeDialog() {
    // The outermost braces after "filters" form the array, and the pair inside them is its single
    // filter object.
    const tavrel::MethodReply reply =
        call("openFile",
             {{"title", "Open"}, {"filters", {{{"label", "Images"}, {"extensions", {"jpg"}}}}}});
    QVERIFY(!reply.ok);
    QCOMPARE(reply.errorCode, std::string("unsupported"));
    QVERIFY(!reply.errorMessage.empty());
}

void TestFileSelectorPlugin::unknownMethodFails() {
    const tavrel::MethodReply reply = call("saveFile", nlohmann::json::object());
    QVERIFY(!reply.ok);
    // An unknown method has its own code, distinct from the "unsupported" of a known method that
    // can't run here.
    QCOMPARE(reply.errorCode, std::string("unimplemented"));
}

QTEST_MAIN(TestFileSelectorPlugin)
#include "test_file_selector_plugin.moc"
