#pragma once

#include "core/util/component/labelled_button.h"

#include <optional>

// The desktop screens' pill-shaped button, 60 high, or higher when its label needs a second
// or third line; as wide as the window unless a width is given.
class ButtonComponentDesktop : public LabelledButton {
    Q_OBJECT
public:
    ButtonComponentDesktop(const QString& buttonType, const QString& text, Action onTap,
                           std::optional<double> width = std::nullopt, QWidget* parent = nullptr);

    QString buttonType() const { return m_buttonType; }
    void setButtonWidth(std::optional<double> width);
    QColor fillColor() const;
    QSize sizeHint() const override;

protected:
    void paintButton(QPainter& painter) override;
    QPainterPath outline() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    QRect labelRect() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();

    QString m_buttonType;
    std::optional<double> m_width;
};
