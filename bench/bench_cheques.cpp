// The benchmark table: each scenario on the generated installations, beside
// the raw engine doing the same work in the same run.
//   bench_cheques [--vezes N] <cheques>=<folder> ...
// Folders come from bench_gerar (scripts/bench.sh caches them). Times are
// medians of N runs (default 7), in milliseconds.
#include "Dados.h"
#include "Mediana.h"
#include "Motor.h"
#include "../tests/support/RelatorioGrande.h"

#include "cheques/LancamentoCheque.h"
#include "cheques/ListaCheques.h"
#include "cheques/PesquisaCheque.h"
#include "cheques/TFrCheque.h"
#include "cheques/TFrLimites.h"
#include "common/report/DataSource.h"
#include "common/report/FonteLinhas.h"
#include "common/report/Output.h"
#include "common/report/PreparedReport.h"
#include "common/report/PreviewWindow.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/values/DataHora.h"
#include "operations/Deposito.h"
#include "data/ConfigBanco.h"
#include "data/TDM.h"
#include "data/schema/AtualizacaoBd.h"
#include "data/schema/BancoNovo.h"
#include "maintenance/Intercambio.h"
#include "reports/RelatorioCheques.h"
#include "shell/TFrMenu.h"

#include <QApplication>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using namespace keva;
using namespace keva::bench;
using namespace keva::teste;

namespace {

// Default number of timed runs. `--vezes` replaces it with at least 1, and a few heavy scenarios
// use `min(vezes, 3)`.
int vezes = 7;

// The default argument is read at each call, so a `--vezes` value set in `main` applies
// everywhere.
double mediana(const std::function<void()> &trabalho, int n = vezes)
{
    return medianaDe(n, trabalho);
}

// One table row. `cheques` of 0 marks a fixed scenario, which prints as a dash, and an empty
// `motor` means no raw counterpart.
struct Linha {
    QString cenario;
    qint64 cheques = 0; // 0: does not depend on the installation
    double projeto = 0;
    std::optional<double> motor;
};

// Formats the date at midnight in the raw text form: 4 March 2025 becomes "2025-03-04 00:00:00".
QByteArray texto(const QDate &d)
{
    return QDateTime(d, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
}

// Runs a raw query to its end, prepared afresh as the program does.
int consultaCrua(Motor &m, const char *sql, const std::function<void(Comando &)> &ligar = {})
{
    // The statement is prepared on every call, so raw times include preparation, as the program's
    // own reads do.
    Comando c(m, sql);
    if (ligar) ligar(c);
    return c.lerTudo();
}

// The list of one client's cheques, newest due date first. The typical-client read and the
// big-client list both use it.
const char *const SqlListaCrua = "SELECT ID, Banco, Agencia, Conta, Cheque, Emissao, Vencimento, Valor FROM Cheque "
                                 "WHERE COD_CLI = ?1 ORDER BY Vencimento DESC, ID DESC";

// Measures every scenario on one generated installation. Its profile comes from the cheque count,
// and its file is Cheques.her in the folder.
class Instalacao {
public:
    Instalacao(qint64 cheques, QString pasta)
        : perfil_(perfil(cheques)), pasta_(std::move(pasta)),
          arquivo_(QDir(pasta_).filePath(QStringLiteral("Cheques.her")))
    {
    }

    // The scenarios run in a fixed order and push one row each. `main` relies on that order being
    // the same for every installation when it interleaves them by index.
    void medir(std::vector<Linha> &saida)
    {
        const qint64 n = perfil_.cheques;
        // Startup is measured before this method opens its own data module, so each startup run
        // builds and registers its own.
        saida.push_back({QStringLiteral("Início até a janela principal utilizável"), n, inicioProjeto(), inicioMotor()});

        TDM dm(pasta_);
        definirDM(&dm);
        if (!dm.DataModuleCreate()) throw std::runtime_error("data module did not start");
        Motor m(arquivo_, senhaBancoDados());
        DialogosRoteiro roteiro;
        roteiro.aoFaltarResposta = [](const QString &motivo) {
            std::fprintf(stderr, "diálogo inesperado: %s\n", qPrintable(motivo));
        };
        {
            // The cheque screen lives only for the typical-client and big-client list scenarios.
            TFrCheque tela;
            tela.QuemChamou = QStringLiteral("Menu");
            saida.push_back({QStringLiteral("Código de um cliente típico na tela de cheques"), n, digitarProjeto(tela),
                             digitarMotor(m, dm)});
            const QString grande = localeBR().toString(perfil_.chequesClienteGrande);
            saida.push_back({QStringLiteral("Lista do cliente de %1 cheques").arg(grande), n, listaProjeto(tela), listaMotor(m)});
            saida.push_back({QStringLiteral("A mesma lista ordenada por Valor (toda)"), n, listaOrdenadaProjeto(tela),
                             listaOrdenadaMotor(m)});
        }
        // Both the project and raw writes add cheques with Agencia 9999 and a Conta starting with
        // BENCH-. `limparGravados` deletes them before any later scenario reads the table.
        saida.push_back({QStringLiteral("Gravar um cheque novo"), n, gravarProjeto(dm), gravarMotor(m)});
        limparGravados(dm);
        saida.push_back({QStringLiteral("Histórico de um cheque"), n, historicoProjeto(dm), historicoMotor(m)});
        saida.push_back({QStringLiteral("Próximo número de operação"), n, mediana([&] { dm.getCodOperacaoLOG(); }),
                         mediana([&] { consultaCrua(m, "select max(COD_OPERACAO) as ultimo from LogCheque"); })});
        saida.push_back({QStringLiteral("Pesquisa: Titular contém, a lista"), n, pesquisaProjeto(dm, false), pesquisaMotor(m, false)});
        saida.push_back({QStringLiteral("Pesquisa: Titular contém, os totais"), n, pesquisaProjeto(dm, true), pesquisaMotor(m, true)});
        {
            // Finding the date range and counting the report's rows happens once, outside every
            // timing.
            const Relatorio rel = relatorioPorVencimento(dm);
            const QString qtd = localeBR().toString(rel.linhas);
            saida.push_back({QStringLiteral("Relatório por vencimento (%1): 1ª página").arg(qtd), n,
                             relatorioPrimeiraPagina(dm, rel), relatorioMotor(m, rel)});
            saida.push_back({QStringLiteral("Relatório por vencimento (%1): PDF inteiro").arg(qtd), n,
                             relatorioPdf(dm, rel), std::nullopt});
            // The constructor reads the batch and snapshots its rows before any timing. The
            // project is measured before the raw engine, and each run is undone, so both start
            // from the same rows.
            Deposito d(dm);
            const double projeto = d.projeto(), motor = d.motor(m);
            saida.push_back({QStringLiteral("Depósito de %1 cheques num lote").arg(localeBR().toString(qint64(d.lote.size()))), n,
                             projeto, motor});
        }
        saida.push_back({QStringLiteral("Limites: a lista de todos os clientes"), n, limitesProjeto(), limitesMotor(m)});
        definirDM(nullptr);
    }

private:
    // Each run opens a data module, builds the menu with an upgrade hook, shows it and processes
    // events. The timing stops after that. With KEVA_BENCH_DETALHE set, the split is printed.
    double inicioProjeto()
    {
        const bool detalhe = qEnvironmentVariableIsSet("KEVA_BENCH_DETALHE");
        return mediana([&] {
            QElapsedTimer r;
            r.start();
            TDM dm(pasta_);
            definirDM(&dm);
            if (!dm.DataModuleCreate()) throw std::runtime_error("data module did not start");
            const double dados = r.nsecsElapsed() / 1e6;
            double atualizacao = 0;
            TFrMenu::Ganchos g;
            // Times the upgrade only if the menu calls this hook. If it does not, `atualizacao`
            // prints as 0.
            g.atualizarBd = [&](bool forcar) {
                QElapsedTimer a;
                a.start();
                schema::AtualizarBd(dm.bd(), dm.ini(), forcar);
                atualizacao = a.nsecsElapsed() / 1e6;
            };
            TFrMenu menu(g);
            // Time up to the menu being constructed, before it is shown.
            const double janela = r.nsecsElapsed() / 1e6;
            menu.show();
            QApplication::processEvents();
            if (detalhe)
                std::fprintf(stderr, "início: dados %.1f, atualização %.1f, janela %.1f, mostrada %.1f ms\n", dados,
                             atualizacao, janela, r.nsecsElapsed() / 1e6);
            // Unregisters the module at the end of each run, before this run's `dm` is destroyed.
            definirDM(nullptr);
        });
    }

    double inicioMotor()
    {
        const QByteArray hoje = texto(keva::hoje());
        return mediana([&] {
            Motor m(arquivo_, senhaBancoDados());
            consultaCrua(m, "SELECT Count(Cheque.id) AS Qtd, Sum(Valor) as Valor FROM Cheque WHERE Vencimento = ?1",
                         [&](Comando &c) { c.texto(1, hoje); });
        });
    }

    // Each run enters the same client code: the screen's enter handler, the text, then the exit
    // handler, which triggers the client's reads.
    double digitarProjeto(TFrCheque &tela)
    {
        const QString codigo = QString::number(perfil_.clienteTipico);
        return mediana([&] {
            tela.EdCodCliEnter();
            tela.EdCodCli->setText(codigo);
            tela.EdCodCliExit();
        });
    }

    // The reads the screen makes for a client, straight on the engine.
    double digitarMotor(Motor &m, TDM &dm)
    {
        // `dia` and `seguinte` bound today's DT_CADASTRO as a half-open range, today included and
        // tomorrow excluded.
        const qint64 c = perfil_.clienteTipico;
        const QByteArray dia = texto(keva::hoje()), seguinte = texto(keva::hoje().addDays(1));
        auto cliente = [c](Comando &k) { k.inteiro(1, c); };
        return mediana([&] {
            consultaCrua(m, SqlListaCrua, cliente);
            consultaCrua(m, "Select cod_cli, nome, CPF_CLI from cliente where Cod_cli = ?1", cliente);
            consultaCrua(m, "SELECT S.COD_SIT, S.DESC_SIT, Count(C.ID) AS NCheques, Sum(C.Valor) AS Valores "
                            "FROM Cheque C INNER JOIN SitCheque S ON C.cod_sit = S.COD_SIT "
                            "WHERE C.COD_CLI = ?1 GROUP BY S.COD_SIT, S.DESC_SIT ORDER BY S.DESC_SIT", cliente);
            // The data module's UsarCobranca and UsarLimite flags decide whether these extra reads
            // happen, so the raw side follows the installation's configuration.
            if (dm.UsarCobranca)
                consultaCrua(m, "SELECT * FROM Cheque WHERE COD_CLI = ?1 AND DT_CADASTRO >= ?2 AND DT_CADASTRO < ?3 "
                                "ORDER BY Vencimento, Cheque",
                             [&](Comando &k) { k.inteiro(1, c).texto(2, dia).texto(3, seguinte); });
            if (dm.UsarLimite) {
                consultaCrua(m, "SELECT LIMITE FROM Cliente WHERE cod_cli = ?1", cliente);
                consultaCrua(m, "SELECT Sum(C.Valor) FROM Cheque C INNER JOIN SitCheque S ON C.cod_sit = S.COD_SIT "
                                "WHERE C.COD_CLI = ?1 AND S.IN_LIMITE = 1", cliente);
            }
            consultaCrua(m, "SELECT Count(*) AS Quantidade, Sum(Valor) AS Total FROM Cheque WHERE cod_sit = 3 AND cod_cli = ?1",
                         cliente);
            consultaCrua(m, "Select Banco, Agencia, Conta from cheque where cod_cli = ?1 order by id desc LIMIT 1", cliente);
            consultaCrua(m, "SELECT DESC_BAN, COD_BAN FROM BANCO WHERE CAST(COD_BAN AS INTEGER) = 1 ORDER BY COD_BAN LIMIT 1");
        });
    }

    // Switches the screen to client 1, the big client. A list whose size differs from the profile
    // is reported on stderr but not treated as an error.
    double listaProjeto(TFrCheque &tela)
    {
        tela.EdCodCli->setText(QStringLiteral("1"));
        const double t = mediana([&] { tela.AtualizaGrid(); });
        if (tela.quantidadeCheques() != perfil_.chequesClienteGrande)
            std::fprintf(stderr, "a lista tem %d cheques\n", tela.quantidadeCheques());
        return t;
    }

    double listaMotor(Motor &m)
    {
        return mediana([&] { consultaCrua(m, SqlListaCrua, [](Comando &k) { k.inteiro(1, 1); }); });
    }

    // After a click on the title "Valor" every reload reads the whole list
    // and the grid sorts it.
    double listaOrdenadaProjeto(TFrCheque &tela)
    {
        // The list is loaded once, untimed, and then the Valor header's click signal is emitted
        // directly. Every timed reload after that is sorted by Valor.
        tela.EdCodCli->setText(QStringLiteral("1"));
        tela.AtualizaGrid();
        tela.GrCheques->horizontalHeader()->sectionClicked(ListaCheques::Valor);
        const double t = mediana([&] { tela.AtualizaGrid(); });
        if (tela.GrCheques->model()->rowCount() != perfil_.chequesClienteGrande)
            std::fprintf(stderr, "a lista ordenada tem %d cheques\n", tela.GrCheques->model()->rowCount());
        return t;
    }

    double listaOrdenadaMotor(Motor &m)
    {
        return mediana([&] {
            // Puts Valor ahead of the list's usual order, mirroring the sorted grid.
            consultaCrua(m, "SELECT ID, Banco, Agencia, Conta, Cheque, Emissao, Vencimento, Valor FROM Cheque "
                            "WHERE COD_CLI = ?1 ORDER BY Valor, Vencimento DESC, ID DESC",
                         [](Comando &k) { k.inteiro(1, 1); });
        });
    }

    // A cheque for the typical client, due 30 days after today. The amount is 123456 cents, i.e.
    // 1,234.56.
    lancamento::ChequeRecebido novo(const QString &conta)
    {
        lancamento::ChequeRecebido c;
        c.codCli = perfil_.clienteTipico;
        c.banco = QStringLiteral("001");
        c.agencia = QStringLiteral("9999");
        c.conta = conta;
        c.numero = QStringLiteral("000001");
        c.valor = Money::fromCents(123456);
        c.nome = QStringLiteral("CORRENTISTA DA MEDIÇÃO");
        c.emissao = keva::hoje();
        c.vencimento = keva::hoje().addDays(30);
        c.valorFinal = *c.valor;
        c.codOri = 1;
        return c;
    }

    double gravarProjeto(TDM &dm)
    {
        // The counter makes each Conta distinct (BENCH-P1, BENCH-P2, …), so repeated runs never
        // write the same cheque twice.
        int i = 0;
        return mediana([&] {
            auto c = novo(QStringLiteral("BENCH-P%1").arg(++i));
            if (!lancamento::gravarNovo(dm.bd(), c)) throw std::runtime_error("cheque not saved");
        });
    }

    double gravarMotor(Motor &m)
    {
        int i = 0;
        const QByteArray emissao = texto(keva::hoje()), vencimento = texto(keva::hoje().addDays(30));
        return mediana([&] {
            // Each raw insert runs in its own transaction, with the statement prepared afresh, so
            // every run pays for one commit.
            m.executar("BEGIN IMMEDIATE");
            Comando k(m, "INSERT INTO Cheque (COD_CLI, Banco, Agencia, Conta, Cheque, Valor, cod_sit, COD_ORI, Nome, CPF, CNPJ, "
                         "Emissao, Vencimento, ProximaCobranca, Destino, Observacao, Contrato, percJuro, PercMulta, ValorTaxa, "
                         "Operador, ValorJuro, ValorMulta, ValorFinal, COD_USU, FCMC7, FComp, FTipificacao, FDvCCT, FDvBcoAg, "
                         "FDvCMC7, DT_CADASTRO, DT_ALTERACAO) VALUES (?1, '001', '9999', ?2, '000001', 12345600, 1, 1, "
                         "'CORRENTISTA DA MEDIÇÃO', NULL, NULL, ?3, ?4, NULL, NULL, NULL, NULL, 0, 0, 0, 1, 0, 0, 12345600, "
                         "NULL, NULL, NULL, NULL, NULL, NULL, NULL, ?3, ?3)");
            k.inteiro(1, perfil_.clienteTipico).texto(2, QStringLiteral("BENCH-M%1").arg(++i)).texto(3, emissao).texto(4, vencimento);
            k.executar();
            m.executar("COMMIT");
        });
    }

    void limparGravados(TDM &dm)
    {
        // The delete runs inside a data-layer transaction that `confirmar` commits. It matches the
        // BENCH-P and BENCH-M rows alike.
        Transacao t(dm.bd());
        dm.bd().executar(QStringLiteral("DELETE FROM Cheque WHERE Agencia = '9999' AND Conta Like 'BENCH-%'"));
        t.confirmar();
    }

    // Ten times the profile's client count, plus one: with 1,000,000 cheques, 1,000,000/20*10+1 =
    // 500,001.
    qint64 chequeComHistorico() const { return perfil_.cheques / 20 * 10 + 1; } // k % 10 == 0: has a row

    // The project read throws if no history is found, so an id without history stops the run
    // instead of timing an empty read.
    double historicoProjeto(TDM &dm)
    {
        const qint64 id = chequeComHistorico();
        return mediana([&] {
            const Linhas l = dm.bd().consultar(QStringLiteral("SELECT * FROM LogCheque WHERE ID_CHEQUE = :Id ORDER BY DataHora"),
                                               {{QStringLiteral("Id"), id}});
            if (l.vazia()) throw std::runtime_error("no history");
        });
    }

    double historicoMotor(Motor &m)
    {
        const qint64 id = chequeComHistorico();
        return mediana([&] {
            consultaCrua(m, "SELECT * FROM LogCheque WHERE ID_CHEQUE = ?1 ORDER BY DataHora", [&](Comando &k) { k.inteiro(1, id); });
        });
    }

    // A part of the correntista's name: a scan of every cheque by nature
    // (the pattern starts with %), a few hundred rows found. The list is
    // read whole, as the screen holds it; the totals come from one aggregate.
    static constexpr const char *TitularProcurado = "4242";

    // The query is built once, outside timing, from a filter holding only the titular text.
    // `totais` picks the aggregate read or the full list.
    double pesquisaProjeto(TDM &dm, bool totais)
    {
        pesquisa::FiltroCheque f;
        f.titular = QLatin1String(TitularProcurado);
        const pesquisa::Consulta c = pesquisa::montarConsulta(f);
        int linhas = 0;
        const double t = mediana([&] {
            if (totais) linhas = pesquisa::lerTotais(dm.bd(), c).registros;
            else linhas = dm.bd().consultar(c.sql, c.parametros).quantidade();
        });
        if (qEnvironmentVariableIsSet("KEVA_BENCH_DETALHE"))
            std::fprintf(stderr, "pesquisa: %d cheques\n", linhas);
        return t;
    }

    double pesquisaMotor(Motor &m, bool totais)
    {
        // The pattern becomes %4242%. The statement declares backslash as LIKE's escape character.
        const QByteArray padrao = QByteArray("%") + TitularProcurado + "%";
        const char *sql = totais
            ? "SELECT Count(Cheque.ID), Sum(Cheque.Valor), Sum(Cheque.ValorJuro), Sum(Cheque.ValorMulta), Sum(Cheque.ValorTaxa), "
              "Sum(Cheque.ValorFinal), Sum(Cheque.ValorJuroDesconto), Sum(Cheque.ValorLiquidoDesconto) "
              "FROM Cheque INNER JOIN SitCheque ON SitCheque.COD_SIT = +Cheque.cod_sit WHERE Cheque.Nome LIKE ?1 ESCAPE '\\'"
            : "SELECT Cheque.*, SitCheque.DESC_SIT, Origem.DESC_ORI, Cliente.Nome AS NomeCliente "
              "FROM Cheque INNER JOIN SitCheque ON SitCheque.COD_SIT = +Cheque.cod_sit "
              "LEFT JOIN Origem ON Origem.COD_ORI = Cheque.COD_ORI LEFT JOIN Cliente ON Cliente.COD_CLI = Cheque.COD_CLI "
              "WHERE Cheque.Nome LIKE ?1 ESCAPE '\\' ORDER BY Cheque.Nome, Cheque.Vencimento DESC, Cheque.ID";
        // The statement is chosen once per call; each timed run prepares, binds and reads it
        // whole.
        return mediana([&] { consultaCrua(m, sql, [&](Comando &k) { k.texto(1, padrao); }); });
    }

    // The report by due date over the first 100,000 cheques by due date:
    // from the earliest due date to the 100,000th one.
    struct Relatorio {
        relcheques::Consulta consulta;
        QDate de, ate;
        int linhas = 0;
    };

    // `alvo` is at most 100,000. With OFFSET alvo-1, the row read is the alvo-th due date: for
    // 50,000 cheques, offset 49,999 gives the last one. `de` is the earliest due date.
    Relatorio relatorioPorVencimento(TDM &dm)
    {
        const qint64 alvo = std::min<qint64>(100000, perfil_.cheques);
        const Linhas l = dm.bd().consultar(
            QStringLiteral("SELECT Vencimento FROM Cheque WHERE Vencimento IS NOT NULL ORDER BY Vencimento LIMIT 1 OFFSET %1").arg(alvo - 1));
        const Linhas p = dm.bd().consultar(QStringLiteral("SELECT Min(Vencimento) FROM Cheque"));
        Relatorio r;
        r.ate = l.valor(0, 0).dataHora().date();
        // Keeps only the first ten characters of the minimum's text, the date part, before parsing
        // it as an ISO date.
        r.de = QDate::fromString(p.valor(0, 0).texto().left(10), Qt::ISODate);
        relcheques::Filtro f;
        f.de = r.de;
        f.ate = r.ate;
        r.consulta = relcheques::montarConsulta(f);
        r.linhas = dm.bd().consultar(r.consulta.sql, r.consulta.parametros).quantidade();
        return r;
    }

    // What the user waits for: the rows read, laid out, the preview shown.
    double relatorioPrimeiraPagina(TDM &dm, const Relatorio &rel)
    {
        const bool detalhe = qEnvironmentVariableIsSet("KEVA_BENCH_DETALHE");
        // Times reading the rows, laying out the report, and showing the preview. At most 3 runs
        // are used because each one is heavy.
        return mediana([&] {
            QElapsedTimer t;
            t.start();
            const FonteLinhas fonte(dm.bd().consultar(rel.consulta.sql, rel.consulta.parametros));
            const double leitura = t.nsecsElapsed() / 1e6;
            report::Report r;
            relcheques::descrever(r, relcheques::Tipo::PorVencimento, rel.consulta.titulo, QStringLiteral("Empresa"));
            const auto prep = r.prepare(fonte);
            const double paginacao = t.nsecsElapsed() / 1e6;
            report::PreviewWindow janela(prep);
            janela.resize(1200, 900);
            janela.show();
            QApplication::processEvents();
            // `grab` renders the window into a pixmap, so the first page is actually painted
            // before the timing ends.
            janela.grab();
            if (detalhe)
                std::fprintf(stderr, "relatório, 1ª página: leitura %.0f, paginação %.0f, janela %.0f ms\n", leitura,
                             paginacao - leitura, t.nsecsElapsed() / 1e6 - paginacao);
        }, std::min(vezes, 3));
    }

    double relatorioPdf(TDM &dm, const Relatorio &rel)
    {
        QTemporaryDir dir;
        int paginas = 0;
        // Each run rereads, re-lays out and writes the whole PDF to the same path in the temporary
        // folder, replacing the previous file.
        const double t = mediana([&] {
            const FonteLinhas fonte(dm.bd().consultar(rel.consulta.sql, rel.consulta.parametros));
            report::Report r;
            relcheques::descrever(r, relcheques::Tipo::PorVencimento, rel.consulta.titulo, QStringLiteral("Empresa"));
            const auto prep = r.prepare(fonte);
            paginas = prep->pageCount();
            QString erro;
            if (!report::writePdf(*prep, dir.filePath(QStringLiteral("r.pdf")), &erro))
                throw std::runtime_error(erro.toStdString());
        }, std::min(vezes, 3));
        if (qEnvironmentVariableIsSet("KEVA_BENCH_DETALHE"))
            std::fprintf(stderr, "relatório: %d linhas, %d páginas, PDF de %lld bytes\n", rel.linhas, paginas,
                         QFileInfo(dir.filePath(QStringLiteral("r.pdf"))).size());
        return t;
    }

    // The same rows read by the raw engine.
    double relatorioMotor(Motor &m, const Relatorio &rel)
    {
        // The end bound is the day after `ate`, used with `<`, so cheques due on `ate` are
        // included.
        const QByteArray de = texto(rel.de), ate = texto(rel.ate.addDays(1));
        return mediana([&] {
            consultaCrua(m, "SELECT Trim(Cliente.nome) AS NomeCli, Cheque.Banco, ' ' AS NomeBan, Cheque.Agencia, Cheque.Conta, "
                            "Cheque.Cheque, Cheque.Emissao, Cheque.Vencimento, CAST(substr(Cheque.Vencimento, 6, 2) AS INTEGER) AS Mes, "
                            "Cheque.Valor, Cheque.Destino, SitCheque.DESC_SIT, Trim(Cheque.Nome) AS NomeCorrentista "
                            "FROM Cheque LEFT JOIN Cliente ON Cliente.COD_CLI = Cheque.COD_CLI "
                            "LEFT JOIN SitCheque ON SitCheque.COD_SIT = Cheque.cod_sit "
                            "WHERE Cheque.Vencimento >= ?1 AND Cheque.Vencimento < ?2 ORDER BY Cheque.Vencimento, Cheque.ID",
                         [&](Comando &k) { k.texto(1, de).texto(2, ate); });
        }, std::min(vezes, 3));
    }

    // "Atualizar Limites" opened: every client with its grouped totals, read
    // into the screen's list; beside it the same grouped statement raw.
    double limitesProjeto()
    {
        // The screen is built once. Only `FormShow`, which reads every client into its list, is
        // timed.
        TFrLimites tela;
        int linhas = 0;
        const double t = mediana([&] {
            tela.FormShow();
            linhas = tela.quantidade();
        });
        if (qEnvironmentVariableIsSet("KEVA_BENCH_DETALHE"))
            std::fprintf(stderr, "limites: %d clientes\n", linhas);
        return t;
    }

    double limitesMotor(Motor &m)
    {
        Parametros p;
        // The SQL is built once, outside timing, with an empty first argument.
        const QByteArray sql = limites::montarSql({}, p).toUtf8();
        return mediana([&] { consultaCrua(m, sql.constData()); });
    }

    // A batch of 10,000 pending cheques (fewer in a small installation) moved
    // to situation 2, one history row each; put back after every run, so the
    // installation stays as generated.
    struct Deposito {
        // The batch cap. The constructor cuts the pending list down to this many cheques.
        static constexpr size_t Tamanho = 10000;
        // A reference to the caller's data module, so a Deposito must not outlive it.
        TDM &dm;
        deposito::Lista lote;
        // The five columns read here are the ones `desfazer` restores, by index: 0 ID, 1 cod_sit,
        // 2 Destino, 3 DataDeposito, 4 DT_ALTERACAO.
        Linhas antes;

        explicit Deposito(TDM &d) : dm(d)
        {
            deposito::Filtro pendentes;
            pendentes.codSit = 1;
            // Lists the cheques in situation 1, then keeps only the first 10,000.
            lote = deposito::listar(dm.bd(), pendentes);
            if (lote.size() > Tamanho) lote.resize(Tamanho);
            QStringList ids;
            for (const auto &c : lote) ids << QString::number(c.id);
            // ids from the list just read, digits only
            antes = dm.bd().consultar(QStringLiteral("SELECT ID, cod_sit, Destino, DataDeposito, DT_ALTERACAO FROM Cheque "
                                                     "WHERE ID IN (%1)").arg(ids.join(u',')));
        }

        // Deletes every history row of the operation and writes each snapshot row back, all in one
        // transaction.
        void desfazer(int operacao)
        {
            Transacao t(dm.bd());
            dm.bd().executar(QStringLiteral("DELETE FROM LogCheque WHERE COD_OPERACAO = :Op"), {{QStringLiteral("Op"), operacao}});
            for (int i = 0; i < antes.quantidade(); ++i)
                dm.bd().executar(QStringLiteral("UPDATE Cheque SET cod_sit = :S, Destino = :D, DataDeposito = :Dd, "
                                                "DT_ALTERACAO = :A WHERE ID = :I"),
                                 {{QStringLiteral("S"), antes.valor(i, 1)}, {QStringLiteral("D"), antes.valor(i, 2)},
                                  {QStringLiteral("Dd"), antes.valor(i, 3)}, {QStringLiteral("A"), antes.valor(i, 4)},
                                  {QStringLiteral("I"), antes.valor(i, 0)}});
            t.confirmar();
        }

        // Only the work is timed. The undo runs after each run's timer reading, so it is never
        // counted.
        double vezesComDesfazer(const std::function<int()> &trabalho)
        {
            std::vector<double> t;
            for (int i = 0; i < vezes; ++i) {
                QElapsedTimer r;
                r.start();
                const int operacao = trabalho();
                t.push_back(double(r.nsecsElapsed()) / 1e6);
                desfazer(operacao);
            }
            std::sort(t.begin(), t.end());
            return t[t.size() / 2];
        }

        double projeto()
        {
            // Throws unless every cheque in the batch was deposited, so a partial deposit is never
            // timed as complete.
            return vezesComDesfazer([&] {
                const deposito::Resultado r =
                    deposito::depositar(dm, lote, QStringLiteral("Banco da Medição"), 2, std::nullopt, agora());
                if (r.erro || r.depositados != int(lote.size())) throw std::runtime_error("deposit stopped");
                return r.operacao;
            });
        }

        // The same statements, each prepared afresh as the program does.
        double motor(Motor &m)
        {
            // `momento` is taken once, so every run writes the same timestamp.
            const QByteArray dia = texto(keva::hoje()),
                             momento = agora().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            return vezesComDesfazer([&] {
                m.executar("BEGIN IMMEDIATE");
                int operacao = 0;
                {
                    // On an empty LogCheque, `max` is NULL, `sqlite3_column_int64` reads it as 0,
                    // and the operation number becomes 1.
                    Comando c(m, "select max(COD_OPERACAO) as ultimo from LogCheque");
                    if (c.passo()) operacao = int(sqlite3_column_int64(c.st(), 0)) + 1;
                }
                for (const auto &ch : lote) {
                    // Each cheque gets its own savepoint inside the outer transaction.
                    m.executar("SAVEPOINT bench");
                    Comando u(m, "UPDATE Cheque SET DT_ALTERACAO = ?1, Destino = 'Banco da Medição', DataDeposito = ?2, "
                                 "cod_sit = 2 WHERE Cheque.id = ?3");
                    u.texto(1, momento).texto(2, dia).inteiro(3, ch.id).executar();
                    Comando l(m, "INSERT INTO LogCheque (Destino, DataDeposito, COD_SIT_ORIGEM, COD_SIT_DESTINO, DataHora, "
                                 "ID_CHEQUE, COD_ORI, COD_USU, COD_OPERACAO) VALUES ('Banco da Medição', ?1, ?2, 2, ?3, ?4, "
                                 "NULL, 1, ?5)");
                    // The origin situation is the cheque's `codSit` as listed in the constructor.
                    l.texto(1, dia).inteiro(2, ch.codSit).texto(3, momento).inteiro(4, ch.id).inteiro(5, operacao).executar();
                    m.executar("RELEASE bench");
                }
                m.executar("COMMIT");
                return operacao;
            });
        }
    };

    Perfil perfil_;
    QString pasta_, arquivo_;
};

// Cheques moved between installations: 100,000 cheques of 5,000 clients
// exported to a file, imported into an empty installation, and imported
// again (every cheque found and ignored).
void medirIntercambio(std::vector<Linha> &saida)
{
    // The export and import counts are checked against these totals.
    constexpr int Cheques = 100000, Clientes = 5000;
    // `dir` is the source installation. `vazia` stays empty and is copied before each import.
    QTemporaryDir dir, vazia;
    auto instalar = [](const QString &pasta) {
        schema::criarBancoNovo(QDir(pasta).filePath(QStringLiteral("Cheques.her")), senhaBancoDados());
        TDM dm(pasta);
        if (!dm.DataModuleCreate()) throw std::runtime_error("data module did not start");
        if (schema::AtualizarBd(dm.bd(), dm.ini(), false).interrompido) throw std::runtime_error("upgrade stopped");
    };
    instalar(dir.path());
    instalar(vazia.path());
    {
        // The raw engine fills the source in one transaction: 5,000 clients, situations 50 to 52,
        // and 100,000 cheques.
        Motor m(dir.filePath(QStringLiteral("Cheques.her")), senhaBancoDados());
        m.executar("BEGIN IMMEDIATE");
        Comando cli(m, "INSERT INTO Cliente (COD_CLI, nome, cidade, telefone, CPF_CLI) VALUES (?1, ?2, 'São Paulo', '(11) 5555-0000', "
                       "'123.456.789-09')");
        for (int c = 1; c <= Clientes; ++c) {
            cli.inteiro(1, c).texto(2, QStringLiteral("Cliente de medição %1").arg(c));
            cli.executar();
        }
        Comando sit(m, "INSERT INTO SitCheque (COD_SIT, DESC_SIT) VALUES (?1, ?2)");
        for (int c = 50; c < 53; ++c) {
            sit.inteiro(1, c).texto(2, QStringLiteral("Situação %1").arg(c));
            sit.executar();
        }
        Comando ch(m, "INSERT INTO Cheque (COD_CLI, Banco, Agencia, Conta, Cheque, Nome, Emissao, Vencimento, Valor, cod_sit, COD_ORI, "
                      "CPF, Observacao, percJuro, ValorFinal, DT_CADASTRO, DT_ALTERACAO) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 1, "
                      "'123.456.789-09', 'Observação do cheque', 25000, ?9, ?7, ?8)");
        const char *bancos[] = {"001", "237", "341", "104"};
        for (int i = 0; i < Cheques; ++i) {
            // Emission dates cycle through 700 days from 2025-01-01, with due dates 30 days later.
            // Cheque i=123 gets Conta "10002-6" and number "000123".
            const QDate d = QDate(2025, 1, 1).addDays(i % 700);
            ch.inteiro(1, 1 + i % Clientes)
                .texto(2, QByteArray(bancos[i % 4]))
                .texto(3, QString::number(1000 + i % 97))
                .texto(4, QStringLiteral("%1-%2").arg(10000 + i / 50).arg(i % 9))
                .texto(5, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')))
                .texto(6, QStringLiteral("CORRENTISTA %1").arg(i % 7919))
                .texto(7, texto(d))
                .texto(8, texto(d.addDays(30)))
                .inteiro(9, 1000000 + qint64(i) * 37)
                .inteiro(10, i % 10 ? 1 : 50 + i % 3);
            ch.executar();
        }
        m.executar("COMMIT");
    }
    const QString arquivo = dir.filePath(QStringLiteral("Cheques_medicao.xml"));
    {
        TDM dm(dir.path());
        if (!dm.DataModuleCreate()) throw std::runtime_error("data module did not start");
        // Export is timed over 3 runs. Each run searches, checks that all 100,000 cheques are
        // found, and rewrites the same file.
        saida.push_back({QStringLiteral("Exportar 100.000 cheques (lista e arquivo)"), 0, mediana([&] {
            const auto p = intercambio::pesquisar(dm.bd(), QStringLiteral("Medição"), {}, keva::hoje());
            if (p.quantidade() != Cheques) throw std::runtime_error("export: wrong count");
            intercambio::gravarArquivo(p, arquivo);
        }, 3), std::nullopt});
    }
    if (qEnvironmentVariableIsSet("KEVA_BENCH_DETALHE"))
        std::fprintf(stderr, "arquivo de exportação: %lld bytes\n", QFileInfo(arquivo).size());
    // each import into a fresh copy of the empty installation (the copy not timed)
    std::vector<double> novos, ignorados;
    // Three rounds, each into a fresh copy of the empty installation. Within a round, the first
    // import adds the cheques and the second reads the same file again.
    for (int v = 0; v < 3; ++v) {
        QTemporaryDir destino;
        for (const char *f : {"Cheques.her", "ArqIni.ini"})
            if (!QFile::copy(vazia.filePath(QLatin1String(f)), destino.filePath(QLatin1String(f)))) throw std::runtime_error("copy");
        TDM dm(destino.path());
        if (!dm.DataModuleCreate()) throw std::runtime_error("data module did not start");
        // Both timings include reading the file, not only importing it.
        for (auto *tempos : {&novos, &ignorados}) {
            QElapsedTimer t;
            t.start();
            const auto p = intercambio::lerArquivo(arquivo);
            const auto r = intercambio::importar(dm.bd(), p, QStringLiteral("Medição"));
            tempos->push_back(double(t.nsecsElapsed()) / 1e6);
            // New plus ignored must equal the total, or the run stops.
            if (r.novos + r.ignorados != Cheques) throw std::runtime_error("import: wrong count");
        }
    }
    std::sort(novos.begin(), novos.end());
    std::sort(ignorados.begin(), ignorados.end());
    // With three sorted times, index 1 is the median.
    saida.push_back({QStringLiteral("Importar 100.000 cheques (instalação vazia)"), 0, novos[1], std::nullopt});
    saida.push_back({QStringLiteral("Importar o mesmo arquivo de novo (ignorados)"), 0, ignorados[1], std::nullopt});
}

// The timings that do not depend on an installation's size.
void medirFixos(std::vector<Linha> &saida)
{
    medirIntercambio(saida);
    // Creates a new database and runs the full upgrade, 3 runs, each in its own temporary folder.
    saida.push_back({QStringLiteral("Atualização completa de um banco novo"), 0, mediana([] {
        QTemporaryDir dir;
        schema::criarBancoNovo(dir.filePath(QStringLiteral("Cheques.her")), senhaBancoDados());
        TDM dm(dir.path());
        if (!dm.DataModuleCreate()) throw std::runtime_error("data module did not start");
        if (schema::AtualizarBd(dm.bd(), dm.ini(), false).interrompido) throw std::runtime_error("upgrade stopped");
    }, 3), std::nullopt});
    // The 10,000 report rows are built once, outside the timing.
    const TableSource dados = chequesRelatorio(10000);
    saida.push_back({QStringLiteral("Relatório de 10.000 linhas: 1ª página na tela"), 0, mediana([&] {
        report::Report r;
        descreverPorVencimento(r);
        const auto prep = r.prepare(dados);
        report::PreviewWindow janela(prep);
        janela.resize(1200, 900);
        janela.show();
        QApplication::processEvents();
        janela.grab();
    }, 3), std::nullopt});
}

// 0 is the fixed scenarios' marker and prints as a dash.
QString milhar(qint64 n)
{
    return n ? localeBR().toString(n) : QStringLiteral("—");
}

// Pads by characters (printf pads bytes, and the names are UTF-8).
QString campo(const QString &t, int largura, bool direita = true)
{
    return direita ? t.rightJustified(largura) : t.leftJustified(largura);
}

// Rows of the same scenario come together. The name is shown only on the first, and each later row
// shows its change against that first row: base 10 ms and 15 ms gives "+50%", 8 ms gives "-20%".
void imprimir(const std::vector<Linha> &linhas)
{
    auto linha = [](const QString &a, const QString &b, const QString &c, const QString &d, const QString &e, const QString &f) {
        std::printf("%s\n", (campo(a, 48, false) + campo(b, 11) + campo(c, 13) + campo(d, 11) + campo(e, 8) + campo(f, 10))
                                .toUtf8().constData());
    };
    linha(QStringLiteral("Cenário"), QStringLiteral("Cheques"), QStringLiteral("Projeto ms"), QStringLiteral("Motor ms"),
          QStringLiteral("Razão"), QStringLiteral("vs menor"));
    // 101 is the sum of the column widths: 48+11+13+11+8+10.
    std::printf("%s\n", QString(101, QLatin1Char('-')).toUtf8().constData());
    QString anterior;
    double base = 0;
    for (const Linha &l : linhas) {
        const bool mesmo = l.cenario == anterior;
        const QString motor = l.motor ? QString::number(*l.motor, 'f', 2) : QStringLiteral("—");
        const QString razao = l.motor && *l.motor > 0 ? QString::number(l.projeto / *l.motor, 'f', 2) : QStringLiteral("—");
        QString vs;
        if (mesmo && base > 0)
            vs = QStringLiteral("%1%2%").arg(l.projeto >= base ? QStringLiteral("+") : QString(),
                                              QString::number((l.projeto / base - 1) * 100, 'f', 0));
        linha(mesmo ? QString() : l.cenario, milhar(l.cheques), QString::number(l.projeto, 'f', 2), motor, razao, vs);
        // The base changes only when a new scenario starts.
        if (!mesmo) base = l.projeto;
        anterior = l.cenario;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // the offscreen platform's notices would break up the table
    qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext &, const QString &m) {
        if (tipo >= QtCriticalMsg) std::fprintf(stderr, "%s\n", qPrintable(m));
    });
    QApplication app(argc, argv);
    std::vector<std::pair<qint64, QString>> instalacoes;
    bool fixos = true;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // Recognises `--vezes`, `--sem-fixos`, and count=folder pairs. Anything else is ignored.
        if (a == QLatin1String("--vezes") && i + 1 < argc) vezes = qMax(1, atoi(argv[++i]));
        else if (a == QLatin1String("--sem-fixos")) fixos = false;
        else if (a.contains(u'=')) instalacoes.emplace_back(a.section(u'=', 0, 0).toLongLong(), a.section(u'=', 1));
    }
    // Without installations and with the fixed scenarios turned off, there is nothing to measure.
    if (instalacoes.empty() && !fixos) {
        std::fprintf(stderr, "uso: bench_cheques [--vezes N] [--sem-fixos] <cheques>=<pasta> ...\n");
        return 2;
    }
    try {
        std::vector<std::vector<Linha>> porInstalacao;
        for (const auto &[n, pasta] : instalacoes) {
            porInstalacao.emplace_back();
            Instalacao(n, pasta).medir(porInstalacao.back());
        }
        // one table: each scenario with its sizes together
        std::vector<Linha> tabela;
        // Interleaves by index, e.g. installations A and B give A0, B0, A1, B1. The row count is
        // taken from the first installation, so every installation must produce the same rows in
        // the same order.
        if (!porInstalacao.empty())
            for (size_t c = 0; c < porInstalacao.front().size(); ++c)
                for (const auto &linhas : porInstalacao) tabela.push_back(linhas[c]);
        // The fixed scenarios are appended after all installation rows.
        if (fixos) medirFixos(tabela);
        imprimir(tabela);
    } catch (const std::exception &e) {
        // Any failure ends the run with exit code 1, and no table is printed.
        std::fprintf(stderr, "falhou: %s\n", e.what());
        return 1;
    }
    return 0;
}
