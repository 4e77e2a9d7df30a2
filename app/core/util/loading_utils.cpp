#include "core/util/loading_utils.h"

#include "core/runtime/error_hooks.h"
#include "core/util/component/loading_dialog.h"
#include "core/util/component/upload_progress_card.h"
#include "core/util/navigator.h"

void LoadingUtils::showLoadingDialog(QWidget* context, const LoadingDialogOptions& options) {
    if (Navigator::hasLeft(context))
        return;
    auto* card = new UploadProgressCard(options.title, options.subTitle, options.photoBytes);
    // The page stays in view: the operator sees the photograph that is being sent.
    Route* route = Route::dialog(card, false, DialogBarrier::Placement::pageInView);
    // The same name as the other progress dialog, so that hideLoadingDialog closes either.
    route->setObjectName(LoadingDialog::kProgressRoute);
    Navigator::of(context)->push(route);
    // The card keeps the keyboard, so keys meant for the screen below do nothing meanwhile.
    card->setFocusPolicy(Qt::StrongFocus);
    card->setFocus();
    if (options.onBuildContext)
        ErrorHooks::guard([&] { options.onBuildContext(card); });
}

void LoadingUtils::showProgress(QWidget* dialogContext, qint64 sent, qint64 total) {
    if (auto* card = qobject_cast<UploadProgressCard*>(dialogContext))
        card->setProgress(sent, total);
}
