#pragma once

#include "cheques/Juro.h"
#include "common/values/Money.h"
#include "data/BancoDados.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace keva {

class TDM;

// The statements of the bill entry, without widgets. Every value is bound;
// a bill is looked up by its number across all clients.
namespace titulos {

// One row of TITULO as the entry screen edits it.
struct Titulo {
    qint64 id = 0;                    // ID_TIT; 0 until saved
    std::optional<qint64> codCli;     // none: saved without a client
    int codSit = 1;
    std::optional<int> codOri;
    QString numero;                   // NUM_TIT, stored trimmed
    QDate emissao, vencimento, proximaCobranca;
    std::optional<Money> valor;       // none: not typed yet
    QString nome, destino, cpf, cnpj, observacao, contrato;
    Money percJuro, percMulta, valorTaxa;
    int operador = 1;
    Money valorJuro, valorMulta, valorFinal;

    EncargosCheque encargos() const;
    void definirEncargos(const EncargosCheque &e);
};

// --- charges ---

// The charge settings for bills: as for cheques, but a rate or fee of 0 on
// the bill stays 0 (the defaults were copied in when it was created).
ConfigJuro configJuroTitulo(TDM &dm);
// CalcularJuroTitulo: the cheque computation over the bill's columns.
ResultadoJuro CalcularJuroTitulo(Titulo &t, const ConfigJuro &config, QDate hoje);

// --- reading ---

std::optional<Titulo> lerTituloPorId(BancoDados &bd, qint64 id);
// The bill with this number (trimmed), whatever its client; the oldest when
// another path ever stored two.
std::optional<Titulo> lerTituloPorNumero(BancoDados &bd, const QString &numero);
// The client's most recent bill (greatest ID_TIT): DadosUltimoTitulo.
std::optional<Titulo> ultimoTituloDoCliente(BancoDados &bd, qint64 codCli);

// The list of the client's bills: ID_TIT, NUM_TIT, Emissao, Vencimento,
// Valor, newest due date first (then newest id).
Linhas titulosDoCliente(BancoDados &bd, qint64 codCli);
// COD_SIT, DESC_SIT, NTitulos, Valores (raw money: read with dinheiro()) for
// each situation that has bills of the client, ordered by DESC_SIT.
Linhas totaisPorSituacao(BancoDados &bd, qint64 codCli);
// The client's bills issued on that day, by Vencimento then NUM_TIT.
Linhas titulosEmitidosNoDia(BancoDados &bd, qint64 codCli, QDate dia);

// Returned bills (situation 3) of a person.
struct TitulosDevolvidos {
    int quantidade = 0;
    Money total;
};
// By client code, else CPF, else CNPJ (as stored, with punctuation); empty
// texts and the empty masks do not count. Nothing when all three are empty.
std::optional<TitulosDevolvidos> contarTitulosDevolvidos(BancoDados &bd, const QString &codCli,
                                                         const QString &cpf = {}, const QString &cnpj = {});
// "Essa pessoa tem \r\n1 título devolvido\r\nno valor de R$ 150,00" (or
// "N títulos devolvidos" / "no valor total de"); "" when there are none.
QString textoTitulosDevolvidos(const TitulosDevolvidos &t);
inline const QString TituloTitulosDevolvidos = QStringLiteral("Títulos DEVOLVIDOS");

// --- writing ---

enum class Resultado {
    Gravou,
    CaixaFechado,  // today's cash is closed: nothing written
    NumeroEmUso,   // a new bill whose number was saved meanwhile (this or another workstation)
    NaoExiste,     // the bill was deleted meanwhile
};

struct ResultadoNovo {
    Resultado resultado = Resultado::Gravou;
    // The client the bill was linked to by its payer's name (vincularPorNome
    // on a bill without a client).
    std::optional<qint64> clienteVinculado;
};

// A new bill, under the write lock: the closed cash and the number are
// checked first. With vincularPorNome and no client, the bill is linked
// (VincularClientePorNome) in the same transaction. Fills the id.
ResultadoNovo gravarNovo(TDM &dm, Titulo &t, bool vincularPorNome);
// An edited bill (every column the screen edits).
Resultado gravarAlteracao(TDM &dm, const Titulo &t);
Resultado excluirTitulo(TDM &dm, qint64 id);

// VincularClientePorNome: the client whose name is exactly the trimmed name
// when there is exactly one; otherwise a new client with the next code and
// that name. The bill gets the code. Call it inside a Transacao (the new
// code is taken under the write lock). Gives the code.
qint64 vincularClientePorNome(BancoDados &bd, qint64 idTitulo, const QString &nome);

// The statement texts of the lookups on TITULO, so that a check can read
// their plans: each must be a seek on an index of garantirIndices.
namespace sql {
extern const QString PorId, PorNumero, ExisteNumero, UltimoDoCliente, DoCliente, TotaisPorSituacao, EmitidosNoDia,
    DevolvidosCliente, DevolvidosCPF, DevolvidosCNPJ, Alterar, Excluir, CopiarParcela;
}

} // namespace titulos
} // namespace keva
