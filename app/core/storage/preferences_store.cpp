#include "core/storage/preferences_store.h"

#include "core/storage/disk_full.h"
#include "core/storage/storage_links.h"

#include <QDir>
#include <QFileInfo>

namespace {

// QSettings keeps its first error for good, which would fail every later write too; after a
// failed write the next one starts with a fresh QSettings.
void startAfreshAfterAFailure(std::unique_ptr<QSettings>& settings, const QString& filePath) {
    if (settings->status() != QSettings::NoError)
        settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

} // namespace

PreferencesStore::PreferencesStore(const QString& filePath)
    : m_filePath(filePath), m_linked(StorageLinks::refused(filePath)),
      m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

QVariant PreferencesStore::value(const QString& key) const {
    if (m_linked)
        return {};
    return m_settings->value(key);
}

bool PreferencesStore::contains(const QString& key) const {
    return !m_linked && m_settings->contains(key);
}

void PreferencesStore::setValue(const QString& key, const QVariant& value) {
    refuseLink();
    startAfreshAfterAFailure(m_settings, m_filePath);
    m_settings->setValue(key, value);
    persist();
}

void PreferencesStore::remove(const QString& key) {
    refuseLink();
    startAfreshAfterAFailure(m_settings, m_filePath);
    m_settings->remove(key);
    persist();
}

void PreferencesStore::clear() {
    refuseLink();
    startAfreshAfterAFailure(m_settings, m_filePath);
    m_settings->clear();
    persist();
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
