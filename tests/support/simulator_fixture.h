/*
 * Wraps a simulator and its temporary folder so that tests can talk to it over plain HTTP or
 * verified HTTPS. Construction only makes the folder; start() has to run before a client is
 * requested, since ports and the CA file are looked up at that moment. Each request helper builds
 * its own client, so credentials set for one call do not carry over to the next.
 */
#pragma once

#include "json_printing.h"
#include "simulator.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

// A simulator started in-process on free ports in a temporary folder, with clients for its
// services that trust only the simulator's own CA.
class SimulatorFixture {
public:
    // Qt replaces the XXXXXX with random characters, so fixtures alive at the same time get
    // separate folders.
    explicit SimulatorFixture(const QString& folderTemplate = {})
        : folder_(folderTemplate.isEmpty() ? QDir::tempPath() + "/tavrel_sim-XXXXXX"
                                           : folderTemplate) {}

    void start() {
        simulator.start(dir(), {.capturePort = 0, .photoWidth = 640, .photoHeight = 480});
    }

    std::filesystem::path dir() const { return folder_.path().toStdString(); }
    std::string caFile() const { return (dir() / "ca.pem").string(); }

    std::unique_ptr<httplib::SSLClient> classification() const {
        return https(simulator.classificationPort());
    }
    std::unique_ptr<httplib::SSLClient> upload() const { return https(simulator.uploadPort()); }
    std::unique_ptr<httplib::Client> capture() const { return http(simulator.capturePort()); }
    std::unique_ptr<httplib::Client> support() const { return http(simulator.supportPort()); }
    std::unique_ptr<httplib::Client> control() const { return http(simulator.controlPort()); }

    // The result converts to false when no response arrived, so test it before reading status or
    // body.
    httplib::Result signIn(const std::string& user, const std::string& password) const {
        auto client = classification();
        client->set_basic_auth(user, password);
        return client->Post("/app/login_auth", "", "application/json");
    }

    // The session token of a user that must be able to sign in.
    std::string tokenFor(const std::string& user, const std::string& password) const {
        const auto result = signIn(user, password);
        // No response and a status other than 200 both give an empty string, which postJson takes
        // as no token.
        if (!result || result->status != 200) {
            return {};
        }
        return nlohmann::ordered_json::parse(result->body)["data"]["token"].get<std::string>();
    }

    httplib::Result postJson(const std::string& path, const nlohmann::ordered_json& body,
                             const std::string& token) const {
        auto client = classification();
        httplib::Headers headers;
        // An empty token leaves the header out altogether instead of sending it empty.
        if (!token.empty()) {
            headers.emplace("token", token);
        }
        return client->Post(path, headers, body.dump(), "application/json");
    }

    std::vector<nlohmann::ordered_json> requestLog() const {
        std::vector<nlohmann::ordered_json> lines;
        // A file that cannot be opened yields an empty list; a line that is not complete JSON
        // makes parse throw.
        std::ifstream in(dir() / "requests.jsonl");
        for (std::string line; std::getline(in, line);) {
            lines.push_back(nlohmann::ordered_json::parse(line));
        }
        return lines;
    }

    Simulator simulator;

private:
    std::unique_ptr<httplib::SSLClient> https(int port) const {
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
        // With verification on, a server whose certificate does not chain to this CA fails the
        // handshake, and the caller gets a result without a response.
        client->set_ca_cert_path(caFile().c_str());
        client->enable_server_certificate_verification(true);
        client->set_read_timeout(10, 0);
        return client;
    }

    static std::unique_ptr<httplib::Client> http(int port) {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_read_timeout(10, 0);
        return client;
    }

    QTemporaryDir folder_;
};
