#pragma once

#include <QObject>

// A state holder that screens can listen to.
class ChangeNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();

protected:
    void notifyListeners() { Q_EMIT changed(); }
};
