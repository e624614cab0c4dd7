#pragma once

#include <vector>

namespace keva {
class BancoDados;
}

namespace keva::schema {

// An index of a hot path: which screen's statements it turns into seeks is
// written in docs/ARCHITECTURE.md.
struct Indice {
    const char *nome;
    const char *tabela;
    std::vector<const char *> colunas;
    // a rule of the data rather than a path: the database refuses a repeat.
    // Left uncreated while the table already holds repeats (made before the
    // rule); the screens still refuse new ones.
    bool unico = false;
};
const std::vector<Indice> &indices();

// Creates the indexes that are missing (on tables and columns that exist),
// all in one transaction. The numbered upgrade steps create none, so every
// installation, new or upgraded, gets them here. Takes the write lock only
// when something is missing. Throws ErroBanco.
void garantirIndices(BancoDados &bd);

} // namespace keva::schema
