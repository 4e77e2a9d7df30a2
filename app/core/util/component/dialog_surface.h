#pragma once

#include <QWidget>

// The white rounded card every dialog is drawn on.
class DialogSurface : public QWidget {
public:
    explicit DialogSurface(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
