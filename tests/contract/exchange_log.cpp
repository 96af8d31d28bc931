/*
 * Writes the contract log: when OBRANOVA_CONTRACT_LOG names a non-empty directory, each record
 * call appends one JSON line with the running gtest name and the exchange's fields. Otherwise
 * `record` returns at once and `recording` reports false. A function-local mutex and stream,
 * shared by every caller, serialise writes. The stream is opened lazily on the first write and
 * flushed after each line.
 */
#include "exchange_log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace obr::test::contract {

namespace {

const char* logDirectory()
{
    const char* dir = std::getenv("OBRANOVA_CONTRACT_LOG");
    // An empty value is treated the same as an unset variable.
    return dir && *dir ? dir : nullptr;
}

std::string currentTest()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test the name is left empty rather than failing.
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

bool isJson(const std::string& contentType)
{
    // Parameters are cut off, so "application/json; charset=utf-8" becomes "application/json"
    // before the comparison.
    const auto end = contentType.find(';');
    std::string base = contentType.substr(0, end);
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    return base == "application/json";
}

} // namespace

bool recording()
{
    return logDirectory() != nullptr;
}

void record(const Exchange& e)
{
    const char* dir = logDirectory();
    if (!dir)
        return;
    nlohmann::json line = {
        {"test", currentTest()},
        {"via", e.via},
        {"method", e.method},
        {"target", e.target},
        {"status", e.status},
        {"content_type", e.contentType},
        {"content_encoding", e.contentEncoding},
    };
    // Downloads may be megabytes of binary; the contract test checks their status and type only.
    if (isJson(e.contentType))
        line["body"] = e.body;
    else
        line["body_length"] = e.body.size();
    // Invalid UTF-8 in a body is replaced instead of making dump throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    static std::mutex mutex;
    static std::ofstream out;
    std::lock_guard lock(mutex);
    if (!out.is_open()) {
        std::error_code ignored;
        std::filesystem::create_directories(dir, ignored);
        // One file per process: ctest runs each test case as its own process, two or more at a time.
        const auto path = std::filesystem::path(dir) / ("exchanges-" + std::to_string(::getpid()) + ".jsonl");
        out.open(path, std::ios::app);
        // The failure is reported, but later records still write to the unopened stream.
        if (!out)
            ADD_FAILURE() << "cannot write the contract log " << path;
    }
    out << text;
    out.flush();
}

} // namespace obr::test::contract
