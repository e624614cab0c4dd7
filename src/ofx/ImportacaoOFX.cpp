#include "ofx/ImportacaoOFX.h"

#include "ledger/Caixas.h"

#include <QHash>

namespace keva::ofx {

namespace {

struct Cancelada {};

// Sizes of the list's columns: what is compared and written.
constexpr int TamanhoHistorico = 250;
constexpr int TamanhoDocumento = 200;

// What the duplicate test compares, as the database compares it (texts
// without regard to case, in one Unicode form).
QString chave(const LinhaExtrato &l, const QString &historico, const QString &documento)
{
    auto texto = [](const QString &t) { return t.normalized(QString::NormalizationForm_C).toCaseFolded(); };
    return texto(historico) + QChar(0) + texto(documento) + QChar(0) + l.Data.toString(Qt::ISODate) + QChar(0)
        + QString::number(l.Receita.raw()) + QChar(0) + QString::number(l.Despesa.raw());
}

} // namespace

std::vector<LinhaExtrato> linhasDoExtrato(const TOFXReader &leitor)
{
    std::vector<LinhaExtrato> r;
    r.reserve(size_t(leitor.Count()));
    for (const TOFXItem &i : leitor.itens()) {
        LinhaExtrato l;
        l.Data = i.MovDate;
        l.Historico = i.Desc.left(TamanhoHistorico);
        l.Documento = i.Document.left(TamanhoDocumento);
        l.Valor = i.Value.roundedHalfEven(4);
        if (l.ehReceita())
            l.Receita = l.Valor;
        else
            l.Despesa = -l.Valor;
        r.push_back(std::move(l));
    }
    return r;
}

Totais totalizar(const std::vector<LinhaExtrato> &linhas)
{
    Totais t;
    for (const LinhaExtrato &l : linhas) {
        t.receitas += l.Receita;
        t.despesas += l.Despesa;
    }
    t.saldo = t.receitas - t.despesas;
    return t;
}

int caixaDaConta(BancoDados &bd, const QString &conta)
{
    if (conta.trimmed().isEmpty())
        return 0;
    return caixas::caixaDaConta(bd, conta).value_or(0);
}

QString sqlRepetida(bool comEntrada, bool comSaida)
{
    QString sql = QStringLiteral("SELECT Count(*) FROM MOVCONTAS "
                                 " WHERE COD_CAIXA = :IdCaixa "
                                 "   and HISTORICO = :His "
                                 "   and NRODOCUMENTO = :NroDocumento "
                                 "   and DTACONTA = :DataLanc ");
    if (comEntrada)
        sql += QStringLiteral("   and VLRENTRADA = :Valore ");
    if (comSaida)
        sql += QStringLiteral("   and VLRSAIDA = :Valors ");
    return sql;
}

ResultadoImportacao importar(BancoDados &bd, int codCaixa, const QString &conta, const std::vector<LinhaExtrato> &linhas,
                             const Valor &codUsu, const QDateTime &agora, const std::function<bool(int)> &progresso)
{
    ResultadoImportacao r;
    if (linhas.empty())
        return r;
    try {
        Transacao t(bd);
        // The next statement of this account proposes this cash register by itself.
        const QString contaLimpa = conta.trimmed();
        if (!contaLimpa.isEmpty()) {
            const Valor atual = bd.escalar(QStringLiteral("SELECT NUM_CONTA FROM MOV_CAIXA WHERE COD_CAIXA = :Caixa"),
                                           {{QStringLiteral("Caixa"), codCaixa}});
            if (atual.texto().trimmed() != contaLimpa)
                caixas::definirNumConta(bd, codCaixa, contaLimpa);
        }
        // Lines of this statement alike to an earlier one of it: a statement
        // lists each transaction once, so two equal fees of a day are two
        // movements. A line is a repeat only while the movements that were
        // there before this import outnumber its equals met so far.
        struct Iguais {
            int vistas = 0, gravadas = 0;
        };
        QHash<QString, Iguais> iguais;
        int feitas = 0;
        for (const LinhaExtrato &l : linhas) {
            const QString historico = l.Historico.trimmed();
            const QString documento = l.Documento.trimmed();
            bool repetida = false;
            // Without a description or a document a row cannot be told from
            // another one, so it is always written.
            if (!historico.isEmpty() && !documento.isEmpty() && codCaixa != 0
                && (!l.Receita.isZero() || !l.Despesa.isZero())) {
                const bool entrada = l.Receita > Money(), saida = l.Despesa > Money();
                Parametros p{{QStringLiteral("IdCaixa"), codCaixa},
                             {QStringLiteral("His"), historico},
                             {QStringLiteral("NroDocumento"), documento},
                             {QStringLiteral("DataLanc"), l.Data}};
                if (entrada)
                    p.set(QStringLiteral("Valore"), l.Receita);
                if (saida)
                    p.set(QStringLiteral("Valors"), l.Despesa);
                Iguais &g = iguais[chave(l, historico, documento)];
                const qint64 antes = bd.escalar(sqlRepetida(entrada, saida), p).inteiro() - g.gravadas;
                repetida = antes > g.vistas;
                ++g.vistas;
                if (!repetida)
                    ++g.gravadas;
            }
            if (repetida) {
                ++r.repetidas;
            } else {
                bd.executar(QStringLiteral("INSERT INTO MOVCONTAS (COD_CAIXA, COD_USU, Dthora, COD_TMOV, DTACONTA, "
                                           "HISTORICO, NRODOCUMENTO, VLRENTRADA, VLRSAIDA) "
                                           "VALUES (:Caixa, :Usu, :Agora, :Tipo, :Data, :His, :Doc, :Entrada, :Saida)"),
                            {{QStringLiteral("Caixa"), codCaixa},
                             {QStringLiteral("Usu"), codUsu},
                             {QStringLiteral("Agora"), agora},
                             {QStringLiteral("Tipo"), l.Valor > Money() ? 1 : 2},
                             {QStringLiteral("Data"), l.Data},
                             {QStringLiteral("His"), historico},
                             {QStringLiteral("Doc"), documento},
                             {QStringLiteral("Entrada"), l.Receita > Money() ? Valor(l.Receita) : Valor()},
                             {QStringLiteral("Saida"), l.Despesa > Money() ? Valor(l.Despesa) : Valor()}});
                ++r.gravadas;
            }
            ++feitas;
            if (progresso && !progresso(feitas))
                throw Cancelada();
        }
        t.confirmar();
    } catch (const Cancelada &) {
        ResultadoImportacao c;
        c.cancelada = true;
        return c;
    }
    r.dataInicial = linhas.front().Data;
    r.dataFinal = linhas.back().Data;
    return r;
}

QString textoIgnoradas(const std::vector<OFXIgnorada> &ignoradas)
{
    if (ignoradas.empty())
        return {};
    const int n = int(ignoradas.size());
    QString t = n == 1 ? QStringLiteral("1 transação do arquivo não pôde ser lida e ficou fora da lista:")
                       : QStringLiteral("%1 transações do arquivo não puderam ser lidas e ficaram fora da lista:").arg(n);
    constexpr int Mostradas = 10;
    for (int i = 0; i < n && i < Mostradas; ++i)
        t += QStringLiteral("\nlinha %1: %2").arg(QString::number(ignoradas[size_t(i)].linha), ignoradas[size_t(i)].motivo);
    if (n > Mostradas)
        t += QStringLiteral("\n… e mais %1.").arg(n - Mostradas);
    return t;
}

} // namespace keva::ofx
