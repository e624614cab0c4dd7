/*
 * Translates the system's SQL dialect into statement text for the file engine (SQLCipher) or for
 * PostgreSQL, and parses table-structure statements. tokenizar splits a statement into tokens that
 * keep every character, blanks and comments included, so juntar can rebuild any stretch of text
 * exactly. traduzir runs its passes over one token vector in a fixed order: word swaps, a check
 * for unknown parameter forms, the TOP rewrite, then the server rewrite. Inserted text goes into a
 * parallel `antes` vector, so token indices stay valid between passes. analisarEstrutura turns
 * CREATE TABLE and ALTER TABLE into a ComandoEstrutura, and definicaoColuna and substituirColuna
 * read or replace one column inside a CREATE TABLE text.
 */
#include "data/Dialeto.h"

#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

namespace keva::sql {

namespace {

// A name starts with a letter or an underscore; any non-ASCII character also counts, so an
// accented name is one Nome token. parteNome also accepts digits and '$' after the first
// character.
bool inicioNome(QChar c) { return c.isLetter() || c == u'_' || c.unicode() > 127; }
bool parteNome(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() > 127; }

std::runtime_error erro(const QString &texto) { return std::runtime_error(texto.toStdString()); }

} // namespace

bool Token::eh(const char *palavra) const
{
    // Only a plain Nome matches, ignoring case, so a quoted "select" is never taken as a keyword.
    return tipo == Tipo::Nome && texto.compare(QLatin1String(palavra), Qt::CaseInsensitive) == 0;
}

std::vector<Token> tokenizar(const QString &sql)
{
    std::vector<Token> r;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Every branch below moves i forward by at least one character and pushes the stretch it
    // consumed. Concatenating all the tokens therefore gives back the input exactly.
    auto push = [&](Token::Tipo t, qsizetype inicio) { r.push_back({t, sql.mid(inicio, i - inicio)}); };
    while (i < n) {
        const qsizetype inicio = i;
        const QChar c = sql[i];
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace()) ++i;
            push(Token::Tipo::Espaco, inicio);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') ++i;
            // The line comment ends before its newline, which becomes the next blank token.
            // Comments are Espaco tokens, so every pass that skips blanks also skips comments.
            push(Token::Tipo::Espaco, inicio);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            i += 2;
            while (i < n && !(sql[i] == u'*' && i + 1 < n && sql[i + 1] == u'/')) ++i;
            i = std::min(n, i + 2);
            push(Token::Tipo::Espaco, inicio);
        } else if (c == u'\'' || ((c == u'x' || c == u'X') && i + 1 < n && sql[i + 1] == u'\'')) {
            // X'00FF' is a blob literal, not a name followed by a text.
            const bool binario = c != u'\'';
            i += binario ? 2 : 1;
            while (i < n) {
                if (sql[i] == u'\'') {
                    // A doubled quote inside a text is an escaped quote, so 'it''s' is one token.
                    // An unclosed text runs to the end of the statement.
                    if (i + 1 < n && sql[i + 1] == u'\'') { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            push(binario ? Token::Tipo::Binario : Token::Tipo::Texto, inicio);
        } else if (c == u'"' || c == u'`' || c == u'[') {
            // "a", `a` and [a] are quoted names. The closing character cannot appear inside one,
            // and an unclosed name runs to the end.
            const QChar fim = c == u'[' ? QChar(u']') : c;
            ++i;
            while (i < n && sql[i] != fim) ++i;
            i = std::min(n, i + 1);
            push(Token::Tipo::NomeCitado, inicio);
        } else if (c == u':' && i + 1 < n && inicioNome(sql[i + 1])) {
            // ":Nome" becomes one Parametro token that keeps its colon. A ':' not followed by a
            // name start stays a Simbolo, and recusarParametrosEstranhos later refuses ":1".
            ++i;
            while (i < n && parteNome(sql[i])) ++i;
            push(Token::Tipo::Parametro, inicio);
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            while (i < n && (sql[i].isDigit() || sql[i] == u'.')) ++i;
            // Digits and dots are taken greedily, so "1.2.3" is one token. An exponent is taken
            // only when digits follow it: "1e5" is one number, while "1e" gives Numero "1" and
            // then Nome "e".
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (sql[j] == u'+' || sql[j] == u'-')) ++j;
                if (j < n && sql[j].isDigit()) {
                    i = j;
                    while (i < n && sql[i].isDigit()) ++i;
                }
            }
            push(Token::Tipo::Numero, inicio);
        } else if (inicioNome(c)) {
            while (i < n && parteNome(sql[i])) ++i;
            push(Token::Tipo::Nome, inicio);
        } else {
            // These pairs become one symbol token, so "<>" and "||" are single tokens. Any other
            // character is a one-character Simbolo.
            static const char *duplos[] = {"<=", ">=", "<>", "!=", "==", "||", "<<", ">>"};
            ++i;
            if (i < n) {
                const QString par = sql.mid(inicio, 2);
                for (const char *d : duplos)
                    if (par == QLatin1String(d)) { ++i; break; }
            }
            push(Token::Tipo::Simbolo, inicio);
        }
    }
    return r;
}

QString juntar(const std::vector<Token> &tokens, size_t de, size_t ate)
{
    // ate is clamped to the vector's size, so a large ate means "to the end". When de is not below
    // ate, the result is empty.
    QString r;
    ate = std::min(ate, tokens.size());
    for (size_t i = de; i < ate; ++i) r += tokens[i].texto;
    return r;
}

std::vector<std::vector<Token>> separarPorVirgula(const std::vector<Token> &tokens)
{
    // Splits only at commas outside parentheses; the commas are dropped and the parentheses kept.
    // "a, f(b, c)" gives [a] and [ f(b, c)]. The result always has at least one part, which is
    // empty for empty input.
    std::vector<std::vector<Token>> partes(1);
    int nivel = 0;
    for (const auto &t : tokens) {
        if (t.tipo == Token::Tipo::Simbolo) {
            if (t.texto == u'(') ++nivel;
            else if (t.texto == u')') --nivel;
            else if (t.texto == u',' && nivel == 0) { partes.emplace_back(); continue; }
        }
        partes.back().push_back(t);
    }
    return partes;
}

QString semRegraDeTexto(QString nome)
{
    // "(Trim(x) COLLATE NOCASE)" -> "Trim(x)": the rule added by traduzir
    // is not part of a column's name. Read as tokens, so that parentheses
    // inside a text ('a(b') are left alone.
    if (!nome.contains(QLatin1String(" COLLATE NOCASE)"))) return nome;
    // Worked example: the tokens of "(Trim(x) COLLATE NOCASE)" match ehRegra at the blank before
    // COLLATE. Walking back past the ")" of "(x)" leads to the outer "(" at index 0. The five
    // tokens " COLLATE NOCASE)" and that "(" are erased, leaving "Trim(x)".
    auto t = tokenizar(nome);
    // Matches only the exact shape traduzir writes: single spaces, upper-case words and a closing
    // parenthesis.
    auto ehRegra = [&t](size_t i) {
        return i + 4 < t.size() && t[i].tipo == Token::Tipo::Espaco && t[i].texto == u' ' && t[i + 1].tipo == Token::Tipo::Nome &&
               t[i + 1].texto == QLatin1String("COLLATE") && t[i + 2].tipo == Token::Tipo::Espaco && t[i + 2].texto == u' ' &&
               t[i + 3].tipo == Token::Tipo::Nome && t[i + 3].texto == QLatin1String("NOCASE") &&
               t[i + 4].tipo == Token::Tipo::Simbolo && t[i + 4].texto == u')';
    };
    for (size_t i = 0; i < t.size();) {
        if (!ehRegra(i)) { ++i; continue; }
        int nivel = 0;
        size_t abre = size_t(-1);
        for (size_t j = i; j-- > 0;) {
            if (t[j].tipo != Token::Tipo::Simbolo) continue;
            if (t[j].texto == u')') ++nivel;
            else if (t[j].texto == u'(') {
                if (nivel == 0) { abre = j; break; }
                --nivel;
            }
        }
        // When no opening parenthesis matches, the text is left as it is and the scan moves on.
        if (abre == size_t(-1)) { ++i; continue; }
        t.erase(t.begin() + std::ptrdiff_t(i), t.begin() + std::ptrdiff_t(i + 5));
        t.erase(t.begin() + std::ptrdiff_t(abre));
        // The scan restarts at the removed parenthesis, so a wrapper nested inside another one is
        // stripped too.
        i = abre;
    }
    return juntar(t);
}

QString nomeDe(const Token &t)
{
    // Drops only the enclosing pair of a quoted name; its inner text is returned as written.
    if (t.tipo == Token::Tipo::NomeCitado && t.texto.size() >= 2)
        return t.texto.mid(1, t.texto.size() - 2);
    return t.texto;
}

QString expressaoAgora(Alvo alvo)
{
    // Both targets give the local time as 'YYYY-MM-DD HH:MM:SS' text. The parentheses let the
    // expression stand as a column's DEFAULT.
    if (alvo == Alvo::PostgreSQL) return QStringLiteral("(to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS'))");
    return QStringLiteral("(strftime('%Y-%m-%d %H:%M:%S','now','localtime'))");
}
QString expressaoHoje(Alvo alvo)
{
    // Today at midnight, in the same text shape as expressaoAgora.
    if (alvo == Alvo::PostgreSQL) return QStringLiteral("(to_char(current_date, 'YYYY-MM-DD') || ' 00:00:00')");
    return QStringLiteral("(strftime('%Y-%m-%d 00:00:00','now','localtime'))");
}

// A name as PostgreSQL reads it unquoted: the system's names ignore case, and
// the server folds unquoted names to lower case.
QString nomePg(const Token &t)
{
    // An unquoted name goes as written, since the server folds it to lower case. A quoted one is
    // lowered and quoted again with any inner quote doubled, so [Valor Total] becomes "valor
    // total" and reaches the same column as an unquoted spelling.
    if (t.tipo != Token::Tipo::NomeCitado) return t.texto;
    QString n = nomeDe(t).toLower();
    return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

namespace {

// Indices of the tokens that are not blanks or comments.
std::vector<size_t> significativos(const std::vector<Token> &t)
{
    // Later passes step through these indices to skip blanks while still writing to, or inserting
    // before, the real token positions.
    std::vector<size_t> r;
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].tipo != Token::Tipo::Espaco) r.push_back(i);
    return r;
}

void tirarPontoEVirgulaFinal(std::vector<Token> &t)
{
    // Strips any number of trailing blanks, comments and semicolons, so "x ;; " becomes "x".
    while (!t.empty() && (t.back().tipo == Token::Tipo::Espaco || (t.back().tipo == Token::Tipo::Simbolo && t.back().texto == u';')))
        t.pop_back();
}

bool seguidoDeParenteses(const std::vector<Token> &t, size_t i)
{
    for (size_t j = i + 1; j < t.size(); ++j) {
        if (t[j].tipo == Token::Tipo::Espaco) continue;
        return t[j].tipo == Token::Tipo::Simbolo && t[j].texto == u'(';
    }
    return false;
}

bool precedidoDePonto(const std::vector<Token> &t, size_t i)
{
    for (size_t j = i; j-- > 0;) {
        if (t[j].tipo == Token::Tipo::Espaco) continue;
        return t[j].tipo == Token::Tipo::Simbolo && t[j].texto == u'.';
    }
    return false;
}

bool precedidoDeAs(const std::vector<Token> &t, size_t i)
{
    for (size_t j = i; j-- > 0;) {
        if (t[j].tipo == Token::Tipo::Espaco) continue;
        return t[j].eh("as");
    }
    return false;
}

// Now, True and False as bare words become engine expressions; after AS
// they are names.
void trocarPalavras(std::vector<Token> &t)
{
    // Example: "SELECT Now, True AS Ativo" becomes "SELECT Now(), 1 AS Ativo". A word after a dot
    // (t.True) or after AS keeps its text, and a written call "Now()" is left for traduzirParaPg.
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].tipo != Token::Tipo::Nome || precedidoDePonto(t, i) || precedidoDeAs(t, i)) continue;
        // The replacement stays one Nome token whose text is "Now()". traduzirParaPg recognises
        // that text, while a written Now() is a name followed by "(".
        if (t[i].eh("now") && !seguidoDeParenteses(t, i)) t[i].texto = QStringLiteral("Now()");
        else if (t[i].eh("true")) { t[i].tipo = Token::Tipo::Numero; t[i].texto = QStringLiteral("1"); }
        else if (t[i].eh("false")) { t[i].tipo = Token::Tipo::Numero; t[i].texto = QStringLiteral("0"); }
    }
}

} // namespace

namespace {

bool ehSimbolo(const Token &t, char16_t c) { return t.tipo == Token::Tipo::Simbolo && t.texto.size() == 1 && t.texto[0] == c; }
bool ehComposto(const Token &t) { return t.eh("union") || t.eh("except") || t.eh("intersect"); }

// Parameters the engine knows but this dialect does not write: nothing
// would give them a value, and an unbound parameter reads as null.
void recusarParametrosEstranhos(const std::vector<Token> &t)
{
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].tipo != Token::Tipo::Simbolo) continue;
        // A symbol counts as "glued" when a name or number follows it directly. '$' inside a name
        // is part of the name token and never reaches this check.
        const bool colado = i + 1 < t.size() && (t[i + 1].tipo == Token::Tipo::Nome || t[i + 1].tipo == Token::Tipo::Numero);
        const QString &x = t[i].texto;
        // Refuses "?" anywhere, and "@x", "$1" or ":1". A lone "$" or "@" followed by a blank
        // passes.
        if (x == u'?' || ((x == u'@' || x == u'$' || x == u':') && colado))
            throw erro(QStringLiteral("Parâmetro sem valor no comando: %1 (use :Nome)").arg(x + (colado ? t[i + 1].texto : QString())));
    }
}

// SELECT [DISTINCT|ALL] TOP n limits that select only, as in Jet: a select
// alone or in parentheses gets LIMIT n at its end; a member of a UNION
// becomes SELECT * FROM (member LIMIT n), since the engine puts a LIMIT
// written there on the whole union. The rewrite is left in `antes`: text to
// put before token i (antes[t.size()]: at the end).
void traduzirTop(std::vector<Token> &t, std::vector<QString> &antes, Alvo alvo)
{
    int membros = 0;
    const auto sig = significativos(t);
    // Worked example for "SELECT (SELECT 1)": SELECT 0, ( 0, SELECT 1, 1 1, ) 0. A parenthesis
    // takes its outer depth, and what it encloses is one level deeper.
    std::vector<int> nivel(sig.size()); // a parenthesis counts at the outer level
    int n = 0;
    for (size_t k = 0; k < sig.size(); ++k) {
        if (ehSimbolo(t[sig[k]], u')')) --n;
        nivel[k] = n;
        if (ehSimbolo(t[sig[k]], u'(')) ++n;
    }
    for (size_t k = 0; k < sig.size(); ++k) {
        if (!t[sig[k]].eh("select")) continue;
        size_t m = k + 1;
        if (m < sig.size() && (t[sig[m]].eh("distinct") || t[sig[m]].eh("all"))) ++m;
        // TOP must follow SELECT (or SELECT DISTINCT/ALL) and be followed by a literal number;
        // "TOP (5)" or "TOP :n" stays as written.
        if (!(m + 1 < sig.size() && t[sig[m]].eh("top") && t[sig[m + 1]].tipo == Token::Tipo::Numero)) continue;
        const int d = nivel[k];
        // The group is the run of tokens at depth d or deeper around this select: the whole
        // statement at the outer level, or the contents of the select's own parentheses.
        size_t inicio = k;
        while (inicio > 0 && nivel[inicio - 1] >= d) --inicio;
        size_t fimGrupo = k;
        while (fimGrupo < sig.size() && nivel[fimGrupo] >= d) ++fimGrupo;
        // The select is a union member when UNION, EXCEPT or INTERSECT appears at its own depth
        // anywhere in the group.
        bool composto = false;
        for (size_t j = inicio; j < fimGrupo; ++j)
            if (nivel[j] == d && ehComposto(t[sig[j]])) composto = true;
        size_t fim = fimGrupo;
        if (composto) {
            // this member ends at the next UNION, or at the ORDER BY of the
            // whole union after the last member
            fim = k + 1;
            while (fim < fimGrupo &&
                   !(nivel[fim] == d && (ehComposto(t[sig[fim]]) || (t[sig[fim]].eh("order") && fim + 1 < fimGrupo && t[sig[fim + 1]].eh("by")))))
                ++fim;
        }
        const QString limite = QStringLiteral(" LIMIT ") + t[sig[m + 1]].texto;
        // right after the member's last token, so a comment after it stays one
        const size_t depoisDoUltimo = sig[fim - 1] + 1;
        // Example: "SELECT TOP 5 a FROM t UNION SELECT b FROM u" becomes "SELECT * FROM (SELECT
        // a FROM t LIMIT 5) UNION SELECT b FROM u". On the server, " AS keva_top1" follows the
        // ")". Without a union, "SELECT TOP 5 a FROM t" simply gains " LIMIT 5" at its end.
        if (composto) {
            antes[sig[k]] += QStringLiteral("SELECT * FROM (");
            antes[depoisDoUltimo] += limite + u')';
            // PostgreSQL 15 wants a name for a subquery in FROM
            if (alvo == Alvo::PostgreSQL) antes[depoisDoUltimo] += QStringLiteral(" AS keva_top%1").arg(++membros);
        } else {
            antes[depoisDoUltimo] += limite;
        }
        // TOP and its number become empty blank tokens rather than being erased, so every index in
        // sig and antes stays valid and later passes skip them as blanks.
        for (size_t j : {m, m + 1}) {
            t[sig[j]].tipo = Token::Tipo::Espaco;
            t[sig[j]].texto.clear();
        }
    }
}

} // namespace

namespace {

// The last token of the operand that starts at sig[k]: a signed primary (a
// name, qualified or called, a value, a parameter, a parenthesised group),
// what a division's right side is, since it binds tighter than + and -.
size_t fimDoOperando(const std::vector<Token> &t, const std::vector<size_t> &sig, size_t k)
{
    while (k + 1 < sig.size() && (t[sig[k]].texto == u'-' || t[sig[k]].texto == u'+')) ++k;
    // Returns the matching ")" of the parenthesis at abre, or the last significant token when the
    // text is unbalanced.
    auto fechar = [&](size_t abre) {
        int nivel = 0;
        for (size_t m = abre; m < sig.size(); ++m) {
            if (t[sig[m]].texto == u'(') ++nivel;
            else if (t[sig[m]].texto == u')' && --nivel == 0) return m;
        }
        return sig.size() - 1;
    };
    // Example operands after "/": "(b + c)" up to its ")", "-t.x" past the sign and the qualifier,
    // "f(x)" or "t.f(x)" through the call. In "a / b + c" only b is the operand, so the text
    // becomes "a / nullif(b, 0) + c".
    if (t[sig[k]].texto == u'(') return fechar(k);
    while (k + 2 < sig.size() && t[sig[k + 1]].texto == u'.') k += 2;
    if (k + 1 < sig.size() && t[sig[k + 1]].texto == u'(' &&
        (t[sig[k]].tipo == Token::Tipo::Nome || t[sig[k]].tipo == Token::Tipo::NomeCitado))
        return fechar(k + 1);
    // A plain name, value or parameter is its own operand.
    return k;
}

// The system's functions live in the server's schema keva (some of their
// names are PostgreSQL keywords, which a qualified name may use); Like
// becomes ILIKE under a deterministic ICU collation, since PostgreSQL
// refuses LIKE under the case-insensitive one, with no escape unless one is
// written (PostgreSQL's default escape is the backslash, the system has none).
void traduzirParaPg(std::vector<Token> &t, std::vector<QString> &antes)
{
    // A call to one of these names (not after a dot) becomes keva.<name in lower case>, and ifnull
    // becomes coalesce. A written Now() becomes keva.now() by this route, the bare word Now by the
    // "Now()" check further down.
    static const char *funcoes[] = {"int", "datevalue", "date", "now", "year", "month", "day", "str", "val", "iif", "substr", "julianday"};
    // words after which a + is a sign, not a sum
    static const char *antesDeSinal[] = {"select", "where", "and", "or", "not", "on", "when", "then", "else", "by", "having", "between", "in", "is", "return"};
    const auto sig = significativos(t);
    std::vector<std::pair<size_t, QString>> sufixos;
    for (size_t k = 0; k < sig.size(); ++k) {
        Token &tok = t[sig[k]];
        // Example: "WHERE +Nome = :n" loses its "+". In "a + b" the "+" stays, since a is a name
        // outside the list, and after ")" it stays, as in "f(x) + y". At the start, or after any
        // other symbol such as "(" or ",", it is a sign and is dropped.
        if (tok.tipo == Token::Tipo::Simbolo && tok.texto == u'+' && k + 1 < sig.size() && t[sig[k + 1]].tipo == Token::Tipo::Nome) {
            // "+coluna" keeps the file engine from an index; the server has
            // no unary + for text and dates, and no use for the hint
            bool sinal = k == 0;
            if (!sinal) {
                const Token &a = t[sig[k - 1]];
                if (a.tipo == Token::Tipo::Simbolo) sinal = a.texto != u')';
                else if (a.tipo == Token::Tipo::Nome)
                    for (const char *w : antesDeSinal) if (a.eh(w)) { sinal = true; break; }
            }
            if (sinal) { tok.texto.clear(); continue; }
        }
        if (tok.tipo == Token::Tipo::NomeCitado) { tok.texto = nomePg(tok); continue; }
        if (tok.tipo == Token::Tipo::Binario) {
            // X'00FF' becomes '\x00FF'::bytea, PostgreSQL's hexadecimal bytea literal. The slice
            // drops the leading X' and the closing quote.
            tok.texto = QStringLiteral("'\\x") + tok.texto.mid(2, tok.texto.size() - 3) + QStringLiteral("'::bytea");
            continue;
        }
        // The file engine accepts "==" for equality; the server knows only "=".
        if (tok.tipo == Token::Tipo::Simbolo && tok.texto == QLatin1String("==")) { tok.texto = QStringLiteral("="); continue; }
        if (tok.tipo == Token::Tipo::Simbolo && tok.texto == u'/' && k + 1 < sig.size()) {
            // the file gives null for a division by zero, the server an error
            const size_t fim = fimDoOperando(t, sig, k + 1);
            antes[sig[k + 1]] += QStringLiteral("nullif(");
            antes[sig[fim] + 1] += QStringLiteral(", 0)");
            continue;
        }
        if (tok.tipo != Token::Tipo::Nome) continue;
        // Example: "ORDER BY a, b DESC" becomes "ORDER BY a NULLS FIRST, b DESC NULLS LAST". The
        // list ends at a closing parenthesis of its own level (an ORDER BY inside a subquery), at
        // ";" or at one of the listed words.
        if (tok.eh("order") && k + 2 < sig.size() && t[sig[k + 1]].eh("by")) {
            // Nulls sort first as on the file (the server puts them last).
            // Not under a limit (TOP n, a page): there the server's indexes
            // give the order without reading the table, and they keep nulls
            // last.
            const size_t antesDaOrdem = sufixos.size();
            int nivel = 0;
            size_t m = k + 2, fimItem = k + 1;
            // Skips an empty list and an item ending in a text literal. An item that already names
            // NULLS anywhere keeps its own placement.
            auto fechar = [&](size_t ultimo) {
                if (ultimo <= k + 1) return;
                const Token &u = t[sig[ultimo]];
                if (u.tipo == Token::Tipo::Texto) return;
                for (size_t x = fimItem + 1; x <= ultimo; ++x) if (t[sig[x]].eh("nulls")) return;
                // on the item's own last token: a TOP's LIMIT may follow it
                sufixos.emplace_back(sig[ultimo], u.eh("desc") ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST"));
            };
            for (; m < sig.size(); ++m) {
                const Token &x = t[sig[m]];
                if (x.texto == u'(') { ++nivel; continue; }
                if (x.texto == u')') { if (nivel == 0) break; --nivel; continue; }
                if (nivel > 0) continue;
                if (x.texto == u',') { fechar(m - 1); fimItem = m; continue; }
                if (x.texto == u';' || x.eh("limit") || x.eh("offset") || x.eh("union") || x.eh("except") || x.eh("intersect") ||
                    x.eh("for") || x.eh("fetch"))
                    break;
            }
            fechar(m - 1);
            // A list counts as limited when a written LIMIT, OFFSET or FETCH follows it, or when
            // traduzirTop put " LIMIT " right after it. Its suffixes are then taken back, and
            // nulosComoNoArquivo settles the order of nulls instead.
            const bool limitada = (m < sig.size() && (t[sig[m]].eh("limit") || t[sig[m]].eh("offset") || t[sig[m]].eh("fetch"))) ||
                                  antes[sig[m - 1] + 1].contains(QLatin1String(" LIMIT "));
            if (limitada) sufixos.resize(antesDaOrdem);
            continue;
        }
        // Example: "LIMIT -5" becomes "LIMIT nullif(greatest(-5, -1), -1)", which is null, and
        // PostgreSQL reads a null limit as no limit. "LIMIT 10" still yields 10. "LIMIT o, n"
        // (with a comma) is left alone. The LIMIT added by traduzirTop lives in antes, not in the
        // tokens, so it is never wrapped.
        if (tok.eh("limit") && k + 1 < sig.size()) {
            // a negative limit is no limit on the file; the server refuses it
            size_t m = k + 1;
            int nivel = 0;
            bool virgula = false;
            for (; m < sig.size(); ++m) {
                const Token &x = t[sig[m]];
                if (x.texto == u'(') ++nivel;
                else if (x.texto == u')') { if (nivel == 0) break; --nivel; }
                else if (nivel == 0 && x.texto == u',') virgula = true;
                else if (nivel == 0 && (x.eh("offset") || x.texto == u';')) break;
            }
            if (m > k + 1 && !virgula) {
                antes[sig[k + 1]] += QStringLiteral("nullif(greatest(");
                antes[sig[m - 1] + 1] += QStringLiteral(", -1), -1)");
            }
            continue;
        }
        // The bare word Now, which trocarPalavras turned into the single token "Now()".
        if (tok.texto.compare(QLatin1String("Now()"), Qt::CaseInsensitive) == 0) { tok.texto = QStringLiteral("keva.now()"); continue; }
        if (tok.eh("right") && k + 1 < sig.size() && (t[sig[k + 1]].eh("join") || t[sig[k + 1]].eh("outer")))
            throw erro(QStringLiteral("RIGHT JOIN não é aceito: escreva o LEFT JOIN equivalente"));
        // Example: in "SELECT * FROM (SELECT a FROM t) WHERE a = 1" FROM is significant token 2,
        // so " AS keva_sub2" follows the ")"; the index keeps several names in one statement
        // apart. AS, a quoted name, or any plain name outside `seguintes` counts as an existing
        // alias. An unbalanced subquery is left as it is.
        if ((tok.eh("from") || tok.eh("join")) && k + 2 < sig.size() && t[sig[k + 1]].texto == u'(' && t[sig[k + 2]].eh("select")) {
            // PostgreSQL 15 wants a name for a subquery in FROM
            static const char *seguintes[] = {"where", "order", "group", "having", "union", "except", "intersect", "limit", "offset", "on",
                                              "join", "left", "right", "inner", "cross", "full", "natural", "using", "window"};
            int nivel = 0;
            size_t m = k + 1;
            for (; m < sig.size(); ++m) {
                if (t[sig[m]].texto == u'(') ++nivel;
                else if (t[sig[m]].texto == u')' && --nivel == 0) break;
            }
            if (m >= sig.size()) continue;
            bool temNome = false;
            if (m + 1 < sig.size()) {
                const Token &x = t[sig[m + 1]];
                temNome = x.eh("as") || x.tipo == Token::Tipo::NomeCitado;
                if (x.tipo == Token::Tipo::Nome && !temNome) {
                    temNome = true;
                    for (const char *f : seguintes) if (x.eh(f)) temNome = false;
                }
            }
            if (!temNome) antes[sig[m] + 1] += QStringLiteral(" AS keva_sub%1").arg(k);
            continue;
        }
        // A name after a dot is a qualified or schema name (t.date, keva.now) and is never
        // renamed.
        const bool chamada = k + 1 < sig.size() && t[sig[k + 1]].texto == u'(' && !(k > 0 && t[sig[k - 1]].texto == u'.');
        if (chamada) {
            if (tok.eh("ifnull")) { tok.texto = QStringLiteral("coalesce"); continue; }
            for (const char *f : funcoes)
                if (tok.eh(f)) { tok.texto = QStringLiteral("keva.") + tok.texto.toLower(); break; }
            continue;
        }
        // Example: "Nome LIKE :p AND x = 1" ends as "Nome ILIKE ($1) COLLATE "und-x-icu" ESCAPE ''
        // AND x = 1". The pattern includes operators such as "||" and runs to a stop word, a ","
        // or ";" at its level, or an unmatched ")".
        if (!tok.eh("like")) continue;
        tok.texto = QStringLiteral("ILIKE");
        // the pattern runs to the next word that ends an operand
        static const char *fim[] = {"and", "or", "escape", "then", "else", "end", "when", "order", "group", "having", "union",
                                    "except", "intersect", "limit", "offset", "from", "where", "as", "collate", "not", "is"};
        int nivel = 0;
        size_t m = k + 1;
        for (; m < sig.size(); ++m) {
            const Token &x = t[sig[m]];
            if (x.tipo == Token::Tipo::Simbolo) {
                if (x.texto == u'(') { ++nivel; continue; }
                if (x.texto == u')') { if (nivel == 0) break; --nivel; continue; }
                if (nivel == 0 && (x.texto == u',' || x.texto == u';')) break;
                continue;
            }
            if (nivel > 0 || x.tipo != Token::Tipo::Nome) continue;
            bool para = false;
            for (const char *f : fim) if (x.eh(f)) { para = true; break; }
            if (para) break;
        }
        // LIKE with nothing after it only becomes ILIKE.
        if (m == k + 1) continue;
        antes[sig[k + 1]] += u'(';
        QString depois = QStringLiteral(") COLLATE \"und-x-icu\"");
        // When the statement writes its own ESCAPE, that clause follows the collation and no empty
        // escape is added.
        if (!(m < sig.size() && t[sig[m]].eh("escape"))) depois += QStringLiteral(" ESCAPE ''");
        antes[sig[m - 1] + 1] += depois;
    }
    // Suffixes are applied only after the scan. A list found to be limited thus leaves no trace,
    // and token texts stay as written while later checks such as eh("desc") read them.
    for (const auto &[i, sufixo] : sufixos) t[i].texto += sufixo;
}

// The names of the outermost select's columns as the file engine gives
// them: the alias, a column's own name, else the expression as written; one
// "*" (or "tabela.*") stands for the columns it brings, named by the engine.
QStringList nomesEscritos(const QString &sql)
{
    // Reads the dialect text as written, not the translated one. Example: "SELECT a, t.b, c AS x,
    // a+1, * FROM t" gives a, b, x, "a+1" and "*". The result is empty when the text is not a
    // SELECT, when an item is empty, or when "*" appears twice.
    auto t = tokenizar(sql);
    tirarPontoEVirgulaFinal(t);
    const auto sig = significativos(t);
    if (sig.empty() || !t[sig[0]].eh("select")) return {};
    size_t k = 1;
    if (k < sig.size() && (t[sig[k]].eh("distinct") || t[sig[k]].eh("all"))) ++k;
    if (k + 1 < sig.size() && t[sig[k]].eh("top") && t[sig[k + 1]].tipo == Token::Tipo::Numero) k += 2;
    if (k >= sig.size()) return {};
    size_t fim = k;
    int nivel = 0;
    // The select list ends at the first FROM, UNION, WHERE, ORDER or GROUP outside parentheses, or
    // at the end of the text.
    for (; fim < sig.size(); ++fim) {
        const Token &x = t[sig[fim]];
        if (x.texto == u'(') ++nivel;
        else if (x.texto == u')') --nivel;
        else if (nivel == 0 && (x.eh("from") || x.eh("union") || x.eh("where") || x.eh("order") || x.eh("group"))) break;
    }
    std::vector<Token> lista(t.begin() + std::ptrdiff_t(sig[k]), t.begin() + std::ptrdiff_t(fim < sig.size() ? sig[fim] : t.size()));
    QStringList r;
    for (const auto &item : separarPorVirgula(lista)) {
        const auto s = significativos(item);
        if (s.empty()) return {};
        const Token &ultimo = item[s.back()];
        if (ultimo.texto == u'*') {
            if (r.contains(QStringLiteral("*"))) return {};
            r << QStringLiteral("*");
            continue;
        }
        // Only an alias, a lone name or a name qualified once keeps just its name. Anything else
        // keeps its written text from its first to its last significant token, inner blanks
        // included.
        if (s.size() >= 2 && item[s[s.size() - 2]].eh("as")) r << nomeDe(ultimo);
        else if ((s.size() == 1 || (s.size() == 3 && item[s[1]].texto == u'.')) &&
                 (ultimo.tipo == Token::Tipo::Nome || ultimo.tipo == Token::Tipo::NomeCitado))
            r << nomeDe(ultimo);
        else r << juntar(item, s.front(), s.back() + 1);
    }
    return r;
}

// The server's text, word by word at the outermost level (outside
// parentheses, quotes and quoted names): each word's place and its lower
// case. Empty for a text with comments, which the rewrite below leaves alone.
struct PalavraTopo {
    qsizetype inicio, fim;
    QString texto;
};
std::vector<PalavraTopo> palavrasDoTopo(const QString &s)
{
    std::vector<PalavraTopo> r;
    if (s.contains(QLatin1String("--")) || s.contains(QLatin1String("/*"))) return {};
    int nivel = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // Jumps to the next identical quote, so a doubled '' inside a text reads as a close
        // followed by an open and is still skipped. An unclosed quote gives no words at all.
        if (c == u'\'' || c == u'"') {
            const qsizetype f = s.indexOf(c, i + 1);
            if (f < 0) return {};
            i = f;
            continue;
        }
        if (c == u'(') { ++nivel; continue; }
        if (c == u')') { --nivel; continue; }
        // A word must start with a letter or "_" and must not continue a name, a number or a
        // qualified name. The "e" of "1e5", the "b" of "t.b" and the "1" of "$1" are not words.
        if (!(c.isLetter() || c == u'_') || (i > 0 && (s[i - 1].isLetterOrNumber() || s[i - 1] == u'_' || s[i - 1] == u'$' || s[i - 1] == u'.'))) continue;
        qsizetype f = i;
        while (f < s.size() && (s[f].isLetterOrNumber() || s[f] == u'_')) ++f;
        // Example: "SELECT a FROM (SELECT b) x LIMIT 3" gives select, a, from, x and limit, each
        // with its start and end in s.
        if (nivel == 0) r.push_back({i, f, s.mid(i, f - i).toLower()});
        i = f - 1;
    }
    return r;
}

// The items of an ORDER BY list, split at its outermost commas.
QStringList itensDaOrdem(const QString &lista)
{
    // Example: "a DESC, f(b, c)" gives "a DESC" and "f(b, c)". After an unclosed quote the scan
    // stops, and the rest becomes the last item.
    QStringList r;
    int nivel = 0;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QChar c = lista[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype f = lista.indexOf(c, i + 1);
            if (f < 0) break;
            i = f;
        } else if (c == u'(') {
            ++nivel;
        } else if (c == u')') {
            --nivel;
        } else if (c == u',' && nivel == 0) {
            r << lista.mid(inicio, i - inicio).trimmed();
            inicio = i + 1;
        }
    }
    r << lista.mid(inicio).trimmed();
    return r;
}

bool terminaCom(const QString &item, const char *palavra)
{
    // Compares the trailing run of ASCII letters with the word, ignoring case: "x DESC" ends with
    // desc, "xdesc" does not.
    static const QRegularExpression x(QStringLiteral("([A-Za-z_]+)\\s*$"));
    const auto m = x.match(item);
    return m.hasMatch() && m.captured(1).compare(QLatin1String(palavra), Qt::CaseInsensitive) == 0;
}

// An item with the file's place for its nulls: first ascending, last descending.
QString comNulosDoArquivo(const QString &item)
{
    static const QRegularExpression nulls(QStringLiteral("\\bnulls\\b"), QRegularExpression::CaseInsensitiveOption);
    if (nulls.match(item).hasMatch()) return item;
    // Example: "b DESC" becomes "b DESC NULLS LAST" and "c" becomes "c NULLS FIRST".
    return item + (terminaCom(item, "desc") ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST"));
}

// A limited SELECT (TOP n, a page) keeps the file's order of nulls (first
// ascending, last descending) and the server's index walk: its first order
// key is split into the rows where it is null and the rest, each part
// limited and walked in the server's own order, then joined in the file's
// order ("(part) UNION ALL (part) LIMIT n OFFSET o"; the server runs the
// parts in turn and stops when the page is full). The other keys carry the
// file's place for their nulls. A statement this cannot split (grouped,
// distinct, compound, ordered by a column number or an alias) is sorted
// with the file's nulls instead. Unlimited statements got their NULLS
// FIRST / NULLS LAST already.
QString nulosComoNoArquivo(const QString &s)
{
    // Works on the server text after every other rewrite, with parameters already written as $n.
    // An EXPLAIN prefix is kept, and the statement after it is rewritten.
    const auto w = palavrasDoTopo(s);
    if (w.size() > 1 && w[0].texto == QLatin1String("explain")) return s.left(w[1].inicio) + nulosComoNoArquivo(s.mid(w[1].inicio));
    if (w.empty() || w[0].texto != QLatin1String("select")) return s;
    // Positions here index w, the outer-level words. A later LIMIT or OFFSET word replaces an
    // earlier one, while FROM and WHERE keep their first position.
    qsizetype iFrom = -1, iWhere = -1, iOrdem = -1, iLimit = -1, iOffset = -1;
    bool divisivel = true;
    for (size_t k = 0; k < w.size(); ++k) {
        const QString &x = w[k].texto;
        if (x == QLatin1String("for") || x == QLatin1String("fetch") || x == QLatin1String("window")) return s;
        if (x == QLatin1String("distinct") || x == QLatin1String("group") || x == QLatin1String("having") || x == QLatin1String("union") ||
            x == QLatin1String("except") || x == QLatin1String("intersect"))
            divisivel = false;
        if (x == QLatin1String("from") && iFrom < 0) iFrom = qsizetype(k);
        else if (x == QLatin1String("where") && iWhere < 0) iWhere = qsizetype(k);
        else if (x == QLatin1String("order") && k + 1 < w.size() && w[k + 1].texto == QLatin1String("by")) iOrdem = qsizetype(k);
        else if (x == QLatin1String("limit")) iLimit = qsizetype(k);
        else if (x == QLatin1String("offset")) iOffset = qsizetype(k);
    }
    // Left as it is when there is no ORDER BY, no LIMIT or OFFSET, or when either of them comes
    // before the ORDER BY.
    if (iOrdem < 0 || (iLimit < 0 && iOffset < 0) || (iLimit >= 0 && iLimit < iOrdem) || (iOffset >= 0 && iOffset < iOrdem)) return s;
    // Splitting copies the text before WHERE (or before ORDER) into both parts, so FROM must
    // precede the ORDER BY, and a WHERE must lie between them.
    if (iFrom < 0 || iFrom > iOrdem || (iWhere >= 0 && (iWhere < iFrom || iWhere > iOrdem))) divisivel = false;
    const auto fimDa = [&](qsizetype k) {
        qsizetype f = s.size();
        for (qsizetype j : {iLimit, iOffset})
            if (j > k) f = std::min(f, w[size_t(j)].inicio);
        return f;
    };
    // The item list runs from the end of "by" to the first LIMIT or OFFSET after it, or to the end
    // of the text.
    const qsizetype inicioItens = w[size_t(iOrdem) + 1].fim;
    const qsizetype fimItens = fimDa(iOrdem);
    const QStringList itens = itensDaOrdem(s.mid(inicioItens, fimItens - inicioItens));
    QStringList resto;
    // Every key after the first gets the file's placement of nulls in both parts.
    for (qsizetype i = 1; i < itens.size(); ++i) resto << comNulosDoArquivo(itens[i]);
    const auto ordenada = [&] {
        QStringList todos{comNulosDoArquivo(itens[0])};
        todos << resto;
        return s.left(inicioItens) + u' ' + todos.join(QStringLiteral(", ")) + u' ' + s.mid(fimItens);
    };

    QString primeiro = itens[0];
    static const QRegularExpression direcao(QStringLiteral("\\s+(asc|desc)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    const bool desc = terminaCom(primeiro, "desc");
    const QString chave = QString(primeiro).remove(direcao).trimmed();
    static const QRegularExpression nulls(QStringLiteral("\\bnulls\\b"), QRegularExpression::CaseInsensitiveOption);
    // A first key that already names NULLS keeps the server's order as written.
    if (nulls.match(primeiro).hasMatch()) return s;
    static const QRegularExpression numero(QStringLiteral("^\\d+$"));
    const QString lista = divisivel ? s.mid(w[0].fim, w[size_t(iFrom)].inicio - w[0].fim) : QString();
    // The first key is an output alias when the select list writes "AS key" followed by a comma or
    // the end of the list. WHERE cannot name an output alias, so such a key cannot be split.
    const bool apelido = QRegularExpression(QStringLiteral("\\bas\\s+\"?%1\"?\\s*(,|$)").arg(QRegularExpression::escape(chave)),
                                            QRegularExpression::CaseInsensitiveOption)
                             .match(lista)
                             .hasMatch();
    // "ORDER BY 1" names a column number, which has no meaning in WHERE. Without a LIMIT (OFFSET
    // only) nothing is gained by splitting, so the statement is only sorted with the file's nulls.
    if (!divisivel || chave.isEmpty() || numero.match(chave).hasMatch() || apelido || iLimit < 0) return ordenada();

    const QString limite = s.mid(w[size_t(iLimit)].fim, fimDa(iLimit) - w[size_t(iLimit)].fim).trimmed();
    const QString deslocamento = iOffset >= 0 ? s.mid(w[size_t(iOffset)].fim, fimDa(iOffset) - w[size_t(iOffset)].fim).trimmed() : QString();
    if (itensDaOrdem(limite).size() > 1) return ordenada(); // LIMIT o, n
    // Each part must hold enough rows to fill the page after skipping the offset. With LIMIT 10
    // OFFSET 20 each part gets LIMIT (10) + (20), and the outer LIMIT 10 OFFSET 20 cuts the page
    // from the joined rows.
    const QString limiteParte = deslocamento.isEmpty() ? limite : u'(' + limite + QStringLiteral(") + (") + deslocamento + u')';
    const QString corpo = s.left(iWhere >= 0 ? w[size_t(iWhere)].inicio : w[size_t(iOrdem)].inicio);
    const QString onde = iWhere >= 0 ? QStringLiteral(" WHERE (") + s.mid(w[size_t(iWhere)].fim, w[size_t(iOrdem)].inicio - w[size_t(iWhere)].fim).trimmed() +
                                           QStringLiteral(") AND (")
                                     : QStringLiteral(" WHERE (");
    // The part with values keeps all the keys as written; the null part has no use for the first
    // key in its order.
    const QString comValor = corpo.trimmed() + onde + chave + QStringLiteral(") IS NOT NULL ORDER BY ") + QStringList(QStringList{primeiro} + resto).join(QStringLiteral(", ")) +
                             QStringLiteral(" LIMIT ") + limiteParte;
    const QString semValor = corpo.trimmed() + onde + chave + QStringLiteral(") IS NULL") +
                             (resto.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + resto.join(QStringLiteral(", "))) + QStringLiteral(" LIMIT ") + limiteParte;
    // Worked example: "SELECT a FROM t WHERE x = $1 ORDER BY k LIMIT 10" gives "(SELECT a FROM t
    // WHERE (x = $1) AND (k) IS NULL LIMIT 10) UNION ALL (SELECT a FROM t WHERE (x = $1) AND (k)
    // IS NOT NULL ORDER BY k LIMIT 10) LIMIT 10". For DESC the part with values comes first.
    return u'(' + (desc ? comValor : semValor) + QStringLiteral(") UNION ALL (") + (desc ? semValor : comValor) + QStringLiteral(") LIMIT ") + limite +
           (deslocamento.isEmpty() ? QString() : QStringLiteral(" OFFSET ") + deslocamento);
}

} // namespace

// The passes run in a fixed order: word swaps before the parameter check, TOP before the server
// rewrite, and collation wrapping after both, so each pass sees the tokens the previous ones left.
Traduzido traduzir(const QString &sql, Alvo alvo)
{
    auto t = tokenizar(sql);
    tirarPontoEVirgulaFinal(t);
    trocarPalavras(t);
    recusarParametrosEstranhos(t);

    // One slot of text per token, placed before it, and one more slot for text after the last
    // token.
    std::vector<QString> antes(t.size() + 1);
    traduzirTop(t, antes, alvo);
    if (alvo == Alvo::PostgreSQL) traduzirParaPg(t, antes);
    const auto sig = significativos(t);

    // Texts compare without regard to case also where no column gives the
    // rule: text literals and the results of text functions carry NOCASE.
    // (PostgreSQL: a function's result takes its argument's collation.)
    const bool manipulaDados = alvo == Alvo::SQLCipher && !sig.empty() && !t[sig[0]].eh("pragma") && !t[sig[0]].eh("create") &&
                               !t[sig[0]].eh("alter") && !t[sig[0]].eh("drop");
    if (manipulaDados) {
        static const char *funcoesTexto[] = {"trim", "rtrim", "ltrim", "upper", "lower", "ucase", "lcase", "substr", "replace",
                                             "str", "iif", "coalesce", "ifnull"};
        for (size_t k = 0; k < sig.size(); ++k) {
            Token &tok = t[sig[k]];
            if (tok.tipo == Token::Tipo::Texto) {
                // A text after AS names a column, and a text after ESCAPE must stay a plain escape
                // character, so neither is wrapped. Any other text, such as 'abc', becomes ('abc'
                // COLLATE NOCASE).
                if (k > 0 && (t[sig[k - 1]].eh("as") || t[sig[k - 1]].eh("escape"))) continue;
                tok.texto = u'(' + tok.texto + QStringLiteral(" COLLATE NOCASE)");
                continue;
            }
            if (tok.tipo != Token::Tipo::Nome || k + 1 >= sig.size() || t[sig[k + 1]].texto != u'(') continue;
            // A call after a dot, as in t.Trim(x), is not one of the system's text functions.
            if (k > 0 && t[sig[k - 1]].texto == u'.') continue;
            bool ehTexto = false;
            for (const char *f : funcoesTexto) if (tok.eh(f)) { ehTexto = true; break; }
            if (!ehTexto) continue;
            int nivel = 0;
            // Example: "Trim(Upper(x))" becomes "(Trim((Upper(x) COLLATE NOCASE)) COLLATE
            // NOCASE)". The outer call is wrapped first, then the inner one. A ")" may already
            // carry an added " COLLATE NOCASE)", hence startsWith rather than equality.
            for (size_t m = k + 1; m < sig.size(); ++m) {
                if (t[sig[m]].tipo != Token::Tipo::Simbolo) continue;
                if (t[sig[m]].texto == u'(') ++nivel;
                else if (t[sig[m]].texto.startsWith(u')') && --nivel == 0) {
                    tok.texto.prepend(u'(');
                    t[sig[m]].texto += QStringLiteral(" COLLATE NOCASE)");
                    break;
                }
            }
        }
    }

    // PostgreSQL: a function's result takes its argument's collation, and a
    // column's wins over a literal's; a text literal of letters compares
    // without case even with no column (Trim(' José ') = 'JOSÉ'). Literals
    // without letters stay plain, since they may meet numbers and dates.
    if (alvo == Alvo::PostgreSQL && !sig.empty() && !t[sig[0]].eh("create") && !t[sig[0]].eh("alter") && !t[sig[0]].eh("drop")) {
        for (size_t k = 0; k < sig.size(); ++k) {
            Token &tok = t[sig[k]];
            if (tok.tipo != Token::Tipo::Texto) continue;
            // Like the file-engine pass, texts after AS or ESCAPE stay plain.
            if (k > 0 && (t[sig[k - 1]].eh("as") || t[sig[k - 1]].eh("escape"))) continue;
            // an operand of Like keeps the match's own collation
            if ((k > 0 && t[sig[k - 1]].eh("ilike")) || (k + 1 < sig.size() && t[sig[k + 1]].eh("ilike"))) continue;
            bool letras = false;
            for (QChar c : tok.texto) if (c.isLetter()) { letras = true; break; }
            // Example: 'José' becomes ('José' COLLATE keva.nocase), while '12,5' has no letters
            // and stays plain.
            if (letras) tok.texto = u'(' + tok.texto + QStringLiteral(" COLLATE keva.nocase)");
        }
    }

    Traduzido r;
    for (size_t i = 0; i < t.size(); ++i) {
        Token &tok = t[i];
        if (tok.tipo == Token::Tipo::Parametro) {
            r.nomes << tok.texto.mid(1);
            // Each occurrence gets its own number in the order it appears. "a = :x OR b = :x"
            // becomes "a = ?1 OR b = ?2" on the file or "$1 ... $2" on the server, with nomes
            // holding x twice; Parametros' n-th occurrence of a name matches this order.
            tok.texto = (alvo == Alvo::PostgreSQL ? u'$' : u'?') + QString::number(r.nomes.size());
        }
        // Inserted text goes immediately before its token, so rewrites from different passes at
        // the same place come out in the order the passes ran.
        r.sql += antes[i] + tok.texto;
    }
    r.sql += antes[t.size()];
    if (alvo == Alvo::PostgreSQL) {
        // The nulls rewrite works on the finished text; the column names come from the statement
        // as it was written.
        r.sql = nulosComoNoArquivo(r.sql);
        r.colunas = nomesEscritos(sql);
    }
    return r;
}

namespace {

enum class Familia { Outro, Texto, Dinheiro, Data, Logico, Binario, Inteiro, Real, AutoNumero };

// Compares the bare type word in upper case, without its size, which comes as separate tokens.
// NUMERIC and DECIMAL count as Real, and an unknown type is Outro and is kept as written.
Familia familiaDoTipo(const QString &nome)
{
    const QString n = nome.toUpper();
    static const char *textos[] = {"TEXT", "VARCHAR", "CHAR", "NVARCHAR", "NCHAR", "MEMO", "LONGTEXT", "LONGCHAR", "NOTE", "STRING", "CHARACTER", "NTEXT"};
    for (const char *x : textos) if (n == QLatin1String(x)) return Familia::Texto;
    if (n == "MONEY" || n == "CURRENCY") return Familia::Dinheiro;
    if (n == "DATE" || n == "DATETIME" || n == "TIME" || n == "TIMESTAMP") return Familia::Data;
    if (n == "YESNO" || n == "BIT" || n == "LOGICAL" || n == "BOOLEAN" || n == "LOGICAL1") return Familia::Logico;
    if (n == "IMAGE" || n == "LONGBINARY" || n == "OLEOBJECT" || n == "GENERAL" || n == "BINARY" || n == "VARBINARY" || n == "BLOB") return Familia::Binario;
    if (n == "INT" || n == "INTEGER" || n == "LONG" || n == "INTEGER4" || n == "SHORT" || n == "SMALLINT" || n == "INTEGER2" || n == "BYTE" || n == "TINYINT" || n == "INTEGER1") return Familia::Inteiro;
    if (n == "DOUBLE" || n == "FLOAT" || n == "REAL" || n == "SINGLE" || n == "NUMERIC" || n == "DECIMAL" || n == "FLOAT8" || n == "FLOAT4") return Familia::Real;
    if (n == "COUNTER" || n == "AUTOINCREMENT" || n == "IDENTITY") return Familia::AutoNumero;
    return Familia::Outro;
}

bool ehRestricaoDeTabela(const std::vector<Token> &item)
{
    const auto sig = significativos(item);
    if (sig.empty()) return false;
    const Token &p = item[sig[0]];
    // An item starting with one of these words is a table constraint, not a column.
    return p.eh("constraint") || p.eh("primary") || p.eh("foreign") || p.eh("unique") || p.eh("check");
}

struct ColunaAnalisada {
    QString nome;
    QString definicao;     // for the engine
    QString padrao;        // default expression moved out (empty: kept inline or none)
    QString padraoInline;  // default expression as written inline
    // File only: a COUNTER column whose AUTOINCREMENT key has not been placed yet. It is cleared
    // once the key is written into the column.
    bool autoNumero = false;
    bool chavePrimariaInline = false;
    bool temReferencia = false;
    QString tipo;          // the engine's type alone
};

// Translates one column definition. Keeps names and constraints, maps the
// type, makes text compare without regard to case and DEFAULT NOW a real
// expression.
ColunaAnalisada analisarColuna(const std::vector<Token> &item, Alvo alvo)
{
    ColunaAnalisada c;
    const bool pg = alvo == Alvo::PostgreSQL;
    const auto sig = significativos(item);
    if (sig.empty()) throw erro(QStringLiteral("Definição de coluna vazia"));
    c.nome = nomeDe(item[sig[0]]);
    // The definition is rebuilt token by token from the column's name, with single blanks between
    // tokens; the item's own blanks and comments are dropped.
    QString saida = pg ? nomePg(item[sig[0]]) : item[sig[0]].texto;
    size_t k = 1;
    Familia fam = Familia::Outro;
    // The second token is the type unless it opens a constraint, so "Obs NOT NULL" has no type,
    // its family stays Outro and nothing is added for it.
    if (k < sig.size() && item[sig[k]].tipo == Token::Tipo::Nome && !item[sig[k]].eh("constraint")
        && !item[sig[k]].eh("not") && !item[sig[k]].eh("null") && !item[sig[k]].eh("primary")
        && !item[sig[k]].eh("default") && !item[sig[k]].eh("references") && !item[sig[k]].eh("unique")) {
        const QString tipo = item[sig[k]].texto;
        fam = familiaDoTipo(tipo);
        ++k;
        QString tamanho;
        // A size such as "(50)" or "(10, 2)" is kept only for text and Outro types on the file,
        // and for Outro on the server; other families drop it. An unclosed "(" is not taken as a
        // size.
        if (k < sig.size() && item[sig[k]].texto == u'(') {
            size_t j = k;
            while (j < sig.size() && item[sig[j]].texto != u')') ++j;
            if (j < sig.size()) {
                tamanho = juntar(item, sig[k], sig[j] + 1);
                k = j + 1;
            }
        }
        // PostgreSQL: the system's types are domains of the schema keva (a
        // column's declared kind is read back from them); text has no
        // length limit, as in the file.
        if (pg) {
            // Example: "Nome VARCHAR(50)" becomes "Nome text COLLATE keva.nocase" on the server
            // and "Nome VARCHAR(50) COLLATE NOCASE" on the file.
            switch (fam) {
            case Familia::Texto: c.tipo = QStringLiteral("text"); break;
            case Familia::Dinheiro: c.tipo = QStringLiteral("keva_dinheiro"); break;
            case Familia::Data: c.tipo = QStringLiteral("keva_datahora"); break;
            case Familia::Logico: c.tipo = QStringLiteral("keva_logico"); break;
            case Familia::Binario: c.tipo = QStringLiteral("bytea"); break;
            case Familia::Inteiro: c.tipo = QStringLiteral("bigint"); break;
            case Familia::Real: c.tipo = QStringLiteral("double precision"); break;
            case Familia::AutoNumero: c.tipo = QStringLiteral("bigint GENERATED BY DEFAULT AS IDENTITY"); break;
            case Familia::Outro: c.tipo = tipo + tamanho; break;
            }
            saida += u' ' + c.tipo;
        } else switch (fam) {
        case Familia::Texto: saida += u' ' + tipo + tamanho; break;
        case Familia::Dinheiro: saida += QStringLiteral(" MONEY"); break;
        case Familia::Data: saida += QStringLiteral(" DATETIME"); break;
        case Familia::Logico: saida += QStringLiteral(" BOOLEAN"); break;
        case Familia::Binario: saida += QStringLiteral(" BLOB"); break;
        case Familia::Inteiro: saida += QStringLiteral(" INTEGER"); break;
        case Familia::Real: saida += QStringLiteral(" REAL"); break;
        // On the file a COUNTER column is an INTEGER, marked so that its AUTOINCREMENT key can be
        // placed later.
        case Familia::AutoNumero: c.autoNumero = true; saida += QStringLiteral(" INTEGER"); break;
        case Familia::Outro: saida += u' ' + tipo + tamanho; break;
        }
    }
    bool temCollate = false;
    for (size_t j = k; j < sig.size(); ++j) {
        const Token &t = item[sig[j]];
        if (t.eh("collate")) temCollate = true;
        if (t.eh("references")) c.temReferencia = true;
        if (t.eh("primary")) c.chavePrimariaInline = true;
        // The default is taken out of its place and appended at the very end, where semPadrao can
        // cut it off. "Valor MONEY DEFAULT 0 NOT NULL" becomes "Valor MONEY NOT NULL DEFAULT 0".
        if (t.eh("default") && j + 1 < sig.size()) {
            const size_t m = j + 1;
            const Token &v = item[sig[m]];
            auto parVazio = [&](size_t p) {
                return p + 2 < sig.size() && item[sig[p + 1]].texto == u'(' && item[sig[p + 2]].texto == u')';
            };
            QString expr;
            size_t ultimo = m;
            // NOW or NOW() becomes the current time, DATE() today at midnight, TRUE and FALSE 1
            // and 0. A parenthesised default is kept whole, a signed number is joined ("-1"), and
            // anything else is its single token.
            if (v.eh("now")) { expr = expressaoAgora(alvo); if (parVazio(m)) ultimo = m + 2; }
            else if (v.eh("date") && parVazio(m)) { expr = expressaoHoje(alvo); ultimo = m + 2; }
            else if (v.eh("true")) expr = QStringLiteral("1");
            else if (v.eh("false")) expr = QStringLiteral("0");
            else if (v.texto == u'(') {
                int nivel = 0;
                size_t p = m;
                for (; p < sig.size(); ++p) {
                    if (item[sig[p]].texto == u'(') ++nivel;
                    else if (item[sig[p]].texto == u')' && --nivel == 0) break;
                }
                // A DEFAULT "(" without its closing ")" is refused.
                if (p == sig.size()) throw erro(QStringLiteral("Parênteses desbalanceados em DEFAULT"));
                expr = juntar(item, sig[m], sig[p] + 1);
                ultimo = p;
            } else if ((v.texto == u'-' || v.texto == u'+') && m + 1 < sig.size()) {
                expr = v.texto + item[sig[m + 1]].texto;
                ultimo = m + 1;
            } else expr = v.texto;
            c.padraoInline = expr;
            j = ultimo;
            continue;
        }
        // On the server, COLLATE NOCASE becomes the schema's keva.nocase. Any other COLLATE is
        // copied as written, and temCollate stops the automatic collation from being added.
        if (pg && t.eh("collate") && j + 1 < sig.size() && item[sig[j + 1]].eh("nocase")) {
            saida += QStringLiteral(" COLLATE keva.nocase");
            ++j;
            continue;
        }
        saida += u' ' + (pg ? nomePg(t) : t.texto);
    }
    // A server identity column already numbers its rows, so no key handling is left pending.
    if (pg && c.autoNumero) {
        // an identity column: numbers never given twice, key or not
        c.autoNumero = false;
    } else if (c.autoNumero && c.chavePrimariaInline) {
        // Example: "Id COUNTER PRIMARY KEY" becomes "Id INTEGER PRIMARY KEY AUTOINCREMENT", the
        // engine's own rowid key.
        saida.replace(QRegularExpression(QStringLiteral("\\bPRIMARY\\s+KEY\\b"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("PRIMARY KEY AUTOINCREMENT"));
        c.autoNumero = false;
    }
    // The collation goes before the DEFAULT, which must stay last for semPadrao.
    if (fam == Familia::Texto && !temCollate)
        saida += pg ? QStringLiteral(" COLLATE keva.nocase") : QStringLiteral(" COLLATE NOCASE");
    // c.tipo carries the collation, so changing a text column's type keeps its case rule.
    if (pg && fam == Familia::Texto) c.tipo += QStringLiteral(" COLLATE keva.nocase");
    if (!c.padraoInline.isEmpty())
        saida += QStringLiteral(" DEFAULT ") + c.padraoInline;
    c.definicao = saida;
    return c;
}

QString semPadrao(const ColunaAnalisada &c)
{
    if (c.padraoInline.isEmpty()) return c.definicao;
    QString d = c.definicao;
    // Cuts exactly " DEFAULT " and the expression from the end; this works only while the default
    // is the definition's last part, as analisarColuna writes it.
    d.chop(QStringLiteral(" DEFAULT ").size() + c.padraoInline.size());
    return d;
}

} // namespace

ComandoEstrutura analisarEstrutura(const QString &sqlOriginal, Alvo alvo)
{
    const bool pg = alvo == Alvo::PostgreSQL;
    auto t = tokenizar(sqlOriginal);
    tirarPontoEVirgulaFinal(t);
    const auto sig = significativos(t);
    ComandoEstrutura r;
    // Fewer than four significant tokens cannot be CREATE TABLE or ALTER TABLE with a name, so r
    // is returned as default-constructed.
    if (sig.size() < 4) return r;

    if (t[sig[0]].eh("create") && t[sig[1]].eh("table")) {
        r.tabela = nomeDe(t[sig[2]]);
        // CREATE TABLE name ( items )
        if (t[sig[3]].texto != u'(' || t[sig.back()].texto != u')')
            throw erro(QStringLiteral("CREATE TABLE sem lista de colunas"));
        // The items lie between the "(" right after the table name and the statement's last ")".
        std::vector<Token> dentro(t.begin() + sig[3] + 1, t.begin() + sig.back());
        auto itens = separarPorVirgula(dentro);
        // A table constraint PRIMARY KEY (x) naming one autonumber column
        // makes that column the engine's own rowid key.
        std::vector<ColunaAnalisada> cols;
        std::vector<QString> restricoes;
        for (auto &item : itens) {
            if (significativos(item).empty()) continue;
            if (ehRestricaoDeTabela(item)) {
                // Constraint items are copied with True, False and Now swapped. On the server each
                // token passes through nomePg, which changes only quoted names.
                auto ts = item;
                trocarPalavras(ts);
                if (pg)
                    for (auto &x : ts) x.texto = nomePg(x);
                restricoes.push_back(juntar(ts).trimmed());
            } else cols.push_back(analisarColuna(item, alvo));
        }
        // A key never holds an empty part: every key column is NOT NULL
        // (the engine would take nulls in a key of several columns, or of
        // text).
        QStringList colunasChave;
        for (const auto &item : itens) {
            if (!ehRestricaoDeTabela(item)) continue;
            const auto s = significativos(item);
            // Example: "PRIMARY KEY (Conta, Numero)" adds both names. Only the first PRIMARY KEY
            // in an item is read.
            for (size_t p = 0; p + 2 < s.size(); ++p) {
                if (!(item[s[p]].eh("primary") && item[s[p + 1]].eh("key") && item[s[p + 2]].texto == u'(')) continue;
                for (size_t q = p + 3; q < s.size() && item[s[q]].texto != u')'; ++q)
                    if (item[s[q]].tipo == Token::Tipo::Nome || item[s[q]].tipo == Token::Tipo::NomeCitado)
                        colunasChave << nomeDe(item[s[q]]);
                break;
            }
        }
        static const QRegularExpression naoNulo(QStringLiteral("\\bNOT\\s+NULL\\b"), QRegularExpression::CaseInsensitiveOption);
        for (auto &c : cols) {
            // A column is a key column when it has its own PRIMARY KEY or a table constraint names
            // it; either way it gets NOT NULL unless it already has it.
            const bool chave = c.chavePrimariaInline || colunasChave.contains(c.nome, Qt::CaseInsensitive);
            if (chave && !c.definicao.contains(naoNulo)) c.definicao += QStringLiteral(" NOT NULL");
        }
        for (auto &c : cols) {
            if (!c.autoNumero) continue;
            for (auto &res : restricoes) {
                // Matches only a single-column key, named or not, such as "CONSTRAINT pk PRIMARY
                // KEY (Id)". When it names the pending COUNTER column, the key moves into that
                // column's definition: "Id COUNTER, CONSTRAINT pk PRIMARY KEY (Id)" gives "Id
                // INTEGER NOT NULL CONSTRAINT pk PRIMARY KEY AUTOINCREMENT".
                static const QRegularExpression pk(QStringLiteral("^(CONSTRAINT\\s+(\\S+)\\s+)?PRIMARY\\s+KEY\\s*\\(\\s*[\\[\"`]?([^\\]\"`\\s,)]+)[\\]\"`]?\\s*\\)$"),
                                                   QRegularExpression::CaseInsensitiveOption);
                const auto m = pk.match(res);
                if (m.hasMatch() && m.captured(3).compare(c.nome, Qt::CaseInsensitive) == 0) {
                    c.definicao = c.definicao +
                                  (m.captured(2).isEmpty() ? QString() : QStringLiteral(" CONSTRAINT ") + m.captured(2)) +
                                  QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
                    c.autoNumero = false;
                    // The moved constraint is emptied here and skipped when the parts are joined.
                    res.clear();
                }
            }
        }
        QStringList partes;
        for (const auto &c : cols) {
            partes << c.definicao;
            // A COUNTER column still pending (no single-column key names it) is reported with its
            // flag set, and the caller deals with its numbering.
            if (c.autoNumero) r.colunas.push_back({c.nome, c.definicao, QString(), true});
        }
        for (const auto &res : restricoes) if (!res.isEmpty()) partes << res;
        r.tipo = ComandoEstrutura::Tipo::CriarTabela;
        r.criar = QStringLiteral("CREATE TABLE ") + (pg ? nomePg(t[sig[2]]) : t[sig[2]].texto) + QStringLiteral(" (") + partes.join(QStringLiteral(", ")) + u')';
        return r;
    }

    if (t[sig[0]].eh("alter") && t[sig[1]].eh("table")) {
        r.tabela = nomeDe(t[sig[2]]);
        size_t k = 3;
        // Handles ADD or ADD COLUMN followed by one or more column definitions and constraints,
        // separated by commas.
        if (t[sig[k]].eh("add")) {
            ++k;
            if (k < sig.size() && t[sig[k]].eh("column")) ++k;
            if (k >= sig.size()) throw erro(QStringLiteral("ALTER TABLE ADD sem colunas"));
            std::vector<Token> resto(t.begin() + sig[k], t.end());
            auto itens = separarPorVirgula(resto);
            std::vector<ColunaAnalisada> cols;
            std::vector<std::vector<Token>> restricoes;
            for (auto &item : itens) {
                auto s = significativos(item);
                if (s.empty()) continue;
                // Items after the first may start with their own COLUMN word, which is removed
                // here.
                if (item[s[0]].eh("column")) item.erase(item.begin(), item.begin() + s[0] + 1);
                if (ehRestricaoDeTabela(item)) restricoes.push_back(item);
                else cols.push_back(analisarColuna(item, alvo));
            }
            // CONSTRAINT name FOREIGN KEY (col) REFERENCES ... joins the new
            // column it names.
            for (const auto &res : restricoes) {
                const auto s = significativos(res);
                size_t p = 0;
                QString nomeRestricao;
                // The constraint's name is taken as its token was written.
                if (res[s[p]].eh("constraint") && p + 1 < s.size()) { nomeRestricao = res[s[p + 1]].texto; p += 2; }
                // Only FOREIGN KEY on a single column is accepted; any other table constraint is
                // refused.
                if (!(p + 4 < s.size() && res[s[p]].eh("foreign") && res[s[p + 1]].eh("key") && res[s[p + 2]].texto == u'('))
                    throw erro(QStringLiteral("Restrição não suportada ao acrescentar colunas: %1").arg(juntar(res).trimmed()));
                const QString coluna = nomeDe(res[s[p + 3]]);
                if (res[s[p + 4]].texto != u')')
                    throw erro(QStringLiteral("Chave estrangeira de várias colunas não suportada ao acrescentar colunas"));
                // The reference text runs from the token after the ")" of the column list to the
                // end of the item, as in "REFERENCES Bancos (Id)".
                const QString referencia = juntar(res, s[p + 5]).trimmed();
                bool achou = false;
                for (auto &c : cols) {
                    if (c.nome.compare(coluna, Qt::CaseInsensitive) != 0) continue;
                    // The reference goes before the default, which stays last: "ADD Banco INT,
                    // CONSTRAINT fk FOREIGN KEY (Banco) REFERENCES Bancos (Id)" gives "Banco
                    // INTEGER CONSTRAINT fk REFERENCES Bancos (Id)".
                    QString base = semPadrao(c);
                    base += (nomeRestricao.isEmpty() ? QString() : QStringLiteral(" CONSTRAINT ") + nomeRestricao) + u' ' + referencia;
                    c.definicao = c.padraoInline.isEmpty() ? base : base + QStringLiteral(" DEFAULT ") + c.padraoInline;
                    c.temReferencia = true;
                    achou = true;
                }
                // When no new column has that name, the constraint is taken to apply to an
                // existing column. Only "REFERENCES table (column)" is accepted, and it is
                // recorded as a constraint alone with the referred table and column.
                if (!achou) {
                    // A column that exists: REFERENCES table (column) only.
                    if (!(p + 9 < s.size() && res[s[p + 5]].eh("references") && res[s[p + 7]].texto == u'(' && res[s[p + 9]].texto == u')'))
                        throw erro(QStringLiteral("Restrição não suportada para a coluna existente %1: %2").arg(coluna, juntar(res).trimmed()));
                    ComandoEstrutura::Coluna col;
                    col.nome = coluna;
                    col.definicao = (nomeRestricao.isEmpty() ? QString() : QStringLiteral("CONSTRAINT ") + nomeRestricao + u' ') + referencia;
                    col.soRestricao = true;
                    col.tabelaReferida = nomeDe(res[s[p + 6]]);
                    col.colunaReferida = nomeDe(res[s[p + 8]]);
                    r.colunas.push_back(col);
                }
            }
            for (auto &c : cols) {
                ComandoEstrutura::Coluna col{c.nome, c.definicao, QString(), c.autoNumero};
                col.tipo = c.tipo;
                // A new column cannot be a primary key, and the whole statement is refused.
                if (c.chavePrimariaInline)
                    throw erro(QStringLiteral("Não é possível acrescentar uma coluna de chave primária: %1").arg(c.nome));
                // DEFAULT NULL counts as no default. Any other default is taken out of the
                // definition and given separately in padrao.
                const bool padraoNulo = c.padraoInline.isEmpty() || c.padraoInline.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
                if (!padraoNulo) {
                    col.definicao = semPadrao(c);
                    col.padrao = c.padraoInline;
                }
                r.colunas.push_back(col);
            }
            r.tipo = ComandoEstrutura::Tipo::AdicionarColunas;
            return r;
        }
        // ALTER [COLUMN] name type reads the rest of the statement as one column definition.
        if (t[sig[k]].eh("alter")) {
            ++k;
            if (k < sig.size() && t[sig[k]].eh("column")) ++k;
            if (k + 1 >= sig.size()) throw erro(QStringLiteral("ALTER TABLE ALTER sem tipo"));
            std::vector<Token> resto(t.begin() + sig[k], t.end());
            const auto c = analisarColuna(resto, alvo);
            // A COUNTER type left pending by analisarColuna is refused, since existing rows cannot
            // become autonumbered.
            if (c.autoNumero) throw erro(QStringLiteral("Não é possível transformar uma coluna em autonumeração"));
            r.colunas.push_back({c.nome, c.definicao, QString(), false});
            r.colunas.back().tipo = c.tipo;
            r.tipo = ComandoEstrutura::Tipo::AlterarColuna;
            return r;
        }
    }
    // Any other statement yields r as default-constructed.
    return r;
}

namespace {
// Span (first, last+1) of the column item named `coluna` inside the outer
// parentheses of a CREATE TABLE text, in token indices.
bool acharColuna(const std::vector<Token> &t, const QString &coluna, size_t &de, size_t &ate)
{
    // The first "(" in the text opens the column list, so the name before it must not contain one.
    size_t abre = 0;
    for (; abre < t.size(); ++abre)
        if (t[abre].tipo == Token::Tipo::Simbolo && t[abre].texto == u'(') break;
    if (abre == t.size()) return false;
    int nivel = 0;
    size_t inicioItem = abre + 1;
    for (size_t i = abre; i < t.size(); ++i) {
        if (t[i].tipo != Token::Tipo::Simbolo) continue;
        if (t[i].texto == u'(') { ++nivel; continue; }
        // Computed before the depth drops, so fecha marks the list's own closing ")" at depth 1.
        const bool fecha = t[i].texto == u')' && nivel == 1;
        if (t[i].texto == u')') --nivel;
        if ((t[i].texto == u',' && nivel == 1) || fecha) {
            size_t p = inicioItem;
            while (p < i && t[p].tipo == Token::Tipo::Espaco) ++p;
            // An item matches when its first non-blank token is the column's name, ignoring case.
            // Table constraints start with CONSTRAINT, PRIMARY and so on, and match only a column
            // named like those words.
            if (p < i && (t[p].tipo == Token::Tipo::Nome || t[p].tipo == Token::Tipo::NomeCitado)
                && nomeDe(t[p]).compare(coluna, Qt::CaseInsensitive) == 0) {
                de = p;
                // The span stops before the "," or ")", with trailing blanks removed.
                ate = i;
                while (ate > de && t[ate - 1].tipo == Token::Tipo::Espaco) --ate;
                return true;
            }
            inicioItem = i + 1;
            // Items after the list's closing parenthesis are never searched.
            if (fecha) break;
        }
    }
    return false;
}
} // namespace

QString definicaoColuna(const QString &criarTabela, const QString &coluna)
{
    const auto t = tokenizar(criarTabela);
    size_t de = 0, ate = 0;
    // Example: for "CREATE TABLE t (a INT, b TEXT(5) NOT NULL)" and "B" the result is "b TEXT(5)
    // NOT NULL". A column that is not there gives an empty text.
    if (!acharColuna(t, coluna, de, ate)) return QString();
    return juntar(t, de, ate);
}

QString substituirColuna(const QString &criarTabela, const QString &coluna, const QString &novaDefinicao)
{
    const auto t = tokenizar(criarTabela);
    size_t de = 0, ate = 0;
    if (!acharColuna(t, coluna, de, ate)) return QString();
    // Everything outside the column's span is kept exactly as written. A missing column gives an
    // empty text rather than the original.
    return juntar(t, 0, de) + novaDefinicao + juntar(t, ate);
}

} // namespace keva::sql
