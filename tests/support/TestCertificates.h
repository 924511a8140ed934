// Certificates made on the spot for the TLS tests: an authority, server certificates it signs
// (for chosen names, valid for a chosen time), each written as PEM files in a folder.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace flx_test {

struct CertificateFiles {
    std::string certificate;  // PEM file
    std::string key;          // PEM file of its private key
};

class TestAuthority {
public:
    // A self-signed authority named `name`, its files in `folder` (which must exist).
    TestAuthority(std::string folder, const std::string& name);
    ~TestAuthority();
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;

    // The authority's own certificate: the file a workstation trusts (or, used as a server's
    // certificate, a self-signed one).
    const CertificateFiles& own() const { return own_; }
    // A server certificate for `names` (addresses become IP entries), valid from `from_seconds`
    // to `to_seconds` from now; `file_stem` names its two files.
    CertificateFiles issue(const std::string& file_stem, const std::vector<std::string>& names,
                           long from_seconds = -60, long to_seconds = 24 * 3600) const;

private:
    struct Keys;
    std::string folder_;
    std::unique_ptr<Keys> keys_;
    CertificateFiles own_;
};

}  // namespace flx_test
