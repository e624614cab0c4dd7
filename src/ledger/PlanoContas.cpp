/*
 * Reads and writes PLANOCONTAS rows through BancoDados, mapping each row to Conta and Conta back
 * to statement parameters. The list order is spliced into the SQL text, so it is accepted only as
 * a listed column plus an optional DESC. Inserts and updates open a Transacao, recheck the mask
 * for duplicates inside it, run the statement and confirm only after that succeeds. The delete and
 * its refusal reason go to the ledger's movement helpers, sharing one phrase.
 */
#include "ledger/PlanoContas.h"

#include "ledger/MascaraConta.h"
#include "ledger/UsoMovimentos.h"

#include <QStringList>

namespace keva::plano {

namespace {

// The only columns listarContas accepts as order. They are matched case-insensitively and
// upper-cased before going into the SQL.
const QStringList colunasOrdenaveis{QStringLiteral("COD_CDC"), QStringLiteral("MASC_CDC"),
                                    QStringLiteral("DESC_CDC"), QStringLiteral("NIVEL_CDC")};

// Maps row i of a chart query to a Conta. Mask and description are trimmed; CODCONTABIL is kept
// exactly as read.
Conta contaDaLinha(const Linhas &l, int i)
{
    Conta c;
    c.codigo = l.valor(i, QStringLiteral("COD_CDC")).inteiro();
    c.mascara = l.valor(i, QStringLiteral("MASC_CDC")).texto().trimmed();
    c.descricao = l.valor(i, QStringLiteral("DESC_CDC")).texto().trimmed();
    c.codContabil = l.valor(i, QStringLiteral("CODCONTABIL")).texto();
    c.contaMae = l.valor(i, QStringLiteral("CONTAMAE")).booleano();
    c.contaSistema = l.valor(i, QStringLiteral("CONTASISTEMA")).booleano();
    c.ativo = l.valor(i, QStringLiteral("ATIVO_CDC")).booleano();
    c.nivel = int(l.valor(i, QStringLiteral("NIVEL_CDC")).inteiro());
    return c;
}

// Parameters shared by INSERT and UPDATE; callers add :Sistema or :Cod. CODCONTABIL is never
// written, and CONTASISTEMA only by incluirConta.
Parametros parametros(const Conta &c)
{
    return Parametros()
        .set(QStringLiteral("Mascara"), c.mascara.trimmed())
        .set(QStringLiteral("Descricao"), c.descricao.trimmed())
        .set(QStringLiteral("ContaMae"), c.contaMae)
        .set(QStringLiteral("Ativo"), c.ativo)
        .set(QStringLiteral("Nivel"), c.nivel);
}

} // namespace

Linhas listarContas(BancoDados &bd, const QString &ordem)
{
    // simplified() collapses runs of blanks, so "masc_cdc   desc" splits into two parts. An empty
    // ordem gives one empty part, which fails the column check.
    const QStringList partes = ordem.simplified().split(u' ');
    const bool desc = partes.size() == 2 && partes[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
    // Anything but COLUMN or COLUMN DESC throws before any SQL is built; "DESC_CDC ASC", for
    // example, is refused.
    if (partes.isEmpty() || partes.size() > 2 || (partes.size() == 2 && !desc)
        || !colunasOrdenaveis.contains(partes[0], Qt::CaseInsensitive))
        throw ErroBanco(QStringLiteral("Ordem inválida para o plano de contas: %1").arg(ordem));
    return bd.consultar(QStringLiteral(" SELECT * FROM PLANOCONTAS WHERE 1 = 1 ORDER BY %1%2")
                            .arg(partes[0].toUpper(), desc ? QStringLiteral(" DESC") : QString()));
}

std::optional<Conta> lerConta(BancoDados &bd, qint64 codigo)
{
    const Linhas l = bd.consultar(QStringLiteral(" SELECT * FROM PlanoContas where COD_CDC = :Cod "),
                                  Parametros().set(QStringLiteral("Cod"), codigo));
    // An unknown codigo gives nullopt; only the first row is mapped.
    if (l.vazia())
        return std::nullopt;
    return contaDaLinha(l, 0);
}

QString proximaMascara(BancoDados &bd, const QString &mae, int nivel)
{
    // Every mask of the (small) chart: the children are told by their
    // parent's mask, whatever level a row records.
    const Linhas l = bd.consultar(QStringLiteral(" SELECT MASC_CDC FROM PLANOCONTAS "));
    QStringList mascaras;
    for (int i = 0; i < l.quantidade(); ++i)
        mascaras << l.valor(i, 0).texto();
    return mascara::proximaMascaraFilha(mae, mascaras);
}

namespace {

// Inside the write: another workstation may have taken the mask meanwhile.
void recusarMascaraRepetida(BancoDados &bd, const Conta &c)
{
    // Throws with mascaraRepetida's text, so the INSERT or UPDATE never runs for a taken mask.
    if (const QString m = mascaraRepetida(bd, c.mascara, c.codigo); !m.isEmpty())
        throw ErroBanco(m, 0);
}

} // namespace

QString mascaraRepetida(BancoDados &bd, const QString &mascara, qint64 codigo)
{
    const QString m = mascara.trimmed();
    // Compares trimmed stored masks with the trimmed input and leaves out the row itself, so
    // re-saving an account under its own mask passes. With codigo 0, for a new account, every
    // saved row counts.
    const bool existe = bd.escalar(QStringLiteral("SELECT Count(*) FROM PLANOCONTAS WHERE Trim(MASC_CDC) = :Mascara AND COD_CDC <> :Cod"),
                                   Parametros().set(QStringLiteral("Mascara"), m).set(QStringLiteral("Cod"), codigo))
                            .inteiro()
        > 0;
    return existe ? QStringLiteral("A máscara %1 já existe no plano de contas.").arg(m) : QString();
}

qint64 incluirConta(BancoDados &bd, const Conta &c)
{
    Parametros p = parametros(c);
    p.set(QStringLiteral("Sistema"), c.contaSistema);
    Transacao t(bd);
    // Checked after the transaction opens, so the check and the insert share one write lock.
    recusarMascaraRepetida(bd, c);
    bd.executar(QStringLiteral("INSERT INTO PLANOCONTAS (MASC_CDC, DESC_CDC, CONTAMAE, CONTASISTEMA, ATIVO_CDC, NIVEL_CDC) "
                               "VALUES (:Mascara, :Descricao, :ContaMae, :Sistema, :Ativo, :Nivel)"),
                p);
    // Read before confirmar, on the connection that ran the INSERT.
    const qint64 id = bd.ultimoIdInserido();
    t.confirmar();
    return id;
}

void alterarConta(BancoDados &bd, const Conta &c)
{
    Parametros p = parametros(c);
    p.set(QStringLiteral("Cod"), c.codigo);
    Transacao t(bd);
    recusarMascaraRepetida(bd, c);
    bd.executar(QStringLiteral("UPDATE PLANOCONTAS SET MASC_CDC = :Mascara, DESC_CDC = :Descricao, CONTAMAE = :ContaMae, "
                               "ATIVO_CDC = :Ativo, NIVEL_CDC = :Nivel WHERE COD_CDC = :Cod"),
                p);
    t.confirmar();
}

namespace {
// %1 is filled by the movement helpers with what is booked on the account.
const QString fraseConta = QStringLiteral("Não é possível excluir esta conta: há %1 nela.");
}

QString motivoNaoExcluirConta(BancoDados &bd, qint64 codigo)
{
    return ledger::motivoMovimentos(bd, QStringLiteral("ID_PLANOCONTAS"), codigo, fraseConta);
}

QString excluirConta(BancoDados &bd, qint64 codigo)
{
    // Uses the same movement column and phrase as motivoNaoExcluirConta, so a refusal reads the
    // same from either call. COD_CDC selects the row to delete.
    return ledger::excluirSemMovimentos(bd, QStringLiteral("PLANOCONTAS"), QStringLiteral("COD_CDC"),
                                        QStringLiteral("ID_PLANOCONTAS"), codigo, fraseConta);
}

} // namespace keva::plano
