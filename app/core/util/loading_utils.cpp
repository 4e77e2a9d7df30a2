#include "core/util/loading_utils.h"

#include "core/runtime/error_hooks.h"
#include "core/util/component/dialog_surface.h"
#include "core/util/component/loading_dialog.h"
#include "core/util/component/progress_indicator.h"
#include "core/util/component/text_component.h"
#include "core/util/navigator.h"

#include <QVBoxLayout>

namespace {

const TextStyle kTextStyle{QStringLiteral("Roboto"), 20, QFont::Normal, false, 1.2, Qt::black};

// The white card in the middle of the barrier.
class UploadProgressCard : public DialogSurface {
public:
    explicit UploadProgressCard(const LoadingDialogOptions& options) {
        setObjectName(QStringLiteral("upload_progress_card"));
        setMinimumWidth(320);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(32, 32, 32, 32);
        layout->setSpacing(16);
        layout->addWidget(new ProgressIndicator, 0, Qt::AlignHCenter);
        auto* title = new TextComponent(options.title, Qt::AlignHCenter, kTextStyle);
        title->setObjectName(QStringLiteral("upload_progress_title"));
        layout->addWidget(title);
        if (options.subTitle) {
            auto* subTitle = new TextComponent(*options.subTitle, Qt::AlignHCenter, kTextStyle);
            subTitle->setObjectName(QStringLiteral("upload_progress_subtitle"));
            layout->addWidget(subTitle);
        }
        setAccessibleName(title->displayedText());
        connect(title, &TextComponent::displayedTextChanged, this, &QWidget::setAccessibleName);
    }
};

} // namespace

void LoadingUtils::showLoadingDialog(QWidget* context, const LoadingDialogOptions& options) {
    if (Navigator::hasLeft(context))
        return;
    auto* card = new UploadProgressCard(options);
    Route* route = Route::dialog(card, false);
    // The same name as the other progress dialog, so that hideLoadingDialog closes either.
    route->setObjectName(LoadingDialog::kProgressRoute);
    Navigator::of(context)->push(route);
    // The card keeps the keyboard, so keys meant for the screen below do nothing meanwhile.
    card->setFocusPolicy(Qt::StrongFocus);
    card->setFocus();
    if (options.onBuildContext)
        ErrorHooks::guard([&] { options.onBuildContext(card); });
}
