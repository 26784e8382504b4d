#pragma once
// The identity that the network issues to this client program: its id, its
// private key and the table that cuts the key into slices for the challenge
// answers. These are settings ("ClientId", "ClientKey", "ClientKeySlices",
// read at every connect, see NetSettings.h): the values here are the defaults
// (test values) that stand until they are configured. They are secrets of the
// client program: never log or show them.

#include <array>
#include <cstdint>
#include <string>

// One slice of the client key: an offset into its text and a length.
struct KeySlice {
    int offset = 0;
    int length = 0;
};

struct ClientIdentity {
    uint16_t clientId = 0x7a31;
    // At most 32 hexadecimal digits, hashed as given: the letter case counts.
    std::string clientKey = "5f1c2a9b7e3d4c8a1b6e0f9d2c7a4b3e";
    std::array<KeySlice, 3> keySlices{{{0, 12}, {12, 10}, {22, 10}}};
};
