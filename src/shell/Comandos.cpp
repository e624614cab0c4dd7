/*
 * Fills the main window's command table. Each command name is bound to a lambda that takes a
 * screen from telas(), sets the fields that screen reads for its mode where needed, and shows it.
 * Static hooks on several screens are also assigned here, so a screen that opens another calls the
 * hook and does not create that screen itself. Lambdas that capture `menu` by reference keep using
 * it after ligarComandos returns, so the menu must outlive its commands.
 */
#include "shell/Comandos.h"

#include "cheques/TFrCadSituacao.h"
#include "cheques/TFrCheque.h"
#include "cheques/TFrConfLeitor.h"
#include "cheques/TFrLimites.h"
#include "cheques/TFrPesCheque.h"
#include "clients/TFrCliente.h"
#include "clients/TFrListaPessoas.h"
#include "common/ui/RegistroTelas.h"
#include "issued/TFrChequeEmitido.h"
#include "issued/TFrPesChequeEmitidos.h"
#include "issued/TFrRelChequeEmi.h"
#include "maintenance/TFrBackup.h"
#include "maintenance/TFrExportarImagens.h"
#include "maintenance/TFrSincronizar.h"
#include "ledger/TFrCadCaixa.h"
#include "ledger/TFrCadPlanoConta.h"
#include "movimentos/TFrMovContas.h"
#include "movimentos/TFrMovLanc.h"
#include "ofx/TFrImportaArquivo.h"
#include "operations/TFrDescontoCheque.h"
#include "operations/TFrDeposito.h"
#include "operations/TFrCaixaBordero.h"
#include "operations/TFrOperacoes.h"
#include "operations/TFrPesJuro.h"
#include "operations/TFrPesqOperacoes.h"
#include "cheques/PesquisaTela.h"
#include "reports/TFrGrafico.h"
#include "reports/TFrRelCheques.h"
#include "reports/TFrRelClientes.h"
#include "shell/TFrCadUsuarios.h"
#include "shell/TFrConfig.h"
#include "shell/TFrMenu.h"
#include "titulos/TFrPesChequeTitulos.h"
#include "titulos/TFrPesTitulo.h"
#include "titulos/TFrTitulo.h"
#include "despesas/TFrPesLancamentos.h"

#include <QToolButton>

namespace keva {

void ligarComandos(TFrMenu &menu)
{
    // Each screen joins here as it becomes part of the application.
    menu.definirComando(QStringLiteral("AcConfLeitora"), [] { telas().mostrar<TFrConfLeitor>(); });
    menu.definirComando(QStringLiteral("CadClientes"), [] { telas().mostrar<TFrListaPessoas>(); });
    // Both this command and AbrirCheques set QuemChamou and Tag on the screen returned by
    // tela<TFrCheque>() before showing it, so each path states its own caller and mode: Tag 0 from
    // the menu, Tag 1 with a client code from the client screen.
    menu.definirComando(QStringLiteral("CadCheques"), [&menu] {
        auto &fr = telas().tela<TFrCheque>();
        fr.QuemChamou = QStringLiteral("Menu");
        fr.Tag = 0;
        telas().mostrar(fr);
        // Runs only after mostrar has returned, so the day's cheque list is refreshed after the
        // cheque screen is used.
        menu.listaChequeDia();
    });
    // the "Cheques" button of the client screen
    TFrCliente::AbrirCheques = [](qint64 codCli) {
        auto &fr = telas().tela<TFrCheque>();
        fr.QuemChamou = QStringLiteral("Cliente");
        // The client code is handed over as decimal text, for example 42 becomes "42".
        fr.Cliente = QString::number(codCli);
        fr.Tag = 1;
        telas().mostrar(fr);
    };
    menu.definirComando(QStringLiteral("AcPesChequesRecebidos"), [] {
        auto &fr = telas().tela<TFrPesCheque>();
        // The search screen is shared with ListarChequesCliente below, which sets a client code; 0
        // is set here on every menu opening so that a code left from that path is cleared.
        fr.v_cod_cli = 0;
        telas().mostrar(fr);
    });
    // "Descontar Cheques Selecionados" of the search
    TFrPesCheque::AbrirDesconto = [](const QList<qint64> &ids, const QStringList &tituloLinhas) {
        auto &fr = telas().tela<TFrDescontoCheque>();
        fr.prepararDaPesquisa(ids, tituloLinhas);
        telas().mostrar(fr);
        // The caller receives the discount screen's Tag as it stands once mostrar has returned.
        return fr.Tag;
    };
    menu.definirComando(QStringLiteral("AcCadTitulos"), [] {
        auto &fr = telas().tela<TFrTitulo>();
        fr.QuemChamou = QStringLiteral("Menu");
        fr.Tag = 0;
        telas().mostrar(fr);
    });
    menu.definirComando(QStringLiteral("AcPesTitulos"), [] { telas().mostrar<TFrPesTitulo>(); });
    menu.definirComando(QStringLiteral("AcPesquisaChequesTitulos"), [] { telas().mostrar<TFrPesChequeTitulos>(); });
    menu.definirComando(QStringLiteral("AcLancDespesas"), [] { telas().mostrar<TFrPesLancamentos>(); });
    menu.definirComando(QStringLiteral("AcCadSituacoes"), [] {
        auto &fr = telas().tela<TFrCadSituacao>();
        fr.QuemChamou = QStringLiteral("FrMenu");
        telas().mostrar(fr);
    });
    menu.definirComando(QStringLiteral("AcDefinirLimites"), [] { telas().mostrar<TFrLimites>(); });
    // "Listar Cheques do Cliente" of the limit list: the search, already filtered
    TFrLimites::ListarChequesCliente = [](qint64 codCli) {
        auto &fr = telas().tela<TFrPesCheque>();
        // The same TFrPesCheque as in AcPesChequesRecebidos, here opened already filtered to the
        // client chosen in the limit list.
        fr.v_cod_cli = codCli;
        telas().mostrar(fr);
    };
    menu.definirComando(QStringLiteral("AcDepositar"), [] { telas().mostrar<TFrDeposito>(); });
    menu.definirComando(QStringLiteral("AcDesBordero"), [] { telas().mostrar<TFrCaixaBordero>(); });
    menu.definirComando(QStringLiteral("AcListaOperacoes"), [] { telas().mostrar<TFrOperacoes>(); });
    menu.definirComando(QStringLiteral("AcPesOperacoes"), [] { telas().mostrar<TFrPesqOperacoes>(); });
    // the interest search acts only while charges are in use (Config read now: it may have changed)
    menu.definirComando(QStringLiteral("AcPesJuro"), [] {
        // lerUsoConfig is called on every click. When charges are off, the command does nothing
        // and shows no message.
        if (telapesquisa::lerUsoConfig().cobranca)
            telas().mostrar<TFrPesJuro>();
    });
    menu.definirComando(QStringLiteral("RelClientes"), [] { telas().mostrar<TFrRelClientes>(); });
    // the cheque reports: by due date (tag 0) or bank (tag 1) share a screen
    menu.definirComando(QStringLiteral("RelCheques"), [] {
        auto &fr = telas().tela<TFrRelCheques>();
        fr.Tag = 0;
        telas().mostrar(fr);
    });
    menu.definirComando(QStringLiteral("AcRelChequesBanco"), [] {
        auto &fr = telas().tela<TFrRelCheques>();
        fr.Tag = 1;
        telas().mostrar(fr);
    });
    // No screen is shown here; the day's cheques are printed directly, with the menu passed as the
    // parent.
    menu.definirComando(QStringLiteral("RelChequeDia"), [&menu] { TFrRelCheques::imprimirChequesDoDia(&menu); });
    menu.definirComando(QStringLiteral("AcRelChequeSit"), [] { telas().mostrar<TFrRelChequeSit>(); });
    menu.definirComando(QStringLiteral("AcRelChequeCPF"), [] { telas().mostrar<TFrRelChequeCPF>(); });
    menu.definirComando(QStringLiteral("AcRelChequeOrigem"), [] { telas().mostrar<TFrRelChequeOrigem>(); });
    menu.definirComando(QStringLiteral("AcRelChequeCliente"), [] { telas().mostrar<TFrRelChequeCliente>(); });
    menu.definirComando(QStringLiteral("AcRelChequeClienteAberto"), [] { telas().mostrar<TFrRelChequeClienteAberto>(); });
    menu.definirComando(QStringLiteral("AcGrafico"), [] { telas().mostrar<TFrGrafico>(); });
    menu.definirComando(QStringLiteral("AcDefenirSenha"), [&menu] {
        auto &fr = telas().tela<TFrCadUsuarios>();
        // The action list is copied from the menu each time the screen opens. The user screen
        // builds its permission list from this copy when it is shown.
        fr.Acoes = menu.acoes();
        telas().mostrar(fr);
    });
    menu.definirComando(QStringLiteral("Configuracao"), [&menu] {
        telas().mostrar<TFrConfig>();
        // Runs after mostrar returns, so the menu applies the settings as they were left by the
        // configuration screen.
        menu.ConfiguracaoDepois();
    });
    menu.definirComando(QStringLiteral("AcBackup"), [] { telas().mostrar<TFrBackup>(); });
    menu.definirComando(QStringLiteral("AcRestore"), [] { telas().mostrar<TFrRestaurarBackup>(); });
    menu.definirComando(QStringLiteral("AcSincronizar"), [] { telas().mostrar<TFrSincronizar>(); });
    menu.definirComando(QStringLiteral("AcExportarImagens"), [] { telas().mostrar<TFrExportarImagens>(); });
    // the ledger's movement list ("Caixa")
    menu.definirComando(QStringLiteral("AcCadCaixa"), [] { telas().mostrar<TFrMovContas>(); });
    // the ledger's screens open the cash registers, the chart and the statement
    // import, which live in libraries of their own
    TFrMovContas::AbrirCadCaixa = [](QWidget *) { telas().mostrar(telas().tela<TFrCadCaixa>()); };
    // A plain function pointer: the import screen's static importar is called directly, with no
    // lambda around it.
    TFrMovContas::AbrirImportacao = &TFrImportaArquivo::importar;
    TFrMovLanc::AbrirPlanoContas = [](QWidget *pai) { AbrirPlanoContas(pai); };
    // issued cheques: the entry (F8) as a plain entry, the search, the report
    menu.definirComando(QStringLiteral("AcChequeEmitidos"), [] {
        auto &fr = telas().tela<TFrChequeEmitido>();
        // Tag 0 opens the issued-cheque screen for a plain entry.
        fr.Tag = 0;
        telas().mostrar(fr);
    });
    menu.definirComando(QStringLiteral("AcPesChequesEmitidos"), [] { telas().mostrar<TFrPesChequeEmitidos>(); });
    menu.definirComando(QStringLiteral("AcRelChequeEmi"), [] { telas().mostrar<TFrRelChequeEmi>(); });
    // The recover/compact button is enabled here, in the same step that connects it to its screen.
    menu.botaoRecuperarBase()->setEnabled(true);
    QObject::connect(menu.botaoRecuperarBase(), &QToolButton::clicked, &menu, [] { telas().mostrar<TFrRecuperarCompactar>(); });
}

} // namespace keva
