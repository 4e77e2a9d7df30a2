#pragma once

#include <QSslError>
#include <QString>

// A certificate problem named in English, as the log and the operations guide name it: the
// toolkit's own text follows the interface language once its translation is installed.
class TlsProblemText {
public:
    static QString of(QSslError::SslError error);
};
