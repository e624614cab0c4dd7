#pragma once

#include <QString>

class QFont;

namespace keva {

enum class IconeMsg { Nenhum, Informacao, Aviso, Erro, Pergunta };
enum class TipoDialogo { Mensagem, Confirmacao, AbrirArquivo, SalvarArquivo, EscolherPasta };

// The standard dialogs every screen uses. Screens never open a QMessageBox or
// QFileDialog themselves: they go through dialogos(), so a test can answer
// them by script (DialogosRoteiro).
class ServicoDialogos {
public:
    virtual ~ServicoDialogos() = default;

    // Modal message with an OK button.
    virtual void mensagem(const QString &texto, const QString &titulo, IconeMsg icone) = 0;
    // Modal Yes/No question, Yes being the default button; true for Yes.
    virtual bool confirmar(const QString &texto, const QString &titulo,
                           IconeMsg icone = IconeMsg::Pergunta) = 0;
    // File and folder choices; an empty text when the user cancels.
    // filtro as in QFileDialog: "Arquivos OFX (*.ofx *.ofc);;Todos (*)".
    virtual QString abrirArquivo(const QString &titulo, const QString &pasta, const QString &filtro) = 0;
    virtual QString salvarArquivo(const QString &titulo, const QString &caminhoSugerido,
                                  const QString &filtro) = 0;
    virtual QString escolherPasta(const QString &titulo, const QString &pasta) = 0;
};

// The real dialogs: QMessageBox and QFileDialog over the active window (the
// modal dialog on top, else the window that has the focus, else the main
// window), message boxes at least larguraMinimaCaixa() wide.
class DialogosQt : public ServicoDialogos {
public:
    void mensagem(const QString &texto, const QString &titulo, IconeMsg icone) override;
    bool confirmar(const QString &texto, const QString &titulo, IconeMsg icone) override;
    QString abrirArquivo(const QString &titulo, const QString &pasta, const QString &filtro) override;
    QString salvarArquivo(const QString &titulo, const QString &caminhoSugerido,
                          const QString &filtro) override;
    QString escolherPasta(const QString &titulo, const QString &pasta) override;
};

// Width a message box needs so that window managers show its whole caption.
int larguraMinimaCaixa(const QString &titulo, const QFont &fonte);

// The service in use (the real one unless replaced).
ServicoDialogos &dialogos();
// Replaces the service; nullptr goes back to the real one. Returns the
// previous replacement (nullptr when it was the real one).
ServicoDialogos *definirDialogos(ServicoDialogos *servico);

// Captions of the standard boxes.
inline const QString TituloConfirmacao = QStringLiteral("Cheque KEVA - Confirmação");
inline const QString TituloInformacao = QStringLiteral("Cheque KEVA - Informação");
inline const QString TituloErro = QStringLiteral("Erro");
// The application title ("Controle de Cheques KEVA", set by main).
QString tituloAplicacao();

// The named messages and confirmations shared by the screens.
void MsgNaoEncontrou();
void MsgCaixaFechado();
bool ConfirmaAlteracao();
bool ConfirmaExclusao();
bool ConfirmaInclusao();
bool ConfirmaLancarMais();

// A screen's own Yes/No question (Yes the default); true for Yes.
bool Confirma(const QString &texto, const QString &titulo = TituloConfirmacao);

// Information box captioned "Cheque KEVA - Informação".
void MsgInformacao(const QString &texto, IconeMsg icone = IconeMsg::Informacao);
// Plain message captioned with the application title, no icon.
void MsgSimples(const QString &texto);
// Error box captioned "Erro" (also for database errors a screen does not handle).
void MsgErro(const QString &texto);

// True when the text of a date field is a valid dd/mm/yyyy date; otherwise
// tells the user "A data não é válida!" and gives false.
bool DataValida(const QString &texto);

} // namespace keva
