#pragma once

#include <QFuture>
#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

// The texts of an options dialog, all translation keys.
struct OptionsDialogTexts {
    QString buttonOneText = QStringLiteral("no_No");
    QString buttonTwoText = QStringLiteral("yes_Yes");
    QString description = QStringLiteral("are_sure");
};

// The three dialogs that interrupt the operator, each opened on the navigator of the
// context it is called from; a context that has left its navigator opens none.
class LoadingDialog {
public:
    using DialogAction = std::function<void(QWidget* dialogContext)>;
    static inline const QString kProgressRoute = QStringLiteral("progress_dialog");

    // Each button closes the dialog, then runs its action; a tap outside only closes it.
    static void showOptionsDialog(QWidget* context, DialogAction onButtonOne,
                                  DialogAction onButtonTwo, const OptionsDialogTexts& texts = {});
    // Stays until its button is pressed.
    static void showInfoDialog(QWidget* context, const QString& message,
                               std::function<void()> onOkay,
                               const QString& title = QStringLiteral("alert_Alert"));
    // Completes when the dialog has been closed, by whatever means.
    static QFuture<QVariant> showLoadingDialog(QWidget* context);
    // Closes the topmost route if it is a progress dialog; one the operator already
    // closed leaves the screen below untouched.
    static void hideLoadingDialog(QWidget* context);
};
