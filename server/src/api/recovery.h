#pragma once

#include "http/router.h"

#include <cstdint>
#include <functional>
#include <string>

namespace obr::api {

struct RecoverySettings
{
    int requestsPerEmail = 3;    // reset e-mails asked for one address...
    int requestsPerAddress = 20; // ...and from one client address...
    std::int64_t windowSeconds = 3600; // ...within this long
    std::int64_t linkSeconds = 3600;   // a link is valid this long
};

// auth/forgot_password.php and the /restablecer page. `linkBase` gives the address the link in
// the e-mail starts with; `mailQueued` is told when a message waits in the outbox.
void addRecoveryRoutes(http::Router& router, RecoverySettings settings, std::function<std::string()> linkBase,
                       std::function<void()> mailQueued);

} // namespace obr::api
