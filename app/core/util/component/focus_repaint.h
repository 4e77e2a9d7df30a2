#pragma once

class QWidget;

// Repaints `painted` whenever `editor` gains or loses the keyboard, for widgets that draw the
// focus mark of an editor inside them. It follows the editor's own focus events, so a widget
// being destroyed is never called back through an application-wide signal.
void repaintOnFocusChange(QWidget* editor, QWidget* painted);
