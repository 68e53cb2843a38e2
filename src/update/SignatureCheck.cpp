/*
 * Checks a detached Ed25519 signature over a whole file with OpenSSL. The PEM public key is parsed
 * from a memory BIO, the file is mapped, and one EVP_DigestVerify call compares them. The deleter
 * structs let unique_ptr free each OpenSSL object on every return path.
 */
#include "update/SignatureCheck.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

std::unique_ptr<EVP_PKEY, KeyFree> readEd25519Key(const QByteArray& pem)
{
    if (pem.isEmpty())
        return nullptr;
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return nullptr;
    std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // A well-formed key of another type is refused as well, so only Ed25519 keys can verify.
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
        return nullptr;
    return key;
}
}

bool VerifyFileSignature(const QString& fileName, const QByteArray& signature, const QByteArray& publicKeyPem)
{
    const auto key = readEd25519Key(publicKeyPem);
    if (!key || signature.size() != SignatureSize)
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Ed25519 signs the message as a whole, so the whole file is needed at
    // once; mapping it spares a copy of a large setup.
    const qint64 size = file.size();
    const QByteArray empty;
    // A zero-length file is not mapped; the empty array's non-null pointer stands in for its zero
    // bytes, so an empty file is still verified.
    const uchar* data = size > 0 ? file.map(0, size) : reinterpret_cast<const uchar*>(empty.constData());
    if (!data)
        return false;
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    // Ed25519 takes no separate digest, hence the null digest argument and a single one-shot
    // verify. Only a result of 1 counts, so errors and mismatches both give false.
    const bool valid =
        context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1
        && EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), data, size_t(size)) == 1;
    return valid;
}
