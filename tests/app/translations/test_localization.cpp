/*
 * Checks how the program picks, loads, shows and saves its language. CodegenLoader is asked
 * directly for a locale's texts, while LocalizationScope is driven through initialize, translate
 * and setLocale, as the running program would use it. Each scope is initialized before its locale
 * or its texts are asked for. Where saving matters, the scope owns a store over a file in a
 * temporary directory; elsewhere it gets a null store and works from the locale passed to
 * initialize.
 */
#include "core/storage/preferences_store.h"
#include "core_test_support.h"
#include "stdout_capture.h"
#include "translations/codegen_loader.h"
#include "translations/localization_scope.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Runs the event loop until the coroutine has finished and hands back its result, so a slot can
// stay an ordinary function. The task is moved because it has a single owner. With a task of void
// the return statement is still valid.
template <typename T> T await(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

// Each call opens a new store over the same preferences.ini. That lets changeSavesAndNotifies read
// a locale back through another store than the one that wrote it, and start a second scope as the
// next run would.
std::unique_ptr<PreferencesStore> storeIn(const QTemporaryDir& dir) {
    return std::make_unique<PreferencesStore>(dir.filePath(QStringLiteral("preferences.ini")));
}

} // namespace

class TestLocalization : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A null "saved" means that nothing was stored. The system's locale then counts if both its
    // language and its country match a supported one, with a hyphen or an underscore between them;
    // anything else gives de_DE.
    void startLocale_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("expected");
        QTest::newRow("German system") << QString() << "de-DE"
                                       << "de_DE";
        QTest::newRow("US English system") << QString() << "en-US"
                                           << "en_US";
        QTest::newRow("Romanian system") << QString() << "ro_RO"
                                         << "ro_RO";
        // The language alone is not enough: "en-GB" shares its language with en_US and still ends
        // at de_DE.
        QTest::newRow("British English") << QString() << "en-GB"
                                         << "de_DE";
        QTest::newRow("French") << QString() << "fr_FR"
                                << "de_DE";
        QTest::newRow("Swiss German") << QString() << "de-CH"
                                      << "de_DE";
        QTest::newRow("Austrian German") << QString() << "de_AT"
                                         << "de_DE";
        QTest::newRow("language without country") << QString() << "en"
                                                  << "de_DE";
        QTest::newRow("POSIX locale") << QString() << "C"
                                      << "de_DE";
        // The part from the dot on is dropped before the match, so "en_US.UTF-8" counts as en_US.
        QTest::newRow("encoding suffix") << QString() << "en_US.UTF-8"
                                         << "en_US";
        QTest::newRow("saved Romanian wins") << "ro_RO"
                                             << "de_DE"
                                             << "ro_RO";
        // A saved locale that is not supported does not hand over to the system's: en_US would be
        // usable here, yet the result is de_DE.
        QTest::newRow("saved unsupported") << "fr_FR"
                                           << "en_US"
                                           << "de_DE";
    }

    void startLocale() {
        QFETCH(QString, saved);
        QFETCH(QString, system);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        auto store = storeIn(dir);
        // The test is for null, so a row with QString() leaves the key out of the file altogether.
        // The value has to be written here, since the store belongs to the scope from the next
        // statement on.
        if (!saved.isNull())
            store->setValue(LocalizationScope::kLocaleKey, saved);
        LocalizationScope scope(std::move(store));
        await(scope.initialize(system));
        QCOMPARE(scope.currentLocale().toString(), expected);
    }

    void loaderCountsAndAbsences() {
        // Every check loads its table anew. The temporary lives to the end of the full expression,
        // which covers the lookup made on it. The path argument has no influence on the counts
        // below; the locale picks the table.
        const auto load = [](const QString& locale) {
            return await(CodegenLoader().load(QStringLiteral("ignored"), AppLocale::parse(locale)));
        };
        // The counts fit the 189 keys found in keysInTableOrder. German lacks backDesktop,
        // uploaded_details and sessionExpired: 189 - 3 = 186. English lacks article_number and
        // sessionExpired, Romanian lacks backDesktop and uploaded_details: 189 - 2 = 187 each. A
        // key added to one table changes the numbers in both slots.
        QCOMPARE(load("de_DE")->size(), std::size_t(186));
        QCOMPARE(load("en_US")->size(), std::size_t(187));
        QCOMPARE(load("ro_RO")->size(), std::size_t(187));
        // The loader wants an exact locale and has no fallback of its own, so the step from de_AT
        // to de_DE seen in startLocale is taken before a table is loaded.
        QVERIFY(!load("de").has_value());
        QVERIFY(!load("de_AT").has_value());

        QVERIFY(!load("en_US")->lookup("article_number"));
        QVERIFY(load("de_DE")->lookup("article_number"));
        for (const char* key : {"backDesktop", "uploaded_details"}) {
            QVERIFY(load("en_US")->lookup(key));
            QVERIFY(!load("de_DE")->lookup(key));
            QVERIFY(!load("ro_RO")->lookup(key));
        }
        QCOMPARE(*load("ro_RO")->lookup("sessionExpired"),
                 QString("Anmeldesitzung abgelaufen, bitte erneut anmelden"));
        QVERIFY(!load("de_DE")->lookup("sessionExpired"));
        QVERIFY(!load("en_US")->lookup("sessionExpired"));
    }

    // Builds the union as it goes: a key not met before is appended, so it takes the highest
    // position so far. If a known key follows it in the same table, that key's position is lower
    // and the check fails. Keys that German lacks must therefore come after the shared ones: the
    // two English ones take 186 and 187, and sessionExpired takes 188.
    void keysInTableOrder() {
        // Every locale lists its keys in the same order; the union is the full key set.
        QStringList all;
        for (const char* locale : {"de_DE", "en_US", "ro_RO"}) {
            const auto table = CodegenLoader::tableFor(AppLocale::parse(locale));
            // Starts below the first index, so that a key at position 0 passes.
            int previous = -1;
            for (std::size_t i = 0; i < table->size(); ++i) {
                const QString key = QString::fromUtf8(table->at(i).key);
                if (!all.contains(key))
                    all << key;
                const int position = static_cast<int>(all.indexOf(key));
                // Strictly greater, so a key listed twice in one table fails as well.
                QVERIFY2(position > previous, qPrintable(QString(locale) + " " + key));
                previous = position;
            }
        }
        QCOMPARE(all.size(), 189);
        QCOMPARE(all.first(), QString("app_name"));
        // A position below 186 lies within the German table, which is read first.
        QCOMPARE(all.indexOf("_comment"), 141);
        QCOMPARE(all.last(), QString("sessionExpired"));
    }

    // The texts beyond the catalogue: every locale has each of them, none shadows or is
    // shadowed by a key of the catalogue, and the scope finds them as it finds the catalogue's.
    void supplementaryTextsBesideTheCatalogue() {
        // Holds the list of the first locale; the later ones are compared with it in content and
        // in order.
        QStringList keys;
        for (const char* locale : {"de_DE", "en_US", "ro_RO"}) {
            const auto supplementary =
                CodegenLoader::supplementaryTableFor(AppLocale::parse(locale));
            QVERIFY(supplementary);
            QStringList ofLocale;
            for (std::size_t i = 0; i < supplementary->size(); ++i) {
                const QString key = QString::fromUtf8(supplementary->at(i).key);
                ofLocale << key;
                // Looks in all three catalogues, not just the one of the same locale, because a
                // key may be missing from one catalogue and present in another.
                for (const char* other : {"de_DE", "en_US", "ro_RO"})
                    QVERIFY2(!CodegenLoader::tableFor(AppLocale::parse(other))->lookup(key),
                             qPrintable(key));
            }
            if (keys.isEmpty())
                keys = ofLocale;
            QCOMPARE(ofLocale, keys);
        }
        // Without this, three empty tables would agree with each other and pass.
        QVERIFY(!keys.isEmpty());
        // A scope without a store can still start and change its locale; there is just nothing to
        // save to.
        LocalizationScope scope(nullptr);
        QCoro::waitFor(scope.initialize(QStringLiteral("ro_RO")));
        QCOMPARE(scope.translate("startup_cannot_start"),
                 QString("Programul nu poate porni. Probleme de configurare:"));
        QCoro::waitFor(scope.setLocale(AppLocale::parse("en_US")));
        QCOMPARE(scope.translate("startup_cannot_start"),
                 QString("The program cannot start. Configuration problems:"));
    }

    // Where "expected" equals "text", no key matched and translate gives the text back unchanged.
    // Keys are compared as they stand, so "brand " with its space is found and "brand" is not.
    void lookup_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("key with trailing space") << "de_DE"
                                                 << "brand "
                                                 << "Marke";
        QTest::newRow("same word without the space") << "de_DE"
                                                     << "brand"
                                                     << "brand";
        QTest::newRow("Submit is not submit (de)") << "de_DE"
                                                   << "Submit"
                                                   << "Submit";
        QTest::newRow("Submit is not submit (ro)") << "ro_RO"
                                                   << "Submit"
                                                   << "Submit";
        QTest::newRow("language code") << "en_US"
                                       << "DE"
                                       << "DE";
        QTest::newRow("joined text") << "de_DE"
                                     << "articleNum : 4711"
                                     << "articleNum : 4711";
        QTest::newRow("photo number") << "de_DE"
                                      << "photoNumber 2"
                                      << "photoNumber 2";
        // Spaces at the end belong to the stored text and are not trimmed on the way out.
        QTest::newRow("trailing spaces kept") << "en_US"
                                              << "log_off"
                                              << "Log off ";
        QTest::newRow("German trailing spaces") << "de_DE"
                                                << "login_successful"
                                                << "Anmeldung erfolgreich    ";
        QTest::newRow("home in German") << "de_DE"
                                        << "home_Home"
                                        << "Startbildschirm";
        QTest::newRow("home in English") << "en_US"
                                         << "home_Home"
                                         << "Home";
        QTest::newRow("okay in Romanian") << "ro_RO"
                                          << "okay"
                                          << "Bine";
        // The German table has this key, as loaderCountsAndAbsences shows, but an English scope
        // does not borrow from it.
        QTest::newRow("no fallback to other locale") << "en_US"
                                                     << "article_number"
                                                     << "article_number";
        QTest::newRow("upper-cased user name") << "de_DE"
                                               << "OPERATOR1"
                                               << "OPERATOR1";
    }

    void lookup() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        LocalizationScope scope(nullptr);
        await(scope.initialize(locale));
        QCOMPARE(scope.translate(text), expected);
    }

    // A screen drawn again names its missing key once; a text from outside is shown as it
    // is and never written.
    void missingKeyWarnings_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("origin");
        QTest::addColumn<int>("lines");
        QTest::newRow("program's text") << "photoNumber 2" << int(TextOrigin::program) << 1;
        QTest::newRow("service's text") << "Nordwerk\r\nforged" << int(TextOrigin::outside) << 0;
    }

    void missingKeyWarnings() {
        QFETCH(QString, text);
        QFETCH(int, origin);
        QFETCH(int, lines);
        LocalizationScope scope(nullptr);
        await(scope.initialize(QStringLiteral("de_DE")));
        // Capturing starts after initialize, so whatever the start writes is not counted.
        StdoutCapture output;
        // Three draws of the same missing key stand for a screen drawn again: one line for the
        // program's own text, none for a text from outside.
        for (int drawn = 0; drawn < 3; ++drawn)
            QCOMPARE(scope.translate(text, TextOrigin(origin)), text);
        const QByteArray written = output.text();
        QCOMPARE(written.count("localization key"), lines);
        QCOMPARE(written.contains("forged"), false);
        // A key of the table is looked up whatever its origin.
        QCOMPARE(scope.translate("okay", TextOrigin(origin)), QString("OK"));
    }

    void changeSavesAndNotifies() {
        QTemporaryDir dir;
        LocalizationScope scope(storeIn(dir));
        await(scope.initialize(QStringLiteral("de_DE")));
        // The spy is attached after initialize, so the count holds changes made by setLocale
        // alone.
        QSignalSpy changed(&scope, &LocalizationScope::localeChanged);

        await(scope.setLocale(AppLocale::parse("ro_RO")));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(scope.translate("okay"), QString("Bine"));
        // Read straight after the await: the value must be saved by the time setLocale's task
        // ends.
        QCOMPARE(storeIn(dir)->value(LocalizationScope::kLocaleKey).toString(), QString("ro_RO"));

        // Choosing the locale already in use sends no second signal.
        await(scope.setLocale(AppLocale::parse("ro_RO")));
        QCOMPARE(changed.count(), 1);

        // The system says en_US here, but the ro_RO saved above wins, as it would at the next
        // start.
        LocalizationScope nextRun(storeIn(dir));
        await(nextRun.initialize(QStringLiteral("en_US")));
        QCOMPARE(nextRun.currentLocale().toString(), QString("ro_RO"));
    }
};

TAVREL_CORE_TEST_MAIN(TestLocalization)
#include "test_localization.moc"
