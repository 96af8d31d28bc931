#pragma once

#include "auth/throttle.h"
#include "http/router.h"
#include "store/database.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace obr::api {

// Column list that userJson() expects, in order.
inline constexpr const char* kUserColumns = "id, name, email, phone, city, role, is_super_admin, status, "
                                            "profile_image, created_at, last_login_at";

inline constexpr std::size_t kMaxPasswordLength = 256;

// E-mails are unique without regard to case.
std::string emailKey(const std::string& email);
bool looksLikeEmail(const std::string& email);

nlohmann::json userJson(const store::Row& row);

struct NewUser
{
    std::string name;
    std::string email;
    std::string passwordHash; // hash outside the transaction: Argon2id takes ~70 ms
    std::string role = "user";
    bool superAdmin = false;
};

// Throws StoreError(Constraint) when the e-mail is taken.
std::int64_t insertUser(store::Connection& c, const NewUser& user);

// Checks a password the way sign-in does: refuses (429) while the e-mail or the
// address is locked, slows down after a few failures, and counts a wrong password.
// `hash` is absent for an unknown account, which is checked against a fixed hash
// so the time taken does not tell whether the account exists.
bool checkPassword(http::RequestContext& ctx, auth::LoginThrottle& throttle, const std::string& emailKey,
                   const std::optional<std::string>& hash, const std::string& password);

struct Credentials
{
    std::int64_t id;
    std::string email;
    std::string status;
};

// The account that an e-mail and password name, checked with checkPassword(); a
// wrong pair is a 401, the same for an unknown e-mail.
Credentials checkCredentials(http::RequestContext& ctx, auth::LoginThrottle& throttle, const std::string& email,
                             const std::string& password);

// The sign-up rule for a new password; nullopt when it is acceptable.
std::optional<std::string> passwordProblem(const std::string& password);

std::string setting(store::Connection& c, const std::string& key, const std::string& fallback);
bool settingFlag(store::Connection& c, const std::string& key, bool fallback);

} // namespace obr::api
