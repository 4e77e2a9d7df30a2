#pragma once

#include <QImage>
#include <QWidget>

// The light rounded tile showing the captured picture, centred and as large as fits. Not a
// control: it only shows.
class PhotoPreview : public QWidget {
    Q_OBJECT
public:
    explicit PhotoPreview(QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    void setImage(QImage image);
    // The space the picture may take, in device pixels: the tile less its padding, at most
    // the maximum picture width wide.
    QSize pictureBox() const;
    void setMaximumPictureWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect pictureArea() const;

    QImage m_image;
    int m_maximumPictureWidth = QWIDGETSIZE_MAX;
};
