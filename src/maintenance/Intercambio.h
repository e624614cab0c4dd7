#pragma once

#include "data/Valor.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <vector>

namespace keva {
class BancoDados;
}

// Received cheques moved between installations by file: one installation
// exports the cheques of a period with their client, bank, situation and
// origin; another imports them, adding what it lacks and updating what
// changed later at the exporting side.
//
// The file is XML written and read with Qt's stream classes: a header that
// names each field and its kind, one element per cheque with the values as
// attributes (nulls left out), and a closing count, so a file cut short or
// not ours is refused as a whole before anything is imported.
namespace keva::intercambio {

enum class Tipo { Texto, Inteiro, Real, Dinheiro, DataHora, Binario };

// The records of an export or of a file read back.
struct Pacote {
    QStringList campos;
    std::vector<Tipo> tipos;
    std::vector<std::vector<Valor>> registros;

    int quantidade() const { return int(registros.size()); }
    int indice(const QString &campo) const; // -1 when the file has no such field (any case)
    // The value of a field; null when the file lacks the field.
    const Valor &valor(int registro, int indiceCampo) const;
    const Valor &valor(int registro, const QString &campo) const { return valor(registro, indice(campo)); }
};

struct FiltroExportacao {
    bool entreDatas = false;
    QString de, ate; // as typed (dd/mm/yyyy); an unreadable date counts as today
};

// "Todos", or "Moventos Entre " + de + " e " + ate as typed.
QString textoOrigemDados(const FiltroExportacao &f);

// "Pesquisar": every cheque (or those registered or changed in the period,
// both days included) with its client, bank, situation and origin, ordered
// by DT_ALTERACAO; NomeLocal and OrigemDados first.
Pacote pesquisar(BancoDados &bd, const QString &nomeLocal, const FiltroExportacao &f, QDate hoje);

// folder + "/Cheques_" + yyyy_MM_dd (the ".xml" is added when writing).
QString nomeExportacao(const QString &pasta, QDate dia);

QByteArray escreverXml(const Pacote &p);
// Writes the file whole or not at all (temporary file, then rename); throws
// ErroBanco with a Portuguese text.
void gravarArquivo(const Pacote &p, const QString &arquivo);

// Reads an exchange file. Anything that is not a whole file of ours (another
// kind of file, a DTD, an unknown field or kind, a value that does not read
// as its kind, a missing end or count) throws ErroBanco with a Portuguese
// text.
Pacote lerXml(const QByteArray &dados);
Pacote lerArquivo(const QString &arquivo);

struct Resumo {
    int novos = 0, alterados = 0, ignorados = 0;
    // Records left out, one line each naming the record and its field: a
    // text longer than the column it goes to.
    QStringList recusados;
};
// "Importação de cheques concluída:\r" + the three counts, then the records
// left out, if any.
QString textoResumo(const Resumo &r);

// The user stopped the import; nothing was kept.
class ImportacaoCancelada : public std::exception {
public:
    const char *what() const noexcept override { return "Importação cancelada"; }
};

// Imports every record in file order, in one transaction: all or nothing.
// `origem` is the exporting installation's name, used when a record carries
// no LOCAL_EXPORTADO. `progresso(n)` is called after each record; false
// cancels (ImportacaoCancelada, nothing kept). A record with a text longer
// than its column is left out (Resumo::recusados) and the rest imported; a
// record refused by the database throws ErroBanco naming the record;
// nothing is kept.
Resumo importar(BancoDados &bd, const Pacote &p, const QString &origem, const std::function<bool(int feitos)> &progresso = {});

} // namespace keva::intercambio
