#pragma once

#include "common/ui/Dialogos.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace keva {

// One dialog the code under test asked for.
struct DialogoMostrado {
    TipoDialogo tipo;
    QString texto;    // message or question; for file dialogs, the caption
    QString titulo;
    IconeMsg icone;
    QString caminho;  // file dialogs: the folder or suggested path given
    QString filtro;   // file dialogs: the filter given
};

// Raised by DialogosRoteiro when a question or choice comes and no answer is
// left in its script (unless aoFaltarResposta is set).
class RoteiroSemResposta : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Dialog service for tests. Creating one installs it in place of the real
// dialogs; destroying it puts back what was there before.
//
//   DialogosRoteiro roteiro;
//   roteiro.responder(true, u"Confirma a exclusão do registro?"_s);
//   tela.BuExcluirClick();
//   EXPECT_EQ(roteiro.ultimo().texto, ...);
//
// Messages need no answer: they are only recorded. A question with no
// scripted answer throws RoteiroSemResposta; when the code under test is
// reached through Qt's event delivery (QTest::keyClick), set
// aoFaltarResposta instead (e.g. to ADD_FAILURE()), which gets the reason and
// the question is answered No / the choice cancelled.
class DialogosRoteiro : public ServicoDialogos {
public:
    DialogosRoteiro();
    ~DialogosRoteiro() override;
    DialogosRoteiro(const DialogosRoteiro &) = delete;
    DialogosRoteiro &operator=(const DialogosRoteiro &) = delete;

    // Next Yes/No answer; with a text, the question asked must be that one.
    // enquantoAberta runs while the question is open, before the answer
    // (what another workstation does meanwhile).
    void responder(bool sim, const QString &textoEsperado = {}, std::function<void()> enquantoAberta = {});
    // Next answers of the file and folder choices ("" = cancelled).
    void responderAbrirArquivo(const QString &caminho);
    void responderSalvarArquivo(const QString &caminho);
    void responderEscolherPasta(const QString &caminho);

    const QList<DialogoMostrado> &mostrados() const { return mostrados_; }
    QStringList textos() const;
    DialogoMostrado ultimo() const;   // throws when nothing was shown
    // Answers scripted but never asked for.
    int respostasSobrando() const;
    // Problems met so far (missing answers, unexpected questions).
    const QStringList &falhas() const { return falhas_; }
    void limpar();

    std::function<void(const QString &motivo)> aoFaltarResposta;

    void mensagem(const QString &texto, const QString &titulo, IconeMsg icone) override;
    bool confirmar(const QString &texto, const QString &titulo, IconeMsg icone) override;
    QString abrirArquivo(const QString &titulo, const QString &pasta, const QString &filtro) override;
    QString salvarArquivo(const QString &titulo, const QString &caminhoSugerido,
                          const QString &filtro) override;
    QString escolherPasta(const QString &titulo, const QString &pasta) override;

private:
    struct Resposta { bool sim; QString textoEsperado; std::function<void()> enquantoAberta; };
    void falhar(const QString &motivo);
    QString escolha(QQueue<QString> &fila, TipoDialogo tipo, const QString &titulo,
                    const QString &caminho, const QString &filtro);

    ServicoDialogos *anterior_ = nullptr;
    QList<DialogoMostrado> mostrados_;
    QQueue<Resposta> respostas_;
    QQueue<QString> abrir_, salvar_, pastas_;
    QStringList falhas_;
};

} // namespace keva
