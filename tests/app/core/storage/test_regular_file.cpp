/*
 * Checks what RegularFile agrees to open. FIFOs, folders and sockets must be turned away at once
 * with a reason that names them, regular files must open and reopen, and links are followed or
 * refused as asked. makeInPlace puts the odd object at a path and attemptOpen tries the open on a
 * worker thread with a time limit; what makeInPlace returns has to be held until that attempt is
 * over. The captured output is checked as well, since a refusal has to name the path.
 */
#include "core/storage/regular_file.h"
#include "fifo_in_place.h"
#include "stdout_capture.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <memory>

namespace {

// Something other than a regular file at |path|, kept while the returned object lives.
std::shared_ptr<void> makeInPlace(const QString& kind, const QString& path) {
    // shared_ptr<void> hides the type but remembers how to destroy the FifoInPlace. A caller may
    // cast it back for this kind only.
    if (kind == "FIFO")
        return std::make_shared<FifoInPlace>(path);
    if (kind == "folder") {
        QDir().mkpath(path);
        // Null is the normal result here: a folder needs nothing held open and goes away with the
        // temporary folder around it.
        return nullptr;
    }
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the copy stops one byte short of the array, so the path always
    // ends in a NUL.
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(),
                 sizeof address.sun_path - 1);
    ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // The pointer is null yet owns something: its deleter still runs when the last copy goes, and
    // closes the socket.
    return std::shared_ptr<void>(nullptr, [descriptor](void*) { ::close(descriptor); });
}

// Plain values to carry out of the worker, so that the RegularFile itself never leaves the thread
// it was made on.
struct Attempt {
    bool opened = false;
    QString error;
};

// Opens on another thread, so that an open that waits fails the test rather than hanging it;
// |release| gives a waiting open its peer.
Attempt attemptOpen(const QString& path, QIODevice::OpenMode mode, RegularFile::Links links,
                    const std::function<void()>& release) {
    QFuture<Attempt> attempt = QtConcurrent::run([path, mode, links] {
        RegularFile file(path, links);
        const bool opened = file.open(mode);
        return Attempt{opened, file.errorString()};
    });
    // Runs on every way out, also after an open that finished long ago, so release has to cope
    // with nobody waiting. Without the join, the worker could outlive the caller's folder.
    auto settle = qScopeGuard([&] {
        release();
        attempt.waitForFinished();
    });
    // When it fails, QTRY_VERIFY2 does a bare return, which does not compile in a function that
    // returns a value. The lambda takes that return, and the function goes on to the next line.
    [&] { QTRY_VERIFY2(attempt.isFinished(), "the open waited"); }();
    // A timeout counts as opened, so that the caller's check for a refusal fails too.
    return attempt.isFinished() ? attempt.result() : Attempt{true, "waited"};
}

const QIODevice::OpenMode kAppending = QIODevice::WriteOnly | QIODevice::Append;

} // namespace

class TestRegularFile : public QObject {
    Q_OBJECT

private slots:
    void refusesAnythingElseWithoutWaiting_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("appending");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<QString>("named");
        // Three kinds, two modes and two ways to reach the target give 12 rows.
        for (const QString kind : {"FIFO", "folder", "socket"}) {
            const QString named = kind == "FIFO"     ? "not a regular file (a FIFO)"
                                  : kind == "folder" ? "not a regular file (a folder)"
                                                     : "not a regular file (a socket)";
            for (const bool appending : {false, true}) {
                for (const bool throughLink : {false, true})
                    QTest::addRow("%s, %s%s", qPrintable(kind), appending ? "appending" : "reading",
                                  throughLink ? ", through a link" : "")
                        << kind << appending << throughLink << named;
            }
        }
    }

    void refusesAnythingElseWithoutWaiting() {
        QFETCH(QString, kind);
        QFETCH(bool, appending);
        QFETCH(bool, throughLink);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString target = dir.filePath("target");
        // Held in a local for the whole test, so the FIFO or the socket is still there during the
        // attempt.
        const auto inPlace = makeInPlace(kind, target);
        const QString path = throughLink ? dir.filePath("link") : target;
        if (throughLink)
            QVERIFY(QFile::link(target, path));

        StdoutCapture log;
        const Attempt attempt = attemptOpen(
            path, appending ? kAppending : QIODevice::ReadOnly, RegularFile::Links::follow, [&] {
                // Only a FIFO can keep an open waiting for a peer; for the other kinds the pointer
                // is null and must not be cast and used.
                if (kind == "FIFO")
                    std::static_pointer_cast<FifoInPlace>(inPlace)->release();
            });
        QVERIFY(!attempt.opened);
        // The reason describes the target even when a link was opened, while the log line below
        // names the path that was passed in.
        QCOMPARE(attempt.error, named);
        QVERIFY2(log.text().contains(("Refused: " + path + " is " + named).toUtf8()),
                 qPrintable(path));
    }

    // Regular files open as QFile opens them; a link is followed or refused as asked.
    void opensRegularFiles() {
        QTemporaryDir dir;
        const QString path = dir.filePath("file");
        {
            // Appending creates the missing file. The block closes it, so "one" is on disk before
            // the next open.
            RegularFile created(path);
            QVERIFY(created.open(kAppending));
            QCOMPARE(created.write("one\n"), 4);
        }
        // Refusing links does not get in the way of a plain file.
        RegularFile appended(path, RegularFile::Links::refuse);
        QVERIFY(appended.open(kAppending | QIODevice::Unbuffered));
        QCOMPARE(appended.write("two\n"), 4);
        appended.close();
        // A file opened from a descriptor would forget its name; the next open needs it.
        QVERIFY(appended.open(kAppending));
        appended.close();

        const QString link = dir.filePath("link");
        QVERIFY(QFile::link(path, link));
        // With no second argument, links are followed.
        RegularFile followed(link);
        QVERIFY(followed.open(QIODevice::ReadOnly));
        // Eight bytes, four from each write: neither the second nor the third open cut the file
        // short.
        QCOMPARE(followed.readAll(), QByteArray("one\ntwo\n"));

        StdoutCapture log;
        RegularFile refused(link, RegularFile::Links::refuse);
        // The target is a regular file that was just read, so it is the link alone that is
        // refused.
        QVERIFY(!refused.open(QIODevice::ReadOnly));
        QVERIFY(log.text().contains(("Not followed: " + link + " is a symbolic link").toUtf8()));
    }

    // For files another class opens: only what exists and is no regular file is refused.
    void refusedNamesOnlyWhatIsNoRegularFile() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath("fifo");
        FifoInPlace inPlace(fifo);
        QVERIFY(inPlace.made());
        // The temporary QFile closes at the end of the statement and leaves an empty regular file
        // behind.
        QFile(dir.filePath("file")).open(QIODevice::WriteOnly);
        QVERIFY(QFile::link(fifo, dir.filePath("link")));

        StdoutCapture log;
        // A missing file is not refused, so the class that opens it can still create it.
        QVERIFY(!RegularFile::refused(dir.filePath("missing")));
        QVERIFY(!RegularFile::refused(dir.filePath("file")));
        QVERIFY(RegularFile::refused(fifo));
        QVERIFY(RegularFile::refused(dir.filePath("link")));
        // One line for the FIFO and one for the link to it; the missing and the regular file must
        // add none.
        QCOMPARE(log.text().count("Refused: "), 2);
    }
};

QTEST_GUILESS_MAIN(TestRegularFile)
#include "test_regular_file.moc"
