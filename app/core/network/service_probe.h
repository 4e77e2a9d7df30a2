#pragma once

#include "core/network/http_phase_timer.h"

#include <QElapsedTimer>
#include <QHostInfo>
#include <QObject>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include <array>
#include <chrono>
#include <memory>
#include <optional>

class HttpSocketRequest;

// Checks one service step by step, as far as it gets: its name resolved, a connection, the
// TLS handshake with the program's own trust settings, and an HTTP exchange that changes
// nothing on the service (OPTIONS, which only asks what the address accepts, without any
// credential). A problem is named as the log line of a failed request names it; what the
// answer's status says of the address is for the caller to judge.
class ServiceProbe : public QObject {
    Q_OBJECT
public:
    enum class Step { resolution, connection, tls, exchange };
    enum class Outcome { notReached, passed, failed, notTried };
    struct Result {
        // The first address the name resolved to.
        QString resolvedAddress;
        std::array<Outcome, 4> steps{};
        std::optional<int> status;
        // The answer's Allow header, empty when it has none.
        QByteArray allow;
        // The cause of the step that failed; empty when an answer came (or, without an
        // exchange, a connection).
        QString problem;
        std::chrono::milliseconds elapsed{0};

        Outcome outcome(Step step) const { return steps[static_cast<std::size_t>(step)]; }
        bool answered() const { return problem.isEmpty(); }
    };

    // Without |exchange| the service is only connected to: a request would set it to work.
    ServiceProbe(QUrl address, bool exchange, QSslConfiguration tls,
                 HttpPhaseTimer::Timeouts timeouts);
    ~ServiceProbe() override;

    // May finish at once.
    void start();
    bool isFinished() const { return m_finished; }
    const Result& result() const { return m_result; }

Q_SIGNALS:
    void finished();

private:
    void onResolved(const QHostInfo& info);
    void onConnected();
    void onEncrypted();
    void onSocketError(QAbstractSocket::SocketError error);
    void exchange();
    void onExchanged();
    void pass(Step step);
    void skip(Step step);
    void fail(Step step, const QString& cause);
    void finish();

    QUrl m_address;
    bool m_exchange;
    QSslConfiguration m_tls;
    HttpPhaseTimer::Timeouts m_timeouts;
    Step m_step = Step::resolution;
    QSslSocket m_socket;
    QTimer m_connectDeadline;
    QElapsedTimer m_clock;
    std::unique_ptr<HttpSocketRequest> m_request;
    bool m_finished = false;
    Result m_result;
};
