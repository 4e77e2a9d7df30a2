/*
 * Keeps a stack of routes, the last one on top, each with a widget filling the navigator. A push
 * places the widget, starts its entrance and then works out what is visible; a pop or removal
 * takes the route off the list first, completes its result and gives the keyboard back to the
 * route uncovered. A route still animating out is therefore no longer part of the stack. These
 * changes end in routesChanged, which records the name of the top screen.
 */
#include "core/util/navigator.h"

#include "core/runtime/run_end.h"
#include "core/util/logger_util.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPropertyAnimation>

#include <algorithm>
#include <stdexcept>

namespace {

bool g_animationsEnabled = true;
constexpr int kDurationMs = 300;

} // namespace

Navigator::Navigator(QWidget* parent) : QWidget(parent) {
    connect(this, &Navigator::routesChanged, this, &Navigator::logTopRoute);
}

Navigator::~Navigator() {
    // The list is emptied before the routes are deleted, so code that runs during their deletion
    // finds no route.
    qDeleteAll(std::exchange(m_routes, {}));
}

Navigator* Navigator::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<Navigator*>(const_cast<QWidget*>(w)))
            return navigator;
    }
    return nullptr;
}

// Climbs to the nearest navigator, with |child| as the widget directly below it, and looks for a
// route that owns |child|. A page popped but still animating out has left already. Null, or a
// widget under no navigator, counts as not having left.
bool Navigator::hasLeft(const QWidget* widget) {
    const QWidget* child = widget;
    for (const QWidget* parent = widget ? widget->parentWidget() : nullptr; parent;
         child = parent, parent = parent->parentWidget()) {
        if (const auto* navigator = qobject_cast<const Navigator*>(parent))
            return std::none_of(navigator->m_routes.cbegin(), navigator->m_routes.cend(),
                                [child](const Route* route) { return route->widget() == child; });
    }
    return false;
}

bool Navigator::holdsRoute(const QWidget* screen) {
    const Navigator* navigator = of(screen);
    return navigator && navigator->routeOf(screen);
}

bool Navigator::animationsEnabled() {
    return g_animationsEnabled;
}

void Navigator::setAnimationsEnabled(bool enabled) {
    g_animationsEnabled = enabled;
}

// Throws both when no generator is set and when the generator returns null, so callers always get
// a route.
Route* Navigator::routeNamed(const QString& name, const std::any& arguments) const {
    Route* route = m_generator ? m_generator({name, arguments}) : nullptr;
    if (!route)
        throw std::invalid_argument("Could not find a generator for route \"" + name.toStdString() +
                                    "\"");
    return route;
}

QFuture<QVariant> Navigator::push(Route* route) {
    Route* below = topRoute();
    if (below) {
        QWidget* focus = QApplication::focusWidget();
        // Noted before place() moves the focus; null if the keyboard was outside the covered
        // route, and restoreFocus then looks for a tab stop.
        below->setFocusToRestore(below->widget()->isAncestorOf(focus) ? focus : nullptr);
    }
    m_routes.append(route);
    connect(route, &Route::barrierTapped, this, [this, route] {
        if (route->barrierDismissible())
            removeRoute(route);
    });
    place(route);
    // Must come before updateVisibility: it moves the new page off the origin or gives it an
    // effect, which is how updateVisibility knows to keep the route below showing.
    animateIn(route, below);
    updateVisibility();
    Q_EMIT routesChanged();
    return route->popped();
}

QFuture<QVariant> Navigator::pushNamed(const QString& name, const std::any& arguments) {
    return push(routeNamed(name, arguments));
}

QFuture<QVariant> Navigator::pushReplacementNamed(const QString& name, const std::any& arguments,
                                                  const QVariant& result) {
    Route* route = routeNamed(name, arguments);
    Route* replaced = topRoute();
    // The new route goes on first, so the stack is never empty in between and the replaced route,
    // no longer on top, is removed without moving the focus.
    const QFuture<QVariant> future = push(route);
    if (replaced)
        removeRoute(replaced, result);
    return future;
}

QFuture<QVariant> Navigator::pushAndRemoveUntil(Route* route) {
    // A copy taken before the push: it leaves out the new route and stays intact while removeRoute
    // edits the list.
    const QList<Route*> old = m_routes;
    const QFuture<QVariant> future = push(route);
    for (Route* previous : old)
        removeRoute(previous);
    return future;
}

QFuture<QVariant> Navigator::pushNamedAndRemoveUntil(const QString& name,
                                                     const std::any& arguments) {
    return pushAndRemoveUntil(routeNamed(name, arguments));
}

bool Navigator::pop(const QVariant& result) {
    if (!canPop())
        return false;
    Route* route = m_routes.takeLast();
    discard(route, result, true);
    updateVisibility();
    restoreFocus();
    Q_EMIT routesChanged();
    return true;
}

void Navigator::removeRoute(Route* route, const QVariant& result) {
    // Asked before the removal, which changes the top. A route not in the list is ignored, so
    // removing one twice does no harm.
    const bool wasTop = route == topRoute();
    if (!m_routes.removeOne(route))
        return;
    discard(route, result, false);
    updateVisibility();
    if (wasTop)
        restoreFocus();
    Q_EMIT routesChanged();
}

void Navigator::restoreFocus() {
    Route* top = topRoute();
    if (!top)
        return;
    // Back on a route, the keyboard is where it was when the route was covered.
    QWidget* widget = top->widget();
    QWidget* focus = top->focusToRestore();
    if (focus && focus->isVisibleTo(widget) && focus->isEnabled()) {
        focus->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (widget->isAncestorOf(QApplication::focusWidget()))
        return;
    // The focus chain is a ring through the whole window: it leads back to |widget|, which ends
    // the loop, and passes controls of other routes, which the ancestor test skips.
    for (QWidget* w = widget->nextInFocusChain(); w != widget; w = w->nextInFocusChain()) {
        if (widget->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) &&
            w->isVisibleTo(widget) && w->isEnabled()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    widget->setFocus(Qt::OtherFocusReason);
}

void Navigator::logTopRoute() {
    const Route* top = topRoute();
    QString name;
    if (top) {
        name = top->widget() ? top->widget()->objectName() : QString();
        // The widget's object name comes first, then the route's, then the widget's class name. An
        // unchanged name is not logged again.
        if (name.isEmpty())
            name = top->objectName();
        if (name.isEmpty() && top->widget())
            name = QString::fromLatin1(top->widget()->metaObject()->className());
    }
    if (name == m_loggedTop)
        return;
    m_loggedTop = name;
    RunEnd::setScreen(name);
    LoggerUtil::logs(QStringLiteral("screen: ") + (name.isEmpty() ? QStringLiteral("none") : name));
}

Route* Navigator::routeOf(const QWidget* widget) const {
    for (Route* route : m_routes) {
        if (route->widget() && route->widget()->isAncestorOf(widget))
            return route;
    }
    return nullptr;
}

void Navigator::place(Route* route) {
    QWidget* widget = route->widget();
    widget->setParent(this);
    widget->setGeometry(rect());
    // Needed because setParent hides a widget.
    widget->show();
    widget->raise();
    if (route->kind() == Route::Kind::dialog) {
        // The dialog's own widget takes the keyboard, not its first control; a caller may move the
        // focus after the push.
        widget->setFocus();
        return;
    }
    // A page that did not choose where the keyboard starts starts on its first tab stop, so
    // that the keys go to the same control every time and never to the page below.
    if (widget->isAncestorOf(QApplication::focusWidget()))
        return;
    for (QWidget* next = widget->nextInFocusChain(); next != widget;
         next = next->nextInFocusChain()) {
        if (widget->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) &&
            next->isVisibleTo(widget) && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void Navigator::animateIn(Route* route, Route* below) {
    if (!g_animationsEnabled || !below)
        return;
    QWidget* widget = route->widget();
    if (route->transition() == Route::Transition::slide) {
        // Each animation belongs to the widget it moves, so a page removed meanwhile takes
        // its animation along.
        auto* in = new QPropertyAnimation(widget, "pos", widget);
        in->setStartValue(QPoint(width(), 0));
        in->setEndValue(QPoint(0, 0));
        in->setDuration(kDurationMs);
        in->setEasingCurve(QEasingCurve::OutCubic);
        QPointer<QWidget> belowWidget = below->widget();
        if (below->kind() == Route::Kind::page) {
            auto* out = new QPropertyAnimation(belowWidget, "pos", belowWidget);
            out->setStartValue(QPoint(0, 0));
            // The page below moves a third as far: at a width of 900 the new page travels from 900
            // to 0 while this one goes from 0 to -300.
            out->setEndValue(QPoint(-width() / 3, 0));
            out->setDuration(kDurationMs);
            out->setEasingCurve(QEasingCurve::OutCubic);
            out->start(QAbstractAnimation::DeleteWhenStopped);
        }
        connect(in, &QAbstractAnimation::finished, this, [this, belowWidget] {
            // The page below may have been deleted during the slide. If not, it returns to the
            // origin, since updateVisibility lets only a page at (0, 0) cover others.
            if (belowWidget)
                belowWidget->move(0, 0);
            updateVisibility();
        });
        in->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", widget);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(route->kind() == Route::Kind::dialog ? kDurationMs / 2 : kDurationMs);
    connect(fade, &QAbstractAnimation::finished, this, [this, widget] {
        // Dropping the effect marks the page as fully in, so the updateVisibility that follows can
        // hide what is below it.
        widget->setGraphicsEffect(nullptr);
        updateVisibility();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void Navigator::discard(Route* route, const QVariant& result, bool animate) {
    // The result is completed at once, without waiting for the animation.
    route->complete(result);
    QWidget* widget = route->widget();
    if (!animate || !g_animationsEnabled || !widget) {
        // Deleted later, not here, because the call may come from the route's own barrierTapped
        // signal.
        route->deleteLater();
        if (widget)
            widget->hide();
        return;
    }
    // The leaving route goes out the way it came in, then is deleted.
    widget->raise();
    QAbstractAnimation* animation;
    if (route->transition() == Route::Transition::slide) {
        // With no start value the slide begins at the current position, so a page popped halfway
        // in leaves from there.
        auto* slide = new QPropertyAnimation(widget, "pos", widget);
        slide->setEndValue(QPoint(width(), 0));
        slide->setDuration(kDurationMs);
        animation = slide;
    } else {
        auto* effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
        auto* fade = new QPropertyAnimation(effect, "opacity", widget);
        fade->setEndValue(0.0);
        fade->setDuration(kDurationMs / 2);
        animation = fade;
    }
    // Clicks pass through the leaving widget while it animates.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(animation, &QAbstractAnimation::finished, route, &QObject::deleteLater);
    animation->start();
}

void Navigator::updateVisibility() {
    // Only routes from the topmost page upwards can be seen; the rest are hidden but kept.
    bool covered = false;
    // Goes from the top down: with page A, page B and a dialog on B, the dialog and B are shown, B
    // covers, and A is hidden.
    for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
        QWidget* widget = (*it)->widget();
        widget->setVisible(!covered);
        // A page still sliding or fading in does not hide what is below it yet.
        if ((*it)->kind() == Route::Kind::page && widget->pos() == QPoint(0, 0) &&
            !widget->graphicsEffect())
            covered = true;
    }
    if (Route* top = topRoute())
        top->widget()->raise();
}

void Navigator::resizeEvent(QResizeEvent* event) {
    // Hidden routes are resized too, so they already fit when uncovered.
    for (Route* route : std::as_const(m_routes))
        route->widget()->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void Navigator::keyPressEvent(QKeyEvent* event) {
    Route* top = topRoute();
    // Only a dismissible dialog on top reacts to Escape; it goes without an animation, as
    // removeRoute never asks for one.
    if (event->key() == Qt::Key_Escape && top && top->kind() == Route::Kind::dialog &&
        top->barrierDismissible()) {
        removeRoute(top);
        return;
    }
    QWidget::keyPressEvent(event);
}
