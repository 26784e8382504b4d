#pragma once
// Settings of the network client that a session profile may hold but need not:
// the web services' hosts and the client program's network-issued identity.
// They are read without adding the key to the profile, so a profile that
// never set them keeps no empty entries for them.

#include <string>

#include "net/ClientIdentity.h"
#include "util/Result.h"

class PYMProfile;

// The keys of the client identity: "ClientId" (decimal, or hexadecimal after
// "0x"), "ClientKey" (at most 32 hexadecimal digits) and "ClientKeySlices"
// (three "offset,length" pairs separated by ';', as "0,12;12,10;22,10").
inline constexpr const char* kClientIdKey = "ClientId";
inline constexpr const char* kClientKeyKey = "ClientKey";
inline constexpr const char* kClientKeySlicesKey = "ClientKeySlices";

// The key's value from the typed maps, else from the loaded profile's section
// of the file, trimmed; the fallback when the key is absent or empty.
std::string ReadOptionalSetting(const PYMProfile& profile, const char* key, const std::string& fallback);

// The member id that has supervisor rights whatever its rating (setting
// "SupervisorMemberId"; absent or empty keeps the built-in value).
inline constexpr const char* kSupervisorMemberIdKey = "SupervisorMemberId";
inline constexpr const char* kBuiltInSupervisorMemberId = "402938";

// Whether the user may use the supervisors' commands: "Rating" 11 or more, or
// "CID" equal to the supervisor member id. False without a store.
bool HasSupervisorRights(PYMProfile* profile);

// The identity from the three keys; a key that is absent or empty keeps its
// built-in value. An error names the key that is not usable, never a value:
// the identity is a secret of the program.
Result<ClientIdentity> ReadClientIdentity(const PYMProfile& profile);
