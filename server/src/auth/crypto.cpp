/*
 * Wraps libsodium for four jobs: hashing and checking passwords, drawing random session tokens,
 * and computing the SHA-256 digests stored for tokens. Every result comes back as text. libsodium
 * requires sodium_init to succeed before any of its other calls.
 */
#include "auth/crypto.h"

#include <sodium.h>

#include <stdexcept>

namespace obr::auth {

void initCrypto()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

std::string hashPassword(const std::string& password)
{
    // crypto_pwhash_STRBYTES counts the terminating NUL, so returning the array builds a string
    // that ends at that NUL.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return out;
}

bool verifyPassword(const std::string& hash, const std::string& password)
{
    // Any nonzero result gives false, whether the password is wrong or the stored hash is
    // malformed.
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

namespace {
std::string toHex(const unsigned char* data, std::size_t len)
{
    // One extra byte holds the NUL that sodium_bin2hex writes. Popping it leaves two hex
    // characters per byte, so 32 bytes give 64.
    std::string hex(len * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), data, len);
    hex.pop_back();
    return hex;
}
} // namespace

std::string newToken()
{
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return toHex(bytes, sizeof bytes);
}

std::string tokenHash(const std::string& token)
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
    return toHex(digest, sizeof digest);
}

} // namespace obr::auth
