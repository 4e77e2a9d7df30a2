/*
 * Covers the text and the movement of the upload progress display. One test formats byte counts
 * under several locales; the other posts a 12,000,000-byte body to a throttled local peer and
 * records what the bar and the text emit on the way. The body callback of HttpClient hands each
 * count to LoadingUtils::showProgress, which finds the dialog through the context it was given
 * when built. Both tests share one localization scope, which must be initialized first.
 */
#include "await_task.h"
#include "core/network/http_client.h"
#include "core/util/component/text_component.h"
#include "core/util/component/upload_progress_card.h"
#include "core/util/loading_utils.h"
#include "core/util/navigator.h"
#include "test_support.h"
#include "throttled_peer.h"
#include "translations/localization_scope.h"

#include <QCoroTask>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

// The upload dialog follows the request's body as the peer takes it: the bar and the
// megabytes move with the bytes and end at the whole.
class TestUploadProgress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        m_scope = std::make_unique<LocalizationScope>(nullptr);
        QCoro::waitFor(m_scope->initialize(QStringLiteral("en_US")));
    }

    // A megabyte is 1,000,000 bytes here, shown with one decimal: 3,200,000 becomes 3.2, or 3,2
    // where the locale writes a comma.
    void megabytesInTheInterfaceLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("sent");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("shown");
        QTest::newRow("English") << "en_US" << qint64(3'200'000) << qint64(11'300'000)
                                 << "3.2 / 11.3 MB";
        QTest::newRow("German") << "de_DE" << qint64(3'200'000) << qint64(11'300'000)
                                << "3,2 / 11,3 MB";
        QTest::newRow("Romanian") << "ro_RO" << qint64(3'200'000) << qint64(11'300'000)
                                  << "3,2 / 11,3 MB";
        // Zero keeps its decimal, and 12,040,000 bytes, which is 12.04 megabytes, shows as 12.0.
        QTest::newRow("nothing sent yet")
            << "en_US" << qint64(0) << qint64(12'040'000) << "0.0 / 12.0 MB";
    }

    void megabytesInTheInterfaceLanguage() {
        QFETCH(QString, locale);
        QFETCH(qint64, sent);
        QFETCH(qint64, total);
        QFETCH(QString, shown);
        QCoro::waitFor(m_scope->setLocale(AppLocale::parse(locale)));
        QCOMPARE(UploadProgressCard::megabytesText(sent, total), shown);
        // The scope outlives the row, and the upload test expects English decimal points.
        QCoro::waitFor(m_scope->setLocale(AppLocale::parse("en_US")));
    }

    void barFollowsAThrottledUpload() {
        QWidget window;
        auto* navigator = new Navigator(&window);
        auto* page = new QLabel("page");
        navigator->push(Route::page(page));
        window.resize(1024, 600);
        navigator->resize(1024, 600);
        window.show();

        // Far more than the sockets' buffers take, so that the peer's pace is what counts.
        const QByteArray photo(12'000'000, 'x');
        LoadingDialogOptions options;
        // The expected size is known before the request starts, so the total can be shown while
        // nothing has been sent.
        options.photoBytes = photo.size();
        QPointer<QWidget> dialog;
        // The dialog hands out its context during showLoadingDialog(), hence the check right after
        // that call. The QPointer also turns null if the dialog is destroyed.
        options.onBuildContext = [&dialog](QWidget* context) { dialog = context; };
        LoadingUtils::showLoadingDialog(page, options);
        QVERIFY(dialog);
        auto* bar = dialog->findChild<QProgressBar*>("upload_progress_bar");
        auto* bytes = dialog->findChild<TextComponent*>("upload_progress_bytes");
        QVERIFY(bar && bytes);
        // The starting state is checked before the signals are connected, so the lists below hold
        // only changes made by the upload.
        QCOMPARE(bar->value(), bar->minimum());
        QCOMPARE(bytes->displayedText(), "0.0 / 12.0 MB");
        QList<int> values;
        // valueChanged is emitted only when the value differs, so repeated reports of the same
        // step add nothing to the list.
        connect(bar, &QProgressBar::valueChanged, this, [&values](int value) { values << value; });
        QStringList texts;
        connect(bytes, &TextComponent::displayedTextChanged, this,
                [&texts](const QString& text) { texts << text; });

        ThrottledPeer peer(512 * 1024, 50);
        auto client = std::make_shared<HttpClient>(QSslConfiguration::defaultConfiguration());
        // The callback refers to the local |dialog|, which therefore has to outlive the request;
        // the checks below also rely on the upload being over.
        awaitTask(client->post(peer.url(), photo,
                               {.maxBytes = std::nullopt,
                                .decode = false,
                                .bodyReader = nullptr,
                                .onBodySent = [&dialog](qint64 sent, qint64 total) {
                                    LoadingUtils::showProgress(dialog, sent, total);
                                }}));
        // Confirms that the peer took the whole body, so that a full bar at the end stands for a
        // finished transfer.
        QCOMPARE(peer.bodyBytes(), photo.size());

        // Forward only, several steps on the way, and the whole at the end.
        QVERIFY(!values.isEmpty());
        // A single step backwards would leave the list unsorted; equal neighbours would pass.
        QVERIFY2(std::is_sorted(values.begin(), values.end()), qPrintable(toText(values)));
        // Counts values strictly between the ends. A bar that jumped from empty to full would give
        // 0 here and fail, though it is sorted and ends at the maximum.
        const auto between = std::count_if(values.begin(), values.end(), [bar](int value) {
            return value > bar->minimum() && value < bar->maximum();
        });
        QVERIFY2(between >= 3, qPrintable(toText(values)));
        QCOMPARE(values.last(), bar->maximum());
        QVERIFY2(texts.size() >= 3, qPrintable(texts.join(" | ")));
        QCOMPARE(texts.last(), "12.0 / 12.0 MB");
    }

private:
    // Joins the values for the failure messages, so that a failed check shows the whole course of
    // the bar.
    static QString toText(const QList<int>& values) {
        QStringList parts;
        for (int value : values)
            parts << QString::number(value);
        return parts.join(' ');
    }

    std::unique_ptr<LocalizationScope> m_scope;
};

TAVREL_TEST_MAIN(TestUploadProgress)
#include "test_upload_progress.moc"
