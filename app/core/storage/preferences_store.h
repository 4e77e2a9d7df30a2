#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>

class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The current user's small key-value store, an INI file written through a temporary file
// so that a kill never leaves it half written. A symbolic link in the file's place is not
// followed.
class PreferencesStore {
public:
    explicit PreferencesStore(const QString& filePath);

    const QString& filePath() const { return m_filePath; }
    QVariant value(const QString& key) const;
    bool contains(const QString& key) const;
    // Each write returns once the file holds it; a failed write throws PreferencesError.
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    void clear();

private:
    void persist();
    void refuseLink();

    QString m_filePath;
    // A link in the file's place: nothing is read from it and every write fails.
    bool m_linked;
    std::unique_ptr<QSettings> m_settings;
};
