#include "platform/start_failure_window.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

class TestStartFailureWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void speaksTheSystemsLanguage_data() {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("close");
        QTest::newRow("German") << "de_DE"
                                << "Das Programm kann nicht starten. Probleme in der Konfiguration:"
                                << "Schließen";
        QTest::newRow("Austrian German")
            << "de_AT"
            << "Das Programm kann nicht starten. Probleme in der Konfiguration:"
            << "Schließen";
        QTest::newRow("English") << "en_US"
                                 << "The program cannot start. Configuration problems:"
                                 << "Close";
        // The toolkit has no Romanian for its buttons.
        QTest::newRow("Romanian") << "ro_RO"
                                  << "Programul nu poate porni. Probleme de configurare:"
                                  << "Close";
        QTest::newRow("a language the program lacks")
            << "fr_FR"
            << "Das Programm kann nicht starten. Probleme in der Konfiguration:"
            << "Schließen";
    }

    // The heading and the button in the system's language; the problems as they are logged.
    void speaksTheSystemsLanguage() {
        QFETCH(QString, system);
        QFETCH(QString, heading);
        QFETCH(QString, close);
        const QString problems = QStringLiteral(
            "missing required setting [upload] access_key\nsetting [tls] extra_ca_file names a "
            "file that does not exist");
        QString shownHeading;
        QString shownProblems;
        QString shownClose;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            shownHeading = box->text();
            shownProblems = box->informativeText();
            shownClose = box->button(QMessageBox::Close)->text();
            box->button(QMessageBox::Close)->click();
        });
        StartFailureWindow::exec(problems, system);
        QCOMPARE(shownHeading, heading);
        QCOMPARE(shownClose.remove('&'), close);
        QCOMPARE(shownProblems, QString(problems).replace("\n", "\n\n"));
    }

    void namesTheFolderInUse_data() {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("details");
        QTest::newRow("German") << "de_DE"
                                << "Das Programm läuft bereits."
                                << "Ein anderes tavrel_app verwendet den Speicherordner "
                                   "/srv/tavrel. Verwenden Sie dessen Fenster oder schließen Sie "
                                   "es, bevor Sie das Programm erneut starten.";
        QTest::newRow("English") << "en_US"
                                 << "The program is already running."
                                 << "Another tavrel_app uses the storage folder /srv/tavrel. Use "
                                    "its window, or close it before starting the program again.";
        QTest::newRow("Romanian") << "ro_RO"
                                  << "Programul rulează deja."
                                  << "Un alt tavrel_app folosește dosarul de stocare /srv/tavrel. "
                                     "Folosiți fereastra acestuia sau închideți-l înainte de a "
                                     "porni din nou programul.";
    }

    // A second program on the storage folder: told which folder, in the system's language.
    void namesTheFolderInUse() {
        QFETCH(QString, system);
        QFETCH(QString, heading);
        QFETCH(QString, details);
        QString shownHeading;
        QString shownDetails;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            shownHeading = box->text();
            shownDetails = box->informativeText();
            box->button(QMessageBox::Close)->click();
        });
        StartFailureWindow::execFolderInUse(QStringLiteral("/srv/tavrel"), system);
        QCOMPARE(shownHeading, heading);
        QCOMPARE(shownDetails, details);
    }
};

TAVREL_TEST_MAIN(TestStartFailureWindow)
#include "test_start_failure_window.moc"
