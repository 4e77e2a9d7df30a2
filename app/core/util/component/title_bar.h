#pragma once

#include <QWidget>

class IconButton;
class QHBoxLayout;
class TextComponent;

// The bar across the top of a page: the back control while the page has a route below it,
// the title, and the page's own controls at the right end.
class TitleBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    explicit TitleBar(const QString& title, QWidget* parent = nullptr);

    TextComponent* title() const { return m_title; }
    IconButton* backButton() const { return m_back; }
    // Places |widget| after the ones added before, at the right end.
    void addAction(QWidget* widget);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followNavigator();
    void updateBackControl();
    void goBack();

    IconButton* m_back;
    TextComponent* m_title;
    QHBoxLayout* m_layout;
    bool m_following = false;
};
