/*
 * Reads go straight to a QSettings object, while each change first replaces that object if it
 * holds an error, then applies the change and forces it to disk. The order matters: checking after
 * the change would throw the change away with the old object.
 */
#include "core/services/preferences_store.h"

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
    : m_filePath(filePath),
      m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

QVariant PreferencesStore::value(const QString& key) const {
    return m_settings->value(key);
}

bool PreferencesStore::contains(const QString& key) const {
    return m_settings->contains(key);
}

void PreferencesStore::setValue(const QString& key, const QVariant& value) {
    startAfreshAfterAFailure(m_settings, m_filePath);
    m_settings->setValue(key, value);
    persist();
}

void PreferencesStore::remove(const QString& key) {
    startAfreshAfterAFailure(m_settings, m_filePath);
    m_settings->remove(key);
    persist();
}

void PreferencesStore::clear() {
    startAfreshAfterAFailure(m_settings, m_filePath);
    m_settings->clear();
    persist();
}

void PreferencesStore::persist() {
    // The folder may not exist before the first write. The result is not checked here; the status
    // after the sync decides.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // QSettings otherwise writes at a later time of its own, and its setters return no error, so
    // the status is meaningful only after this call.
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        throw PreferencesError("cannot write the preferences file " + m_filePath.toStdString());
    }
}
