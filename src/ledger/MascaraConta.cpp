#include "ledger/MascaraConta.h"

namespace keva::mascara {

namespace {

QString semBrancosFinais(const QString &s)
{
    qsizetype n = s.size();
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

QString proximaMascaraFilha(const QString &mae, const QString &maiorFilha)
{
    const QString p = semBrancosFinais(mae);
    const QString ultima = semBrancosFinais(maiorFilha);
    if (ultima.isEmpty())
        return p + QStringLiteral(".01");
    // the last two characters; a "1.5" style single digit reads as 5 too
    bool ok = false;
    int n = ultima.right(2).remove(u'.').toInt(&ok);
    if (!ok)
        n = 0;
    return p + u'.' + QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0'));
}

} // namespace keva::mascara
