#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

// Keeps the installation's data key of the stored user record where the system protects it:
// a file protected with the user's data protection on Windows; on Linux the Secret Service
// when the session already has one that answers without asking the operator anything, else
// a file only the user may read. The key never waits for the operator.
class DataKeyStore {
public:
    // |folder| is the storage folder; the key file lives there and the Secret Service entry
    // is named after it, so each storage folder has its own key.
    explicit DataKeyStore(const QString& folder);

    // The saved key; nothing when none is saved or the saved one cannot be used.
    QCoro::Task<std::optional<QByteArray>> load();
    // The saved key, or a new one saved in place of a missing or unusable one.
    QCoro::Task<QByteArray> loadOrCreate();

    QString keyFilePath() const;

private:
    enum class Location { keyFile, secretService };

    QCoro::Task<Location> location();
    // From now on the key file; says so once in the log.
    void useKeyFile();
    QCoro::Task<std::optional<QByteArray>> read();
    QCoro::Task<> write(const QByteArray& key);
    std::optional<QByteArray> readKeyFile() const;
    void writeKeyFile(const QByteArray& key) const;
    QCoro::Task<std::optional<QByteArray>> readSecretService() const;
    QCoro::Task<> writeSecretService(const QByteArray& key) const;

    QString m_folder;
    std::optional<Location> m_location;
    std::optional<QByteArray> m_key;
};
