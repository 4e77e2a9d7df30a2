// A Qt generic plugin (QT_QPA_GENERIC_PLUGINS=frameprobe) that any Qt program loads while its
// application object is made, before any window exists. It prints the monotonic clock when the
// first top-level widget is painted ("frame <ns>") and when the first widget of each class that
// FRAME_PROBE_WIDGETS lists (comma-separated) is painted ("paint <class> <ns>"), so that a
// launcher can time a whole process from exec to its frames without changing the program.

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
    explicit FrameProbe(QObject* parent)
        : QObject(parent), m_widgetClasses(qgetenv("FRAME_PROBE_WIDGETS").split(',')) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        const long long now = monotonicNs();
        if (!m_framePainted && static_cast<QWidget*>(watched)->isWindow()) {
            m_framePainted = true;
            std::printf("frame %lld\n", now);
            std::fflush(stdout);
        }
        for (qsizetype i = 0; i < m_widgetClasses.size(); ++i) {
            if (!m_widgetClasses[i].isEmpty() && watched->inherits(m_widgetClasses[i])) {
                std::printf("paint %s %lld\n", m_widgetClasses[i].constData(), now);
                std::fflush(stdout);
                m_widgetClasses.removeAt(i);
                break;
            }
        }
        return false;
    }

private:
    QList<QByteArray> m_widgetClasses;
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
