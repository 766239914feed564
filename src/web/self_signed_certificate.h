#pragma once

#include <memory>
#include <string>

#include <openssl/evp.h>
#include <openssl/x509.h>

// The certificate of the web interface when the administrator gives none: a
// PEM file ".wendrix/wendrix.pem" in the home directory (a directory for the
// owner alone) holding a fresh RSA private key followed by a self-signed
// certificate for it, naming the host the web interface is announced
// under. Generated once and reused while it is sound: a file that is not a
// regular file, cannot be read, has expired or whose key does not belong to
// its certificate is replaced, by renaming a complete new file over it.
class SelfSignedCertificate {
public:
    // Makes sure the directory of the file exists, for its owner alone.
    SelfSignedCertificate();
    // Removes a half-written new file.
    ~SelfSignedCertificate();
    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

    // The file's path; generates the file first when it is missing or not sound.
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

    // Why the file at the path cannot be used; "" when it can.
    std::string defect() const;
    void generate();
    void createKey();
    void createCertificate();
    void writeFile();

    std::string path;
    std::unique_ptr<EVP_PKEY, KeyFree> key;
    std::unique_ptr<X509, CertificateFree> certificate;
    // 3072 bits take about a second to make here, once per installation.
    int keyBits = 3072;
    std::unique_ptr<FILE, FileClose> file;
    // The new file while it is written, before it takes the path's place.
    std::string newPath;
    bool removeOnDestruction = false;
};
