#pragma once

#include <QWidget>

class IconButtonComponent;
class QHBoxLayout;
class TextComponent;

// The bar across the top of a page: a back arrow while there is a route below the page,
// the title, and an optional widget at the right end. Escape and Alt+Left press the arrow
// while the keyboard is on the page.
class TopBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    explicit TopBar(const QString& title, QWidget* parent = nullptr);

    TextComponent* title() const { return m_title; }
    IconButtonComponent* backButton() const { return m_back; }
    void setTrailing(QWidget* widget);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Whether this bar's page has a route below it to go back to.
    bool hasRouteBelow() const;
    void updateBackButton();
    void goBack();
    void backByKey();

    QHBoxLayout* m_row;
    IconButtonComponent* m_back;
    TextComponent* m_title;
    bool m_backKeysMade = false;
};
