#pragma once

#include "server_bin.h"

#include "app/server_app.h"
#include "exchange_log.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace obr::test {

// Every HTTP client the suite names inside obr::test (`httplib::Client client(...)`) is this one:
// the library's client, which also records each answer it receives for the contract test
// (tests/contract). Every other name of the library (`httplib::Headers`, `httplib::Result`...)
// is the library's own.
namespace httplib {
using namespace ::httplib;
class Client : public ::httplib::Client
{
public:
    Client(const std::string& host, int port)
        : ::httplib::Client(host, port)
    {
        recordAnswers();
    }
    explicit Client(const std::string& schemeHostPort)
        : ::httplib::Client(schemeHostPort)
    {
        recordAnswers();
    }

private:
    void recordAnswers();
};
} // namespace httplib

// Smallest uploads each image type is recognised by: the signature, then filler.
namespace images {
inline const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\x01');
inline const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(64, '\x02');
inline const std::string kWebp = std::string("RIFF\x10\x00\x00\x00WEBPVP8 ", 16) + std::string(64, '\x03');
} // namespace images

struct Reply
{
    int status = 0;
    nlohmann::json body; // discarded value when the body was not JSON
    std::string raw;
    httplib::Headers headers;

    static Reply of(const httplib::Response& r)
    {
        return {r.status, nlohmann::json::parse(r.body, nullptr, false), r.body, r.headers};
    }
};

// Storage engines the server suite runs on: SQLite always, PostgreSQL when
// OBRANOVA_TEST_POSTGRES holds a connection URL (its cases are skipped otherwise).
std::vector<std::string> availableBackends();
std::string backendName(const ::testing::TestParamInfo<std::string>& info);

// A fresh database on the given engine, removed again on destruction.
class ScratchDatabase
{
public:
    explicit ScratchDatabase(const std::string& backend);
    ~ScratchDatabase();
    const std::string& spec() const { return m_spec; }
    bool isSqlite() const { return m_schema.empty(); }

private:
    std::filesystem::path m_dir;
    std::string m_schema;
    std::string m_spec;
};

// The real server on a port the OS picks, over real HTTP, on a fresh database.
class ServerTest : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Lets a test adjust the configuration before the server starts.
    virtual void configure(app::ServerConfig&) {}
    // Stops the listener and waits for its workers, so every log line has been written.
    void stopServer();

    Reply get(const std::string& path, const std::string& token = {});
    Reply post(const std::string& path, const nlohmann::json& body, const std::string& token = {});
    Reply postRaw(const std::string& path, const std::string& body, const std::string& token = {});
    Reply send(const std::string& method, const std::string& path, const std::string& body, const std::string& token);
    // A multipart POST with one file part.
    Reply postFile(const std::string& path, const std::string& part, const std::string& bytes,
                   const std::string& fileName, const std::string& token);
    // The path of an address the server handed out under `base`.
    static std::string pathOf(const std::string& url, const std::string& base);

    // Registers an account and returns its token.
    std::string registerUser(const std::string& name, const std::string& email,
                             const std::string& password = "secreto1");

    std::unique_ptr<ScratchDatabase> m_scratch;
    std::unique_ptr<app::ServerApp> m_app;
    std::thread m_thread;
};

} // namespace obr::test
