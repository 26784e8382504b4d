/*
 * Passwords are kept by account, either in a map in memory or in the desktop's secret service
 * through libsecret. Secrets() picks the store at each call: the installed one if set, otherwise a
 * shared system store. Each system operation first checks for a session bus, then converts its
 * text from Windows-1252 to UTF-8 and makes a synchronous libsecret call. Store and Remove report
 * failure as a message and success as an empty result, while Lookup gives no reason when it finds
 * nothing.
 */
#include "platform/SecretStore.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include <libsecret/secret.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Text.h"

namespace platform {

std::optional<std::string> MemorySecretStore::Lookup(const std::string& account)
{
    if (!m_available)
        return std::nullopt;
    auto found = m_secrets.find(account);
    if (found == m_secrets.end())
        return std::nullopt;
    return found->second;
}

SecretError MemorySecretStore::Store(const std::string& account, const std::string& secret)
{
    if (!m_available)
        return SecretError{m_reason};
    m_secrets[account] = secret;
    return std::nullopt;
}

SecretError MemorySecretStore::Remove(const std::string& account)
{
    if (!m_available)
        return SecretError{m_reason};
    // Erasing an account that is not there still counts as success.
    m_secrets.erase(account);
    return std::nullopt;
}

namespace {

const SecretSchema* Schema()
{
    // The two attributes together identify a password, so lookup, store and removal must pass the
    // same pair or they will miss each other's items. The row with the null name ends the list.
    static const SecretSchema schema = {
        "org.tollmere.PYM.Password",
        SECRET_SCHEMA_NONE,
        {
            {"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

constexpr char kNoSessionBus[] = "No secret store is available: there is no session bus "
                                 "(DBUS_SESSION_BUS_ADDRESS is not set, and $XDG_RUNTIME_DIR/bus does not exist).";

// libsecret would otherwise try to start a session bus of its own (through
// dbus-launch), which can hang a session without one.
bool HasSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A non-empty address is enough; whether a bus answers there shows up later as an error from
    // the libsecret call.
    if (address != nullptr && *address != '\0')
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0')
        return false;
    struct stat info {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &info) == 0;
}

std::string TakeError(GError* error)
{
    // The message is copied before the error that owns it is freed. A null error is accepted and
    // gives "unknown error".
    std::string text = error != nullptr && error->message != nullptr ? error->message : "unknown error";
    if (error != nullptr)
        g_error_free(error);
    return text;
}

class SystemSecretStore final : public SecretStore {
public:
    std::optional<std::string> Lookup(const std::string& account) override
    {
        if (!HasSessionBus())
            return std::nullopt;
        std::string accountUtf8 = Cp1252ToUtf8(account);
        GError* error = nullptr;
        // Blocks the calling thread until the service answers. The attributes are name and value
        // pairs, and the closing nullptr ends them.
        gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &error, "application", "PYM", "account",
                                                    accountUtf8.c_str(), nullptr);
        if (error != nullptr) {
            // A failed call looks the same to the caller as an account with no password.
            g_error_free(error);
            return std::nullopt;
        }
        if (secret == nullptr)
            return std::nullopt;
        // Copied out first, since the buffer belongs to libsecret and must go back through
        // secret_password_free.
        std::string value = Utf8ToCp1252(secret);
        secret_password_free(secret);
        return value;
    }

    SecretError Store(const std::string& account, const std::string& secret) override
    {
        if (!HasSessionBus())
            return SecretError{kNoSessionBus};
        std::string accountUtf8 = Cp1252ToUtf8(account);
        std::string secretUtf8 = Cp1252ToUtf8(secret);
        std::string label = "PYM password (" + accountUtf8 + ")";
        GError* error = nullptr;
        // An item with the same attributes is updated, so storing again for an account replaces
        // its password.
        gboolean stored = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                     secretUtf8.c_str(), nullptr, &error, "application", "PYM",
                                                     "account", accountUtf8.c_str(), nullptr);
        // A false result can come without an error object, which TakeError allows for.
        if (error != nullptr || !stored)
            return SecretError{"The secret store could not keep the password: " + TakeError(error)};
        return std::nullopt;
    }

    SecretError Remove(const std::string& account) override
    {
        if (!HasSessionBus())
            return SecretError{kNoSessionBus};
        std::string accountUtf8 = Cp1252ToUtf8(account);
        GError* error = nullptr;
        // The returned flag is ignored because it is also false when nothing matched; only an
        // error counts as failure, as in the memory store.
        secret_password_clear_sync(Schema(), nullptr, &error, "application", "PYM", "account", accountUtf8.c_str(),
                                   nullptr);
        if (error != nullptr)
            return SecretError{"The secret store could not remove the password: " + TakeError(error)};
        return std::nullopt;
    }
};

std::atomic<SecretStore*> g_installed{nullptr};

}  // namespace

SecretStore& Secrets()
{
    static SystemSecretStore system;
    SecretStore* installed = g_installed.load();
    return installed != nullptr ? *installed : system;
}

void SetSecretStore(SecretStore* store)
{
    // The pointer is borrowed, so the store must outlive its installation; nullptr brings the
    // system store back.
    g_installed.store(store);
}

}  // namespace platform
