#include "core/services/shared_preferences_service.h"
#include "core/storage/data_key_store.h"
#include "core/wrapper/user_res_wrapper.h"
#include "core_test_support.h"

#include <QCoroTask>
#include <QDir>
#include <QTemporaryDir>

// Writes to the session's Secret Service, so it runs only when asked to, inside a private session
// with a throw-away keyring (HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR set to an empty 0700 folder),
// and is skipped otherwise:
//   dbus-run-session -- sh -c 'echo -n test | gnome-keyring-daemon --unlock --components=secrets &&
//     TAVREL_SECRET_SERVICE_TEST=1 QT_QPA_PLATFORM=offscreen
//     tests/app_test_secret_service_data_key'
class TestSecretServiceDataKey : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (qEnvironmentVariable("TAVREL_SECRET_SERVICE_TEST") != QStringLiteral("1"))
            QSKIP("needs a private session with a Secret Service, see the comment at the top");
    }

    void keyLivesInTheSecretServiceNotInTheFolder() {
        QTemporaryDir folder;
        const QString preferencesFile = folder.filePath(QStringLiteral("preferences.ini"));
        const UserResWrapper user{7, "2.0.2", "Lager Süd", "secret-service-token", ""};
        QCoro::waitFor(
            SharedPreferencesService(preferencesFile).setJsonObjectInPrefs(user.toJson()));

        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"preferences.ini"});
        const auto read =
            QCoro::waitFor(SharedPreferencesService(preferencesFile).getJsonObjectFromPrefs());
        QVERIFY(read);
        QCOMPARE(UserResWrapper::fromJson(*read), user);

        // Another storage folder has a key of its own.
        QTemporaryDir otherFolder;
        DataKeyStore mine(folder.path());
        DataKeyStore other(otherFolder.path());
        const auto myKey = QCoro::waitFor(mine.load());
        QVERIFY(myKey);
        QVERIFY(!QCoro::waitFor(other.load()));
        QVERIFY(QCoro::waitFor(other.loadOrCreate()) != *myKey);
    }
};

TAVREL_CORE_TEST_MAIN(TestSecretServiceDataKey)
#include "test_secret_service_data_key.moc"
