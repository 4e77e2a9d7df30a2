#pragma once

#include <QMetaType>
#include <QString>

class DesktopScreen;
class QWidget;

// The program's screens and dialogs, each reached as an operator reaches it.
enum class Screen {
    splash,
    signIn,
    home,
    homeWithNotice,
    details,
    camera,
    cameraWithPhoto,
    uploadDialog,
    support,
    supportMessages,
    alternateSignIn,
    alternateHome,
    settings,
    language,
    confirmation,
    supplierList
};

Q_DECLARE_METATYPE(Screen)

// A short name for test rows and file names.
QString nameOf(Screen screen);

// Opens |screen| on the navigator of |desktop| (shown already) and returns the top route's
// widget. A photograph on the camera screen needs a capture service that answers.
QWidget* openScreen(DesktopScreen& desktop, Screen screen);
