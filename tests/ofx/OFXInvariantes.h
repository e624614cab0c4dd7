/*
 * Reads the bytes once and checks the outcome against the text itself, returning the first rule
 * broken. Whether <OFX> or <OFC> appears (in any case) must match what processar returned. From
 * the earlier of the two tags, each <STMTTRN> start must land in exactly one of three places: the
 * list, the left-out entries or the repeats. CDATA sections are blanked first so tags quoted in a
 * memo are not counted. Items need valid dates and lines inside the text, credit and debit totals
 * must fit in 64 bits, and the initial balance must equal the final balance minus the sum whenever
 * that difference fits. A second reader, fed another statement first, must give the same counts,
 * account, amounts and documents.
 */
#pragma once
// What must hold for any bytes given to the statement reader; shared by the
// mutation test and the libFuzzer target. Empty text when all holds.
#include "ofx/OFXReader.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <limits>

inline QString violacaoOFX(const QByteArray &bytes)
{
    using namespace keva;
    TOFXReader r;
    const bool achou = r.processar(bytes);
    // With no <OFX>/<OFC> found, both the list and the left-out entries must be empty.
    if (!achou && (r.Count() != 0 || !r.ignoradas().empty()))
        return QStringLiteral("transações lidas sem <OFX>/<OFC>");

    // Every transaction begun after the first <OFX>/<OFC> is either in the
    // list or reported as left out or repeated (a CDATA section is text).
    QString texto = ofx::decodificar(bytes);
    // Every character of a section, its markers included, becomes a blank except line breaks, so
    // "<STMTTRN>" inside a memo is not counted below. An unclosed section runs to the end of the
    // text.
    for (qsizetype p = texto.indexOf(QLatin1String("<![CDATA[")); p >= 0; p = texto.indexOf(QLatin1String("<![CDATA["), p)) {
        // The search starts at p + 9, past the nine characters of "<![CDATA[", so the opening
        // marker cannot match its own brackets.
        const qsizetype fim = texto.indexOf(QLatin1String("]]>"), p + 9);
        const qsizetype ate = fim < 0 ? texto.size() : fim + 3;
        // its line breaks stay, so line numbers still count
        QString dentro = texto.mid(p, ate - p);
        dentro.replace(QRegularExpression(QStringLiteral("[^\\r\\n]")), QStringLiteral(" "));
        // The replacement has the same length as the section, so the positions found so far stay
        // valid.
        texto.replace(p, ate - p, dentro);
        p = ate;
    }
    const qsizetype a = texto.indexOf(QLatin1String("<OFX>"), 0, Qt::CaseInsensitive);
    const qsizetype c = texto.indexOf(QLatin1String("<OFC>"), 0, Qt::CaseInsensitive);
    // The earlier of the two tags, or -1 when neither appears. For example, <OFC> at 40 and no
    // <OFX> gives 40.
    const qsizetype inicio = a < 0 ? c : (c < 0 ? a : std::min(a, c));
    if ((inicio >= 0) != achou)
        return QStringLiteral("resultado de Process diferente da presença de <OFX>/<OFC>");
    if (achou) {
        qsizetype comecadas = 0;
        // Starts are counted without regard to case, from inicio onward. One before the first
        // <OFX>/<OFC> is not counted, matching the rule that such transactions are not read.
        for (qsizetype p = texto.indexOf(QLatin1String("<STMTTRN>"), inicio, Qt::CaseInsensitive); p >= 0;
             p = texto.indexOf(QLatin1String("<STMTTRN>"), p + 1, Qt::CaseInsensitive))
            ++comecadas;
        if (comecadas != qsizetype(r.Count()) + qsizetype(r.ignoradas().size()) + qsizetype(r.repetidas().size()))
            return QStringLiteral("%1 transações começadas, %2 lidas, %3 ignoradas, %4 repetidas")
                .arg(comecadas)
                .arg(r.Count())
                .arg(r.ignoradas().size())
                .arg(r.repetidas().size());
    }

    // A CRLF counts twice here, so this is an upper bound on the line count rather than an exact
    // one. It still catches a line number past the end.
    const int linhas = int(texto.count(u'\n') + texto.count(u'\r')) + 1;
    // Each raw value is 64-bit, so the sums are kept in 128 bits where they cannot overflow,
    // whatever the amounts.
    __int128 soma = 0, creditos = 0, debitos = 0;
    for (const TOFXItem &i : r.itens()) {
        if (!i.MovDate.isValid())
            return QStringLiteral("transação com data inválida na lista");
        if (i.linha < 1 || i.linha > linhas)
            return QStringLiteral("linha %1 fora do arquivo").arg(i.linha);
        // A zero amount goes to debitos, where it changes nothing.
        soma += i.Value.raw();
        (i.Value.raw() > 0 ? creditos : debitos) += i.Value.raw();
    }
    constexpr __int128 Max = std::numeric_limits<std::int64_t>::max();
    if (creditos > Max || debitos < -Max)
        return QStringLiteral("totais fora do limite da moeda");
    for (const auto *lista : {&r.ignoradas(), &r.repetidas()})
        for (const OFXIgnorada &g : *lista)
            if (g.linha < 1 || g.linha > linhas || g.motivo.isEmpty())
                return QStringLiteral("transação ignorada sem linha ou motivo");
    // When final minus sum falls outside the 64-bit range, the reader's initial balance is not
    // checked.
    const __int128 inicial = __int128(r.FinalBalance.raw()) - soma;
    if (inicial >= -Max && inicial <= Max && r.InitialBalance.raw() != inicial)
        return QStringLiteral("saldo inicial diferente do final menos a soma");

    // Reading again gives the same list (nothing left over from before).
    TOFXReader de_novo;
    // Priming this reader with a one-transaction statement makes anything kept from an earlier
    // reading show up as a difference.
    de_novo.processar(QByteArray("<OFX><STMTTRN><DTPOSTED>20200101<TRNAMT>1</STMTTRN>"));
    de_novo.processar(bytes);
    if (de_novo.Count() != r.Count() || de_novo.ignoradas().size() != r.ignoradas().size()
        || de_novo.repetidas().size() != r.repetidas().size()
        || de_novo.AccountID != r.AccountID)
        return QStringLiteral("segunda leitura diferente");
    // Items are compared by position, on amount and document only.
    for (int k = 0; k < r.Count(); ++k)
        if (de_novo.Get(k).Value != r.Get(k).Value || de_novo.Get(k).Document != r.Get(k).Document)
            return QStringLiteral("segunda leitura diferente");
    return {};
}
