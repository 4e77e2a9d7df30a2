#pragma once

#include <QScrollArea>

// A screen's content in a frameless scroll area: in a window smaller than the content it
// scrolls, instead of squeezing the content's fields into slivers. Tab scrolls the focused
// control into view.
class ScrollingBody : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollingBody(QWidget* content, QWidget* parent = nullptr);
};
