#include "core/storage/preferences_store.h"

#include "core/storage/disk_full.h"
#include "core/storage/regular_file.h"
#include "core/storage/storage_links.h"
#include "core/util/logger_util.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

PreferencesStore::PreferencesStore(const QString& filePath)
    : m_filePath(filePath), m_linked(StorageLinks::refused(filePath)), m_settings(openSettings()) {}

std::unique_ptr<QSettings> PreferencesStore::openSettings() const {
    // QSettings would read through the link, and wait on a FIFO.
    if (QFileInfo(m_filePath).isSymLink() ||
        (RegularFile::refused(m_filePath) && !moveAside(QStringLiteral("not a regular file"))))
        return nullptr;
    auto settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
    // QSettings reads a section's lines only once one of its keys is asked for: asking for
    // every key finds a malformed one now, not at the first sign-in.
    settings->allKeys();
    if (settings->status() == QSettings::NoError)
        return settings;
    const QString problem = settings->status() == QSettings::AccessError
                                ? QStringLiteral("it cannot be opened")
                                : QStringLiteral("not INI text");
    settings.reset();
    // When it cannot be moved either, its writes fail as before.
    moveAside(problem);
    return std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
}

bool PreferencesStore::moveAside(const QString& problem) const {
    const QString aside =
        m_filePath + QStringLiteral(".unreadable-") +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    if (!QFile::rename(m_filePath, aside)) {
        LoggerUtil::logs(QStringLiteral("The preferences file %1 cannot be read (%2) and cannot be "
                                        "moved aside to %3")
                             .arg(m_filePath, problem, aside));
        return false;
    }
    LoggerUtil::logs(QStringLiteral("The preferences file %1 cannot be read (%2): moved to %3, "
                                    "a new one is started and the operator signs in again")
                         .arg(m_filePath, problem, aside));
    return true;
}

QVariant PreferencesStore::value(const QString& key) const {
    if (m_linked || !m_settings)
        return {};
    return m_settings->value(key);
}

bool PreferencesStore::contains(const QString& key) const {
    return !m_linked && m_settings && m_settings->contains(key);
}

void PreferencesStore::setValue(const QString& key, const QVariant& value) {
    writable().setValue(key, value);
    persist();
}

void PreferencesStore::remove(const QString& key) {
    writable().remove(key);
    persist();
}

void PreferencesStore::clear() {
    writable().clear();
    persist();
}

QSettings& PreferencesStore::writable() {
    refuseLink();
    // QSettings keeps its first error for good, which would fail every later write too; after
    // a failed write the next one starts with a fresh QSettings.
    if (!m_settings || m_settings->status() != QSettings::NoError)
        m_settings = openSettings();
    if (!m_settings)
        throw PreferencesError("the preferences file " + m_filePath.toStdString() +
                               " is not a regular file");
    return *m_settings;
}

void PreferencesStore::persist() {
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        throw PreferencesError("cannot write the preferences file " + m_filePath.toStdString() +
                               DiskFull::causeOf(m_filePath));
    }
}

// Checked before QSettings holds the change: it would write it through the link when it is
// destroyed.
void PreferencesStore::refuseLink() {
    if (!StorageLinks::refused(m_filePath))
        return;
    m_linked = true;
    throw PreferencesError("the preferences file " + m_filePath.toStdString() +
                           " is a symbolic link");
}
