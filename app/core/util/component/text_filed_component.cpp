#include "core/util/component/text_filed_component.h"

#include "core/constants/app_colors.h"
#include "core/runtime/error_hooks.h"
#include "core/util/component/focus_repaint.h"
#include "core/util/component/icon_button_component.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kRadius = 4;
constexpr int kLabelInset = 12;
constexpr QChar kVisibility(0xe8f4);
constexpr QChar kVisibilityOff(0xe8f5);

QFont labelFont() {
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(14);
    font.setWeight(QFont::Medium);
    return font;
}

QFont inputFont() {
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(24);
    return font;
}

} // namespace

TextFiledComponent::TextFiledComponent(TextEditingController* controller, const QString& hintText,
                                       KeyboardType keyboardType, Validator validator,
                                       TextFiledOptions options, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_hintText(hintText),
      m_validator(std::move(validator)),
      m_onTrailingIconPressed(std::move(options.onTrailingIconPressed)), m_label(new QLabel(this)),
      m_error(new QLabel(this)), m_frame(new QWidget(this)) {
    m_label->setText(labelText());
    m_label->setFont(labelFont());
    m_label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(AppColors::blue.name()));

    auto* frameLayout = new QHBoxLayout(m_frame);
    frameLayout->setContentsMargins(12, 14, 8, 10);
    const bool multiline = keyboardType == KeyboardType::multiline || options.maxLine > 1;
    QWidget* editor = nullptr;
    if (multiline) {
        m_multiLine = new QPlainTextEdit(m_frame);
        m_multiLine->setFrameShape(QFrame::NoFrame);
        // Tab moves on to the next control, as in every other field.
        m_multiLine->setTabChangesFocus(true);
        m_multiLine->setFont(inputFont());
        const int lineHeight = QFontMetrics(inputFont()).lineSpacing();
        m_multiLine->setMinimumHeight(lineHeight * qMax(1, options.minimumLines) + 8);
        m_multiLine->setMaximumHeight(lineHeight * qMax(options.minimumLines, options.maxLine) + 8);
        connect(m_multiLine, &QPlainTextEdit::textChanged, this, [this] {
            if (m_controller)
                m_controller->setText(m_multiLine->toPlainText());
        });
        editor = m_multiLine;
    } else {
        m_line = new QLineEdit(m_frame);
        m_line->setFrame(false);
        m_line->setFont(inputFont());
        // Every change, typed or not (assistive technology, on-screen keyboards); the
        // controller ignores the echo of its own text, so nothing loops.
        connect(m_line, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (m_controller)
                m_controller->setText(text);
        });
        if (options.onSubmitted)
            connect(m_line, &QLineEdit::returnPressed, this,
                    [onSubmitted = options.onSubmitted] { ErrorHooks::guard(onSubmitted); });
        editor = m_line;
    }
    editor->setAccessibleName(labelText());
    frameLayout->addWidget(editor, 1);

    // Made after the editor, so that Tab goes from the text to the eye.
    m_eye = new IconButtonComponent(kVisibility, 24, AppColors::blue, QStringLiteral("visibility"),
                                    m_frame);
    connect(m_eye, &QAbstractButton::clicked, this, [this] {
        if (m_onTrailingIconPressed && m_showPassword)
            m_onTrailingIconPressed(!*m_showPassword);
    });
    frameLayout->addWidget(m_eye, 0, Qt::AlignVCenter);

    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #D32F2F;"));
    m_error->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, QFontMetrics(labelFont()).height() / 2, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_frame);
    layout->addWidget(m_error);

    if (m_controller) {
        showTextFromController(m_controller->text());
        connect(m_controller, &TextEditingController::textChanged, this,
                &TextFiledComponent::showTextFromController);
    }
    setShowPassword(options.showPassword);
    repaintOnFocusChange(editor, this);
}

QString TextFiledComponent::labelText() const {
    return m_hintText + QLatin1Char('*');
}

QWidget* TextFiledComponent::editor() const {
    return m_line ? static_cast<QWidget*>(m_line) : m_multiLine;
}

void TextFiledComponent::showTextFromController(const QString& text) {
    // The comparison matters while typing: setting the same text again would move the caret, and
    // in the multi-line editor drop the undo history too.
    if (m_line && m_line->text() != text)
        m_line->setText(text);
    if (m_multiLine && m_multiLine->toPlainText() != text)
        m_multiLine->setPlainText(text);
}

// No value hides the eye; true masks a single-line text and shows kVisibilityOff; false leaves the
// text readable and shows kVisibility.
void TextFiledComponent::setShowPassword(std::optional<bool> showPassword) {
    m_showPassword = showPassword;
    m_eye->setVisible(showPassword.has_value());
    if (showPassword.value_or(false))
        m_eye->setGlyph(kVisibilityOff, QStringLiteral("visibility_off"));
    else
        m_eye->setGlyph(kVisibility, QStringLiteral("visibility"));
    if (m_line)
        m_line->setEchoMode(showPassword.value_or(false) ? QLineEdit::Password : QLineEdit::Normal);
}

bool TextFiledComponent::validate() {
    const QString text = m_controller ? m_controller->text() : QString();
    // Only a missing message means valid, so an empty one still counts as an error. Without a
    // controller the validator gets an empty string.
    const std::optional<QString> message = m_validator ? m_validator(text) : std::nullopt;
    if (message) {
        // At most two lines of the message.
        const QFontMetrics metrics(m_error->font());
        const int width = qMax(1, m_frame->width());
        QString shown = *message;
        // A frame 300 wide with characters averaging 7 elides at 2 * 300 - 7 = 593 pixels, leaving
        // some slack for a first line that breaks early.
        if (metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, shown).height() >
            2 * metrics.lineSpacing())
            shown =
                metrics.elidedText(shown, Qt::ElideRight, 2 * width - metrics.averageCharWidth());
        m_error->setText(shown);
        m_error->setAccessibleName(*message);
    }
    m_error->setVisible(message.has_value());
    return !message.has_value();
}

QString TextFiledComponent::errorText() const {
    // Read from the accessible name because the label may hold a shortened message. isVisible() is
    // also false while a parent is hidden, and the result is then empty.
    return m_error->isVisible() ? m_error->accessibleName() : QString();
}

void TextFiledComponent::paintEvent(QPaintEvent*) {
    // One outline for every state, with the label sitting in a gap of its top edge; thicker
    // and dark while the keyboard is in the field, so the focus shows beside the caret.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = editor()->hasFocus();
    // Half of the pen's width, 2.5 or 1, so the stroke stays inside the frame's rectangle.
    const double inset = focused ? 1.25 : 0.5;
    const QRectF frame = QRectF(m_frame->geometry()).adjusted(inset, inset, -inset, -inset);
    QPainterPath outline;
    outline.addRoundedRect(frame, kRadius, kRadius);
    painter.setPen(focused ? QPen(AppColors::focusRing, 2.5) : QPen(AppColors::blue, 1));
    painter.drawPath(outline);
    // Must follow the outline, to wipe the stretch behind the label and 4 pixels either side; the
    // label, a child, is drawn afterwards.
    painter.fillRect(m_label->geometry().adjusted(-4, 0, 4, 0), palette().color(QPalette::Window));
}

void TextFiledComponent::mousePressEvent(QMouseEvent* event) {
    // A press anywhere in the outline or on its label is a press in the field, not only on the
    // strip of it the editor covers.
    editor()->setFocus(Qt::MouseFocusReason);
    event->accept();
}

void TextFiledComponent::resizeEvent(QResizeEvent* event) {
    const QSize labelSize = m_label->sizeHint();
    // No layout holds the label: with a height of 16 its top lies 8 pixels above the frame's edge.
    // It was created before the frame, so raise() is needed to bring it in front.
    m_label->setGeometry(m_frame->x() + kLabelInset, m_frame->y() - labelSize.height() / 2,
                         labelSize.width(), labelSize.height());
    m_label->raise();
    QWidget::resizeEvent(event);
}
