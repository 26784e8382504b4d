/*
 * Makes random challenges and computes MD5 answers to them, as lower-case hex text.
 * ChallengeAnswer cuts three slices from a key and mixes them with the two halves of a challenge
 * in an order the client ID picks; ChainNext hashes a seed followed by a value. Both go through
 * Md5Hex, so the order of the pieces is part of the result.
 */
#include "net/Challenge.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cassert>
#include <memory>
#include <random>

namespace {

std::string Hex(const unsigned char* bytes, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text(count * 2, '0');
    for (size_t i = 0; i < count; ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    return text;
}

std::string_view Slice(std::string_view key, const KeySlice& slice)
{
    // The sign is checked before the cast to size_t. A slice running over the end is cut there:
    // offset 8 and length 5 in a key of 10 characters give the last 2.
    if (slice.offset < 0 || slice.length <= 0 || static_cast<size_t>(slice.offset) >= key.size())
        return {};
    return key.substr(static_cast<size_t>(slice.offset), static_cast<size_t>(slice.length));
}

}  // namespace

std::string Md5Hex(std::initializer_list<std::string_view> pieces)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Once a step fails, ok skips the remaining calls, so a null context is not passed on.
    bool ok = context && EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) == 1;
    for (std::string_view piece : pieces)
        ok = ok && EVP_DigestUpdate(context.get(), piece.data(), piece.size()) == 1;
    ok = ok && EVP_DigestFinal_ex(context.get(), digest, &length) == 1;
    assert(ok && length == 16 && "MD5 is always available in libcrypto");
    if (!ok)
        return std::string(32, '0');
    return Hex(digest, length);
}

std::string MakeChallenge()
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        std::random_device device;
        for (unsigned char& byte : bytes)
            byte = static_cast<unsigned char>(device());
    }
    return Hex(bytes, sizeof bytes);
}

std::string ChallengeAnswer(std::string_view key, std::string_view challenge, uint16_t clientId,
                            const std::array<KeySlice, 3>& slices)
{
    // Client ID 7 starts with slice 1, then takes 2 and 0, and being odd puts the back half first.
    const size_t first = clientId % 3;
    const std::string_view slice1 = Slice(key, slices[first]);
    const std::string_view slice2 = Slice(key, slices[(first + 1) % 3]);
    const std::string_view slice3 = Slice(key, slices[(first + 2) % 3]);
    // With an odd length the last character is left out: 9 characters give two halves of 4.
    const size_t half = challenge.size() / 2;
    std::string_view front = challenge.substr(0, half);
    std::string_view back = challenge.substr(half, half);
    if (clientId % 2 != 0)
        std::swap(front, back);
    return Md5Hex({slice1, front, slice2, back, slice3});
}

std::string ChainNext(std::string_view seed, std::string_view value)
{
    return Md5Hex({seed, value});
}
