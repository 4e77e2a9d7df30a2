#pragma once

#include "core/network/http_phase_timer.h"
#include "core/network/service_probe.h"
#include "startup/configuration.h"

#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <vector>

// `tavrel_app --check`, for the technician at the station: every configured service checked
// at once, as far as it answers, one table row each.
class ServiceCheck {
public:
    // answered: the address is shown to be served (or, connected to only, reachable);
    // unconfirmed: the service is reachable, its answer shows nothing of the address.
    enum class Verdict { answered, unconfirmed, failed };

    struct Row {
        QString service;
        // What was asked: the address of the service's first request.
        QUrl address;
        // Only connected to: a request would set the service to work.
        bool connectOnly = false;
        ServiceProbe::Result result;

        Verdict verdict() const;
        // The row's last column: its verdict, or what failed.
        QString outcome() const;
    };

    // Checks every service of |configuration| and waits for all of them.
    static std::vector<Row> run(const Configuration& configuration, const QSslConfiguration& tls,
                                HttpPhaseTimer::Timeouts timeouts);
    // The table, a line of what was read before it and a closing line.
    static QString report(const Configuration& configuration, const std::vector<Row>& rows);
    static bool nothingFailed(const std::vector<Row>& rows);

    // The whole command with the program's own trust settings and time-outs: prints the report
    // on standard output and returns the exit code, 0 when no service failed.
    static int runCommand(const Configuration& configuration);
};
