#pragma once
// Secrets (the network password) live in the system's secret store, never in
// PYM.ini. On Linux that is the Secret Service (GNOME Keyring, KWallet) through
// libsecret; tests install MemorySecretStore instead.

#include <map>
#include <optional>
#include <string>

namespace platform {

// Why a change to the store failed; empty when it worked.
using SecretError = std::optional<std::string>;

class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The secret kept for the account, or nothing when there is none or the
    // store cannot be reached.
    virtual std::optional<std::string> Lookup(const std::string& account) = 0;
    // Keeps the secret for the account, replacing an older one. The error is
    // the store's own reason (libsecret's message), for the user to read.
    virtual SecretError Store(const std::string& account, const std::string& secret) = 0;
    // Forgets the account's secret; removing one that is not there succeeds.
    virtual SecretError Remove(const std::string& account) = 0;
};

// A store kept in memory; the test double, and "unavailable" on request.
class MemorySecretStore final : public SecretStore {
public:
    explicit MemorySecretStore(bool available = true) : m_available(available) {}
    std::optional<std::string> Lookup(const std::string& account) override;
    SecretError Store(const std::string& account, const std::string& secret) override;
    SecretError Remove(const std::string& account) override;
    // An unavailable store refuses every change with the reason.
    void SetAvailable(bool available, std::string reason = "No secret store is available.")
    {
        m_available = available;
        m_reason = std::move(reason);
    }
    const std::map<std::string, std::string>& Secrets() const { return m_secrets; }

private:
    bool m_available;
    std::string m_reason = "No secret store is available.";
    std::map<std::string, std::string> m_secrets;
};

// The installed store: the system's (libsecret) unless one is installed.
SecretStore& Secrets();
// The caller keeps the object alive while it is installed; nullptr restores the system store.
void SetSecretStore(SecretStore* store);

}  // namespace platform
