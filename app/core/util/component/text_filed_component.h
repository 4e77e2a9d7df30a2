#pragma once

#include "core/util/component/text_editing_controller.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class IconButtonComponent;

// The named parameters of a TextFiledComponent.
struct TextFiledOptions {
    int maxLine = 1;
    int minimumLines = 1;
    std::function<void(bool)> onTrailingIconPressed;
    std::optional<bool> showPassword;
    // Run by Enter in a single-line field; typing itself triggers nothing.
    std::function<void()> onSubmitted;
};

// An outlined input field labelled "<hint>*". Its validator runs only when the enclosing
// form validates. The eye icon shows |showPassword|; the screen keeps that value.
class TextFiledComponent : public QWidget {
    Q_OBJECT
public:
    enum class KeyboardType { text, multiline };
    using Validator = std::function<std::optional<QString>(const QString&)>;

    TextFiledComponent(TextEditingController* controller, const QString& hintText,
                       KeyboardType keyboardType, Validator validator,
                       TextFiledOptions options = {}, QWidget* parent = nullptr);

    QString labelText() const;
    std::optional<bool> showPassword() const { return m_showPassword; }
    void setShowPassword(std::optional<bool> showPassword);
    // Shows the validator's message under the field, or clears it; true when valid.
    bool validate();
    QString errorText() const;
    QWidget* editor() const;
    IconButtonComponent* trailingIcon() const { return m_eye; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showTextFromController(const QString& text);

    QPointer<TextEditingController> m_controller;
    QString m_hintText;
    Validator m_validator;
    std::function<void(bool)> m_onTrailingIconPressed;
    std::optional<bool> m_showPassword;
    QLabel* m_label;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_multiLine = nullptr;
    IconButtonComponent* m_eye = nullptr;
    QLabel* m_error;
    QWidget* m_frame;
};
