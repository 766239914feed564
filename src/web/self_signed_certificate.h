#pragma once

#include <memory>
#include <string>

#include <openssl/evp.h>
#include <openssl/x509.h>

// The certificate of the web interface when the administrator gives none: a
// PEM file ".wendrix/wendrix.pem" in the home directory holding a fresh RSA
// private key followed by a self-signed certificate for it. Generated once,
// reused while the file exists.
class SelfSignedCertificate {
public:
    // Makes sure the directory of the file exists.
    SelfSignedCertificate();
    // Removes a half-written file.
    ~SelfSignedCertificate();
    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

    // The file's path; generates the file first when it does not exist.
    std::string getPath();

private:
    struct KeyFree {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    struct CertificateFree {
        void operator()(X509* certificate) const { X509_free(certificate); }
    };
    struct FileClose {
        void operator()(FILE* file) const { fclose(file); }
    };

    void generate();
    void createKey();
    void createCertificate();
    void writeFile();

    std::string path;
    std::unique_ptr<EVP_PKEY, KeyFree> key;
    std::unique_ptr<X509, CertificateFree> certificate;
    int keyBits = 2048;
    std::unique_ptr<FILE, FileClose> file;
    bool removeOnDestruction = false;
};
