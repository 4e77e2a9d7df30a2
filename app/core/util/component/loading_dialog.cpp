/*
 * Builds question, message and progress dialogs as routes and pushes them on the navigator found
 * from the caller's context. Buttons made by closingButton ask for their own route to be removed
 * before the caller's action runs. The progress route is given its object name before it is
 * pushed, and hideLoadingDialog later recognises it by that name.
 */
#include "core/util/component/loading_dialog.h"

#include "core/constants/app_colors.h"
#include "core/runtime/error_hooks.h"
#include "core/util/component/dialog_surface.h"
#include "core/util/component/dialog_text_button.h"
#include "core/util/component/progress_indicator.h"
#include "core/util/component/text_component.h"
#include "core/util/navigator.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

const TextStyle kTitleStyle{QStringLiteral("Roboto"), 24, QFont::Normal, false, 1.2,
                            QColor(0xFF1D1B20u)};
const TextStyle kBodyStyle{QStringLiteral("Roboto"), 14, QFont::Normal, false, 1.2,
                           QColor(0xFF49454Fu)};

// The white card of a dialog: title, body and a row of buttons at the end.
class DialogCard : public DialogSurface {
public:
    DialogCard(const QString& title, int titleLines, const QString& body, int bodyLines) {
        setObjectName(QStringLiteral("dialog_card"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 16);
        layout->setSpacing(16);
        layout->addWidget(new TextComponent(title, Qt::AlignLeft, kTitleStyle, titleLines));
        layout->addWidget(new TextComponent(body, Qt::AlignLeft, kBodyStyle, bodyLines));
        m_buttons = new QHBoxLayout;
        // The stretch takes the spare width, which pushes the buttons added after it to the end of
        // the row.
        m_buttons->addStretch(1);
        layout->addLayout(m_buttons);
    }

    void addButton(DialogTextButton* button) { m_buttons->addWidget(button); }

private:
    QHBoxLayout* m_buttons;
};

// Closes the route |widget| is shown in.
void closeRouteOf(QWidget* widget) {
    // Removes the widget's own route instead of popping the topmost, which may be a different one.
    if (Navigator* navigator = Navigator::of(widget))
        navigator->removeRoute(navigator->routeOf(widget));
}

// Covers the whole window; a tap anywhere closes it.
class ProgressLayer : public QWidget {
public:
    ProgressLayer() {
        // Ignored in both directions, so the small indicator's size hint does not keep the layer
        // from being stretched.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new ProgressIndicator, 0, Qt::AlignCenter);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        closeRouteOf(this);
    }
};

// A dialog button: closes the dialog first, then runs its action.
DialogTextButton* closingButton(const QString& text, std::function<void()> action) {
    // Created without an action because the action has to capture the button itself; setOnTap
    // below supplies it.
    auto* button = new DialogTextButton(text, {});
    button->setOnTap([button, action = std::move(action)] {
        closeRouteOf(button);
        ErrorHooks::guard(action);
    });
    return button;
}

} // namespace

void LoadingDialog::showOptionsDialog(QWidget* context, DialogAction onButtonOne,
                                      DialogAction onButtonTwo, const OptionsDialogTexts& texts) {
    // Tested before the card is created, since without a navigator there would be no route to put
    // it in, and the push below relies on finding one.
    if (Navigator::hasLeft(context))
        return;
    auto* card = new DialogCard(QStringLiteral("alert_Alert"), 3, texts.description, 9);
    // The action receives the context the dialog was opened from, not a widget of the dialog,
    // whose route is already closed by then.
    DialogTextButton* buttonOne =
        closingButton(texts.buttonOneText, [context, onButtonOne] { onButtonOne(context); });
    card->addButton(buttonOne);
    card->addButton(
        closingButton(texts.buttonTwoText, [context, onButtonTwo] { onButtonTwo(context); }));
    Navigator::of(context)->push(Route::dialog(card, true));
    // The keyboard starts on the answer that changes nothing.
    buttonOne->setFocus(Qt::OtherFocusReason);
}

void LoadingDialog::showInfoDialog(QWidget* context, const QString& message,
                                   std::function<void()> onOkay, const QString& title) {
    if (Navigator::hasLeft(context))
        return;
    auto* card = new DialogCard(title, 3, message, 3);
    DialogTextButton* okay = closingButton(QStringLiteral("okay"), std::move(onOkay));
    card->addButton(okay);
    // The options dialog passes true here and can be tapped away; this one passes false and waits
    // for its button.
    Navigator::of(context)->push(Route::dialog(card, false));
    // This focus reason is not a mouse press, so the button shows its focus ring from the start.
    okay->setFocus(Qt::OtherFocusReason);
}

QFuture<QVariant> LoadingDialog::showLoadingDialog(QWidget* context) {
    // A finished future with an empty value lets a caller that waits for the dialog carry on.
    if (Navigator::hasLeft(context))
        return QtFuture::makeReadyFuture(QVariant());
    auto* layer = new ProgressLayer;
    Route* route = Route::dialog(layer, true);
    route->setObjectName(kProgressRoute);
    return Navigator::of(context)->push(route);
}

void LoadingDialog::hideLoadingDialog(QWidget* context) {
    Navigator* navigator = Navigator::of(context);
    Route* top = navigator ? navigator->topRoute() : nullptr;
    // If another route lies on top of the progress dialog, the names differ and neither is closed.
    if (top && top->objectName() == kProgressRoute)
        navigator->pop();
}
