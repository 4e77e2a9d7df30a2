#include "core/storage/data_key_store.h"

#include "core/storage/disk_full.h"
#include "core/storage/preferences_store.h"
#include "core/storage/regular_file.h"
#include "core/storage/storage_links.h"
#include "core/storage/user_record_protection.h"
#include "core/util/logger_util.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_WIN
#include "core/storage/dpapi_data_protection.h"
#else
#include <qt6keychain/keychain.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>
#endif

namespace {

const QString kKeyFileName = QStringLiteral("data_key");
const QString kKeychainService = QStringLiteral("tavrel stored user record");

#ifdef Q_OS_WIN
const std::string kDpapiEntropy = "tavrel data key v1";
#else
const QString kSecretsName = QStringLiteral("org.freedesktop.secrets");
constexpr int kProbeTimeoutMs = 2000;

// Connecting to a bus that does not run yet could start one (and a keyring with it).
bool sessionBusRunning() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

QCoro::Task<QDBusMessage> ask(const QDBusConnection& bus, const QDBusMessage& call) {
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, kProbeTimeoutMs));
    if (!watcher.isFinished())
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    co_return watcher.reply();
}

// True when a Secret Service already runs on the session bus and its default collection is
// unlocked, so that reading and writing the key prompts for nothing. Only the bus daemon and
// the service are asked, neither is started.
QCoro::Task<bool> secretServiceAnswersWithoutPrompting() {
    if (!sessionBusRunning())
        co_return false;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusConnectionInterface* daemon = bus.isConnected() ? bus.interface() : nullptr;
    if (!daemon)
        co_return false;
    const QDBusReply<bool> registered = daemon->isServiceRegistered(kSecretsName);
    if (!registered.isValid() || !registered.value())
        co_return false;
    QDBusMessage readAlias = QDBusMessage::createMethodCall(
        kSecretsName, QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("ReadAlias"));
    readAlias << QStringLiteral("default");
    const QDBusMessage alias = co_await ask(bus, readAlias);
    if (alias.type() != QDBusMessage::ReplyMessage || alias.arguments().isEmpty())
        co_return false;
    // "/" means there is no default collection; creating one would prompt.
    const QString collection = alias.arguments().first().value<QDBusObjectPath>().path();
    if (collection.isEmpty() || collection == QStringLiteral("/"))
        co_return false;
    QDBusMessage getLocked = QDBusMessage::createMethodCall(
        kSecretsName, collection, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    getLocked << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    const QDBusMessage locked = co_await ask(bus, getLocked);
    if (locked.type() != QDBusMessage::ReplyMessage || locked.arguments().isEmpty())
        co_return false;
    const QVariant value = locked.arguments().first().value<QDBusVariant>().variant();
    co_return value.typeId() == QMetaType::Bool && !value.toBool();
}

// Listens before starting, so that a job that finishes within start() is still seen.
QCoro::Task<> run(QKeychain::Job& job) {
    auto finished = qCoro(&job, &QKeychain::Job::finished);
    job.start();
    co_await finished;
}

std::string errorOf(const QKeychain::Job& job) {
    return job.errorString().toStdString();
}
#endif

} // namespace

DataKeyStore::DataKeyStore(const QString& folder)
    : m_folder(QFileInfo(folder).absoluteFilePath()) {}

QString DataKeyStore::keyFilePath() const {
    return QDir(m_folder).filePath(kKeyFileName);
}

QCoro::Task<std::optional<QByteArray>> DataKeyStore::load() {
    // The copies are explicit: GCC 12 moves from a member named in co_return.
    if (m_key)
        co_return std::optional<QByteArray>(m_key);
    const std::optional<QByteArray> saved = co_await read();
    // An overlapping call may have settled the key meanwhile.
    if (!m_key && saved && saved->size() == UserRecordProtection::kDataKeySize)
        m_key = saved;
    co_return std::optional<QByteArray>(m_key);
}

QCoro::Task<QByteArray> DataKeyStore::loadOrCreate() {
    if (const std::optional<QByteArray> saved = co_await load())
        co_return *saved;
    const QByteArray key = UserRecordProtection::newDataKey();
    // Set before the write, so that overlapping calls share this key.
    m_key = key;
    try {
        co_await write(key);
    } catch (...) {
        m_key.reset();
        throw;
    }
    co_return key;
}

QCoro::Task<DataKeyStore::Location> DataKeyStore::location() {
    if (m_location)
        co_return *m_location;
#ifdef Q_OS_WIN
    m_location = Location::keyFile;
#else
    const bool secretService = co_await secretServiceAnswersWithoutPrompting();
    // An overlapping call may have settled it meanwhile.
    if (!m_location) {
        if (secretService)
            m_location = Location::secretService;
        else
            useKeyFile();
    }
#endif
    co_return *m_location;
}

void DataKeyStore::useKeyFile() {
    if (m_location == Location::keyFile)
        return;
    m_location = Location::keyFile;
#ifndef Q_OS_WIN
    LoggerUtil::logs(QStringLiteral("No Secret Service: the data key of the stored user is kept "
                                    "in a file that only its file permissions protect"));
#endif
}

QCoro::Task<std::optional<QByteArray>> DataKeyStore::read() {
#ifndef Q_OS_WIN
    // Awaited apart from the condition: GCC 12 leaks the frame of a coroutine that awaits
    // inside an if condition.
    const Location where = co_await location();
    if (where == Location::secretService) {
        try {
            co_return co_await readSecretService();
        } catch (const PreferencesError&) {
            // Refused, cancelled or gone: the key file serves instead.
            useKeyFile();
        }
    }
#endif
    co_return readKeyFile();
}

QCoro::Task<> DataKeyStore::write(const QByteArray& key) {
#ifndef Q_OS_WIN
    const Location where = co_await location();
    if (where == Location::secretService) {
        try {
            co_await writeSecretService(key);
            co_return;
        } catch (const PreferencesError&) {
            useKeyFile();
        }
    }
#endif
    writeKeyFile(key);
    co_return;
}

std::optional<QByteArray> DataKeyStore::readKeyFile() const {
    RegularFile file(keyFilePath(), RegularFile::Links::refuse);
    if (!file.exists() && !QFileInfo(file.fileName()).isSymLink())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw PreferencesError("cannot read the data key file");
    const QByteArray content = file.readAll();
#ifdef Q_OS_WIN
    const auto plain = DpapiDataProtection(kDpapiEntropy)
                           .unprotect(std::string_view(content.constData(), content.size()));
    if (!plain.ok) {
        LoggerUtil::logs(QStringLiteral("The data key file cannot be unprotected"));
        return std::nullopt;
    }
    return QByteArray(plain.bytes.data(), static_cast<qsizetype>(plain.bytes.size()));
#else
    return content;
#endif
}

void DataKeyStore::writeKeyFile(const QByteArray& key) const {
    if (!QFileInfo::exists(m_folder) &&
        !(QDir().mkpath(m_folder) &&
          QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner)))
        throw PreferencesError("cannot create the storage folder");
#ifdef Q_OS_WIN
    const auto protectedKey =
        DpapiDataProtection(kDpapiEntropy).protect(std::string_view(key.constData(), key.size()));
    if (!protectedKey.ok)
        throw PreferencesError("cannot protect the data key: " + protectedKey.error);
    const QByteArray content(protectedKey.bytes.data(),
                             static_cast<qsizetype>(protectedKey.bytes.size()));
#else
    const QByteArray& content = key;
#endif
    // QSaveFile writes to a link's target.
    if (StorageLinks::refused(keyFilePath()))
        throw PreferencesError("the data key file is a symbolic link");
    // Written whole or not at all, and readable by the user alone before it holds anything.
    QSaveFile file(keyFilePath());
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw PreferencesError("cannot create the data key file" +
                               DiskFull::causeOf(keyFilePath()));
    // Flushed before the commit: a commit alone puts a file whose buffered bytes could not be
    // written (a full disk) in the key's place and reports success.
    if (file.write(content) != content.size() || !file.flush() || !file.commit())
        throw PreferencesError("cannot write the data key file" + DiskFull::causeOf(keyFilePath()));
}

#ifndef Q_OS_WIN
QCoro::Task<std::optional<QByteArray>> DataKeyStore::readSecretService() const {
    QKeychain::ReadPasswordJob job(kKeychainService);
    job.setAutoDelete(false);
    job.setKey(m_folder);
    co_await run(job);
    if (job.error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job.error() != QKeychain::NoError)
        throw PreferencesError("the Secret Service cannot read the data key: " + errorOf(job));
    co_return job.binaryData();
}

QCoro::Task<> DataKeyStore::writeSecretService(const QByteArray& key) const {
    QKeychain::WritePasswordJob job(kKeychainService);
    job.setAutoDelete(false);
    job.setKey(m_folder);
    job.setBinaryData(key);
    co_await run(job);
    if (job.error() != QKeychain::NoError)
        throw PreferencesError("the Secret Service cannot save the data key: " + errorOf(job));
}
#endif
