/*
 * Checks the rules that must hold after reading any text. normalizar must be idempotent. analisar,
 * run on the normalised text, must leave state that fits its result. Vazio and Invalido must leave
 * every part in its reset state, and Vazio also needs blank text and no message. Invalido needs
 * one of the known messages. Valido needs a band matching the template, parts cut at fixed
 * offsets, and a 30-digit re-read that agrees with the first read.
 */
#pragma once

#include "cheques/Cmc7.h"

#include <QRegularExpression>
#include <QString>

// What must hold after reading any text at all. Returns the broken rule, or
// nothing when every rule holds.
inline QString violacaoCmc7(const QString &entrada)
{
    using keva::Cmc7;
    const QString normal = Cmc7::normalizar(entrada);
    if (Cmc7::normalizar(normal) != normal)
        return QStringLiteral("normalizar não é idempotente");

    Cmc7 c;
    // Parsing text that is already normalised tests analisar's own contract, apart from the
    // clean-up done by normalizar.
    const auto r = c.analisar(normal);
    // This is the reset state: every text part empty and each single-character field a space.
    const bool limpo = c.FBanco.isEmpty() && c.FAgencia.isEmpty() && c.FConta.isEmpty()
        && c.FNumero.isEmpty() && c.FComp.isEmpty() && c.FCMC7.isEmpty() && c.FTipificacao == u' '
        && c.FDvCCT == u' ' && c.FDvBcoAg == u' ' && c.FDvCMC7 == u' ';
    switch (r) {
    case Cmc7::Resultado::Vazio:
        if (!limpo || !c.erro().isEmpty() || !normal.trimmed().isEmpty())
            return QStringLiteral("vazio com partes ou mensagem");
        return {};
    case Cmc7::Resultado::Invalido: {
        static const QRegularExpression mensagens(QStringLiteral(
            "^(Banda CMC7 deve ter 34 caracteres|CMC7 Inválido|"
            "Caracter da posição ([1-9]|[12][0-9]|3[0-4]) da Banda deve ser (numérico|<|>|:))$"));
        if (!limpo)
            return QStringLiteral("falha sem limpar as partes");
        if (!mensagens.match(c.erro()).hasMatch())
            return QStringLiteral("mensagem inesperada: ") + c.erro();
        return {};
    }
    case Cmc7::Resultado::Valido: {
        static const QRegularExpression banda(QStringLiteral("^<[0-9]{8}<[0-9]{10}>[0-9]{12}:$"));
        if (!banda.match(c.FCMC7).hasMatch() || !c.erro().isEmpty())
            return QStringLiteral("banda aceita fora do modelo");
        // For band <00112341<0180001235>200123456782:, FBanco is 001, and mid(22,10) gives
        // 0012345678. It must end with FConta 12345678, whose length comes from digitosDaConta for
        // bank 1.
        if (c.FBanco != c.FCMC7.mid(1, 3) || c.FAgencia.size() != 4 || c.FNumero.size() != 6
            || c.FComp.size() != 3 || c.FConta.size() != Cmc7::digitosDaConta(c.FBanco.toInt())
            || !c.FCMC7.mid(22, 10).endsWith(c.FConta))
            return QStringLiteral("partes mal cortadas");
        // The 30-digit form of an accepted band gives the same parts.
        Cmc7 d;
        // Drops the four symbols at offsets 0, 9, 20 and 33.
        const QString digitos = c.FCMC7.mid(1, 8) + c.FCMC7.mid(10, 10) + c.FCMC7.mid(21, 12);
        if (d.lerBanda(digitos) != Cmc7::Resultado::Valido || d.FCMC7 != c.FCMC7 || d.FConta != c.FConta)
            return QStringLiteral("forma de 30 dígitos diverge");
        return {};
    }
    }
    // Reached only if analisar returns a value that is none of the three enumerators.
    return QStringLiteral("resultado desconhecido");
}
