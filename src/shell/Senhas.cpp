/*
 * Hashes and checks user passwords in libsodium's Argon2id string format, at the interactive cost
 * limits for both making and judging hashes. A stored value counts as a hash only if it has the
 * prefix, is printable ASCII, fits the buffer size and is parsed by libsodium. Anything else is
 * compared byte for byte as typed text. Typed bytes are held in Bytes, which wipes them on
 * destruction. Each public function starts libsodium before its first libsodium call, and a
 * start-up failure is thrown as std::runtime_error.
 */
#include "shell/Senhas.h"

#include <QByteArray>
#include <sodium.h>
#include <stdexcept>

namespace keva::senhas {

namespace {

void iniciarSodium()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium não pôde ser iniciada");
}

const char Prefixo[] = "$argon2id$";

// The typed text's bytes, wiped when no longer needed.
class Bytes {
public:
    explicit Bytes(const QString &texto) : b_(texto.toUtf8()) {}
    // The UTF-8 copy of the password is zeroed before QByteArray frees it.
    ~Bytes() { sodium_memzero(b_.data(), size_t(b_.size())); }
    // Copying is disabled so that no second, unwiped copy of the bytes can exist.
    Bytes(const Bytes &) = delete;
    Bytes &operator=(const Bytes &) = delete;
    const char *dados() const { return b_.constData(); }
    unsigned long long tamanho() const { return (unsigned long long)b_.size(); }
    const QByteArray &array() const { return b_; }

private:
    QByteArray b_;
};

// libsodium returns -1 for a string it cannot parse, 0 when the hash uses these limits, and 1 when
// it was made with other settings. ehHash and conferir both rely on this.
int precisaRefazer(const QByteArray &hash)
{
    return crypto_pwhash_str_needs_rehash(hash.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE);
}

bool soBrancos(const QString &s)
{
    return s.trimmed().isEmpty();
}

} // namespace

QString guardar(const QString &senha)
{
    // Empty or blank input is returned unchanged and never reaches libsodium.
    if (soBrancos(senha))
        return senha;
    iniciarSodium();
    const Bytes b(senha);
    char saida[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(saida, b.dados(), b.tamanho(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("memória insuficiente para proteger a senha");
    return QString::fromLatin1(saida);
}

bool ehHash(const QString &guardada)
{
    if (!guardada.startsWith(QLatin1String(Prefixo)))
        return false;
    // Only plain ASCII can be a hash; libsodium's own reader judges the rest.
    for (QChar c : guardada)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e)
            return false;
    // STRBYTES counts the terminating NUL, so text that fills the whole buffer cannot have been
    // written by crypto_pwhash_str.
    if (guardada.size() >= int(crypto_pwhash_STRBYTES))
        return false;
    iniciarSodium();
    // Any value that libsodium cannot parse gives -1, so it is treated as text kept as typed.
    return precisaRefazer(guardada.toLatin1()) >= 0;
}

Resultado conferir(const QString &digitada, const QString &guardada)
{
    if (digitada.isEmpty() || guardada.isEmpty())
        return Resultado::Recusada;
    iniciarSodium();
    const Bytes b(digitada);
    // A typed password that equals a stored hash string is checked here as a hash, so typing the
    // hash itself never logs in.
    if (ehHash(guardada)) {
        const QByteArray hash = guardada.toLatin1();
        if (crypto_pwhash_str_verify(hash.constData(), b.dados(), b.tamanho()) != 0)
            return Resultado::Recusada;
        // A hash made with weaker settings is made again with today's.
        return precisaRefazer(hash) == 0 ? Resultado::Aceita : Resultado::AceitaRegravar;
    }
    // A password kept as typed (by an older version, or made of blanks).
    const Bytes g(guardada);
    // The lengths are compared first because sodium_memcmp needs equal sizes; the bytes are then
    // compared in constant time.
    if (g.tamanho() != b.tamanho() || sodium_memcmp(g.dados(), b.dados(), size_t(b.tamanho())) != 0)
        return Resultado::Recusada;
    // A blank stored password is accepted without a rewrite, since guardar would hand it back
    // unchanged.
    return soBrancos(guardada) ? Resultado::Aceita : Resultado::AceitaRegravar;
}

QString manter(const QString &guardada)
{
    if (soBrancos(guardada) || ehHash(guardada))
        return guardada;
    return guardar(guardada);
}

} // namespace keva::senhas
