#pragma once

#include "core/util/dialog_barrier.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QVariant>
#include <QWidget>

// One entry of the navigator's stack: a full-window page, or a modal dialog over a barrier.
// Its future completes when it leaves the stack, with the result it was popped with.
class Route : public QObject {
    Q_OBJECT
public:
    enum class Kind { page, dialog };
    enum class Transition { standard, slide };

    // The route takes ownership of |widget|.
    static Route* page(QWidget* widget, Transition transition = Transition::standard);
    // |content| is shown over a barrier, placed as |placement| says; a tap on the barrier pops
    // the route when |barrierDismissible|.
    static Route* dialog(QWidget* content, bool barrierDismissible,
                         DialogBarrier::Placement placement = DialogBarrier::Placement::centred);
    ~Route() override;

    Kind kind() const { return m_kind; }
    Transition transition() const { return m_transition; }
    bool barrierDismissible() const { return m_barrierDismissible; }
    // The widget the navigator places: the page, or the barrier holding the dialog.
    QWidget* widget() const { return m_widget; }
    QWidget* content() const { return m_content; }
    QFuture<QVariant> popped() const { return m_future; }
    bool isCompleted() const { return m_completed; }
    // The control that had the keyboard when a route was pushed over this one.
    QWidget* focusToRestore() const { return m_focusToRestore; }
    void setFocusToRestore(QWidget* widget) { m_focusToRestore = widget; }
    void complete(const QVariant& result);

Q_SIGNALS:
    void barrierTapped();

private:
    Route(Kind kind, Transition transition, QWidget* widget, QWidget* content,
          bool barrierDismissible);

    Kind m_kind;
    Transition m_transition;
    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_focusToRestore;
    bool m_barrierDismissible;
    QPromise<QVariant> m_promise;
    QFuture<QVariant> m_future;
    bool m_completed = false;
};
