/*
 * Supplies the encrypted-file engine with case-insensitive text rules and the functions the
 * system's statements call. Text comparison runs in three tiers that keep one order: a byte loop
 * when both texts are ASCII, a per-code-point table for Latin letters, and a Qt case-fold and
 * accent-strip path for everything else. Like reads its pattern once into items and keeps them as
 * auxiliary data of the statement. Each later row then only folds its own text. Dates travel as
 * text in the stored canonical form, with the typed day/month/year form accepted as a fallback
 * when reading.
 */
#include "data/FuncoesSql.h"

#include "data/Valor.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <sqlcipher/sqlite3.h>

namespace keva::sql {

namespace {

// True when no byte among the n has the high bit set, so each byte is a whole character.
bool ascii(const char *s, int n)
{
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
    return true;
}

// Lowers only A–Z; every other byte, UTF-8 continuation bytes included, is left as it is.
unsigned char minuscula(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// Decomposes to NFD and drops the nonspacing marks, so an accented letter keeps only its base
// letter; the result stays decomposed.
QString semAcentos(const QString &s)
{
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing) r += c;
    return r;
}

int sinal(int x) { return (x > 0) - (x < 0); }

// Order: letters without regard to case and accents first, so that "Érica"
// sits beside "Erica"; equal only when the texts differ in case alone.
// Precomposed and decomposed spellings of a text are one text.
int compararGeral(const QString &a, const QString &b)
{
    const QString fa = a.toCaseFolded().normalized(QString::NormalizationForm_C);
    const QString fb = b.toCaseFolded().normalized(QString::NormalizationForm_C);
    // Primary level is the folded text with accents stripped; only on a tie does the folded text
    // with accents decide, so "Erica" against "Érica" ties here and then 'é' (0xE9) above 'e' puts
    // "Érica" after.
    const int primario = sinal(semAcentos(fa).compare(semAcentos(fb)));
    if (primario != 0) return primario;
    return sinal(fa.compare(fb));
}

// Per code point up to Latin Extended-B: the case-folded letter and its base
// letter without accents; 0 where one character does not map to one.
struct TabelaLatina {
    static constexpr char32_t Limite = 0x250;
    char16_t dobrado[Limite];
    char16_t base[Limite];
    TabelaLatina()
    {
        for (char32_t c = 0; c < Limite; ++c) {
            const QString d = QString(QChar(char16_t(c))).toCaseFolded();
            const QString b = semAcentos(d);
            // A character whose fold or base is longer than one UTF-16 unit gets 0, which
            // compararLatino treats as unknown, handing the pair to compararGeral.
            dobrado[c] = d.size() == 1 ? d[0].unicode() : 0;
            base[c] = b.size() == 1 ? b[0].unicode() : 0;
        }
    }
};

// Built on first use; a function-local static is initialised once, even when several threads
// arrive together.
const TabelaLatina &tabelaLatina()
{
    static const TabelaLatina t;
    return t;
}

// Next code point of a UTF-8 text; false at the end or on a malformed byte.
bool proximo(const unsigned char *&p, const unsigned char *fim, char32_t &c)
{
    if (p >= fim) return false;
    const unsigned char x = *p;
    if (x < 0x80) { c = x; ++p; return true; }
    if ((x & 0xE0) == 0xC0 && p + 1 < fim && (p[1] & 0xC0) == 0x80) {
        c = (char32_t(x & 0x1F) << 6) | (p[1] & 0x3F);
        p += 2;
        return true;
    }
    // Only 1- and 2-byte sequences decode; for any other lead byte p is not advanced and the
    // sentinel comes back with true, and every caller returns -2 on it at once, so no loop spins
    // on it.
    c = 0xFFFFFFFF; // beyond the table: the caller takes the general path
    return true;
}

// The same order as compararGeral for texts whose letters are all in the
// table, without building strings; -2 when a letter is not.
int compararLatino(const unsigned char *a, int na, const unsigned char *b, int nb)
{
    const TabelaLatina &t = tabelaLatina();
    const unsigned char *pa = a, *fa = a + na, *pb = b, *fb = b + nb;
    // primario keeps the first difference of base letters and secundario the first difference of
    // folded letters; later positions never overwrite either.
    int primario = 0, secundario = 0;
    for (;;) {
        char32_t ca = 0, cb = 0;
        const bool ta = proximo(pa, fa, ca), tb = proximo(pb, fb, cb);
        // Each character is checked before it is compared, so one unknown character anywhere sends
        // the whole pair to the general path even when the order is already known.
        if (ta && (ca >= TabelaLatina::Limite || !t.base[ca] || !t.dobrado[ca])) return -2;
        if (tb && (cb >= TabelaLatina::Limite || !t.base[cb] || !t.dobrado[cb])) return -2;
        if (!ta || !tb) {
            if (primario == 0 && ta != tb) {
                // one text ended: the shorter is smaller unless the rest of the
                // longer cannot be judged here
                const unsigned char *resto = ta ? pa : pb;
                const unsigned char *fimResto = ta ? fa : fb;
                char32_t c;
                while (proximo(resto, fimResto, c))
                    if (c >= TabelaLatina::Limite || !t.base[c] || !t.dobrado[c]) return -2;
                return ta ? 1 : -1;
            }
            // Also reached when one text ended after a primary difference: "b" against "ac" gives
            // 1 from the first letters although "b" is shorter.
            return primario != 0 ? primario : secundario;
        }
        // Table values are compared, not code points: 'É' folds to 'é' with base 'e', so against
        // 'e' the base ties and the folded values set the secondary level.
        if (primario == 0 && t.base[ca] != t.base[cb]) primario = t.base[ca] < t.base[cb] ? -1 : 1;
        if (secundario == 0 && t.dobrado[ca] != t.dobrado[cb]) secundario = t.dobrado[ca] < t.dobrado[cb] ? -1 : 1;
    }
}

// Collation callback for the engine, returning a negative, zero or positive int; the user-data
// pointer is not used.
int colacaoSemCaixa(void *, int na, const void *a, int nb, const void *b)
{
    const char *pa = static_cast<const char *>(a), *pb = static_cast<const char *>(b);
    // The ASCII path returns the raw byte difference, e.g. "abc" against "ABD" gives 'c' - 'd' =
    // -1; with an equal prefix the longer text is greater.
    if (ascii(pa, na) && ascii(pb, nb)) {
        const int n = std::min(na, nb);
        for (int i = 0; i < n; ++i) {
            const int d = int(minuscula(pa[i])) - int(minuscula(pb[i]));
            if (d) return d;
        }
        return na - nb;
    }
    const int latino = compararLatino(reinterpret_cast<const unsigned char *>(pa), na, reinterpret_cast<const unsigned char *>(pb), nb);
    // -2 never comes back as a real order, since compararLatino otherwise yields only -1, 0 or 1.
    if (latino != -2) return latino;
    return compararGeral(QString::fromUtf8(pa, na), QString::fromUtf8(pb, nb));
}

// A Like pattern read once: what is escaped is a literal, so an escaped
// % or _ never acts as a wildcard (not even at the end).
template <typename C>
struct ItemPadrao {
    // Um stands for _, Qualquer for %; c is compared only for Literal items.
    enum class Tipo { Literal, Um, Qualquer } tipo;
    C c;
};

// False when the pattern ends in a lone escape character, which matches
// nothing.
template <typename C>
bool lerPadrao(const C *p, size_t np, C esc, bool temEsc, std::vector<ItemPadrao<C>> &itens)
{
    using T = typename ItemPadrao<C>::Tipo;
    itens.clear();
    itens.reserve(np);
    for (size_t j = 0; j < np; ++j) {
        // The escape is tested before the wildcards, so with escape '\' the pattern "a\%" reads as
        // the literals 'a' and '%'.
        if (temEsc && p[j] == esc) {
            if (++j == np) return false;
            itens.push_back({T::Literal, p[j]});
        } else if (p[j] == C('%')) {
            // A run such as "%%%" matches the same texts as one %, so it is stored as one
            // Qualquer.
            if (itens.empty() || itens.back().tipo != T::Qualquer) itens.push_back({T::Qualquer, p[j]});
        } else if (p[j] == C('_')) {
            itens.push_back({T::Um, p[j]});
        } else {
            itens.push_back({T::Literal, p[j]});
        }
    }
    return true;
}

// Like over an already folded text and a pattern read by lerPadrao; % any
// run, _ one.
template <typename C>
bool casarItens(const C *t, size_t nt, const std::vector<ItemPadrao<C>> &itens)
{
    using T = typename ItemPadrao<C>::Tipo;
    const size_t ni = itens.size();
    // estrelaP is the index of the latest Qualquer (none while size_t(-1)), estrelaT the text
    // position it started from; a mismatch after it retries with that Qualquer taking one more
    // character.
    size_t i = 0, j = 0, estrelaP = size_t(-1), estrelaT = 0;
    while (i < nt) {
        if (j < ni) {
            const auto &x = itens[j];
            if (x.tipo == T::Qualquer) { estrelaP = j++; estrelaT = i; continue; }
            if (x.tipo == T::Um || x.c == t[i]) { ++i; ++j; continue; }
        }
        // Text "abc" with pattern "%c": the % starts at 0, 'c' fails on 'a' and on 'b' so the %
        // grows to two characters, then 'c' matches at 2 and both ends are reached.
        if (estrelaP != size_t(-1)) { j = estrelaP + 1; i = ++estrelaT; continue; }
        return false;
    }
    while (j < ni && itens[j].tipo == T::Qualquer) ++j;
    return j == ni;
}

template <typename C>
bool casar(const C *t, size_t nt, const C *p, size_t np, C esc, bool temEsc)
{
    std::vector<ItemPadrao<C>> itens;
    if (!lerPadrao(p, np, esc, temEsc, itens)) return false;
    return casarItens(t, nt, itens);
}

// Case-folded and composed, as code points: _ is one character, also
// outside the 16-bit range.
std::u32string dobrado(const QString &s)
{
    // Composing after folding makes a decomposed and a precomposed spelling yield the same code
    // points.
    const auto u = s.toCaseFolded().normalized(QString::NormalizationForm_C).toUcs4();
    return std::u32string(reinterpret_cast<const char32_t *>(u.constData()), size_t(u.size()));
}

bool combinaUcs4(const QString &texto, const QString &padrao, char32_t escape, bool temEscape)
{
    const std::u32string t = dobrado(texto), p = dobrado(padrao);
    if (temEscape) {
        // The pattern was folded, so an uppercase escape written in it is now lowercase; folding
        // the escape the same way keeps them equal. A fold longer than one code point leaves the
        // escape unchanged.
        const std::u32string e = dobrado(QString::fromUcs4(&escape, 1));
        escape = e.size() == 1 ? e[0] : escape;
    }
    return casar<char32_t>(t.data(), t.size(), p.data(), p.size(), escape, temEscape);
}

QString textoArg(sqlite3_value *v)
{
    const unsigned char *t = sqlite3_value_text(v);
    // A NULL value gives a null QString; the byte count is read after the text so it counts UTF-8
    // bytes.
    return t ? QString::fromUtf8(reinterpret_cast<const char *>(t), sqlite3_value_bytes(v)) : QString();
}

void resultadoTexto(sqlite3_context *ctx, const QString &s)
{
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the bytes, which is needed because b is destroyed on
    // return.
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

// A Like pattern read once per statement (kept with the statement as the
// pattern argument's auxiliary data): a search over a million rows folds
// only each row's text.
struct PadraoPreparado {
    QByteArray escape;     // the escape argument's bytes, to know it is the same
    bool temEsc = false;
    // Set when the escape is not exactly one character; fnLike then raises an error instead of
    // matching.
    bool escapeInvalido = false;
    // 0 when there is no escape, which also passes the below-0x80 test for the ASCII path.
    char32_t esc = 0;
    bool ascii = false;    // pattern and escape in ASCII: the fast path
    bool validoAscii = false;
    std::vector<ItemPadrao<char>> itensAscii;
    // Both valid flags are false when the pattern ends in a lone escape, and every row then fails
    // to match.
    bool validoUcs = false;
    std::vector<ItemPadrao<char32_t>> itensUcs;
};

std::unique_ptr<PadraoPreparado> prepararPadrao(const char *p, int np, sqlite3_value *escape)
{
    auto r = std::make_unique<PadraoPreparado>();
    if (escape && sqlite3_value_type(escape) != SQLITE_NULL) {
        r->escape = QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(escape)), sqlite3_value_bytes(escape));
        const auto e = QString::fromUtf8(r->escape).toUcs4();
        if (e.size() != 1) {
            r->escapeInvalido = true;
            return r;
        }
        r->temEsc = true;
        r->esc = e[0];
    }
    r->ascii = ascii(p, np) && r->esc < 0x80;
    if (r->ascii) {
        std::string b(p, size_t(np));
        // Pattern and escape are lowered exactly as fnLike lowers each ASCII row text.
        for (auto &c : b) c = char(minuscula(static_cast<unsigned char>(c)));
        const char e = char(minuscula(static_cast<unsigned char>(r->esc)));
        r->validoAscii = lerPadrao<char>(b.data(), b.size(), e, r->temEsc, r->itensAscii);
    }
    // Built even when the ASCII items exist, because a row whose text is not ASCII still needs the
    // folded items.
    const std::u32string dp = dobrado(QString::fromUtf8(p, np));
    char32_t e = r->esc;
    if (r->temEsc) {
        const std::u32string de = dobrado(QString::fromUcs4(&e, 1));
        if (de.size() == 1) e = de[0];
    }
    r->validoUcs = lerPadrao<char32_t>(dp.data(), dp.size(), e, r->temEsc, r->itensUcs);
    return r;
}

void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, text [, escape])
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        // Either side NULL gives NULL rather than false, so NOT LIKE over a NULL is NULL too.
        sqlite3_result_null(ctx);
        return;
    }
    const char *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int np = sqlite3_value_bytes(argv[0]);
    const char *t = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    const int nt = sqlite3_value_bytes(argv[1]);
    if (!p || !t) { sqlite3_result_int(ctx, 0); return; }
    sqlite3_value *escape = argc == 3 ? argv[2] : nullptr;

    // Auxiliary data of argument 0 survives between rows while the engine sees the pattern
    // argument as unchanged; it is absent on the first row.
    auto *guardado = static_cast<PadraoPreparado *>(sqlite3_get_auxdata(ctx, 0));
    std::unique_ptr<PadraoPreparado> novo;
    if (guardado) {
        // the same statement may pass another escape: then read it again
        const bool semEscape = !escape || sqlite3_value_type(escape) == SQLITE_NULL;
        // Reuse only when the escape is the one that was read: none now and none before, or the
        // same bytes.
        const bool mesmo = semEscape ? !guardado->temEsc && !guardado->escapeInvalido
                                     : guardado->escape == QByteArray::fromRawData(reinterpret_cast<const char *>(sqlite3_value_text(escape)),
                                                                                    sqlite3_value_bytes(escape));
        if (!mesmo) guardado = nullptr;
    }
    if (!guardado) {
        // novo owns the fresh pattern until it is handed to the engine at the end.
        novo = prepararPadrao(p, np, escape);
        guardado = novo.get();
    }
    const PadraoPreparado &pp = *guardado;
    if (pp.escapeInvalido) {
        sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
    } else if (pp.ascii && ascii(t, nt)) {
        // One buffer per thread is reused, so the fast path allocates only when a row is longer
        // than any before it.
        thread_local std::string a;
        a.assign(t, size_t(nt));
        for (auto &c : a) c = char(minuscula(static_cast<unsigned char>(c)));
        sqlite3_result_int(ctx, pp.validoAscii && casarItens<char>(a.data(), a.size(), pp.itensAscii));
    } else {
        // Non-ASCII text, or a non-ASCII pattern, goes through the folded UCS-4 items.
        const std::u32string dt = dobrado(QString::fromUtf8(t, nt));
        sqlite3_result_int(ctx, pp.validoUcs && casarItens<char32_t>(dt.data(), dt.size(), pp.itensUcs));
    }
    // kept for the next row; the engine may also free it at once
    if (novo) sqlite3_set_auxdata(ctx, 0, novo.release(), [](void *d) { delete static_cast<PadraoPreparado *>(d); });
}

QDateTime dataDeArg(sqlite3_value *v)
{
    // Only text is read as a date; numbers never are.
    if (sqlite3_value_type(v) != SQLITE_TEXT) return QDateTime();
    const QString s = textoArg(v).trimmed();
    QDateTime dt = Valor::lerCanonico(s);
    if (dt.isValid()) return dt;
    // Also the typed form dd/mm/yyyy [hh:mm[:ss]], read naive like every
    // date of the system: no local time zone, so a time that a
    // daylight-saving change skipped is still a time.
    const QStringList partes = s.split(u' ', Qt::SkipEmptyParts);
    // A date with a time is at most two blank-separated parts; a third part rejects the whole
    // text.
    if (partes.isEmpty() || partes.size() > 2) return QDateTime();
    QDate d = QDate::fromString(partes[0], QStringLiteral("dd/MM/yyyy"));
    // The second format takes one-digit day and month.
    if (!d.isValid()) d = QDate::fromString(partes[0], QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) return QDateTime();
    QTime h(0, 0);
    if (partes.size() == 2) {
        h = QTime::fromString(partes[1], QStringLiteral("HH:mm:ss"));
        if (!h.isValid()) h = QTime::fromString(partes[1], QStringLiteral("HH:mm"));
        if (!h.isValid()) return QDateTime();
    }
    // UTC serves as a zone without offsets, so the wall-clock value is kept as written.
    return QDateTime(d, h, QTimeZone::utc());
}

void resultadoData(sqlite3_context *ctx, const QDateTime &dt)
{
    // An invalid date becomes NULL, so Year, DateValue and the rest give NULL for text that is not
    // a date.
    if (!dt.isValid()) { sqlite3_result_null(ctx); return; }
    resultadoTexto(ctx, Valor::textoCanonico(dt));
}

void fnInt(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER: sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0])); return;
    // floor rather than truncation: Int(-2.5) gives -3.
    case SQLITE_FLOAT: sqlite3_result_double(ctx, std::floor(sqlite3_value_double(argv[0]))); return;
    default: break;
    }
    const QDateTime dt = dataDeArg(argv[0]);
    // A date keeps only its day, at midnight, and stays date text.
    if (dt.isValid()) { resultadoData(ctx, QDateTime(dt.date(), QTime(0, 0), QTimeZone::utc())); return; }
    bool inteiro = false;
    // Other text goes through Val and always returns a double, e.g. "12,5" stops at the comma and
    // gives 12.0.
    const double v = valDeTexto(textoArg(argv[0]), &inteiro);
    sqlite3_result_double(ctx, std::floor(v));
}

void fnDateValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDateTime dt = dataDeArg(argv[0]);
    resultadoData(ctx, dt.isValid() ? QDateTime(dt.date(), QTime(0, 0), QTimeZone::utc()) : QDateTime());
}

QDateTime agoraIngenuo()
{
    const QDateTime l = QDateTime::currentDateTime();
    // Local wall-clock time with the milliseconds dropped, labelled UTC like every naive date.
    return QDateTime(l.date(), QTime(l.time().hour(), l.time().minute(), l.time().second()), QTimeZone::utc());
}

void fnDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    // Today at midnight by the local clock.
    resultadoData(ctx, QDateTime(QDate::currentDate(), QTime(0, 0), QTimeZone::utc()));
}

void fnNow(sqlite3_context *ctx, int, sqlite3_value **) { resultadoData(ctx, agoraIngenuo()); }

template <int Parte>
void fnParte(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDateTime dt = dataDeArg(argv[0]);
    if (!dt.isValid()) { sqlite3_result_null(ctx); return; }
    const QDate d = dt.date();
    // Parte 0 is the year, 1 the month, 2 the day, chosen at compile time.
    sqlite3_result_int(ctx, Parte == 0 ? d.year() : Parte == 1 ? d.month() : d.day());
}

void fnStr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QString s;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER: {
        const auto v = sqlite3_value_int64(argv[0]);
        s = QString::number(v);
        // Non-negative numbers get a leading blank where a minus sign would go: 5 gives " 5", -5
        // gives "-5".
        if (v >= 0) s.prepend(u' ');
        break;
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_value_double(argv[0]);
        // 15 significant digits, so 0.1 prints as 0.1 rather than its full binary expansion.
        s = QString::number(v, 'g', 15);
        if (v >= 0) s.prepend(u' ');
        break;
    }
    default: {
        bool inteiro = false;
        const QString t = textoArg(argv[0]);
        const double v = valDeTexto(t, &inteiro);
        // Text is read with Val first: " 12abc" gives " 12".
        s = inteiro ? QString::number(qint64(v)) : QString::number(v, 'g', 15);
        if (v >= 0) s.prepend(u' ');
    }
    }
    resultadoTexto(ctx, s);
}

void fnVal(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER: sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0])); return;
    case SQLITE_FLOAT: sqlite3_result_double(ctx, sqlite3_value_double(argv[0])); return;
    default: break;
    }
    bool inteiro = false;
    const double v = valDeTexto(textoArg(argv[0]), &inteiro);
    // The 9e18 bound keeps the cast inside the int64 range (about 9.22e18); a larger whole number
    // stays a double.
    if (inteiro && std::fabs(v) < 9.0e18) sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else sqlite3_result_double(ctx, v);
}

bool verdadeiro(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER: return sqlite3_value_int64(v) != 0;
    case SQLITE_FLOAT: return sqlite3_value_double(v) != 0.0;
    // Text counts as true when Val reads a nonzero number: "2x" is true, "abc" is false.
    default: return valDeTexto(textoArg(v)) != 0.0;
    }
}

void fnIIf(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Both branches were already evaluated as arguments; the chosen one is returned with its own
    // type.
    sqlite3_result_value(ctx, verdadeiro(argv[0]) ? argv[1] : argv[2]);
}

void criar(sqlite3 *db, const char *nome, int n, void (*f)(sqlite3_context *, int, sqlite3_value **), bool determinista)
{
    // Only calls passing true get SQLITE_DETERMINISTIC; Date and Now read the clock and are not
    // among them.
    const int flags = SQLITE_UTF8 | (determinista ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function(db, nome, n, flags, nullptr, f, nullptr, nullptr);
}

} // namespace

int compararSemCaixa(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    // Reduces the collation result to -1, 0 or 1, since the ASCII path returns a byte difference.
    return sinal(colacaoSemCaixa(nullptr, x.size(), x.constData(), y.size(), y.constData()));
}

bool combina(const QString &texto, const QString &padrao, QChar escape)
{
    // A null QChar means no escape.
    return combinaUcs4(texto, padrao, escape.unicode(), !escape.isNull());
}

double valDeTexto(const QString &texto, bool *inteiro)
{
    // Blanks, tabs and line feeds are ignored wherever they are.
    QString s;
    for (QChar c : texto)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') s += c;
    qsizetype i = 0;
    const qsizetype n = s.size();
    bool neg = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) { neg = s[i] == u'-'; ++i; }
    const qsizetype inicioNumero = i;
    while (i < n && s[i] >= u'0' && s[i] <= u'9') ++i;
    bool fracao = false;
    if (i < n && s[i] == u'.') {
        ++i;
        fracao = true;
        while (i < n && s[i] >= u'0' && s[i] <= u'9') ++i;
    }
    qsizetype fim = i;
    // No digit at all, or a lone ".", gives 0 and counts as whole, e.g. "abc" or "-.".
    if (fim == inicioNumero || (fracao && fim == inicioNumero + 1)) {
        if (inteiro) *inteiro = true;
        return 0;
    }
    bool expoente = false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
        // An e is an exponent only when a digit follows its optional sign: "2e5" gives 200000, not
        // whole, while "2ex" stops at 2, whole.
        if (j < n && s[j] >= u'0' && s[j] <= u'9') {
            while (j < n && s[j] >= u'0' && s[j] <= u'9') ++j;
            fim = j;
            expoente = true;
        }
    }
    // Only the digits are converted; the sign is applied afterwards.
    const double v = s.mid(inicioNumero, fim - inicioNumero).toDouble();
    if (inteiro) *inteiro = !fracao && !expoente;
    return neg ? -v : v;
}

void registrarFuncoes(sqlite3 *db)
{
    // Registering NOCASE and like replaces the engine's built-in NOCASE collation and LIKE
    // operator on this connection, so columns and queries that name them follow these rules.
    sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, colacaoSemCaixa);
    // The two- and three-argument forms cover LIKE without and with ESCAPE.
    criar(db, "like", 2, fnLike, true);
    criar(db, "like", 3, fnLike, true);
    criar(db, "int", 1, fnInt, false);
    criar(db, "datevalue", 1, fnDateValue, false);
    criar(db, "date", 0, fnDate, false);
    criar(db, "now", 0, fnNow, false);
    criar(db, "year", 1, fnParte<0>, true);
    criar(db, "month", 1, fnParte<1>, true);
    criar(db, "day", 1, fnParte<2>, true);
    criar(db, "str", 1, fnStr, true);
    criar(db, "val", 1, fnVal, true);
    criar(db, "iif", 3, fnIIf, true);
}

} // namespace keva::sql
