#pragma once

#include "common/values/Money.h"

#include <QString>
#include <optional>

namespace keva {

class BancoDados;

// The returned cheques of a person: those in situation 3 (the code itself,
// not the situation's returned flag).
struct ChequesDevolvidos {
    int quantidade = 0;
    Money total;
};

// Looks the person up by client code, else by CPF, else by CNPJ (as stored,
// with punctuation); empty texts and the empty masks "   .   .   -  " and
// "  .   .   /    -  " do not count. Nothing when all three are empty.
std::optional<ChequesDevolvidos> contarChequesDevolvidos(BancoDados &bd, const QString &codCli,
                                                         const QString &cpf = {}, const QString &cnpj = {});

// "Essa pessoa tem \r\n1 cheque devolvido\r\nno valor de R$ 150,00" (or
// "N cheques devolvidos" / "no valor total de"); "" when there are none.
QString textoChequesDevolvidos(const ChequesDevolvidos &c);

inline const QString TituloChequesDevolvidos = QStringLiteral("Cheques DEVOLVIDOS");

} // namespace keva
