#pragma once

#include <string>

namespace obr::auth {

// Must be called once before any other function here.
void initCrypto();

// Argon2id, libsodium's interactive limits; the result carries its own parameters and salt.
std::string hashPassword(const std::string& password);
bool verifyPassword(const std::string& hash, const std::string& password);

// 32 random bytes as 64 hex characters.
std::string newToken();
// What is stored for a token: its SHA-256, hex. The token itself is never stored.
std::string tokenHash(const std::string& token);

} // namespace obr::auth
