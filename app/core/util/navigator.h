#pragma once

#include "core/util/route.h"

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <any>
#include <functional>

struct RouteSettings {
    QString name;
    std::any arguments;
};

// A stack of routes filling this widget. Pages below the top keep their state; a dialog
// is a route like a page, so every operation treats both alike.
class Navigator : public QWidget {
    Q_OBJECT
public:
    using RouteGenerator = std::function<Route*(const RouteSettings&)>;

    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // The navigator |widget| lives in, if any.
    static Navigator* of(const QWidget* widget);
    // True when |widget| belongs to a route that has left its navigator's stack (popped or
    // removed, but not deleted yet). Such a widget shows nothing more: notices and dialogs
    // asked for from it are dropped.
    static bool hasLeft(const QWidget* widget);
    // True while |screen| is the widget of one of its navigator's routes.
    static bool holdsRoute(const QWidget* screen);
    static bool animationsEnabled();
    static void setAnimationsEnabled(bool enabled);

    void setRouteGenerator(RouteGenerator generator) { m_generator = std::move(generator); }
    // Builds the route of |name|; throws when the generator has none.
    Route* routeNamed(const QString& name, const std::any& arguments = {}) const;

    QFuture<QVariant> push(Route* route);
    QFuture<QVariant> pushNamed(const QString& name, const std::any& arguments = {});
    // Replaces the topmost route; the replaced one completes with |result|.
    QFuture<QVariant> pushReplacementNamed(const QString& name, const std::any& arguments = {},
                                           const QVariant& result = {});
    // Pushes and removes every other route, dialogs included.
    QFuture<QVariant> pushAndRemoveUntil(Route* route);
    QFuture<QVariant> pushNamedAndRemoveUntil(const QString& name, const std::any& arguments = {});
    // Pops the topmost route, a dialog included; the last route stays.
    bool pop(const QVariant& result = {});
    bool canPop() const { return m_routes.size() > 1; }
    // Removes |route| wherever it is in the stack.
    void removeRoute(Route* route, const QVariant& result = {});

    // The route |widget| belongs to, if any.
    Route* routeOf(const QWidget* widget) const;
    const QList<Route*>& routes() const { return m_routes; }
    Route* topRoute() const { return m_routes.isEmpty() ? nullptr : m_routes.last(); }

Q_SIGNALS:
    void routesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void place(Route* route);
    void animateIn(Route* route, Route* below);
    void discard(Route* route, const QVariant& result, bool animate);
    void updateVisibility();
    // Gives the keyboard back to the top route after the route above it has left.
    void restoreFocus();
    // One log line each time another screen or dialog comes to the top.
    void logTopRoute();

    QList<Route*> m_routes;
    QString m_loggedTop;
    RouteGenerator m_generator;
};
