#pragma once

#include "core/util/component/focusable_button.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>

// The whole photograph, as large as the window allows, over the screen it was opened from.
// It starts with the preview drawn larger and shows the photograph decoded at its own size as
// soon as a worker has done that. Pressed like any button (a click, Enter or Space), or with
// Escape, it closes.
class WholePhotoView : public FocusableButton {
    Q_OBJECT
public:
    // |jpeg| is the camera's file, |preview| what the screen shows of it meanwhile.
    WholePhotoView(QByteArray jpeg, QImage preview, QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    // The space the picture may take, in device pixels.
    QSize pictureBox() const;

protected:
    void paintButton(QPainter& painter) override;
    QPainterPath outline() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect pictureArea() const;
    QRect pictureRect() const;
    QCoro::Task<> decodeForSize();
    void dismiss();

    QByteArray m_jpeg;
    QImage m_image;
    QSize m_decodedBox;
    bool m_decoding = false;
};
