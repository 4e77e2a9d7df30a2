#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <vector>

// A multipart/form-data body (RFC 7578) of file parts, built as bytes so that the boundary,
// the content type and each part's headers are exactly what we write.
class MultipartForm {
public:
    MultipartForm();

    void addFile(const QString& name, const QString& fileName, QByteArray content,
                 const QByteArray& contentType = "application/octet-stream");

    const QByteArray& boundary() const { return m_boundary; }
    // multipart/form-data with the boundary, unquoted: it holds token characters only.
    QByteArray contentType() const;
    // The body in pieces, each file's content among them as it was given: not copied.
    QByteArrayList body() const;

private:
    struct FilePart {
        QString name;
        QString fileName;
        QByteArray content;
        QByteArray contentType;
    };

    QByteArray m_boundary;
    std::vector<FilePart> m_parts;
};
