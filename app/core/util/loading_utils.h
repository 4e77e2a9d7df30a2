#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class QWidget;

// What the upload progress dialog shows, and who learns the dialog's own context.
struct LoadingDialogOptions {
    QString title = QStringLiteral("Wird hochgeladen…");
    std::optional<QString> subTitle;
    // Given, the megabytes of the photograph sent are shown beside the bar.
    std::optional<qint64> photoBytes;
    // Called with the dialog's context whenever its content is built.
    std::function<void(QWidget* dialogContext)> onBuildContext;
};

// The upload progress dialog: a turning indicator beside its title and subtitle, and a bar of
// the request's progress. It keeps the page below in view.
class LoadingUtils {
public:
    // Opens the dialog on the navigator of |context| and returns at once. Neither a click
    // outside nor Escape closes it: the caller closes it with LoadingDialog::hideLoadingDialog.
    static void showLoadingDialog(QWidget* context, const LoadingDialogOptions& options = {});
    // Moves the bar of the dialog whose context is |dialogContext| to |sent| of |total| bytes;
    // any other context is left as it is.
    static void showProgress(QWidget* dialogContext, qint64 sent, qint64 total);
};
