#include "startup/configuration_file.h"

#include "core/storage/regular_file.h"
#include "startup/configuration_error.h"

#include <QStringDecoder>
#include <QStringTokenizer>

#include <string>

namespace {

// The text as administrators' editors and the installer save it: UTF-8, UTF-16 or UTF-32
// after their byte-order mark, and bytes that are not UTF-8 in the system's ANSI code page
// where the system has one. The byte-order mark is not part of the text; a file that ends
// inside a UTF-8 character is not UTF-8 (hence stateless decoders, which report it).
QString decodeText(const QString& path, const QByteArray& bytes) {
    if (const auto marked = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*marked, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(bytes);
        if (decoder.hasError())
            throw ConfigurationError(path.toStdString() + " is not valid " +
                                     QStringConverter::nameForEncoding(*marked) +
                                     " text after its byte-order mark");
        return text;
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
#ifdef Q_OS_WIN
    return QStringDecoder(QStringConverter::System).decode(bytes);
#else
    throw ConfigurationError(path.toStdString() +
                             " is not UTF-8 text: save it as UTF-8 or as UTF-16 with a "
                             "byte-order mark");
#endif
}

} // namespace

ConfigurationFile ConfigurationFile::read(const QString& path) {
    RegularFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ConfigurationError("cannot read the configuration file " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
    // Read no further than the limit, so that a file that grows meanwhile is refused too.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes)
        throw ConfigurationError("the configuration file " + path.toStdString() +
                                 " is too large: " + std::to_string(file.size()) +
                                 " bytes, at most 1 MiB (" + std::to_string(kMaxBytes) +
                                 " bytes) is read");
    const QString text = decodeText(path, bytes);

    ConfigurationFile result;
    result.path_ = path;
    QString section;
    int number = 0;
    for (const QStringView raw : QStringTokenizer(text, QLatin1Char('\n'))) {
        ++number;
        const QString line = raw.trimmed().toString();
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
