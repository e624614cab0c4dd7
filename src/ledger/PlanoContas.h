#pragma once

#include "data/BancoDados.h"

#include <optional>

// The chart of accounts (PLANOCONTAS): reading, saving and deleting one
// account, and the next child mask. No widgets.
namespace keva::plano {

struct Conta {
    qint64 codigo = 0;          // COD_CDC; 0 for an account not saved yet
    QString mascara;            // MASC_CDC
    QString descricao;          // DESC_CDC
    QString codContabil;        // CODCONTABIL, kept as read
    bool contaMae = false;      // CONTAMAE: a group account
    bool contaSistema = false;  // CONTASISTEMA
    bool ativo = true;          // ATIVO_CDC
    int nivel = 0;              // NIVEL_CDC
};

// The list of the chart, every column, ordered by `ordem` (a column name,
// optionally followed by " DESC"; anything else is refused).
Linhas listarContas(BancoDados &bd, const QString &ordem = QStringLiteral("MASC_CDC"));

std::optional<Conta> lerConta(BancoDados &bd, qint64 codigo);

// The next free child mask of mae (mascara::proximaMascaraFilha over the
// chart's masks); nivel, the child's level, is what the dialog proposes
// beside it.
QString proximaMascara(BancoDados &bd, const QString &mae, int nivel);

// "A máscara … já existe no plano de contas." when another account than
// `codigo` has the mask, else "".
QString mascaraRepetida(BancoDados &bd, const QString &mascara, qint64 codigo);

// Inserts the account and gives its new COD_CDC; both refuse a mask that
// another account has (ErroBanco with mascaraRepetida's text), checked under
// the write lock.
qint64 incluirConta(BancoDados &bd, const Conta &c);
void alterarConta(BancoDados &bd, const Conta &c);

// Why the account may not be deleted ("" when it may): movements still
// booked on it.
QString motivoNaoExcluirConta(BancoDados &bd, qint64 codigo);
// Deletes it when motivoNaoExcluirConta allows, both under one write lock;
// gives the reason otherwise. Children keep their masks.
QString excluirConta(BancoDados &bd, qint64 codigo);

} // namespace keva::plano
