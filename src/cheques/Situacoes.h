#pragma once

#include "data/BancoDados.h"

#include <QString>
#include <optional>

namespace keva {

// The registers of cheque situations (SitCheque) and origins (Origem),
// without widgets. Every value is bound; codes are whole numbers.

// Fixed meanings, whatever the business names them.
inline constexpr int SitPendente = 1;  // every new cheque; what deposits and borderôs look for
inline constexpr int SitDevolvido = 3; // counted by the returned-cheques warning
inline constexpr int OrigemPadrao = 1; // the origin of new cheques until another is used

struct Situacao {
    int codigo = 0;
    QString descricao;
    int inDevolvido = 0;   // counts as returned in totals
    int inCompensado = 0;  // counts as cleared in totals
    int inLimite = 0;      // uses up the client's credit limit
};

// Greatest COD_SIT + 1 (1 for an empty table).
int proximoCodigoSituacao(BancoDados &bd);
// The situation with that code, its description trimmed and empty flags 0.
std::optional<Situacao> lerSituacao(BancoDados &bd, int codigo);
// The list of the register: Cod, Situação and the flags as "Sim"/"Não"
// (Devolvidos, Compensados, Limite), ordered by DESC_SIT.
Linhas listarSituacoes(BancoDados &bd);
// Saves the description trimmed and the three flags (0 or 1).
void incluirSituacao(BancoDados &bd, const Situacao &s);
void alterarSituacao(BancoDados &bd, const Situacao &s);

// Why the situation may not be deleted ("" when it may). Cheques would go
// with it through the schema's cascade, so a situation still in use by
// received or issued cheques, bills or history rows stays; situation 1 is
// the one every new cheque takes.
QString motivoNaoExcluirSituacao(BancoDados &bd, int codigo);
// Deletes it when motivoNaoExcluirSituacao allows, both under one write lock
// (no cheque can take the situation in between). Gives the refusal, or ""
// when deleted.
QString excluirSituacao(BancoDados &bd, int codigo);

struct Origem {
    int codigo = 0;
    QString descricao;   // DESC_ORI, required
    QString observacao;  // OBS_ORI
};

int proximoCodigoOrigem(BancoDados &bd);
std::optional<Origem> lerOrigem(BancoDados &bd, int codigo);
void incluirOrigem(BancoDados &bd, const Origem &o);
void alterarOrigem(BancoDados &bd, const Origem &o);
// As for situations: refused, with the reason, while cheques, bills,
// account entries or history rows use the origin, and for origin 1.
QString motivoNaoExcluirOrigem(BancoDados &bd, int codigo);
QString excluirOrigem(BancoDados &bd, int codigo);

} // namespace keva
