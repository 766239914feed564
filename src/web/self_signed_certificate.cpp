#include "web/self_signed_certificate.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/message_format.h"

namespace {

const long kValiditySeconds = 31536000;   // 365 days

// Sets the file-creation mask for the lifetime of the object.
class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mask) : old(umask(mask)) {}
    ~UmaskGuard() { umask(old); }
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
    mode_t old;
};

error certificateError(const char* text) { return error(4, 2, 1, 2) << text; }

} // namespace

SelfSignedCertificate::SelfSignedCertificate() : path(get_home_dir() + "/.wendrix/wendrix.pem") {
    const std::string directory = fileops::dirname(path);
    if (!fileops::exists(directory)) fileops::create_directory(directory);
}

SelfSignedCertificate::~SelfSignedCertificate() {
    key.reset();
    certificate.reset();
    file.reset();
    if (!removeOnDestruction) return;
    try {
        fileops::remove(path);
    } catch (const error&) {
        LogRecord(0, LOG_LINE) << "Cannot remove certificate file " << path;
    }
}

std::string SelfSignedCertificate::getPath() {
    if (!fileops::exists(path)) generate();
    return path;
}

void SelfSignedCertificate::generate() {
    LogRecord(2, LOG_LINE) << "Generate self-signed certificate for access to web interface to " << path;
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    UmaskGuard mask(077);

    // A private key: never follow a link planted at the path, never reuse a
    // file that appeared meanwhile.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw error(4, 2, 1, 2) << (messageFormat("err_file_create") % path);
    file.reset(fdopen(fd, "wb"));
    if (!file) {
        ::close(fd);
        throw error(4, 2, 1, 2) << (messageFormat("err_file_create") % path);
    }
    removeOnDestruction = true;

    createKey();
    createCertificate();
    writeFile();

    FILE* written = file.release();
    if (fclose(written) != 0) throw error(4, 2, 1, 2) << (messageFormat("err_file_create") % path);
    removeOnDestruction = false;
}

void SelfSignedCertificate::createKey() {
    LogRecord(2, LOG_LINE) << "Generating private key ";
    key.reset(EVP_RSA_gen(static_cast<unsigned int>(keyBits)));
    if (!key)
        throw error(4, 2, 1, 2) << "Error certificate creation: unable to generate" << keyBits << "-bits RSA key";
}

void SelfSignedCertificate::createCertificate() {
    LogRecord(2, LOG_LINE) << "Generating x509 certificate ";
    certificate.reset(X509_new());
    if (!certificate) throw certificateError("Error certificate creation: unable to create X509 structure.");
    X509* x = certificate.get();
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), std::rand() % 2048 + 1);
    X509_gmtime_adj(X509_getm_notBefore(x), 0);
    X509_gmtime_adj(X509_getm_notAfter(x), kValiditySeconds);
    X509_set_pubkey(x, key.get());

    X509_NAME* name = X509_get_subject_name(x);
    static const char* const kSubject[][2] = {
        {"C", "US"}, {"L", "Springfield"}, {"O", "Talvo"}, {"CN", "Talvo Installer"}, {"E", "support@talvo.example"},
    };
    // An entry whose name the library does not know is left out.
    for (const auto& entry : kSubject)
        X509_NAME_add_entry_by_txt(name, entry[0], MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(entry[1]), -1, -1, 0);
    ERR_clear_error();
    X509_set_issuer_name(x, name);

    if (X509_sign(x, key.get(), EVP_sha256()) == 0)
        throw certificateError("Error certificate creation: unable to sign certificate");
}

void SelfSignedCertificate::writeFile() {
    LogRecord(2, LOG_LINE) << "Writing private key to " << path;
    if (PEM_write_PrivateKey(file.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 0)
        throw error(4, 2, 1, 2) << (messageFormat("err_filewrite2") % path % "private key");
    LogRecord(2, LOG_LINE) << "Writing certificate to " << path;
    if (PEM_write_X509(file.get(), certificate.get()) == 0)
        throw error(4, 2, 1, 2) << (messageFormat("err_filewrite2") % path % "x509 certificate");
}
