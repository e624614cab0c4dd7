#pragma once

#include <QString>

namespace keva {

// The password of the database file: an installation setting. The
// CHEQUESKEVA_DB_PASSWORD environment variable overrides the value fixed at
// build time. Never logged or shown.
QString senhaBancoDados();

} // namespace keva
