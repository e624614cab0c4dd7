#pragma once

#include <QString>

namespace keva::senhas {

// The users' passwords are kept in USUARIO.SENHA_USU as salted Argon2id
// hashes (libsodium's crypto_pwhash_str text, "$argon2id$v=19$m=...").
// Older databases hold them as typed; such a password still logs in once and
// is then replaced by its hash.
//
// A stored value is taken for a hash only when libsodium reads it as a
// complete, well-formed Argon2id string; anything else is a password as
// typed. A typed password that is itself such a string can therefore only
// have been copied from a hash, and it never logs in as text: accepting it
// would let whoever reads the column log in with the hash.

// What to store for a typed password: its hash; empty for no password. A
// password made only of blanks is kept as typed: for user 1 it means "no
// login" (the start-up test trims the column), a hash would turn it into a
// real password, and it hides nothing but its length.
// Throws std::runtime_error when the hash cannot be made (out of memory).
QString guardar(const QString &senha);

// True when the stored value is one of our hashes.
bool ehHash(const QString &guardada);

enum class Resultado {
    Recusada,
    Aceita,
    AceitaRegravar, // accepted; store guardar(typed) in its place
};

// Compares a typed password with the stored one: exactly the same
// characters, case and blanks included; an empty password, typed or stored,
// never matches.
Resultado conferir(const QString &digitada, const QString &guardada);

// The stored value to keep when a user is saved without a new password:
// a hash stays, a password as typed becomes its hash, empty stays empty.
QString manter(const QString &guardada);

} // namespace keva::senhas
