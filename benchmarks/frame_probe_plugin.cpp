// A Qt generic plugin (QT_QPA_GENERIC_PLUGINS=frameprobe) that any Qt program loads while its
// application object is made, before any window exists. It prints the monotonic clock when the
// first visible top-level widget is painted ("frame <ns>") and when the first widget of each class
// that FRAME_PROBE_WIDGETS lists (comma-separated) is shown ("show <class> <ns>") and painted
// ("paint <class> <ns>"), so that a launcher can time a whole process from exec to its frames
// without changing the program.

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QGenericPlugin>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

class FrameProbe : public QObject {
public:
    explicit FrameProbe(QObject* parent) : QObject(parent) {
        for (const QByteArray& name : qgetenv("FRAME_PROBE_WIDGETS").split(','))
            if (!name.isEmpty())
                m_unshown.append(name);
        m_unpainted = m_unshown;
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType())
            return false;
        if (event->type() == QEvent::Show)
            report("show", m_unshown, watched);
        // Only what reaches the screen counts: a widget drawn off screen, as a host's view is
        // before its window is shown, is not yet a frame.
        if (event->type() != QEvent::Paint || !static_cast<QWidget*>(watched)->isVisible())
            return false;
        if (!m_framePainted && static_cast<QWidget*>(watched)->isWindow()) {
            m_framePainted = true;
            std::printf("frame %lld\n", monotonicNs());
            std::fflush(stdout);
        }
        report("paint", m_unpainted, watched);
        return false;
    }

private:
    // "<what> <class> <ns>" the first time a widget of a listed class is shown or painted.
    static void report(const char* what, QList<QByteArray>& classes, QObject* widget) {
        for (qsizetype i = 0; i < classes.size(); ++i) {
            if (widget->inherits(classes[i])) {
                std::printf("%s %s %lld\n", what, classes[i].constData(), monotonicNs());
                std::fflush(stdout);
                classes.removeAt(i);
                return;
            }
        }
    }

    QList<QByteArray> m_unshown;
    QList<QByteArray> m_unpainted;
    bool m_framePainted = false;
};

} // namespace

class FrameProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "frame_probe_plugin.json")
public:
    QObject* create(const QString&, const QString&) override {
        return new FrameProbe(QCoreApplication::instance());
    }
};

#include "frame_probe_plugin.moc"
