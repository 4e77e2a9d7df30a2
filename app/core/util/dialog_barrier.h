#pragma once

#include <QWidget>

// Darkens everything below a dialog and holds the dialog centred. Tab and Backtab go round
// the dialog's own controls, never to the page below.
class DialogBarrier : public QWidget {
    Q_OBJECT
public:
    explicit DialogBarrier(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }

Q_SIGNALS:
    void tappedOutside();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QWidget* m_content;
};
