#pragma once

#include <QWidget>

class QHBoxLayout;
class QToolButton;
class TextComponent;

// The bar across the top of a page: the standard back control while a route lies below the
// page, the title, and the page's own actions at the end.
class TitleBar : public QWidget {
    Q_OBJECT
public:
    explicit TitleBar(const QString& title, QWidget* parent = nullptr);

    TextComponent* title() const { return m_title; }
    QToolButton* backButton() const { return m_back; }
    // Places |action| at the end of the bar; the bar takes ownership.
    void addAction(QWidget* action);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void goBack();

    QToolButton* m_back;
    TextComponent* m_title;
    QHBoxLayout* m_layout;
};
