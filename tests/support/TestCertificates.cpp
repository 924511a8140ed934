// X.509 through OpenSSL's own calls, so that certificates no command-line tool makes easily (one
// expired an hour ago) are as simple to have as good ones.
#include "tests/support/TestCertificates.h"
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <arpa/inet.h>
#include <cstdio>
#include <stdexcept>

namespace flx_test {
namespace {

// Makes an authority and the server certificates it signs. Each certificate goes through the same
// steps: a fresh key, a body with subject and validity, the issuer's name, the extensions, the
// signature, and last the two PEM files. The signature covers all that comes before it, so nothing
// may be changed after signing. The authority keeps its key and certificate in memory for later
// calls to issue, and OpenSSL objects are held by smart pointers with these deleters.
struct KeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct CertFree { void operator()(X509* c) const { X509_free(c); } };
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("making a test certificate: ") + what);
}

Key new_key() {
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");
    return key;
}

// Some values are worked out from the certificates in the context: "hash" from the subject's key,
// "keyid" from the issuer's key identifier. The authority must therefore have its own identifier
// before it issues anything.
void add_extension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
}

// from and to are seconds relative to now: -7200 and -3600 give a certificate that expired an hour
// ago. The issuer is left for the caller to set.
Cert new_certificate(const std::string& common_name, EVP_PKEY* key, long from, long to) {
    static long serial = 1;
    Cert cert(X509_new());
    // The field counts from zero, so 2 means version 3, the one that allows extensions.
    X509_set_version(cert.get(), 2);
    // The counter is shared by the whole process, so certificates of one authority get different
    // serial numbers.
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), from);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), to);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1, 0);
    return cert;
}

CertificateFiles write_files(const std::string& stem, X509* cert, EVP_PKEY* key) {
    CertificateFiles files{stem + ".pem", stem + ".key"};
    FILE* out = std::fopen(files.certificate.c_str(), "w");
    check(out && PEM_write_X509(out, cert) == 1, "certificate file");
    std::fclose(out);
    out = std::fopen(files.key.c_str(), "w");
    // No cipher is given, so the key is written unencrypted and a server can load it without a
    // passphrase.
    check(out && PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "key file");
    std::fclose(out);
    return files;
}

bool is_address(const std::string& name) {
    // 16 bytes hold an IPv6 address, the longer of the two kinds.
    unsigned char bytes[16];
    return inet_pton(AF_INET, name.c_str(), bytes) == 1 || inet_pton(AF_INET6, name.c_str(), bytes) == 1;
}

}  // namespace

// Defined here so that the header needs no OpenSSL types.
struct TestAuthority::Keys {
    Key key;
    Cert cert;
};

TestAuthority::TestAuthority(std::string folder, const std::string& name)
    : folder_(std::move(folder)), keys_(std::make_unique<Keys>()) {
    keys_->key = new_key();
    keys_->cert = new_certificate(name, keys_->key.get(), -60, 24 * 3600);
    X509* cert = keys_->cert.get();
    // Issuer and subject are the same name, which with its own key below makes the certificate
    // self-signed.
    X509_set_issuer_name(cert, X509_get_subject_name(cert));
    add_extension(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(cert, cert, NID_key_usage, "critical,keyCertSign");
    add_extension(cert, cert, NID_subject_key_identifier, "hash");
    check(X509_sign(cert, keys_->key.get(), EVP_sha256()) > 0, "signature");
    own_ = write_files(folder_ + "/authority", cert, keys_->key.get());
}

// Defaulted here because deleting Keys needs its full definition.
TestAuthority::~TestAuthority() = default;

CertificateFiles TestAuthority::issue(const std::string& file_stem, const std::vector<std::string>& names,
                                      long from_seconds, long to_seconds) const {
    const Key key = new_key();
    // The first name also becomes the common name; an empty list makes at() throw.
    const Cert cert = new_certificate(names.at(0), key.get(), from_seconds, to_seconds);
    X509_set_issuer_name(cert.get(), X509_get_subject_name(keys_->cert.get()));
    std::string alt;
    // Names "a" and "b" give "DNS:a,DNS:b"; an address gets "IP:" instead, since clients match
    // addresses only against IP entries.
    for (const auto& n : names) alt += (alt.empty() ? "" : ",") + std::string(is_address(n) ? "IP:" : "DNS:") + n;
    add_extension(cert.get(), keys_->cert.get(), NID_subject_alt_name, alt);
    add_extension(cert.get(), keys_->cert.get(), NID_basic_constraints, "CA:FALSE");
    add_extension(cert.get(), keys_->cert.get(), NID_ext_key_usage, "serverAuth");
    add_extension(cert.get(), keys_->cert.get(), NID_authority_key_identifier, "keyid");
    check(X509_sign(cert.get(), keys_->key.get(), EVP_sha256()) > 0, "signature");
    return write_files(folder_ + "/" + file_stem, cert.get(), key.get());
}

}  // namespace flx_test
