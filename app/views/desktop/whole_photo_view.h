#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QWidget>

// The whole photograph, as large as the window allows, over the screen it was opened from.
// It starts with the preview drawn larger and shows the photograph decoded at its own size as
// soon as a worker has done that. A click, Space or Escape closes it.
class WholePhotoView : public QWidget {
    Q_OBJECT
public:
    // |jpeg| is the camera's file, |preview| what the screen shows of it meanwhile.
    WholePhotoView(QByteArray jpeg, QImage preview, QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    // The space the picture may take, in device pixels.
    QSize pictureBox() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect pictureArea() const;
    QCoro::Task<> decodeForSize();
    void dismiss();

    QByteArray m_jpeg;
    QImage m_image;
    QSize m_decodedBox;
    bool m_decoding = false;
};
