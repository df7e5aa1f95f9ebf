#include "Platform/Server/TlsCredentials.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <memory>
#include <optional>

namespace server {

namespace {

template <typename T, void (*Free)(T*)>
struct Freer {
    void operator()(T* object) const { Free(object); }
};
using Bio = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;
using Certificate = std::unique_ptr<X509, Freer<X509, X509_free>>;
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using Number = std::unique_ptr<BIGNUM, Freer<BIGNUM, BN_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Freer<X509_EXTENSION, X509_EXTENSION_free>>;

void freeGeneralNames(GENERAL_NAMES* names) { GENERAL_NAMES_free(names); }
using GeneralNames = std::unique_ptr<GENERAL_NAMES, Freer<GENERAL_NAMES, freeGeneralNames>>;

// OpenSSL's reason for the last failure, and its queue emptied so that the
// next call starts clean.
base::Error lastError(const std::string& what)
{
    unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    if (code == 0)
        return base::Error{0, what};
    const char* reason = ERR_reason_error_string(code);
    return base::Error{0, what + (reason ? std::string(": ") + reason : std::string())};
}

Bio readerOf(const std::string& text) { return Bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size()))); }

std::string textOf(BIO* bio)
{
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

// A key with a pass phrase would make OpenSSL ask on the terminal; the
// program runs unattended, so such a key is refused instead.
int noPassphrase(char*, int, int, void*) { return -1; }

std::string fingerprintOf(X509* certificate)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (X509_digest(certificate, EVP_sha256(), digest, &size) != 1)
        return {};
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "SHA-256 ";
    for (unsigned int i = 0; i < size; ++i) {
        if (i > 0)
            text += ':';
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0xf];
    }
    return text;
}

// The key's PEM text, written straight into a memory buffer that is
// wiped before it is freed.
std::optional<SecretText> keyText(EVP_PKEY* key)
{
    Bio out(BIO_new(BIO_s_secmem()));
    if (!out || PEM_write_bio_PrivateKey(out.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return std::nullopt;
    return SecretText(textOf(out.get()));
}

bool addExtension(X509* certificate, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

// An address as inet_ntop writes it, or nothing for text that is none.
std::optional<std::string> canonicalAddress(const std::string& text)
{
    unsigned char raw[16];
    char written[INET6_ADDRSTRLEN];
    for (int family : {AF_INET, AF_INET6}) {
        if (::inet_pton(family, text.c_str(), raw) == 1 && ::inet_ntop(family, raw, written, sizeof written))
            return std::string(written);
    }
    return std::nullopt;
}

void sortUnique(std::vector<std::string>& list)
{
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// The subject's alternative names of `certificate`: its DNS names (a
// wildcard matches many hosts, so it names none in particular) and its
// IP addresses.
CertificateNames namesOf(X509* certificate)
{
    std::vector<std::string> hostNames;
    std::vector<std::string> addresses;
    GeneralNames names(static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr)));
    for (int i = 0; names && i < sk_GENERAL_NAME_num(names.get()); ++i) {
        const GENERAL_NAME* name = sk_GENERAL_NAME_value(names.get(), i);
        if (name->type == GEN_DNS) {
            const ASN1_IA5STRING* text = name->d.dNSName;
            std::string host(reinterpret_cast<const char*>(ASN1_STRING_get0_data(text)),
                             static_cast<std::size_t>(ASN1_STRING_length(text)));
            if (host.find('*') == std::string::npos && host.find('\0') == std::string::npos)
                hostNames.push_back(std::move(host));
        } else if (name->type == GEN_IPADD) {
            const ASN1_OCTET_STRING* raw = name->d.iPAddress;
            const int length = ASN1_STRING_length(raw);
            char written[INET6_ADDRSTRLEN];
            if ((length == 4 || length == 16) &&
                ::inet_ntop(length == 4 ? AF_INET : AF_INET6, ASN1_STRING_get0_data(raw), written, sizeof written))
                addresses.emplace_back(written);
        }
    }
    ERR_clear_error();  // a certificate without the extension leaves a note
    return CertificateNames::of(std::move(hostNames), std::move(addresses));
}

// The certificate's end of validity; the epoch when it cannot be read, so
// that such a certificate counts as expired.
std::chrono::system_clock::time_point notAfterOf(const X509* certificate)
{
    std::tm end{};
    if (ASN1_TIME_to_tm(X509_get0_notAfter(certificate), &end) != 1)
        return {};
    return std::chrono::system_clock::from_time_t(::timegm(&end));
}

}  // namespace

CertificateNames CertificateNames::of(std::vector<std::string> hostNames, std::vector<std::string> ipAddresses)
{
    for (auto& name : hostNames)
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::vector<std::string> addresses;
    for (const auto& address : ipAddresses) {
        if (auto canonical = canonicalAddress(address))
            addresses.push_back(std::move(*canonical));
    }
    sortUnique(hostNames);
    sortUnique(addresses);
    return CertificateNames{std::move(hostNames), std::move(addresses)};
}

SecretText::~SecretText() { wipe(); }

SecretText& SecretText::operator=(SecretText&& other) noexcept
{
    if (this != &other) {
        wipe();
        m_text = std::move(other.m_text);
    }
    return *this;
}

void SecretText::wipe()
{
    if (!m_text.empty())
        OPENSSL_cleanse(m_text.data(), m_text.size());
    m_text.clear();
}

base::Result<TlsCredentials> credentialsFromPem(const std::string& certificatePem, const std::string& keyPem)
{
    ERR_clear_error();
    auto certificates = readerOf(certificatePem);
    Certificate leaf(PEM_read_bio_X509(certificates.get(), nullptr, noPassphrase, nullptr));
    if (!leaf)
        return lastError("no PEM certificate found");
    Bio chain(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(chain.get(), leaf.get());
    while (Certificate next{PEM_read_bio_X509(certificates.get(), nullptr, noPassphrase, nullptr)})
        PEM_write_bio_X509(chain.get(), next.get());
    ERR_clear_error();  // the loop above ends on "no more certificates"

    auto keys = readerOf(keyPem);
    Key key(PEM_read_bio_PrivateKey(keys.get(), nullptr, noPassphrase, nullptr));
    if (!key)
        return lastError("no unencrypted PEM private key found");
    if (X509_check_private_key(leaf.get(), key.get()) != 1)
        return lastError("the private key is not the certificate's");
    auto keyPemText = keyText(key.get());
    auto fingerprint = fingerprintOf(leaf.get());
    if (!keyPemText || fingerprint.empty())
        return lastError("cannot encode the certificate");
    return TlsCredentials{textOf(chain.get()), std::move(*keyPemText), std::move(fingerprint), namesOf(leaf.get()),
                          notAfterOf(leaf.get())};
}

base::Result<TlsCredentials> makeSelfSigned(const CertificateNames& names, const std::string& commonName)
{
    ERR_clear_error();
    Key key(EVP_EC_gen("P-256"));
    Certificate certificate(X509_new());
    Number serial(BN_new());
    if (!key || !certificate || !serial)
        return lastError("cannot make a key");
    // A random 159-bit serial: positive, and unlike any earlier certificate's.
    bool made = X509_set_version(certificate.get(), X509_VERSION_3) == 1 &&
                BN_rand(serial.get(), 159, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
                BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate.get())) != nullptr &&
                X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -60 * 60) != nullptr &&
                X509_time_adj_ex(X509_getm_notAfter(certificate.get()), kSelfSignedDays, 0, nullptr) != nullptr &&
                X509_set_pubkey(certificate.get(), key.get()) == 1;
    X509_NAME* name = X509_get_subject_name(certificate.get());
    made = made &&
           X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                      reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0) == 1 &&
           X509_set_issuer_name(certificate.get(), name) == 1;
    // Browsers match the address against the subject's alternative names only.
    // The names go into OpenSSL's configuration syntax, where a comma or a
    // colon would start another entry.
    std::string alternatives;
    for (const auto& host : names.hostNames) {
        if (host.empty() || !std::all_of(host.begin(), host.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '.'; }))
            return base::Error{0, "cannot name \"" + host + "\" in a certificate: not a host name"};
        alternatives += (alternatives.empty() ? "DNS:" : ",DNS:") + host;
    }
    for (const auto& address : names.ipAddresses)
        alternatives += (alternatives.empty() ? "IP:" : ",IP:") + address;
    made = made && (alternatives.empty() || addExtension(certificate.get(), NID_subject_alt_name, alternatives)) &&
           addExtension(certificate.get(), NID_basic_constraints, "critical,CA:FALSE") &&
           addExtension(certificate.get(), NID_key_usage, "critical,digitalSignature") &&
           addExtension(certificate.get(), NID_ext_key_usage, "serverAuth") &&
           addExtension(certificate.get(), NID_subject_key_identifier, "hash") &&
           X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0;
    if (!made)
        return lastError("cannot make a certificate");

    Bio certificateOut(BIO_new(BIO_s_mem()));
    auto keyPemText = keyText(key.get());
    if (!certificateOut || PEM_write_bio_X509(certificateOut.get(), certificate.get()) != 1 || !keyPemText)
        return lastError("cannot encode the certificate");
    return TlsCredentials{textOf(certificateOut.get()), std::move(*keyPemText), fingerprintOf(certificate.get()),
                          namesOf(certificate.get()), notAfterOf(certificate.get())};
}

}  // namespace server
