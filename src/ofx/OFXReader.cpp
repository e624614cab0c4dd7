/*
 * Reads an OFX statement, SGML or XML, from a file or from bytes, into a list of transactions plus
 * the bank and account fields. The bytes are decoded, then cut into pieces that each begin with at
 * most one tag, tagged with their line number. A single pass takes header fields outside
 * transactions and transaction fields between <STMTTRN> and a closing tag, then checks each
 * finished transaction. Rejected transactions go to ignoradas_ and exact repeats to repetidas_,
 * both with their line and reason. Credit and debit totals are kept apart in 128-bit integers so
 * every accepted list fits the currency's range, and the initial balance is derived from them.
 */
#include "ofx/OFXReader.h"

#include "data/ArqIni.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <limits>

namespace keva {

namespace ofx {

namespace {

// 128-bit bounds let sums and scaled values be tested before they are narrowed to the 64-bit raw
// amount.
constexpr __int128 MaxRaw = std::numeric_limits<std::int64_t>::max();
constexpr __int128 MinRaw = std::numeric_limits<std::int64_t>::min();

bool digito(QChar c) { return c >= u'0' && c <= u'9'; }

// Up to a length worth showing in a message.
QString trecho(const QString &t)
{
    // Longer than 40 characters: the first 40 plus an ellipsis.
    return t.size() > 40 ? t.left(40) + QStringLiteral("…") : t;
}

// The few entities an SGML or XML statement may carry in a text.
QString decodificarEntidades(const QString &t)
{
    // Without an '&' the text is returned unchanged.
    if (!t.contains(u'&'))
        return t;
    // Matched without regard to case, so "&AMP;" decodes too.
    static const std::pair<const char16_t *, char16_t> nomes[] = {
        {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}};
    QString r;
    r.reserve(t.size());
    qsizetype i = 0;
    while (i < t.size()) {
        if (t[i] != u'&') {
            r += t[i++];
            continue;
        }
        bool trocado = false;
        for (const auto &[nome, c] : nomes) {
            const QStringView n(nome);
            if (QStringView(t).mid(i).startsWith(n, Qt::CaseInsensitive)) {
                r += QChar(c);
                i += n.size();
                trocado = true;
                break;
            }
        }
        // A numeric reference needs its ';' within 10 characters of the '&'; zero, surrogate
        // values or values above 0x10FFFF are kept as literal text.
        if (!trocado && i + 2 < t.size() && t[i + 1] == u'#') {
            // &#233; or &#xE9;
            const qsizetype fim = t.indexOf(u';', i + 2);
            if (fim > 0 && fim - i <= 10) {
                const QStringView corpo = QStringView(t).mid(i + 2, fim - i - 2);
                bool ok = false;
                const uint cp = corpo.startsWith(u'x', Qt::CaseInsensitive) ? corpo.mid(1).toUInt(&ok, 16) : corpo.toUInt(&ok, 10);
                if (ok && cp > 0 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
                    const char32_t c32 = char32_t(cp);
                    r += QString::fromUcs4(&c32, 1);
                    i = fim + 1;
                    trocado = true;
                }
            }
        }
        // An '&' that starts no known entity is copied as is, so "AT&T" stays "AT&T".
        if (!trocado)
            r += t[i++];
    }
    return r;
}

} // namespace

// Accepts an optional sign, digits, and at most one '.' or ',' as the decimal mark; any other
// character, inner blanks included, gives nullopt, as do an empty text and a lone sign. "1,5"
// reads as 1 and fraction 5000.
std::optional<Money> lerValor(const QString &texto)
{
    const QString t = texto.trimmed();
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negativo = t[i++] == u'-';
    __int128 inteiro = 0;
    int digitosInteiro = 0, digitosFracao = 0;
    bool separador = false;
    // four decimals kept; the rest only decides the rounding
    std::int64_t fracao = 0;
    int quinto = -1;
    bool restoNaoZero = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' || c == u',') {
            if (separador)
                return std::nullopt; // thousands separators are not accepted
            separador = true;
        } else if (digito(c)) {
            const int d = c.unicode() - u'0';
            if (!separador) {
                if (inteiro == 0 && d == 0 && digitosInteiro > 0)
                    continue; // leading zeros
                inteiro = inteiro * 10 + d;
                // Checking at each digit keeps inteiro small enough that multiplying it by
                // Money::Scale cannot overflow 128 bits.
                if (inteiro > MaxRaw)
                    return std::nullopt;
                ++digitosInteiro;
            } else {
                if (digitosFracao < 4)
                    fracao = fracao * 10 + d;
                else if (digitosFracao == 4)
                    quinto = d;
                else if (d != 0)
                    restoNaoZero = true;
                ++digitosFracao;
            }
        } else {
            return std::nullopt;
        }
    }
    if (digitosInteiro == 0 && digitosFracao == 0)
        return std::nullopt;
    // Pads to four decimals: ".5" has fracao 5, which becomes 5000.
    for (int k = digitosFracao; k < 4; ++k)
        fracao *= 10;
    __int128 raw = inteiro * Money::Scale + fracao;
    // half to even at the fourth decimal
    if (quinto > 5 || (quinto == 5 && (restoNaoZero || raw % 2 != 0)))
        ++raw;
    if (negativo)
        raw = -raw;
    // Checked after the sign, so a value may use the full negative range.
    if (raw > MaxRaw || raw < MinRaw)
        return std::nullopt;
    return Money::fromRaw(std::int64_t(raw));
}

// Only the first eight characters count, as year, month and day; time and zone that follow are
// ignored. Non-digits there, or a date that does not exist, give an invalid QDate.
QDate lerData(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.size() < 8)
        return {};
    for (int k = 0; k < 8; ++k)
        if (!digito(t[k]))
            return {};
    return QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
}

// A UTF-16 byte-order mark decides the byte order and is skipped; otherwise UTF-8 is tried, and
// any error sends the whole file to Windows-1252. codificacao, when given, receives the name used.
QString decodificar(const QByteArray &bytes, QString *codificacao)
{
    auto dizer = [&](const char *c) {
        if (codificacao)
            *codificacao = QLatin1String(c);
    };
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        dizer("UTF-16");
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                         QStringDecoder::Flag::Stateless);
        return QString(d.decode(bytes.mid(2)));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError()) {
        dizer("Windows-1252");
        return ArqIni::decodificarWindows1252(bytes);
    }
    dizer("UTF-8");
    // A UTF-8 byte-order mark would otherwise stick to the first piece and hide the <OFX> tag.
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    return texto;
}

} // namespace ofx

namespace {

const QStringView AbreCdata = u"<![CDATA[";
const QStringView FechaCdata = u"]]>";

// One tag and what follows it, with the line of the file it stands on.
struct Trecho {
    QStringView texto;
    int linha;
};

// The file cut into lines, and each line before every tag ("<X", "</X",
// "<?", "<!"), so that each piece starts with at most one tag.
std::vector<Trecho> cortar(const QString &texto)
{
    // Each piece is a view into texto, so texto must outlive the result.
    std::vector<Trecho> r;
    const qsizetype n = texto.size();
    int linha = 1;
    qsizetype inicio = 0;
    // Pieces are trimmed and blank ones dropped.
    auto guardar = [&](qsizetype fim) {
        const QStringView v = QStringView(texto).mid(inicio, fim - inicio).trimmed();
        if (!v.isEmpty())
            r.push_back({v, linha});
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto[i];
        if (c == u'\n' || c == u'\r') {
            guardar(i);
            // CRLF counts as one line break, a lone CR or LF as one too.
            if (c == u'\r' && i + 1 < n && texto[i + 1] == u'\n')
                ++i;
            ++linha;
            inicio = i + 1;
        } else if (c == u'<' && QStringView(texto).mid(i).startsWith(AbreCdata)) {
            // a CDATA section is text, whatever it holds: its tags, its line
            // breaks (counted) and all stay with the tag before it
            const qsizetype fim = texto.indexOf(FechaCdata, i + AbreCdata.size());
            // An unterminated CDATA section runs to the end of the text.
            const qsizetype ate = fim < 0 ? n : fim + FechaCdata.size();
            // Breaks inside the section are counted like those outside, a CRLF pair once.
            for (qsizetype k = i; k < ate; ++k)
                if (texto[k] == u'\n' || (texto[k] == u'\r' && !(k + 1 < ate && texto[k + 1] == u'\n')))
                    ++linha;
            // The loop's increment then lands just after "]]>".
            i = ate - 1;
        } else if (c == u'<' && i + 1 < n
                   && (texto[i + 1].isLetter() || texto[i + 1] == u'/' || texto[i + 1] == u'?' || texto[i + 1] == u'!')) {
            // Only '<' followed by a letter, '/', '?' or '!' starts a tag; "a < b" or "<5" stay
            // text.
            guardar(i);
            inicio = i;
        }
    }
    // The text after the last break or tag.
    guardar(n);
    return r;
}

// Prefix test without regard to case; names are given with their '>', so "<MEMO>" does not match
// "<MEMOX>".
bool tag(QStringView t, QLatin1StringView nome) { return t.startsWith(nome, Qt::CaseInsensitive); }

// The value: after the first ">" up to the first "</", or the end. A CDATA
// section in it is its text as written (no entities; line breaks become
// blanks); a "</" inside one does not end the value.
QString valor(QStringView t)
{
    // A piece without '>' has no value.
    const qsizetype abre = t.indexOf(u'>');
    if (abre < 0)
        return {};
    QStringView v = t.mid(abre + 1);
    const qsizetype primeiroCdata = v.indexOf(AbreCdata), primeiroFecho = v.indexOf(u"</");
    // Without CDATA before the first closer, the value is trimmed and its entities decoded:
    // "<MEMO> Tarifa &amp; juros</MEMO>" gives "Tarifa & juros".
    if (primeiroCdata < 0 || (primeiroFecho >= 0 && primeiroFecho < primeiroCdata))
        return ofx::decodificarEntidades((primeiroFecho >= 0 ? v.left(primeiroFecho) : v).trimmed().toString());
    QString r;
    // Alternates plain text (entities decoded) and CDATA contents (kept literally) until a "</"
    // outside any CDATA.
    while (!v.isEmpty()) {
        const qsizetype cdata = v.indexOf(AbreCdata);
        const qsizetype fecha = v.indexOf(u"</");
        if (cdata < 0 || (fecha >= 0 && fecha < cdata)) {
            r += ofx::decodificarEntidades((fecha >= 0 ? v.left(fecha) : v).toString());
            break;
        }
        r += ofx::decodificarEntidades(v.left(cdata).toString());
        v = v.mid(cdata + AbreCdata.size());
        const qsizetype fim = v.indexOf(FechaCdata);
        QString dentro = (fim < 0 ? v : v.left(fim)).toString();
        // CRLF becomes a single blank before single breaks and tabs are replaced, so a pair never
        // turns into two blanks.
        dentro.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        for (QChar &c : dentro)
            if (c == u'\n' || c == u'\r' || c == u'\t')
                c = u' ';
        r += dentro;
        // An unterminated CDATA section takes the rest of the value.
        v = fim < 0 ? QStringView() : v.mid(fim + FechaCdata.size());
    }
    return r.trimmed();
}

// A transaction being read.
struct Aberta {
    // The raw texts and their lines are kept for the messages; a line of 0 means the tag never
    // appeared.
    TOFXItem item;
    QString textoData, textoValor;
    int linhaData = 0, linhaValor = 0;
    std::optional<Money> valor;
};

} // namespace

// Called at the start of both Process and processar, so a reader can be reused and keeps nothing
// from a failed read.
void TOFXReader::limpar()
{
    itens_.clear();
    ignoradas_.clear();
    repetidas_.clear();
    codificacao_.clear();
    BankID = 0;
    BankName.clear();
    AccountID.clear();
    AccountType.clear();
    FinalBalance = InitialBalance = Money();
}

// False when the file is missing or cannot be opened, with the reader left empty; otherwise
// processar's answer.
bool TOFXReader::Process()
{
    limpar();
    QFile f(OFXFile);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return false;
    return processar(f.readAll());
}

// Returns whether an <OFX> or <OFC> tag was found, even when no transaction was accepted.
bool TOFXReader::processar(const QByteArray &bytes)
{
    limpar();
    const QString texto = ofx::decodificar(bytes, &codificacao_);
    const std::vector<Trecho> trechos = cortar(texto);

    bool achou = false;
    std::optional<Aberta> aberta;
    // credits and debits apart, so that no total of the list leaves the currency's range
    __int128 creditos = 0, debitos = 0;

    // Skipped transactions record their line and reason; the reader goes on with the next one.
    auto ignorar = [&](int linha, const QString &motivo) { ignoradas_.push_back({linha, motivo}); };
    // Repeat key mapped to the line of the transaction that first had it.
    QHash<QString, int> primeiraLinha;
    // Checks run in this order and the first failure is recorded, at the line of the offending tag
    // where one exists, else at the <STMTTRN>.
    auto fechar = [&](bool completa) {
        Aberta a = std::move(*aberta);
        aberta.reset();
        if (!completa)
            return ignorar(a.item.linha, QStringLiteral("transação sem </STMTTRN> antes do fim do arquivo"));
        if (a.linhaData == 0)
            return ignorar(a.item.linha, QStringLiteral("transação sem data (<DTPOSTED>)"));
        if (!a.item.MovDate.isValid())
            return ignorar(a.linhaData, QStringLiteral("data inválida \"%1\"").arg(ofx::trecho(a.textoData)));
        if (a.linhaValor == 0)
            return ignorar(a.item.linha, QStringLiteral("transação sem valor (<TRNAMT>)"));
        if (!a.valor)
            return ignorar(a.linhaValor, QStringLiteral("valor inválido \"%1\"").arg(ofx::trecho(a.textoValor)));
        const __int128 v = a.valor->raw();
        // Debits are bounded by -MaxRaw rather than MinRaw, so both totals, and their sum, fit a
        // 64-bit raw value.
        if ((v > 0 && creditos + v > ofx::MaxRaw) || (v < 0 && debitos + v < -ofx::MaxRaw))
            return ignorar(a.linhaValor, QStringLiteral("valor fora do limite \"%1\"").arg(ofx::trecho(a.textoValor)));
        // The bank's id, date, amount, memo and number all equal to an
        // earlier transaction's: the bank listed the same one twice. Without
        // a FITID, or with any of them different, it is another transaction.
        if (!a.item.ID.isEmpty()) {
            // NUL separators keep the fields apart; descriptions and documents are compared
            // exactly, so a memo differing only in case makes another transaction.
            const QString chave = a.item.ID + QChar(0) + a.item.MovDate.toString(Qt::ISODate) + QChar(0)
                + QString::number(a.valor->raw()) + QChar(0) + a.item.Desc + QChar(0) + a.item.Document;
            if (const auto onde = primeiraLinha.constFind(chave); onde != primeiraLinha.constEnd()) {
                repetidas_.push_back({a.item.linha, QStringLiteral("repete a transação da linha %1 (FITID \"%2\")")
                                                        .arg(*onde)
                                                        .arg(ofx::trecho(a.item.ID))});
                return;
            }
            primeiraLinha.insert(chave, a.item.linha);
        }
        (v > 0 ? creditos : debitos) += v;
        // Only transactions that pass every check reach itens_ and the totals.
        a.item.Value = *a.valor;
        itens_.push_back(std::move(a.item));
    };

    for (const Trecho &t : trechos) {
        const QStringView l = t.texto;
        // Pieces before the <OFX> or <OFC> tag, such as an SGML header or an XML declaration, are
        // skipped.
        if (!achou) {
            achou = tag(l, QLatin1StringView("<OFX>")) || tag(l, QLatin1StringView("<OFC>"));
            continue;
        }
        if (tag(l, QLatin1StringView("<STMTTRN>"))) {
            // An unclosed transaction counts as whole when the next one starts.
            if (aberta)
                fechar(true); // the next transaction begins: this one is whole
            aberta.emplace();
            aberta->item.linha = t.linha;
            continue;
        }
        if (aberta) {
            TOFXItem &it = aberta->item;
            // Besides </STMTTRN>, any tag that ends the list or the statement also closes an open
            // transaction.
            if (tag(l, QLatin1StringView("</STMTTRN>"))
                || tag(l, QLatin1StringView("</BANKTRANLIST>")) || tag(l, QLatin1StringView("</STMTRS>"))
                || tag(l, QLatin1StringView("</CCSTMTRS>")) || tag(l, QLatin1StringView("</ACCTSTMT>"))
                || tag(l, QLatin1StringView("</OFX>")) || tag(l, QLatin1StringView("</OFC>"))) {
                fechar(true);
            } else if (tag(l, QLatin1StringView("<TRNTYPE>"))) {
                // A tag repeated inside one transaction overwrites the earlier value.
                it.MovType = valor(l);
            } else if (tag(l, QLatin1StringView("<DTPOSTED>"))) {
                aberta->textoData = valor(l);
                aberta->linhaData = t.linha;
                it.MovDate = ofx::lerData(aberta->textoData);
            } else if (tag(l, QLatin1StringView("<TRNAMT>"))) {
                aberta->textoValor = valor(l);
                aberta->linhaValor = t.linha;
                aberta->valor = ofx::lerValor(aberta->textoValor);
            } else if (tag(l, QLatin1StringView("<FITID>"))) {
                it.ID = valor(l);
            } else if (tag(l, QLatin1StringView("<CHKNUM>")) || tag(l, QLatin1StringView("<CHECKNUM>"))
                       || tag(l, QLatin1StringView("<REFNUM>"))) {
                it.Document = valor(l);
            } else if (tag(l, QLatin1StringView("<MEMO>"))) {
                it.Desc = valor(l);
            }
            // The statement's own account is not read inside a transaction:
            // a transfer names the other side's bank and account there.
            continue;
        }
        // Read only outside transactions; when a file holds several statements, the last value
        // read wins.
        if (tag(l, QLatin1StringView("<BANKID>"))) {
            bool ok = false;
            // A non-numeric bank id is stored as 0.
            BankID = valor(l).toInt(&ok);
            if (!ok)
                BankID = 0;
        } else if (tag(l, QLatin1StringView("<ORG>"))) {
            BankName = valor(l);
        } else if (tag(l, QLatin1StringView("<ACCTID>"))) {
            AccountID = valor(l);
        } else if (tag(l, QLatin1StringView("<ACCTTYPE>"))) {
            AccountType = valor(l);
        } else if (tag(l, QLatin1StringView("<LEDGER>"))) {
            // A missing or unreadable ledger value leaves the balance at 0.
            FinalBalance = ofx::lerValor(valor(l)).value_or(Money());
        }
    }
    // A transaction still open at the end of the file is ignored as incomplete.
    if (aberta)
        fechar(false);

    // Only shown, never stored; a balance beyond the currency's range stays 0.
    const __int128 inicial = __int128(FinalBalance.raw()) - (creditos + debitos);
    // Initial balance is the final one minus the accepted movements: ledger 1000 with credits 300
    // and debits -100 gives 1000 - 200 = 800.
    InitialBalance = inicial > ofx::MaxRaw || inicial < ofx::MinRaw ? Money() : Money::fromRaw(std::int64_t(inicial));
    return achou;
}

} // namespace keva
