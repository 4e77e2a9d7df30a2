#pragma once

#include <QWidget>

// Takes every click meant for the page below a dialog, and darkens the page or the band the
// dialog is in. Tab and Backtab go round the dialog's
// own controls, never to the page below.
class DialogBarrier : public QWidget {
    Q_OBJECT
public:
    enum class Placement {
        // The page darkened, the dialog in the middle.
        centred,
        // The dialog along the bottom edge, in the band the pages keep free for notices; the
        // page above it is left as it is.
        pageInView,
    };

    explicit DialogBarrier(QWidget* content, Placement placement = Placement::centred,
                           QWidget* parent = nullptr);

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
    Placement m_placement;
};
