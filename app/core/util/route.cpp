/*
 * Pairs a widget with a promise, so that whoever pushed the route can wait for its result. The
 * promise is finished exactly once, by the first complete() or at the latest by the destructor.
 */
#include "core/util/route.h"

#include "core/util/dialog_barrier.h"

Route::Route(Kind kind, Transition transition, QWidget* widget, QWidget* content,
             bool barrierDismissible)
    : m_kind(kind), m_transition(transition), m_widget(widget), m_content(content),
      m_barrierDismissible(barrierDismissible) {
    m_promise.start();
    m_future = m_promise.future();
}

Route* Route::page(QWidget* widget, Transition transition) {
    return new Route(Kind::page, transition, widget, widget, false);
}

Route* Route::dialog(QWidget* content, bool barrierDismissible,
                     DialogBarrier::Placement placement) {
    auto* barrier = new DialogBarrier(content, placement);
    auto* route =
        new Route(Kind::dialog, Transition::standard, barrier, content, barrierDismissible);
    connect(barrier, &DialogBarrier::tappedOutside, route, &Route::barrierTapped);
    return route;
}

Route::~Route() {
    // Without an earlier result, waiters get an invalid QVariant; after one, this does nothing.
    complete({});
    // Null when the widget was already destroyed elsewhere.
    delete m_widget.data();
}

void Route::complete(const QVariant& result) {
    if (m_completed)
        return;
    // Set before finishing, since a continuation run by finish() may call back in here.
    m_completed = true;
    m_promise.addResult(result);
    m_promise.finish();
}
