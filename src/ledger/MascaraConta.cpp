/*
 * Pure string helpers over dotted account masks: level, parent, prefix test and next free child.
 * Each helper strips trailing blanks before comparing. proximaMascaraFilha reuses mascaraMae to
 * pick out the direct children of the given parent.
 */
#include "ledger/MascaraConta.h"

namespace keva::mascara {

namespace {

QString semBrancosFinais(const QString &s)
{
    qsizetype n = s.size();
    // Strips only trailing whitespace. Leading blanks stay, and mascaraComecaCom compares without
    // trimming them.
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

} // namespace

int nivelDaMascara(const QString &mascara)
{
    const QString m = semBrancosFinais(mascara).trimmed();
    return m.isEmpty() ? 0 : int(m.count(u'.')) + 1;
}

QString mascaraMae(const QString &mascara)
{
    const QString m = semBrancosFinais(mascara).trimmed();
    const qsizetype ponto = m.lastIndexOf(u'.');
    return ponto < 0 ? QString() : m.left(ponto);
}

bool mascaraComecaCom(const QString &mascara, const QString &prefixo)
{
    return semBrancosFinais(mascara).startsWith(semBrancosFinais(prefixo));
}

QString proximaMascaraFilha(const QString &mae, const QStringList &filhas)
{
    const QString p = semBrancosFinais(mae).trimmed();
    qint64 maior = -1;
    qsizetype largura = 2;
    for (const QString &f : filhas) {
        const QString m = semBrancosFinais(f).trimmed();
        if (mascaraMae(m) != p)
            continue;
        const QString grupo = p.isEmpty() ? m : m.mid(p.size() + 1);
        bool ok = false;
        const qint64 n = grupo.toLongLong(&ok);
        // Groups below the maximum are skipped. An equal value can only widen the width: "4.2"
        // then "4.02" gives width 2, so the result is "4.03".
        if (!ok || n < maior)
            continue;
        // A larger number takes its own width, so a lone "3.1" sets width 1 and yields "3.2".
        if (n > maior || grupo.size() > largura)
            largura = grupo.size();
        maior = n;
    }
    // Top-level masks are bare numbers without padding: "1", "2", "3" gives "4", and none gives
    // "1".
    if (p.isEmpty())
        return QString::number(maior < 0 ? 1 : maior + 1);
    if (maior < 0)
        return p + QStringLiteral(".01");
    // arg pads to largura but never cuts: maior 9 with width 2 gives "10", and 99 gives "100".
    return p + u'.' + QStringLiteral("%1").arg(maior + 1, int(largura), 10, QLatin1Char('0'));
}

} // namespace keva::mascara
