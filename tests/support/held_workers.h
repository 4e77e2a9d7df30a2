#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

// Keeps every worker of the global thread pool busy until release() or the end of the scope,
// so that a test sees the state before work handed to a worker has run.
class HeldWorkers {
public:
    HeldWorkers()
        : m_workers(QThreadPool::globalInstance()->maxThreadCount()),
          m_release(std::make_shared<QSemaphore>()) {
        // Shared: a blocked worker may wake only after this object is gone.
        for (int i = 0; i < m_workers; ++i)
            QThreadPool::globalInstance()->start([release = m_release] { release->acquire(); });
    }
    ~HeldWorkers() { release(); }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;

    void release() {
        m_release->release(m_workers);
        m_workers = 0;
    }

private:
    int m_workers;
    std::shared_ptr<QSemaphore> m_release;
};
