#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What the upload progress dialog shows, and who learns the dialog's own context.
struct LoadingDialogOptions {
    QString title = QStringLiteral("Wird hochgeladen…");
    std::optional<QString> subTitle;
    // Called with the dialog's context whenever its content is built.
    std::function<void(QWidget* dialogContext)> onBuildContext;
};

// The upload progress dialog: a turning indicator over its title and subtitle.
class LoadingUtils {
public:
    // Opens the dialog on the navigator of |context| and returns at once. Neither a click
    // outside nor Escape closes it: the caller closes it with LoadingDialog::hideLoadingDialog.
    static void showLoadingDialog(QWidget* context, const LoadingDialogOptions& options = {});
};
