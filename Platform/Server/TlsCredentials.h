#pragma once
// The screen's certificate and private key as the TLS server uses them: made
// from PEM text and checked to belong together, or made anew and signed by
// their own key. Everything here is in memory; CertificateStore reads and
// writes the files.

#include "Platform/Base/Result.h"

#include <chrono>
#include <string>
#include <vector>

namespace server {

// Text that holds a secret, a private key in PEM form: its memory is wiped
// when it goes, so the secret does not linger in freed heap. It is never
// copied.
class SecretText {
public:
    explicit SecretText(std::string text) : m_text(std::move(text)) {}
    ~SecretText();
    SecretText(SecretText&& other) noexcept : m_text(std::move(other.m_text)) {}
    SecretText& operator=(SecretText&& other) noexcept;
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    const std::string& text() const { return m_text; }
    // For filling in place, so the secret never passes through another buffer.
    std::string& text() { return m_text; }

private:
    void wipe();
    std::string m_text;
};

// What a certificate is for: its subject's alternative names, the only
// names a browser matches the address against. Host names are lowercase
// and addresses in the system's text form, each list sorted and without
// repeats, so that two subjects compare equal when they name the same.
struct CertificateNames {
    std::vector<std::string> hostNames;
    std::vector<std::string> ipAddresses;

    // Sorts and drops repeats; host names are lowercased, addresses written
    // the system's way ("2001:db8::5", not "2001:DB8:0::5").
    static CertificateNames of(std::vector<std::string> hostNames, std::vector<std::string> ipAddresses);
    bool operator==(const CertificateNames&) const = default;
};

struct TlsCredentials {
    std::string certificatePem;  // the server's certificate first, then its chain
    SecretText privateKeyPem;
    // "SHA-256 AB:CD:...": the certificate's digest as a phone's browser shows it.
    std::string fingerprint;
    // What the server's own certificate names (wildcard names left out).
    CertificateNames names;
    // When the server's own certificate stops being valid.
    std::chrono::system_clock::time_point notAfter;
};

// Reads a certificate (and any chain after it) and an unencrypted private
// key, and checks that the key is the certificate's. Both may come from one
// text holding both blocks.
base::Result<TlsCredentials> credentialsFromPem(const std::string& certificatePem, const std::string& keyPem);

// A new ECDSA P-256 key and a certificate signed by it, valid from an hour
// ago (clocks differ) for `kSelfSignedDays`, naming `names`; its subject and
// issuer are `commonName`.
inline constexpr int kSelfSignedDays = 825;
base::Result<TlsCredentials> makeSelfSigned(const CertificateNames& names, const std::string& commonName);

}  // namespace server
