#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace keva::movimentos {

// One account of the chart as the movement screens need it.
struct ContaPlano {
    qint64 cod = 0;
    QString masc;   // trimmed dotted code, "4.1.01.01"
    QString desc;   // trimmed description
    int nivel = 0;
};

// The tree's rule: `filho` hangs under `pai` when it is one level deeper and
// its mask begins with the parent's mask and a dot.
bool ehFilhoDireto(const ContaPlano &pai, const ContaPlano &filho);

// The text a node shows and a movement's account is found by:
// description + " - " + mask.
QString textoConta(const QString &desc, const QString &masc);

// A node of the account tree and its children, each list ordered by
// description.
struct NoConta {
    ContaPlano conta;
    std::vector<NoConta> filhos;
};

// The account tree: roots are the level-1 accounts, under each node its
// direct children, recursively. An account whose parent is missing from the
// chart is not shown (nothing hangs it in the tree). No cap on the children
// of a node.
std::vector<NoConta> montarArvore(std::vector<ContaPlano> contas);

} // namespace keva::movimentos
