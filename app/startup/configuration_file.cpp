#include "startup/configuration_file.h"

#include "startup/configuration_error.h"

#include <QFile>

ConfigurationFile ConfigurationFile::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ConfigurationError("cannot read the configuration file " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
    QByteArray text = file.readAll();
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);

    ConfigurationFile result;
    result.path_ = path;
    QString section;
    int number = 0;
    for (const QByteArray& bytes : text.split('\n')) {
        ++number;
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = line.left(equals).trimmed();
        if (equals < 0 || key.isEmpty())
            throw ConfigurationError("line " + std::to_string(number) + " of " +
                                     path.toStdString() +
                                     " is neither a section, a setting nor a comment");
        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
            value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        result.values_.insert(section.isEmpty() ? key : section + QLatin1Char('/') + key, value);
    }
    return result;
}
