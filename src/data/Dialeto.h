#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace keva::sql {

// The engine a statement is written for: the encrypted file (the default)
// or a PostgreSQL server.
enum class Alvo { SQLCipher, PostgreSQL };

// A piece of statement text, as the tokenizer cuts it.
struct Token {
    enum class Tipo { Espaco, Nome, NomeCitado, Texto, Numero, Parametro, Simbolo, Binario };
    Tipo tipo;
    QString texto;
    bool eh(const char *palavra) const; // a bare name equal to palavra, any case
};

std::vector<Token> tokenizar(const QString &sql);
QString juntar(const std::vector<Token> &tokens, size_t de = 0, size_t ate = size_t(-1));
// Splits tokens at commas that sit outside parentheses.
std::vector<std::vector<Token>> separarPorVirgula(const std::vector<Token> &tokens);
// A result column's name without the text rule traduzir adds.
QString semRegraDeTexto(QString nome);
// Name of a bare or quoted identifier token, without its quotes.
QString nomeDe(const Token &t);

// A statement rewritten for the engine: each ":Name" occurrence becomes a
// numbered placeholder; `nomes[i]` is the name of placeholder i + 1.
struct Traduzido {
    QString sql;
    QStringList nomes;
    // PostgreSQL: the result columns' names as written (the server names an
    // expression by its function); empty when the list has a *.
    QStringList colunas;
};

// The statement forms that the engine lacks and the connection carries out
// in several steps.
struct ComandoEstrutura {
    enum class Tipo { Nenhum, CriarTabela, AdicionarColunas, AlterarColuna } tipo = Tipo::Nenhum;
    QString tabela;
    // CriarTabela: the final CREATE TABLE text.
    QString criar;
    struct Coluna {
        QString nome;
        QString definicao;          // full column definition for the engine
        QString padrao;             // DEFAULT moved out: rows that exist keep null
        bool autoNumero = false;    // numbered by triggers (not the primary key)
        // A reference added to a column that exists (ALTER TABLE ... ADD
        // CONSTRAINT x FOREIGN KEY (c) REFERENCES t (k)): definicao is the
        // text appended to the column; the rows must already satisfy it.
        bool soRestricao = false;
        QString tabelaReferida = {}, colunaReferida = {};
        QString tipo = {};          // the engine's type alone (PostgreSQL: ALTER ... TYPE)
    };
    std::vector<Coluna> colunas;    // AdicionarColunas, AlterarColuna (one), CriarTabela (autonumbers only)
};

// Rewrites a statement of the system's dialect: named parameters, Now,
// True/False, SELECT TOP n (of each select, also in subqueries and in the
// members of a UNION). Throws std::runtime_error on a parameter written in
// another form (?, @Name, $Name), which nothing would give a value.
// For PostgreSQL also: $n placeholders, the system's functions from the
// server's schema keva, Like as a case-insensitive match under an ICU
// collation with no default escape, quoted names folded as unquoted ones.
Traduzido traduzir(const QString &sql, Alvo alvo = Alvo::SQLCipher);

// Recognises CREATE TABLE / ALTER TABLE ... ADD / ALTER TABLE ... ALTER and
// maps their types (text columns compare without regard to case, money,
// dates, autonumbers, DEFAULT NOW). Throws std::runtime_error on a form it
// cannot carry out.
ComandoEstrutura analisarEstrutura(const QString &sql, Alvo alvo = Alvo::SQLCipher);

// Engine expression for the current moment and for today, in the stored form.
QString expressaoAgora(Alvo alvo = Alvo::SQLCipher);
QString expressaoHoje(Alvo alvo = Alvo::SQLCipher);

// Replaces the definition of one column inside a CREATE TABLE text; empty
// when the column is not there.
QString substituirColuna(const QString &criarTabela, const QString &coluna, const QString &novaDefinicao);
// Definition of one column inside a CREATE TABLE text; empty when absent.
QString definicaoColuna(const QString &criarTabela, const QString &coluna);

} // namespace keva::sql
