#include "Platform/Server/TlsCredentials.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <memory>
#include <regex>

namespace server {
namespace {

struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using Certificate = std::unique_ptr<X509, X509Free>;

Certificate parseCertificate(const std::string& pem)
{
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    Certificate certificate(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    return certificate;
}

// The same key, locked with a pass phrase.
std::string encrypted(const std::string& keyPem)
{
    BIO* in = BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(in, nullptr, nullptr, nullptr);
    BIO* out = BIO_new(BIO_s_mem());
    char phrase[] = "phrase";
    PEM_write_bio_PKCS8PrivateKey(out, key, EVP_aes_128_cbc(), phrase, 6, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(out, &data);
    std::string text(data, static_cast<std::size_t>(size));
    EVP_PKEY_free(key);
    BIO_free(in);
    BIO_free(out);
    return text;
}

TlsCredentials made(const std::vector<std::string>& addresses = {"192.0.2.2"}, const std::vector<std::string>& hosts = {})
{
    auto result = makeSelfSigned(CertificateNames::of(hosts, addresses), "Test screen");
    EXPECT_TRUE(result) << result.error().text;
    return std::move(*result);
}

TEST(TlsCredentials, SelfSignedCertificateIsForItsNamesAndAddressesAndSignedByItsKey)
{
    auto credentials = made({"192.0.2.2", "2001:db8::5"}, {"mybox", "mybox.example.net", "mybox.local"});
    EXPECT_TRUE(std::regex_match(credentials.fingerprint, std::regex("SHA-256 ([0-9A-F]{2}:){31}[0-9A-F]{2}")))
        << credentials.fingerprint;
    EXPECT_TRUE(credentials.privateKeyPem.text().starts_with("-----BEGIN PRIVATE KEY-----"));

    auto certificate = parseCertificate(credentials.certificatePem);
    ASSERT_TRUE(certificate);
    EXPECT_EQ(X509_check_ip_asc(certificate.get(), "192.0.2.2", 0), 1);
    EXPECT_EQ(X509_check_ip_asc(certificate.get(), "2001:db8::5", 0), 1);
    EXPECT_EQ(X509_check_ip_asc(certificate.get(), "192.0.2.3", 0), 0);
    for (const char* host : {"mybox", "mybox.example.net", "MYBOX.local"})
        EXPECT_EQ(X509_check_host(certificate.get(), host, 0, 0, nullptr), 1) << host;
    EXPECT_EQ(X509_check_host(certificate.get(), "other.local", 0, 0, nullptr), 0);
    // And it says so when read back.
    EXPECT_EQ(credentials.names.hostNames, (std::vector<std::string>{"mybox", "mybox.example.net", "mybox.local"}));
    EXPECT_EQ(credentials.names.ipAddresses, (std::vector<std::string>{"192.0.2.2", "2001:db8::5"}));
    EVP_PKEY* key = X509_get0_pubkey(certificate.get());
    EXPECT_TRUE(EVP_PKEY_is_a(key, "EC"));
    EXPECT_EQ(EVP_PKEY_get_bits(key), 256);
    EXPECT_EQ(X509_verify(certificate.get(), key), 1);
    EXPECT_EQ(X509_check_purpose(certificate.get(), X509_PURPOSE_SSL_SERVER, 0), 1);
    // Named as its caller says, by itself.
    char subject[64] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(certificate.get()), NID_commonName, subject, sizeof subject);
    EXPECT_STREQ(subject, "Test screen");
    EXPECT_EQ(X509_NAME_cmp(X509_get_subject_name(certificate.get()), X509_get_issuer_name(certificate.get())), 0);
    int days = 0;
    int seconds = 0;
    ASSERT_EQ(ASN1_TIME_diff(&days, &seconds, X509_get0_notBefore(certificate.get()), X509_get0_notAfter(certificate.get())), 1);
    EXPECT_EQ(days, kSelfSignedDays);  // and the hour it starts early
    EXPECT_EQ(seconds, 3600);

    // Two certificates made for the same address are two different ones.
    EXPECT_NE(made().fingerprint, made().fingerprint);
}

TEST(TlsCredentials, ReadBackFromPemTheyKeepTheirFingerprint)
{
    auto original = made();
    auto separate = credentialsFromPem(original.certificatePem, original.privateKeyPem.text());
    ASSERT_TRUE(separate) << separate.error().text;
    EXPECT_EQ(separate->fingerprint, original.fingerprint);

    // One text holding the key and then the certificate, as the store keeps
    // them, and a chain after the server's certificate.
    const std::string combined = original.privateKeyPem.text() + original.certificatePem + made().certificatePem;
    auto together = credentialsFromPem(combined, combined);
    ASSERT_TRUE(together) << together.error().text;
    EXPECT_EQ(together->fingerprint, original.fingerprint);
    const std::string& chain = together->certificatePem;
    EXPECT_EQ(chain.find("PRIVATE KEY"), std::string::npos);
    EXPECT_NE(chain.find("BEGIN CERTIFICATE", chain.find("END CERTIFICATE")), std::string::npos);
}

// Two subjects are equal when they name the same, however the names were
// spelt or ordered; a text that is no address or no host name names nothing.
TEST(TlsCredentials, NamesCompareAsTheyAreMeant)
{
    const auto names = CertificateNames::of({"B.example", "a", "a"}, {"2001:DB8:0::5", "192.0.2.2", "not an address"});
    EXPECT_EQ(names.hostNames, (std::vector<std::string>{"a", "b.example"}));
    EXPECT_EQ(names.ipAddresses, (std::vector<std::string>{"192.0.2.2", "2001:db8::5"}));
    EXPECT_EQ(names, CertificateNames::of({"a", "b.example"}, {"2001:db8::5", "192.0.2.2"}));
    // A name that would be read as more than one entry is refused.
    for (const char* bad : {"a,IP:10.0.0.1", "a:b", "a b", ""})
        EXPECT_FALSE(makeSelfSigned({{bad}, {}}, "Test screen")) << bad;
}

TEST(TlsCredentials, RefusesWhatCannotServe)
{
    auto first = made();
    auto second = made();
    struct Row {
        const char* what;
        std::string certificate;
        std::string key;
    } rows[] = {
        {"another certificate's key", first.certificatePem, second.privateKeyPem.text()},
        {"a key with a pass phrase", first.certificatePem, encrypted(first.privateKeyPem.text())},
        {"no certificate", "", first.privateKeyPem.text()},
        {"a key where the certificate should be", first.privateKeyPem.text(), first.privateKeyPem.text()},
        {"no key", first.certificatePem, first.certificatePem},
        {"a broken certificate", "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n", first.privateKeyPem.text()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto result = credentialsFromPem(row.certificate, row.key);
        ASSERT_FALSE(result);
        EXPECT_FALSE(result.error().text.empty());
    }
}

}  // namespace
}  // namespace server
