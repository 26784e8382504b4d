#pragma once
// The challenge-response arithmetic of the login: fresh challenges, the
// answer to a challenge under a key, and the step that moves a challenge
// chain on. All texts are lower-case hexadecimal; the digests are MD5.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "net/ClientIdentity.h"

// 16 unpredictable bytes as 32 lower-case hexadecimal digits.
std::string MakeChallenge();

// MD5 over: a key slice, one half of the challenge, the next key slice, the
// other half, the last key slice. The client id picks the first slice
// (id modulo 3, then the following entries in table order) and, by being
// even or odd, which half comes first. An odd last challenge character is
// left out.
std::string ChallengeAnswer(std::string_view key, std::string_view challenge, uint16_t clientId,
                            const std::array<KeySlice, 3>& slices);

// MD5 of the seed followed by the value.
std::string ChainNext(std::string_view seed, std::string_view value);

// MD5 of the pieces hashed one after the other, as lower-case hexadecimal.
std::string Md5Hex(std::initializer_list<std::string_view> pieces);
