/*
 * Runs the SQL for the Cliente table: the highest code, one client's row, insert, update, the list
 * of references, delete, the name list and the categories. Insert and update build their column
 * lists only from colunasEditadas() and bind every value as a named parameter, so keys of Dados
 * outside that list never reach a statement. Delete runs inside a Transacao and asks usos() first,
 * so a refused deletion throws before any DELETE is issued. Each function works on the BancoDados
 * it is given and keeps no state besides the static column list.
 */
#include "clients/Clientes.h"

#include "common/cadastro/Referencias.h"

namespace keva::clientes {

const QStringList &colunasEditadas()
{
    // Built on the first call and returned by reference after that. Dados keys must match these
    // spellings exactly, because incluir and alterar look them up with constFind.
    static const QStringList c{
        QStringLiteral("nome"),        QStringLiteral("celular"),          QStringLiteral("Residencial"),
        QStringLiteral("endereco"),    QStringLiteral("Bairro"),           QStringLiteral("cidade"),
        QStringLiteral("UF"),          QStringLiteral("CEP"),              QStringLiteral("email"),
        QStringLiteral("site"),        QStringLiteral("Contato"),          QStringLiteral("CPF_CLI"),
        QStringLiteral("ID_CAT"),      QStringLiteral("Ref1Nome"),         QStringLiteral("Ref1Fone"),
        QStringLiteral("Ref2Nome"),    QStringLiteral("Ref2Fone"),         QStringLiteral("Ref3Nome"),
        QStringLiteral("Ref3Fone"),    QStringLiteral("ContaDesde"),       QStringLiteral("Conjuge"),
        QStringLiteral("ConjugeFone"), QStringLiteral("ConjugeTrabalho"),  QStringLiteral("TrabalhoEmpresa"),
        QStringLiteral("fonepro"),     QStringLiteral("EnderecoTrabalho"), QStringLiteral("Salario"),
        QStringLiteral("LIMITE"),      QStringLiteral("obs"),
    };
    return c;
}

qint64 maiorCodigo(BancoDados &bd)
{
    return bd.escalar(QStringLiteral("select max( cod_cli ) as codigo from cliente")).inteiro();
}

Linhas carregar(BancoDados &bd, qint64 codigo)
{
    return bd.consultar(QStringLiteral("Select * from cliente where cod_cli = :Codigo"),
                        Parametros().set(QStringLiteral("Codigo"), codigo));
}

void incluir(BancoDados &bd, qint64 codigo, const Dados &dados)
{
    // COD_CLI always leads the statement, so a Dados with no known key still inserts a row holding
    // only the code and ID_CAT.
    QStringList colunas{QStringLiteral("COD_CLI")};
    QStringList valores{QStringLiteral(":COD_CLI")};
    Parametros p;
    p.set(QStringLiteral("COD_CLI"), codigo);
    for (const QString &c : colunasEditadas()) {
        auto it = dados.constFind(c);
        // A missing key is skipped, except ID_CAT, which always goes into the INSERT.
        if (it == dados.constEnd() && c != QLatin1String("ID_CAT"))
            continue;
        colunas << c;
        valores << QLatin1Char(':') + c;
        // Example: Dados {"nome": "ANA"} gives columns COD_CLI, nome, ID_CAT, with ID_CAT bound to
        // 1. A null ID_CAT also becomes 1, and a non-null one is kept.
        const bool categoriaPadrao = c == QLatin1String("ID_CAT") && (it == dados.constEnd() || it->ehNulo());
        p.set(c, categoriaPadrao ? Valor(1) : *it);
    }
    bd.executar(QStringLiteral("INSERT INTO Cliente (%1) VALUES (%2)").arg(colunas.join(u", "), valores.join(u", ")), p);
}

void alterar(BancoDados &bd, qint64 codigo, const Dados &dados)
{
    QStringList atribuicoes;
    Parametros p;
    p.set(QStringLiteral("COD_CLI"), codigo);
    for (const QString &c : colunasEditadas()) {
        auto it = dados.constFind(c);
        if (it == dados.constEnd())
            continue;
        atribuicoes << QStringLiteral("%1 = :%1").arg(c);
        p.set(c, *it);
    }
    // When no key matches an edited column, nothing is executed; this avoids sending an UPDATE
    // with an empty SET.
    if (atribuicoes.isEmpty())
        return;
    bd.executar(QStringLiteral("UPDATE Cliente SET %1 WHERE COD_CLI = :COD_CLI").arg(atribuicoes.join(u", ")), p);
}

QStringList usos(BancoDados &bd, qint64 codigo)
{
    return usosDoRegistro(bd, QStringLiteral("CLIENTE"), Valor(codigo));
}

void excluir(BancoDados &bd, qint64 codigo)
{
    // The check and the DELETE run in the same transaction. The throw leaves before confirmar(),
    // so nothing is confirmed.
    Transacao t(bd);
    const QStringList u = usos(bd, codigo);
    if (!u.isEmpty())
        throw ExclusaoRecusada(textoExclusaoRecusada(u));
    bd.executar(QStringLiteral("DELETE FROM Cliente WHERE COD_CLI = :Codigo"), Parametros().set(QStringLiteral("Codigo"), codigo));
    t.confirmar();
}

Linhas listar(BancoDados &bd, const QString &texto)
{
    // "WHERE 1 = 1" lets the optional filter start with "and" whether or not it is added.
    QString sql = QStringLiteral("SELECT c.COD_CLI, c.nome, c.endereco, c.cidade FROM Cliente c WHERE 1 = 1");
    Parametros p;
    // Blank or all-space text lists every client. Any other text is bound untrimmed inside %
    // signs, so "ana" matches names that contain "ana" anywhere.
    if (!texto.trimmed().isEmpty()) {
        sql += QStringLiteral(" and c.nome Like :Texto");
        p.set(QStringLiteral("Texto"), QStringLiteral("%") + texto + QStringLiteral("%"));
    }
    sql += QStringLiteral(" ORDER BY c.nome");
    return bd.consultar(sql, p);
}

Linhas categorias(BancoDados &bd)
{
    return bd.consultar(QStringLiteral("SELECT ID_CAT, NOME_CAT FROM CLIENTE_CATEGORIA ORDER BY NOME_CAT"));
}

} // namespace keva::clientes
