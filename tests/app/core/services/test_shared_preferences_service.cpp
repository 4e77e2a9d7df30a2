/*
 * Runs the preferences service against real files: a sign-in flag and a user record in
 * preferences.ini, the record protected by a key kept in data_key beside it. Most tests store
 * through one service and read through another on the same path, so that what they compare has
 * been through the file. Others go beneath the service with a PreferencesStore, to plant or damage
 * the stored text and see how the service takes it.
 */
#include "core/services/shared_preferences_service.h"
#include "core/storage/preferences_store.h"
#include "core/storage/user_record_protection.h"
#include "core/wrapper/user_res_wrapper.h"
#include "core_test_support.h"
#include "stdout_capture.h"

#include <QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <unistd.h>

#include <functional>

using nlohmann::ordered_json;

namespace {

// Distinctive enough that finding it in a file or not is no accident.
const std::string kToken = "session-token-7f3a9c";

// The name "Lager Nord" is searched for again, as a literal, in the test for clear text. Change
// both together, or that search looks for something that was never stored.
UserResWrapper signedInUser() {
    return {4711, "2.0.2", "Lager Nord", kToken, "operator"};
}

// Like QCoro::waitFor, which in this QCoro version never returns from a task that throws.
template <typename T> void awaitRethrowing(QCoro::Task<T> task) {
    // The exception is caught inside the inner coroutine, which therefore ends normally and lets
    // waitFor return; it is thrown again only out here. The lambda refers to these locals, which
    // is sound because waitFor comes back only once the coroutine is done. A value the task
    // returns is dropped.
    std::exception_ptr failure;
    QCoro::waitFor([&]() -> QCoro::Task<> {
        try {
            co_await task;
        } catch (...) {
            failure = std::current_exception();
        }
    }());
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

// Every path comes from m_folder, which init replaces, so no test sees the files of another. The
// helpers make a new service or store on each call and keep nothing in memory between them.
class TestSharedPreferencesService : public QObject {
    Q_OBJECT

public:
    // Done in the constructor so that it holds before the first test makes a service.
    TestSharedPreferencesService() {
        // No session bus: the data key goes to the key file, never to the user's keyring.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavrel-test-bus");
    }

private:
    QString preferencesFile() const {
        return m_folder->filePath(QStringLiteral("preferences.ini"));
    }
    QString keyFile() const { return m_folder->filePath(QStringLiteral("data_key")); }

    // The service is gone when this returns, so later reads depend on the file alone.
    void storeUser() {
        SharedPreferencesService service(preferencesFile());
        QCoro::waitFor(service.setJsonObjectInPrefs(signedInUser().toJson()));
    }

    // The text as it stands in the file, still protected, since the store knows nothing of the
    // data key.
    QString storedUserText() const {
        return PreferencesStore(preferencesFile())
            .value(SharedPreferencesService::kUserKey)
            .toString();
    }

    // Bypasses the service, so the text is stored as given, without protection.
    void setStoredUserText(const QString& text) const {
        PreferencesStore(preferencesFile()).setValue(SharedPreferencesService::kUserKey, text);
    }

    // Null until the first init. Replacing it deletes the former folder with its contents.
    std::unique_ptr<QTemporaryDir> m_folder;

private slots:
    // Qt Test calls this before each test function and again before each data row, but after the
    // _data function, which therefore can't use the folder's paths yet.
    void init() {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
    }

    void freshFolderHoldsNothing() {
        SharedPreferencesService service(preferencesFile());
        QCOMPARE(QCoro::waitFor(service.getBoolFromPrefs()), std::nullopt);
        QCOMPARE(QCoro::waitFor(service.getJsonObjectFromPrefs()), std::nullopt);
        // Reading alone must not make a key; only storing a user does.
        QVERIFY(!QFile::exists(keyFile()));
    }

    void roundTripAcrossInstances() {
        {
            SharedPreferencesService writer(preferencesFile());
            QCoro::waitFor(writer.addBoolInPrefs(true));
            QCoro::waitFor(writer.setJsonObjectInPrefs(signedInUser().toJson()));
        }
        SharedPreferencesService reader(preferencesFile());
        QCOMPARE(QCoro::waitFor(reader.getBoolFromPrefs()), std::optional<bool>(true));
        const std::optional<ordered_json> user = QCoro::waitFor(reader.getJsonObjectFromPrefs());
        QVERIFY(user);
        // Same members, same order, "user_id" still a number.
        QCOMPARE(user->dump(), signedInUser().toJson().dump());
        QVERIFY((*user)["user_id"].is_number_integer());
        QCOMPARE(UserResWrapper::fromJson(*user), signedInUser());

        // A stored false has to come back as false, not as the nullopt that stands for a flag
        // never set.
        QCoro::waitFor(reader.addBoolInPrefs(false));
        QCOMPARE(QCoro::waitFor(SharedPreferencesService(preferencesFile()).getBoolFromPrefs()),
                 std::optional<bool>(false));
    }

    void dataKeyFileIsPrivateAndTokenNeverInTheClear() {
        storeUser();
        // The second time the key file is already there, so its permissions and the number of
        // files are checked after a reuse too.
        storeUser();
        QVERIFY(UserRecordProtection::isProtected(storedUserText()));
        // Qt reports the owner's rights twice, as Owner and as User, when the running user owns
        // the file. The comparison is exact: any right for group or others fails it.
        QCOMPARE(QFile::permissions(keyFile()), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadUser | QFileDevice::WriteUser);
        QDirIterator files(m_folder->path(), QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        int seen = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray content = file.readAll();
            QVERIFY2(!content.contains(QByteArray::fromStdString(kToken)),
                     qPrintable(file.fileName()));
            QVERIFY2(!content.contains("Lager Nord"), qPrintable(file.fileName()));
            ++seen;
        }
        // Just preferences.ini and data_key. The count also shows that the loop looked at files at
        // all, and that no temporary file, hidden or not, stays behind.
        QCOMPARE(seen, 2);
    }

    void writesWorkAgainAfterAFailedOne() {
        PreferencesStore store(preferencesFile());
        // The first write creates the file that is moved aside below.
        store.setValue("kept", 1);
        // A folder in the file's place fails the write, even for root.
        const QString saved = m_folder->filePath("saved.ini");
        QVERIFY(QFile::rename(preferencesFile(), saved));
        QVERIFY(QDir().mkpath(preferencesFile()));
        QVERIFY_THROWS_EXCEPTION(PreferencesError, store.setValue("lost", 2));
        // rmdir takes only an empty folder, so the failed write must have left nothing in it.
        QVERIFY(QDir().rmdir(preferencesFile()));
        QVERIFY(QFile::rename(saved, preferencesFile()));
        // Written by the same store that failed, then read by a new one, so that the values come
        // from the file.
        store.setValue("later", 3);
        const PreferencesStore reread(preferencesFile());
        QCOMPARE(reread.value("kept").toInt(), 1);
        QCOMPARE(reread.value("later").toInt(), 3);
    }

    // A link in the place of the preferences file or the key file is neither read nor
    // written through: storing the user fails, the target stays as it was, a line says why.
    void linksInTheFolderAreNotFollowed_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("preferences.ini") << QString("preferences.ini");
        QTest::newRow("data_key") << QString("data_key");
    }

    void linksInTheFolderAreNotFollowed() {
        QFETCH(QString, name);
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("target.ini");
        PreferencesStore(target).setValue("kept", 1);
        // The read right for others is a marker: if the service narrowed the permissions through
        // the link, the last check would find it gone.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadOther);
        QFile original(target);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();
        QVERIFY(QFile::link(target, m_folder->filePath(name)));

        StdoutCapture log;
        // Followed, the link would give the target's 1. With data_key linked there is no
        // preferences file yet, so this check would say nothing.
        if (name == "preferences.ini")
            QVERIFY(!PreferencesStore(preferencesFile()).value("kept").isValid());
        QVERIFY_THROWS_EXCEPTION(
            PreferencesError, awaitRethrowing(SharedPreferencesService(preferencesFile())
                                                  .setJsonObjectInPrefs(signedInUser().toJson())));
        QVERIFY(log.text().contains("Not followed: " + m_folder->filePath(name).toUtf8() +
                                    " is a symbolic link"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), before);
        QVERIFY(QFile::permissions(target).testFlag(QFileDevice::ReadOther));
    }

    void plainJsonIsReadUnchanged() {
        const ordered_json user = signedInUser().toJson();
        // A record in plain JSON, without the protection's prefix, is still accepted. Comparing
        // the dumps checks the order of the members too.
        setStoredUserText(QString::fromStdString(user.dump()));
        const std::optional<ordered_json> read =
            QCoro::waitFor(SharedPreferencesService(preferencesFile()).getJsonObjectFromPrefs());
        QVERIFY(read);
        QCOMPARE(read->dump(), user.dump());
    }

    void unreadableUserRecordFails_data() {
        QTest::addColumn<std::function<QString(const QString&)>>("damage");
        using Damage = std::function<QString(const QString&)>;
        QTest::newRow("one character changed") << Damage([](const QString& text) {
            QString changed = text;
            // Position 10 lies behind the three characters of "v1:", so the change hits the
            // protected part. An A becomes B and anything else becomes A: the text always differs,
            // yet the new character is valid Base64.
            changed[10] = changed[10] == u'A' ? u'B' : u'A';
            return changed;
        });
        QTest::newRow("truncated") << Damage([](const QString& text) { return text.left(40); });
        QTest::newRow("prefix only")
            << Damage([](const QString&) { return QStringLiteral("v1:"); });
        QTest::newRow("not Base64")
            << Damage([](const QString&) { return QStringLiteral("v1:*#?"); });
        // Well formed, but made with a new key that is not the one in the key file.
        QTest::newRow("another key") << Damage([](const QString&) {
            return UserRecordProtection::protect("{}", UserRecordProtection::newDataKey());
        });
        QTest::newRow("neither protected nor JSON")
            << Damage([](const QString&) { return QStringLiteral("garbage"); });
        QTest::newRow("JSON but not an object")
            << Damage([](const QString&) { return QStringLiteral("[1,2]"); });
        QTest::newRow("protected, but not an object") << Damage([this](const QString&) {
            // Read when the row runs, not when it is added: the key file exists only after
            // storeUser. With the right key the record opens, and only the check for an object can
            // refuse it.
            QFile file(keyFile());
            file.open(QIODevice::ReadOnly);
            return UserRecordProtection::protect("\"text\"", file.readAll());
        });
    }

    void unreadableUserRecordFails() {
        QFETCH(std::function<QString(const QString&)>, damage);
        // Has to come before the damage, which needs a stored text and, in one row, the key file.
        storeUser();
        setStoredUserText(damage(storedUserText()));
        SharedPreferencesService service(preferencesFile());
        QVERIFY_THROWS_EXCEPTION(UserRecordError,
                                 awaitRethrowing(service.getJsonObjectFromPrefs()));
        // The store stays usable: a new record replaces the unreadable one.
        QCoro::waitFor(service.setJsonObjectInPrefs(signedInUser().toJson()));
        QVERIFY(QCoro::waitFor(service.getJsonObjectFromPrefs()));
    }

    // A lost key leaves the record unreadable, and the next sign-in stores under a new key.
    void missingDataKeyFails() {
        storeUser();
        QVERIFY(QFile::remove(keyFile()));
        SharedPreferencesService service(preferencesFile());
        QVERIFY_THROWS_EXCEPTION(UserRecordError,
                                 awaitRethrowing(service.getJsonObjectFromPrefs()));
        // The failed read must not put a new key in the lost one's place; the store below does
        // that.
        QVERIFY(!QFile::exists(keyFile()));
        QCoro::waitFor(service.setJsonObjectInPrefs(signedInUser().toJson()));
        QVERIFY(QFile::exists(keyFile()));
        QVERIFY(
            QCoro::waitFor(SharedPreferencesService(preferencesFile()).getJsonObjectFromPrefs()));
    }

    void clearRemovesEveryKey() {
        SharedPreferencesService service(preferencesFile());
        QCoro::waitFor(service.addBoolInPrefs(true));
        QCoro::waitFor(service.setJsonObjectInPrefs(signedInUser().toJson()));
        // The localization scope writes through its own store on the same file.
        PreferencesStore(preferencesFile())
            .setValue(QStringLiteral("locale"), QStringLiteral("ro_RO"));
        QCoro::waitFor(service.clearAllPrefs());

        // Reads the file directly, past the store, so that a key left under any name shows.
        QSettings file(preferencesFile(), QSettings::IniFormat);
        QCOMPARE(file.allKeys(), QStringList());
        SharedPreferencesService next(preferencesFile());
        QCOMPARE(QCoro::waitFor(next.getBoolFromPrefs()), std::nullopt);
        QCOMPARE(QCoro::waitFor(next.getJsonObjectFromPrefs()), std::nullopt);
    }

    void debugLinesNameOperationsOnly() {
        SharedPreferencesService service(preferencesFile());
        StdoutCapture capture;
        QCoro::waitFor(service.addBoolInPrefs(true));
        QCoro::waitFor(service.getBoolFromPrefs());
        QCoro::waitFor(service.setJsonObjectInPrefs(signedInUser().toJson()));
        QCoro::waitFor(service.getJsonObjectFromPrefs());
        QCoro::waitFor(service.clearAllPrefs());
        const QByteArray log = capture.text();
        // The whole output is compared, so a value in any line, or one more line, fails. The note
        // on the key file comes once, while the user is stored, and clearAllPrefs prints nothing.
        QCOMPARE(log, "addBoolInPrefs login\n"
                      "getBoolFromPrefs login\n"
                      "setJsonObjectInPrefs userObj\n"
                      "No Secret Service: the data key of the stored user is kept in a file that "
                      "only its file permissions protect\n"
                      "getJsonObjectFromPrefs userObj\n");
    }
};

TAVREL_CORE_TEST_MAIN(TestSharedPreferencesService)
#include "test_shared_preferences_service.moc"
