/*
 * Builds the account tree from a flat chart. The accounts are first sorted by description, the
 * level-1 ones become the roots, and each node then collects its direct children from the whole
 * sorted list, recursively.
 */
#include "movimentos/ContasPlano.h"

#include "data/FuncoesSql.h"

#include <algorithm>

namespace keva::movimentos {

bool ehFilhoDireto(const ContaPlano &pai, const ContaPlano &filho)
{
    // Level and mask must both agree, trimmed and ignoring case. "4.1" at level 2 hangs under "4"
    // at level 1, but "41.2" does not, because the parent's mask must be followed by a dot.
    return filho.nivel == pai.nivel + 1
        && filho.masc.trimmed().startsWith(pai.masc.trimmed() + QLatin1Char('.'), Qt::CaseInsensitive);
}

QString textoConta(const QString &desc, const QString &masc)
{
    return desc.trimmed() + QStringLiteral(" - ") + masc.trimmed();
}

namespace {

void pendurarFilhos(NoConta &no, const std::vector<ContaPlano> &contas)
{
    // Each call scans the whole sorted list, so every child list keeps description order. The
    // recursion starts only after all of this node's children are added.
    for (const ContaPlano &c : contas)
        if (ehFilhoDireto(no.conta, c))
            no.filhos.push_back(NoConta{c, {}});
    for (NoConta &f : no.filhos)
        pendurarFilhos(f, contas);
}

} // namespace

std::vector<NoConta> montarArvore(std::vector<ContaPlano> contas)
{
    std::stable_sort(contas.begin(), contas.end(), [](const ContaPlano &a, const ContaPlano &b) {
        return sql::compararSemCaixa(a.desc, b.desc) < 0;
    });
    std::vector<NoConta> raizes;
    for (const ContaPlano &c : contas)
        if (c.nivel == 1)
            raizes.push_back(NoConta{c, {}});
    for (NoConta &r : raizes)
        pendurarFilhos(r, contas);
    return raizes;
}

} // namespace keva::movimentos
