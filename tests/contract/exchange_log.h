#pragma once

#include <string>

// The server suite's record of what it exchanged with the real server, for the contract test
// (tests/contract/check_answers.mjs): one JSON line per answer, in one file per test process, in the
// directory that OBRANOVA_CONTRACT_LOG names (ctest sets it; without it nothing is written).
namespace obr::test::contract {

struct Exchange
{
    // "http": through the HTTP library (the suite's helpers and every httplib::Client it names);
    // "raw": bytes written by hand (raw_http.h), which may frame a request wrongly on purpose.
    std::string via;
    std::string method; // as sent; "" when no request line could be read from the bytes sent
    std::string target; // path and query as sent
    int status = 0;
    std::string contentType;
    std::string contentEncoding; // of the body as it came off the wire ("" for the HTTP library's, which it decodes)
    std::string body;
};

// Appends one exchange (from any thread). Bodies are kept only for JSON answers.
void record(const Exchange& exchange);

// Whether exchanges are being recorded at all.
bool recording();

} // namespace obr::test::contract
