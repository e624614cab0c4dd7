#pragma once

#include "data/BancoDados.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace keva::clientes {

// The columns of Cliente that the record screen edits, besides COD_CLI.
// Statements are built only from these names.
const QStringList &colunasEditadas();

// Values to write, keyed by names of colunasEditadas() (exact spelling);
// other keys are ignored, columns left out keep their value.
using Dados = QHash<QString, Valor>;

// "select max( cod_cli ) as codigo from cliente"; 0 for an empty table.
qint64 maiorCodigo(BancoDados &bd);

// The client's row with every column (at most one row).
Linhas carregar(BancoDados &bd, qint64 codigo);

// A new client with exactly this code; ID_CAT is 1 unless given.
void incluir(BancoDados &bd, qint64 codigo, const Dados &dados);
void alterar(BancoDados &bd, qint64 codigo, const Dados &dados);

// What still refers to the client (received and issued cheques, bills,
// entries): "3 cheques recebidos" ...; empty when nothing does.
QStringList usos(BancoDados &bd, qint64 codigo);

// Deletes the client. Throws ExclusaoRecusada, and deletes nothing, while
// anything refers to it.
void excluir(BancoDados &bd, qint64 codigo);

class ExclusaoRecusada : public std::runtime_error {
public:
    explicit ExclusaoRecusada(const QString &texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
    const QString &texto() const { return texto_; }

private:
    QString texto_;
};

// The people list: code, name, address and city of every client (all
// categories), ordered by name; with a text that is not blank, only the
// names that contain it (the text as typed, bound as a parameter).
Linhas listar(BancoDados &bd, const QString &texto);

// Rows of CLIENTE_CATEGORIA (ID_CAT, NOME_CAT) ordered by NOME_CAT.
Linhas categorias(BancoDados &bd);

} // namespace keva::clientes
