/*
 * Collects a title and a description and sends them as a support report. The constructor builds
 * the form and its tab order, the first show event fetches the provider, and resize events set the
 * widths. A press on the button starts submit(), which checks both fields, puts up a loading
 * dialog and awaits the provider. A successful answer shows the server's message and takes the
 * screen's route off the navigator; otherwise the form stays with its texts. submit() uses the
 * provider pointer directly, so the screen must have been shown beneath a provider scope first.
 */
#include "views/desktop/support_screen.h"

#include "core/constants/component_size.h"
#include "core/constants/input_validation.h"
#include "core/runtime/async_task.h"
#include "core/util/component/button_component_desktop.h"
#include "core/util/component/icon_button_component.h"
#include "core/util/component/loading_dialog.h"
#include "core/util/component/notice_area.h"
#include "core/util/component/scrolling_body.h"
#include "core/util/component/snackbar_component.h"
#include "core/util/component/text_filed_component.h"
#include "core/util/component/top_bar.h"
#include "core/util/loading_utils.h"
#include "core/util/logger_util.h"
#include "core/util/navigator.h"
#include "platform/provider_scope.h"
#include "provider/support_provider.h"

#include <QPointer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Share of the screen's width: a screen 1000 pixels wide gets a button of 220.
constexpr double kButtonWidthFactor = 0.22;
constexpr int kDescriptionLines = 8;

// The name is captured by value because the validator runs long after this call has returned, when
// a reference to the argument would dangle.
TextFiledComponent::Validator emptyCheck(const QString& fieldName) {
    return [fieldName](const QString& value) {
        return InputValidation::validateEmptyFiled(value, fieldName);
    };
}

// Exactly eight lines high.
TextFiledOptions eightLines() {
    TextFiledOptions options;
    options.maxLine = kDescriptionLines;
    options.minimumLines = kDescriptionLines;
    return options;
}

} // namespace

// The two text controllers are declared in the class before the field pointers, so they are
// already constructed when their addresses are passed on here. Keep that order.
SupportScreen::SupportScreen(QWidget* parent)
    : QWidget(parent),
      m_titleField(new TextFiledComponent(&m_title, QStringLiteral("Titel des Problems"),
                                          TextFiledComponent::KeyboardType::text,
                                          emptyCheck(QStringLiteral("Titel")))),
      m_descriptionField(new TextFiledComponent(&m_description, QStringLiteral("Beschreibung"),
                                                TextFiledComponent::KeyboardType::multiline,
                                                emptyCheck(QStringLiteral("Beschreibung")),
                                                eightLines())),
      m_submit(new ButtonComponentDesktop(
          QStringLiteral("fillButton"), QStringLiteral("Submit"), [this] { startTask(submit()); },
          0.0)) {
    setObjectName(QStringLiteral("SupportScreen"));
    setAutoFillBackground(true);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // "Submit" stays above the one notice this screen shows, the standard "no_internet"; the
    // server's answer is shown over the sign-in screen. Close together, so that the form fits
    // the smallest window with both fields' messages.
    column->setContentsMargins(16, 6, 16, NoticeArea::bandHeight(1, NoticeArea::Kind::standard));
    column->setSpacing(6);
    // This stretch and its twin below the button share the spare height equally, which keeps the
    // form centred vertically.
    column->addStretch(1);
    column->addWidget(m_titleField, 0, Qt::AlignHCenter);
    column->addWidget(m_descriptionField, 0, Qt::AlignHCenter);
    column->addWidget(m_submit, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // A small window scrolls the form rather than squeezing the fields.
    auto* scroll = new ScrollingBody(content);

    auto* titleBar = new TopBar(QStringLiteral("contact_support"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleBar);
    layout->addWidget(scroll, 1);
    // setTabOrder() works between widgets of one window, so these calls follow the layout calls
    // that bring them together. Each call places its second widget after its first, giving back
    // button, title, description, button.
    setTabOrder(titleBar->backButton(), m_titleField->editor());
    setTabOrder(m_titleField->editor(), m_descriptionField->editor());
    setTabOrder(m_descriptionField->editor(), m_submit);
}

// Without a scope the pointer stays null, and the next show event tries again.
void SupportScreen::initState() {
    if (ProviderScope* scope = ProviderScope::of(this))
        _supportProvider = &scope->read<SupportProvider>();
}

void SupportScreen::showEvent(QShowEvent* event) {
    // The state holders are read once the screen is in the navigator, before any input.
    if (!_supportProvider)
        initState();
    QWidget::showEvent(event);
    // A screen that is shown again keeps the focus where it was; the title takes it when no widget
    // inside the screen has had it yet.
    if (!isAncestorOf(focusWidget()))
        m_titleField->editor()->setFocus(Qt::OtherFocusReason);
}

void SupportScreen::resizeEvent(QResizeEvent* event) {
    // size() already holds the new size during a resize event, so it need not be taken from the
    // event.
    const int fieldWidth = static_cast<int>(ComponentSize::fieldSize(size()));
    m_titleField->setFixedWidth(fieldWidth);
    m_descriptionField->setFixedWidth(fieldWidth);
    m_submit->setButtonWidth(width() * kButtonWidthFactor);
    QWidget::resizeEvent(event);
}

bool SupportScreen::validateForm() {
    // Both fields show their message, whichever fails first.
    const bool titleValid = m_titleField->validate();
    const bool descriptionValid = m_descriptionField->validate();
    // Joined only here, because a validate() call to the right of && would be skipped after an
    // invalid title.
    return titleValid && descriptionValid;
}

// The screen can be destroyed or lose its route while the request runs, hence the guarded pointer.
// A failed request is logged; the exceptions thrown for a malformed answer leave the coroutine.
QCoro::Task<> SupportScreen::submit() {
    if (!validateForm())
        co_return;
    QPointer<SupportScreen> self(this);
    // Lives in the coroutine frame and so outlasts the co_await, which lets both lambdas hold it
    // by reference. As a QPointer it turns null once the dialog is destroyed.
    QPointer<QWidget> dialog;
    LoadingDialogOptions options;
    options.onBuildContext = [&dialog](QWidget* dialogContext) { dialog = dialogContext; };
    LoadingUtils::showLoadingDialog(this, options);
    // Made before the co_await: GCC destroys a temporary made inside one twice.
    HttpBodyProgress onBodySent = [&dialog](qint64 sent, qint64 total) {
        LoadingUtils::showProgress(dialog, sent, total);
    };
    // Stays empty when the request throws, which is how the code after the try block recognises a
    // failure.
    std::optional<SupportResponseWrapper> answer;
    try {
        answer = co_await _supportProvider->supportProvider(m_description.text(), m_title.text(),
                                                            std::move(onBodySent));
    } catch (const std::exception& error) {
        // Not an answer of the support server (an HTML page, say): the form stays as it was.
        LoggerUtil::printException(error);
    }
    // self is tested first, since holdsRoute() may be given this only while the screen still
    // exists.
    if (!self || !Navigator::holdsRoute(this))
        co_return;
    // Comes before the answer is examined; otherwise the exits below, the throwing ones included,
    // would leave the dialog up.
    LoadingDialog::hideLoadingDialog(this);
    if (!answer)
        co_return;
    // Three cases are told apart: no value is a malformed answer and throws, false keeps the form
    // open, and true goes on to the message.
    if (!answer->success)
        throw std::runtime_error("the support answer has no \"success\"");
    if (!*answer->success)
        co_return;
    if (!answer->message)
        throw std::runtime_error("the successful support answer has no \"message\"");
    SnackbarComponent::showSnackbar(this, QString::fromStdString(*answer->message), false,
                                    NoticeArea::Tone::success, TextOrigin::outside);
    // pop() takes whatever route is on top, so it fits only when that is this screen's. With
    // another route above, this one is removed by name of its route object and the upper one
    // stays.
    Navigator* navigator = Navigator::of(this);
    if (Route* route = navigator->routeOf(this); navigator->topRoute() == route)
        navigator->pop();
    else
        navigator->removeRoute(route);
}
