#pragma once

#include <QMap>
#include <QString>

// One INI file as the installer and administrators write it: "[section]" lines, then
// "key=value" lines whose values are taken verbatim (a Windows path keeps its backslashes,
// a list of names its commas); only a pair of double quotes around a whole value is removed.
// Lines starting with ';' or '#' are comments. The file is UTF-8, or UTF-16 with its
// byte-order mark; on Windows a file that is not UTF-8 is read in the ANSI code page.
class ConfigurationFile {
public:
    // A configuration is a few kilobytes; a larger file is refused before it is read whole.
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    // Throws ConfigurationError when the file cannot be read, is no regular file, is larger
    // than kMaxBytes, is in none of these encodings or holds a line that is none of the above;
    // the message names the line by number only, as it may hold a secret.
    static ConfigurationFile read(const QString& path);

    const QString& path() const { return path_; }
    // Keys are "section/key"; a key before the first section stands alone.
    QString value(const QString& key) const { return values_.value(key); }
    bool contains(const QString& key) const { return values_.contains(key); }
    QStringList keys() const { return values_.keys(); }

private:
    QString path_;
    QMap<QString, QString> values_;
};
