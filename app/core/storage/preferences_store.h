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
// followed. A file that cannot be read (not INI text, not readable, or no regular file) is
// moved aside as preferences.ini.unreadable-<time>, with a log line, and a new one is started:
// the operator signs in again instead of failing at every sign-in.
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
    // The file's settings; nothing when a link, or something that is no file and cannot be
    // moved aside, is in its place.
    std::unique_ptr<QSettings> openSettings() const;
    bool moveAside(const QString& problem) const;
    // The settings to write to, opened afresh after a failure; throws when there are none.
    QSettings& writable();
    void persist();
    void refuseLink();

    QString m_filePath;
    // A link in the file's place: nothing is read from it and every write fails.
    bool m_linked;
    std::unique_ptr<QSettings> m_settings;
};
