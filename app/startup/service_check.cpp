/*
 * Probes the configured services side by side and turns the results into a table, a summary line
 * and an exit code. runCommand prepares TLS and the time limits, run fills one row per service
 * while a local event loop waits for the probes, and report lays the rows out. A row's verdict is
 * derived from its result on each call, so table, summary and exit code agree. The event loop
 * needs the Qt application object to exist beforehand.
 */
#include "startup/service_check.h"

#include "core/data/repositories/network_repository.h"
#include "core/network/http_client.h"
#include "core/network/http_failure.h"
#include "core/network/tls_configuration.h"
#include "startup/options_verdict.h"

#include <QEventLoop>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using Outcome = ServiceProbe::Outcome;
using Step = ServiceProbe::Step;

// The classification service's read of the question translations: the one of its requests
// that neither signs in nor hands out a waiting product.
const QString kClassificationPath = QStringLiteral("app/ques_trans");

std::vector<ServiceCheck::Row> rowsOf(const Configuration& configuration) {
    // Supplies the upload and support addresses, so that the check asks the endpoints the
    // repository itself names. All three arguments are QUrl, so their order is not checked by the
    // compiler.
    const NetworkRepository endpoints(QUrl(configuration.captureUrl),
                                      QUrl(configuration.supportBaseUrl),
                                      QUrl(configuration.uploadBaseUrl));
    std::vector<ServiceCheck::Row> rows;
    for (const auto& [service, address] : configuration.services()) {
        ServiceCheck::Row row{
            .service = service, .address = address, .connectOnly = false, .result = {}};
        if (service == QLatin1String("classification"))
            row.address = address.resolved(QUrl(kClassificationPath));
        else if (service == QLatin1String("upload"))
            row.address = endpoints.uploadEndpoint();
        else if (service == QLatin1String("support"))
            row.address = endpoints.supportUrl();
        else
            row.connectOnly = true;
        rows.push_back(std::move(row));
    }
    return rows;
}

QString cell(Outcome outcome, const QString& passed, const QString& notTried) {
    switch (outcome) {
    case Outcome::passed:
        return passed;
    case Outcome::failed:
        return QStringLiteral("failed");
    case Outcome::notTried:
        return notTried;
    // A step that was not reached shows as a dash, unlike one deliberately not tried, whose text
    // the caller chooses.
    case Outcome::notReached:
        break;
    }
    return QStringLiteral("-");
}

QStringList cellsOf(const ServiceCheck::Row& row) {
    const ServiceProbe::Result& result = row.result;
    // The cells must keep the order and number of the headings in report, which sizes its columns
    // by the heading line. User info, query and fragment are cut from the address so that
    // credentials there are not printed. The status text is built even when no exchange took
    // place, hence the fallback to 0.
    return {row.service,
            row.address.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment),
            cell(result.outcome(Step::resolution), result.resolvedAddress, {}),
            cell(result.outcome(Step::connection), QStringLiteral("ok"), {}),
            cell(result.outcome(Step::tls), QStringLiteral("ok"), QStringLiteral("none")),
            cell(result.outcome(Step::exchange),
                 QStringLiteral("OPTIONS %1").arg(result.status.value_or(0)),
                 QStringLiteral("not sent")),
            QStringLiteral("%1 ms").arg(result.elapsed.count()),
            row.outcome()};
}

} // namespace

std::vector<ServiceCheck::Row> ServiceCheck::run(const Configuration& configuration,
                                                 const QSslConfiguration& tls,
                                                 HttpPhaseTimer::Timeouts timeouts) {
    std::vector<Row> rows = rowsOf(configuration);
    // Held by pointer because a QObject can be neither copied nor moved when the vector grows. The
    // loop is declared later and so destroyed first, which drops the connections before the probes
    // go.
    std::vector<std::unique_ptr<ServiceProbe>> probes;
    QEventLoop loop;
    std::size_t running = rows.size();
    for (const Row& row : rows) {
        probes.push_back(
            std::make_unique<ServiceProbe>(row.address, !row.connectOnly, tls, timeouts));
        // Counts down to the last probe: with four rows the fourth signal ends the loop. This
        // relies on each probe emitting finished exactly once.
        QObject::connect(probes.back().get(), &ServiceProbe::finished, &loop, [&] {
            if (--running == 0)
                loop.quit();
        });
    }
    // Starts only after all probes are connected, so that a signal sent from within start is
    // counted too.
    for (const auto& probe : probes)
        probe->start();
    // If all probes finished during start, or there are no rows, quit would not come again and
    // exec would wait forever.
    if (running > 0)
        loop.exec();
    // Probes were added in row order, so the same index belongs to the same service.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].result = probes[i]->result();
    return rows;
}

ServiceCheck::Verdict ServiceCheck::Row::verdict() const {
    if (!result.answered())
        return Verdict::failed;
    // Decided before the status is looked at: with no OPTIONS sent the status falls back to 0,
    // which would be judged unconfirmed.
    if (connectOnly)
        return Verdict::answered;
    switch (OptionsVerdict::of(result.status.value_or(0), result.allow)) {
    case OptionsVerdict::Kind::served:
        return Verdict::answered;
    case OptionsVerdict::Kind::unconfirmed:
        return Verdict::unconfirmed;
    case OptionsVerdict::Kind::notServed:
        break;
    }
    return Verdict::failed;
}

QString ServiceCheck::Row::outcome() const {
    switch (verdict()) {
    case Verdict::answered:
        return connectOnly ? QStringLiteral("reachable (not asked: a request takes a photograph)")
                           : QStringLiteral("answered");
    case Verdict::unconfirmed:
        return QStringLiteral("reachable, not confirmed");
    case Verdict::failed:
        break;
    }
    // The probe's own problem text comes first. Without one the status is put into words; a 405
    // judged as not served had an Allow header that left POST out, hence the addition.
    if (!result.problem.isEmpty())
        return result.problem;
    const int status = result.status.value_or(0);
    const QString cause =
        HttpFailure::badStatus({.statusCode = status, .body = {}, .data = {}}).cause();
    return status == 405 ? cause + QStringLiteral(", POST not allowed") : cause;
}

bool ServiceCheck::nothingFailed(const std::vector<Row>& rows) {
    // An unconfirmed service does not count as failed, and an empty list gives true.
    return std::none_of(rows.begin(), rows.end(),
                        [](const Row& row) { return row.verdict() == Verdict::failed; });
}

QString ServiceCheck::report(const Configuration& configuration, const std::vector<Row>& rows) {
    std::vector<QStringList> table{{QStringLiteral("service"), QStringLiteral("address"),
                                    QStringLiteral("name"), QStringLiteral("connection"),
                                    QStringLiteral("TLS"), QStringLiteral("HTTP"),
                                    QStringLiteral("time"), QStringLiteral("result")}};
    for (const Row& row : rows)
        table.push_back(cellsOf(row));
    // Each column is as wide as its longest cell, heading included: "classification" has 14
    // characters, so with the gap of two the first column takes 16. The last column is not padded,
    // which avoids trailing spaces.
    std::vector<qsizetype> widths(table.front().size(), 0);
    for (const QStringList& line : table)
        for (qsizetype column = 0; column < line.size(); ++column)
            widths[column] = std::max(widths[column], line[column].size());

    QString text = QStringLiteral("configuration: %1\n")
                       .arg(configuration.sourceFiles.isEmpty()
                                ? QStringLiteral("no file, environment only")
                                : configuration.sourceFiles.join(QStringLiteral(", ")));
    for (const QStringList& line : table) {
        QString joined;
        for (qsizetype column = 0; column < line.size(); ++column) {
            const bool last = column + 1 == line.size();
            joined += last ? line[column] : line[column].leftJustified(widths[column] + 2);
        }
        text += joined + QLatin1Char('\n');
    }
    const auto count = [&rows](Verdict verdict) {
        return std::count_if(rows.begin(), rows.end(),
                             [verdict](const Row& row) { return row.verdict() == verdict; });
    };
    // Failures take precedence in the summary: with one failed and two unconfirmed out of four,
    // only "1 of 4" is mentioned.
    const auto failed = count(Verdict::failed);
    const auto unconfirmed = count(Verdict::unconfirmed);
    if (failed > 0)
        text += QStringLiteral("%1 of %2 services did not answer.\n").arg(failed).arg(rows.size());
    else if (unconfirmed > 0)
        text += QStringLiteral("No service failed; %1 of %2 reachable, not confirmed.\n")
                    .arg(unconfirmed)
                    .arg(rows.size());
    else
        text += QStringLiteral("Every service answered.\n");
    return text;
}

int ServiceCheck::runCommand(const Configuration& configuration) {
    QSslConfiguration tls;
    try {
        // A CA file that cannot be used ends the command before any service is contacted, with the
        // reason on stderr and no report.
        tls = TlsConfiguration::withExtraCaFile(configuration.extraCaFile);
    } catch (const TlsConfigurationError& error) {
        std::fprintf(stderr, "tavrel_app: %s\n", error.what());
        return 1;
    }
    // The limits are those of default-constructed client options, so a change to these defaults
    // also changes how long the check waits.
    const HttpBaseOptions defaults;
    const std::vector<Row> rows = run(configuration, tls,
                                      {.connect = defaults.connectTimeout,
                                       .send = defaults.sendTimeout,
                                       .receive = defaults.receiveTimeout,
                                       .answer = defaults.answerTimeout,
                                       .answerBytesPerSecond = defaults.answerBytesPerSecond,
                                       .body = defaults.bodyTimeout,
                                       .bodyBytesPerSecond = defaults.bodyBytesPerSecond});
    std::fputs(report(configuration, rows).toUtf8().constData(), stdout);
    std::fflush(stdout);
    // Exit code 0 therefore includes services that are reachable but not confirmed.
    return nothingFailed(rows) ? 0 : 1;
}
