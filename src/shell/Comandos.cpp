#include "shell/Comandos.h"

#include "cheques/TFrCadSituacao.h"
#include "cheques/TFrCheque.h"
#include "cheques/TFrConfLeitor.h"
#include "clients/TFrCliente.h"
#include "clients/TFrListaPessoas.h"
#include "common/ui/RegistroTelas.h"
#include "maintenance/TFrBackup.h"
#include "maintenance/TFrExportarImagens.h"
#include "maintenance/TFrSincronizar.h"
#include "reports/TFrRelClientes.h"
#include "shell/TFrCadUsuarios.h"
#include "shell/TFrConfig.h"
#include "shell/TFrMenu.h"

#include <QToolButton>

namespace keva {

void ligarComandos(TFrMenu &menu)
{
    // Each screen joins here as it becomes part of the application.
    menu.definirComando(QStringLiteral("AcConfLeitora"), [] { telas().mostrar<TFrConfLeitor>(); });
    menu.definirComando(QStringLiteral("CadClientes"), [] { telas().mostrar<TFrListaPessoas>(); });
    menu.definirComando(QStringLiteral("CadCheques"), [&menu] {
        auto &fr = telas().tela<TFrCheque>();
        fr.QuemChamou = QStringLiteral("Menu");
        fr.Tag = 0;
        telas().mostrar(fr);
        menu.listaChequeDia();
    });
    // the "Cheques" button of the client screen
    TFrCliente::AbrirCheques = [](qint64 codCli) {
        auto &fr = telas().tela<TFrCheque>();
        fr.QuemChamou = QStringLiteral("Cliente");
        fr.Cliente = QString::number(codCli);
        fr.Tag = 1;
        telas().mostrar(fr);
    };
    menu.definirComando(QStringLiteral("AcCadSituacoes"), [] {
        auto &fr = telas().tela<TFrCadSituacao>();
        fr.QuemChamou = QStringLiteral("FrMenu");
        telas().mostrar(fr);
    });
    menu.definirComando(QStringLiteral("RelClientes"), [] { telas().mostrar<TFrRelClientes>(); });
    menu.definirComando(QStringLiteral("AcDefenirSenha"), [&menu] {
        auto &fr = telas().tela<TFrCadUsuarios>();
        fr.Acoes = menu.acoes();
        telas().mostrar(fr);
    });
    menu.definirComando(QStringLiteral("Configuracao"), [&menu] {
        telas().mostrar<TFrConfig>();
        menu.ConfiguracaoDepois();
    });
    menu.definirComando(QStringLiteral("AcBackup"), [] { telas().mostrar<TFrBackup>(); });
    menu.definirComando(QStringLiteral("AcRestore"), [] { telas().mostrar<TFrRestaurarBackup>(); });
    menu.definirComando(QStringLiteral("AcSincronizar"), [] { telas().mostrar<TFrSincronizar>(); });
    menu.definirComando(QStringLiteral("AcExportarImagens"), [] { telas().mostrar<TFrExportarImagens>(); });
    menu.botaoRecuperarBase()->setEnabled(true);
    QObject::connect(menu.botaoRecuperarBase(), &QToolButton::clicked, &menu, [] { telas().mostrar<TFrRecuperarCompactar>(); });
}

} // namespace keva
