/*
 * Scripted dialog service for tests. The constructor installs it through definirDialogos and keeps
 * the previous service, which the destructor puts back, so instances must be destroyed in the
 * reverse order of their creation. Every call is recorded in mostrados_. Messages need nothing
 * more, while questions and each kind of file choice take the next answer from their own FIFO
 * queue. A missing or mismatched answer goes through falhar(), which records it and then either
 * calls aoFaltarResposta or throws RoteiroSemResposta.
 */
#include "common/ui/DialogosRoteiro.h"

namespace keva {

DialogosRoteiro::DialogosRoteiro()
    : anterior_(definirDialogos(this))
{
}

DialogosRoteiro::~DialogosRoteiro()
{
    definirDialogos(anterior_);
}

void DialogosRoteiro::responder(bool sim, const QString &textoEsperado, std::function<void()> enquantoAberta)
{
    respostas_.enqueue({sim, textoEsperado, std::move(enquantoAberta)});
}

void DialogosRoteiro::responderAbrirArquivo(const QString &caminho) { abrir_.enqueue(caminho); }
void DialogosRoteiro::responderSalvarArquivo(const QString &caminho) { salvar_.enqueue(caminho); }
void DialogosRoteiro::responderEscolherPasta(const QString &caminho) { pastas_.enqueue(caminho); }

QStringList DialogosRoteiro::textos() const
{
    QStringList r;
    for (const auto &m : mostrados_)
        r << m.texto;
    return r;
}

DialogoMostrado DialogosRoteiro::ultimo() const
{
    if (mostrados_.isEmpty())
        throw RoteiroSemResposta("nenhum diálogo foi mostrado");
    return mostrados_.last();
}

int DialogosRoteiro::respostasSobrando() const
{
    // Sums all four queues without telling which kind of answer is left over.
    return int(respostas_.size() + abrir_.size() + salvar_.size() + pastas_.size());
}

void DialogosRoteiro::limpar()
{
    mostrados_.clear();
    respostas_.clear();
    abrir_.clear();
    salvar_.clear();
    pastas_.clear();
    falhas_.clear();
}

void DialogosRoteiro::falhar(const QString &motivo)
{
    falhas_ << motivo;
    // When the handler returns instead of throwing, the caller falls through to its default of
    // false or an empty path.
    if (aoFaltarResposta)
        aoFaltarResposta(motivo);
    else
        throw RoteiroSemResposta(motivo.toStdString());
}

void DialogosRoteiro::mensagem(const QString &texto, const QString &titulo, IconeMsg icone)
{
    mostrados_.append({TipoDialogo::Mensagem, texto, titulo, icone, {}, {}});
}

bool DialogosRoteiro::confirmar(const QString &texto, const QString &titulo, IconeMsg icone)
{
    // The question is recorded before any answer is looked up, so an unanswered or unexpected one
    // still shows in mostrados().
    mostrados_.append({TipoDialogo::Confirmacao, texto, titulo, icone, {}, {}});
    if (respostas_.isEmpty()) {
        falhar(QStringLiteral("pergunta sem resposta no roteiro: \"%1\" (%2)").arg(texto, titulo));
        return false;
    }
    const Resposta r = respostas_.dequeue();
    // An empty expected text accepts any question; on a mismatch the dequeued answer is still used
    // up.
    if (!r.textoEsperado.isEmpty() && r.textoEsperado != texto) {
        falhar(QStringLiteral("pergunta inesperada: \"%1\"; o roteiro esperava \"%2\"")
                   .arg(texto, r.textoEsperado));
        return false;
    }
    // Runs before the answer is returned, while the code under test is still waiting on the
    // question.
    if (r.enquantoAberta)
        r.enquantoAberta();
    return r.sim;
}

QString DialogosRoteiro::escolha(QQueue<QString> &fila, TipoDialogo tipo, const QString &titulo,
                                 const QString &caminho, const QString &filtro)
{
    // File dialogs carry no message, so the caption fills both texto and titulo, and caminho keeps
    // the folder or suggested path.
    mostrados_.append({tipo, titulo, titulo, IconeMsg::Nenhum, caminho, filtro});
    if (fila.isEmpty()) {
        falhar(QStringLiteral("escolha de arquivo ou pasta sem resposta no roteiro: \"%1\"").arg(titulo));
        return {};
    }
    return fila.dequeue();
}

QString DialogosRoteiro::abrirArquivo(const QString &titulo, const QString &pasta, const QString &filtro)
{
    return escolha(abrir_, TipoDialogo::AbrirArquivo, titulo, pasta, filtro);
}

QString DialogosRoteiro::salvarArquivo(const QString &titulo, const QString &caminhoSugerido,
                                       const QString &filtro)
{
    return escolha(salvar_, TipoDialogo::SalvarArquivo, titulo, caminhoSugerido, filtro);
}

QString DialogosRoteiro::escolherPasta(const QString &titulo, const QString &pasta)
{
    return escolha(pastas_, TipoDialogo::EscolherPasta, titulo, pasta, {});
}

} // namespace keva
