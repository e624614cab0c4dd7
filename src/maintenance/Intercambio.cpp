/*
 * Exports cheques, with their client, bank, origin and situation joined in, to a self-describing
 * XML file, and imports such a file back. pesquisar builds a Pacote: field names, one declared
 * type per field, and rows of Valor. escreverXml and gravarArquivo serialize a Pacote, while
 * lerXml and lerArquivo parse a file back into one, refusing anything out of shape. importar
 * writes a Pacote into the database under one transaction: it matches related rows by trimmed name
 * or code and creates missing ones, and it overwrites an existing cheque (matched by bank, agency,
 * account and number) only when the file's DT_ALTERACAO is newer.
 */
#include "maintenance/Intercambio.h"

#include "common/values/DataHora.h"
#include "data/BancoDados.h"
#include "data/FuncoesSql.h"
#include "data/schema/TamanhosTexto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <map>
#include <optional>

namespace keva::intercambio {

namespace {

// Raiz, Conteudo and Versao are written on export and checked by lerXml. A file whose root,
// conteudo or versao differs is refused.
const QString Raiz = QStringLiteral("ChequesKEVA");
const QString Conteudo = QStringLiteral("cheques");
const QString Versao = QStringLiteral("1");

// The client's columns carried with each cheque (as Cliente_ + name).
const QStringList &colunasCliente()
{
    // Each name becomes the alias Cliente_<name> on export and a column of the Cliente insert on
    // import, so every name must exist in table Cliente.
    static const QStringList c{
        QStringLiteral("endereco"),        QStringLiteral("cidade"),          QStringLiteral("telefone"),  QStringLiteral("obs"),
        QStringLiteral("fonepro"),         QStringLiteral("celular"),         QStringLiteral("email"),     QStringLiteral("site"),
        QStringLiteral("Contato"),         QStringLiteral("Bairro"),          QStringLiteral("TrabalhoEmpresa"), QStringLiteral("Residencial"),
        QStringLiteral("Ref1Nome"),        QStringLiteral("Ref1Fone"),        QStringLiteral("Ref2Nome"),  QStringLiteral("Ref2Fone"),
        QStringLiteral("Ref3Nome"),        QStringLiteral("Ref3Fone"),        QStringLiteral("UF"),        QStringLiteral("CEP"),
        QStringLiteral("CPF_CLI"),         QStringLiteral("Conjuge"),         QStringLiteral("ConjugeFone"), QStringLiteral("ConjugeTrabalho"),
        QStringLiteral("EnderecoTrabalho"), QStringLiteral("Salario"),        QStringLiteral("ContaDesde")};
    return c;
}

// The cheque's columns an import writes (the key columns Agencia, Conta,
// Cheque only into a new cheque).
const QStringList &colunasCopiadas()
{
    // The first three entries must stay Agencia, Conta and Cheque, in that order. importar treats
    // indices below 3 as key columns and trims them.
    static const QStringList c{
        QStringLiteral("Agencia"),     QStringLiteral("Conta"),        QStringLiteral("Cheque"),     QStringLiteral("Emissao"),
        QStringLiteral("Vencimento"),  QStringLiteral("Valor"),        QStringLiteral("Nome"),       QStringLiteral("Destino"),
        QStringLiteral("CPF"),         QStringLiteral("CNPJ"),         QStringLiteral("DataDeposito"), QStringLiteral("Observacao"),
        QStringLiteral("Contrato"),    QStringLiteral("ProximaCobranca"), QStringLiteral("percJuro"), QStringLiteral("PercMulta"),
        QStringLiteral("ValorTaxa"),   QStringLiteral("Operador"),     QStringLiteral("ValorFinal"), QStringLiteral("ValorJuro"),
        QStringLiteral("ValorMulta"),  QStringLiteral("FCMC7"),        QStringLiteral("FComp"),      QStringLiteral("FTipificacao"),
        QStringLiteral("FDvCCT"),      QStringLiteral("FDvBcoAg"),     QStringLiteral("FDvCMC7"),    QStringLiteral("DT_CADASTRO"),
        QStringLiteral("DT_ALTERACAO")};
    return c;
}

// The fields without which a file is not an export of cheques.
const QStringList &camposObrigatorios()
{
    // lerXml checks these fields after reading the field list and refuses a file that lacks any of
    // them.
    static const QStringList c{QStringLiteral("NomeLocal"), QStringLiteral("OrigemDados"), QStringLiteral("NomeCliente"),
                               QStringLiteral("Banco"),     QStringLiteral("Agencia"),     QStringLiteral("Conta"),
                               QStringLiteral("Cheque"),    QStringLiteral("DT_ALTERACAO")};
    return c;
}

// These spellings are the file format, and lerTipo maps them back. Renaming one makes files
// written earlier unreadable.
QString nomeTipo(Tipo t)
{
    switch (t) {
    case Tipo::Texto: return QStringLiteral("texto");
    case Tipo::Inteiro: return QStringLiteral("inteiro");
    case Tipo::Real: return QStringLiteral("real");
    case Tipo::Dinheiro: return QStringLiteral("dinheiro");
    case Tipo::DataHora: return QStringLiteral("datahora");
    case Tipo::Binario: return QStringLiteral("binario");
    }
    return {};
}

std::optional<Tipo> lerTipo(QStringView n)
{
    for (Tipo t : {Tipo::Texto, Tipo::Inteiro, Tipo::Real, Tipo::Dinheiro, Tipo::DataHora, Tipo::Binario})
        if (n == nomeTipo(t)) return t;
    return std::nullopt;
}

// Checks the declared type by prefix in this order. For example, "DATETIME" gives DataHora,
// "SMALLINT" gives Inteiro (it contains INT), "VARCHAR(50)" gives Texto, and an empty declaration
// also gives Texto.
Tipo tipoDeclarado(const QString &declarado)
{
    const QString d = declarado.toUpper();
    if (d.startsWith(QLatin1String("MONEY")) || d.startsWith(QLatin1String("CURRENCY"))) return Tipo::Dinheiro;
    if (d.startsWith(QLatin1String("DATE"))) return Tipo::DataHora;
    if (d.contains(QLatin1String("INT")) || d.startsWith(QLatin1String("BOOL"))) return Tipo::Inteiro;
    if (d.startsWith(QLatin1String("REAL")) || d.startsWith(QLatin1String("FLOA")) || d.startsWith(QLatin1String("DOUB"))) return Tipo::Real;
    if (d.startsWith(QLatin1String("BLOB")) || d.startsWith(QLatin1String("IMAGE"))) return Tipo::Binario;
    return Tipo::Texto;
}

std::optional<Tipo> tipoDoValor(const Valor &v)
{
    switch (v.tipo()) {
    // A null has no kind; the writer leaves it out of the row.
    case Valor::Tipo::Nulo: return std::nullopt;
    case Valor::Tipo::Inteiro: return Tipo::Inteiro;
    case Valor::Tipo::Real: return Tipo::Real;
    case Valor::Tipo::Texto: return Tipo::Texto;
    case Valor::Tipo::Dinheiro: return Tipo::Dinheiro;
    case Valor::Tipo::DataHora: return Tipo::DataHora;
    case Valor::Tipo::Binario: return Tipo::Binario;
    }
    return std::nullopt;
}

QString textoDe(const Valor &v)
{
    switch (v.tipo()) {
    case Valor::Tipo::Inteiro: return QString::number(v.inteiro());
    // 17 significant digits let every double read back to the same value.
    case Valor::Tipo::Real: return QString::number(v.real(), 'g', 17);
    // Money travels as its raw integer, which lerValor turns back with Money::fromRaw.
    case Valor::Tipo::Dinheiro: return QString::number(v.dinheiro().raw());
    case Valor::Tipo::DataHora: return Valor::textoCanonico(v.dataHora());
    case Valor::Tipo::Binario: return QString::fromLatin1(v.binario().toBase64());
    default: return v.texto();
    }
}

// Characters XML 1.0 can carry (a text with others travels in base64).
bool cabeEmXml(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c == 0x9 || c == 0xA || c == 0xD) continue;
        // Control characters other than tab, LF and CR, and U+FFFE and U+FFFF, are not XML 1.0
        // characters.
        if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) return false;
        if (QChar::isHighSurrogate(c)) {
            // A high surrogate must be followed by a low one, and the pair is skipped as one
            // character. A lone low surrogate is refused below.
            if (i + 1 >= s.size() || !QChar::isLowSurrogate(s[i + 1].unicode())) return false;
            ++i;
            continue;
        }
        if (QChar::isLowSurrogate(c)) return false;
    }
    return true;
}

bool nomeValido(const QString &n)
{
    // One to 64 ASCII letters, digits or underscores, with no leading digit, so the name can serve
    // as an XML attribute name.
    if (n.isEmpty() || n.size() > 64) return false;
    for (qsizetype i = 0; i < n.size(); ++i) {
        const QChar c = n[i];
        const bool letra = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        if (!letra && !(i > 0 && c >= u'0' && c <= u'9')) return false;
    }
    return true;
}

// Trim as the database's Trim: blanks only.
QString aparar(const QString &s)
{
    // Only U+0020 is removed; tabs and other whitespace stay, unlike QString::trimmed.
    qsizetype i = 0, f = s.size();
    while (i < f && s[i] == u' ') ++i;
    while (f > i && s[f - 1] == u' ') --f;
    return s.mid(i, f - i);
}

// Null stays null; otherwise the result is the value's text, trimmed.
Valor aparado(const Valor &v) { return v.ehNulo() ? Valor() : Valor(aparar(v.texto())); }

[[noreturn]] void recusar(const QString &motivo)
{
    throw ErroBanco(QStringLiteral("O arquivo não é um arquivo de cheques exportado pelo Controle de Cheques KEVA, ou está incompleto "
                                   "ou danificado; nada foi importado.\nDetalhe: ") +
                    motivo);
}

// Returns nothing when the text does not parse as the kind, and the caller then refuses the file.
std::optional<Valor> lerValor(Tipo t, QStringView texto)
{
    bool ok = false;
    switch (t) {
    case Tipo::Texto: return Valor(texto.toString());
    case Tipo::Inteiro: {
        const qlonglong v = texto.toLongLong(&ok);
        if (!ok) return std::nullopt;
        return Valor(v);
    }
    case Tipo::Real: {
        const double v = texto.toDouble(&ok);
        if (!ok) return std::nullopt;
        return Valor(v);
    }
    case Tipo::Dinheiro: {
        const qlonglong v = texto.toLongLong(&ok);
        if (!ok) return std::nullopt;
        return Valor(Money::fromRaw(v));
    }
    case Tipo::DataHora: {
        const QDateTime dt = Valor::lerCanonico(texto.toString());
        // The text must already be in canonical form: parsing and re-printing it must give the
        // same text, so any other layout the parser accepts is still refused.
        if (!dt.isValid() || Valor::textoCanonico(dt) != texto) return std::nullopt;
        return Valor(dt);
    }
    case Tipo::Binario: {
        const auto r = QByteArray::fromBase64Encoding(texto.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // Re-encoding and comparing refuses base64 that decodes but is not in canonical form, such
        // as text with extra padding.
        if (!r || texto.toLatin1() != r.decoded.toBase64()) return std::nullopt;
        return Valor(r.decoded);
    }
    }
    return std::nullopt;
}

// Names compared as the database compares them (our NOCASE).
struct MenorSemCaixa {
    // Two names that compare equal here are one key in the map, so the first code placed for them
    // is the one kept.
    bool operator()(const QString &a, const QString &b) const { return sql::compararSemCaixa(a, b) < 0; }
};
using Indice = std::map<QString, qint64, MenorSemCaixa>;

} // namespace

// ---------------------------------------------------------------- Pacote

int Pacote::indice(const QString &campo) const
{
    // The match ignores case, the first match wins, and the result is -1 when the field is absent.
    for (int i = 0; i < campos.size(); ++i)
        if (campos[i].compare(campo, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

const Valor &Pacote::valor(int registro, int indiceCampo) const
{
    // One shared null is returned for an absent field (-1) or for a row shorter than the field
    // list, so callers read any field without checks. A bad row index still throws from at().
    static const Valor nulo;
    if (indiceCampo < 0) return nulo;
    const auto &r = registros.at(size_t(registro));
    return size_t(indiceCampo) < r.size() ? r[size_t(indiceCampo)] : nulo;
}

// ---------------------------------------------------------------- export

QString textoOrigemDados(const FiltroExportacao &f)
{
    // This text goes into every exported row as OrigemDados.
    if (!f.entreDatas) return QStringLiteral("Todos");
    return QStringLiteral("Moventos Entre ") + f.de + QStringLiteral(" e ") + f.ate;
}

Pacote pesquisar(BancoDados &bd, const QString &nomeLocal, const FiltroExportacao &f, QDate hoje)
{
    // NomeLocal and OrigemDados are bound parameters selected as columns, so every row carries
    // them.
    QString sql = QStringLiteral("SELECT :NomeLocal AS NomeLocal, :OrigemDados AS OrigemDados, Trim(Cliente.nome) AS NomeCliente, ");
    for (const QString &c : colunasCliente()) sql += QStringLiteral("Cliente.%1 AS Cliente_%1, ").arg(c);
    // The LEFT JOINs keep cheques without a client, situation, origin or bank, whose joined fields
    // come out null. Cheque.* follows the joined columns.
    sql += QStringLiteral("Trim(BANCO.DESC_BAN) AS DESC_BAN, Trim(BANCO.ABRV_BAN) AS ABRV_BAN, Trim(SitCheque.DESC_SIT) AS DESC_SIT, "
                          "Trim(Origem.DESC_ORI) AS DESC_ORI, Trim(Origem.OBS_ORI) AS OBS_ORI, Cheque.* "
                          "FROM Cheque LEFT JOIN Cliente ON Cliente.COD_CLI = Cheque.COD_CLI "
                          "LEFT JOIN SitCheque ON SitCheque.COD_SIT = Cheque.cod_sit "
                          "LEFT JOIN Origem ON Origem.COD_ORI = Cheque.COD_ORI "
                          "LEFT JOIN BANCO ON BANCO.COD_BAN = Cheque.Banco ");
    Parametros p;
    p.set(QStringLiteral("NomeLocal"), aparar(nomeLocal));
    p.set(QStringLiteral("OrigemDados"), textoOrigemDados(f));
    if (f.entreDatas) {
        // Days compared without their time, both included: from the first
        // day's start to before the day after the last.
        auto dia = [&](const QString &t) {
            const auto d = lerData(t);
            // A date that cannot be read falls back to hoje.
            return d && d->isValid() ? *d : hoje;
        };
        sql += QStringLiteral("WHERE (Cheque.DT_CADASTRO >= :De1 AND Cheque.DT_CADASTRO < :Ate1) "
                              "OR (Cheque.DT_ALTERACAO >= :De2 AND Cheque.DT_ALTERACAO < :Ate2) ");
        // The upper bound is the start of the day after the last one, so a cheque changed late on
        // that last day is included.
        const QDate de = dia(f.de), ate = dia(f.ate).addDays(1);
        p.set(QStringLiteral("De1"), de).set(QStringLiteral("De2"), de).set(QStringLiteral("Ate1"), ate).set(QStringLiteral("Ate2"), ate);
    }
    // Sorting by DT_ALTERACAO, then ID, writes rows in the order they were changed, in a fixed
    // order for ties.
    sql += QStringLiteral("ORDER BY Cheque.DT_ALTERACAO, Cheque.ID");
    Linhas l = bd.consultar(sql, p);
    Pacote r;
    r.campos = l.nomes();
    // One type per result column, in the same order as campos; escreverXml indexes both in
    // parallel.
    for (int c = 0; c < l.colunas(); ++c) r.tipos.push_back(tipoDeclarado(l.tipoDeclarado(c)));
    r.registros = l.soltarLinhas();
    return r;
}

QString nomeExportacao(const QString &pasta, QDate dia)
{
    // No extension is added, and two exports on the same day share the name.
    return QDir(pasta).filePath(QStringLiteral("Cheques_") + dia.toString(QStringLiteral("yyyy_MM_dd")));
}

QByteArray escreverXml(const Pacote &p)
{
    QByteArray saida;
    QXmlStreamWriter x(&saida);
    x.setAutoFormatting(true);
    // Each element goes on its own line with no indentation.
    x.setAutoFormattingIndent(0);
    x.writeStartDocument();
    x.writeStartElement(Raiz);
    x.writeAttribute(QStringLiteral("conteudo"), Conteudo);
    x.writeAttribute(QStringLiteral("versao"), Versao);
    x.writeStartElement(QStringLiteral("campos"));
    for (int i = 0; i < p.campos.size(); ++i) {
        // An invalid name aborts the export while the bytes are still only in memory.
        if (!nomeValido(p.campos[i])) throw ErroBanco(QStringLiteral("Nome de campo inválido para exportação: %1").arg(p.campos[i]));
        x.writeEmptyElement(QStringLiteral("campo"));
        x.writeAttribute(QStringLiteral("nome"), p.campos[i]);
        x.writeAttribute(QStringLiteral("tipo"), nomeTipo(p.tipos[size_t(i)]));
    }
    x.writeEndElement();
    x.writeStartElement(QStringLiteral("registros"));
    std::vector<int> aParte;
    for (const auto &r : p.registros) {
        aParte.clear();
        x.writeStartElement(QStringLiteral("r"));
        // Values beyond the declared fields are not written.
        for (size_t c = 0; c < r.size() && c < size_t(p.campos.size()); ++c) {
            const auto tipo = tipoDoValor(r[c]);
            // A null is written as the field's absence, and the reader leaves absent fields null.
            if (!tipo || r[c].ehNulo()) continue;
            const QString t = textoDe(r[c]);
            // A value of another kind than its field's, or a text XML cannot
            // carry, goes in an element of its own with its kind.
            if (*tipo != p.tipos[c] || !cabeEmXml(t)) {
                aParte.push_back(int(c));
                continue;
            }
            x.writeAttribute(p.campos[int(c)], t);
        }
        for (int c : aParte) {
            const Valor &v = r[size_t(c)];
            x.writeStartElement(QStringLiteral("v"));
            x.writeAttribute(QStringLiteral("c"), p.campos[c]);
            if (v.tipo() == Valor::Tipo::Texto) {
                x.writeAttribute(QStringLiteral("t"), QStringLiteral("texto64"));
                // Such text travels as base64 of its UTF-8 bytes under the kind "texto64", which
                // lerXml decodes the same way.
                x.writeCharacters(QString::fromLatin1(v.texto().toUtf8().toBase64()));
            } else {
                x.writeAttribute(QStringLiteral("t"), nomeTipo(*tipoDoValor(v)));
                x.writeCharacters(textoDe(v));
            }
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEmptyElement(QStringLiteral("fim"));
    // The record count lets the reader detect a truncated file.
    x.writeAttribute(QStringLiteral("registros"), QString::number(p.registros.size()));
    x.writeEndElement();
    x.writeEndDocument();
    return saida;
}

void gravarArquivo(const Pacote &p, const QString &arquivo)
{
    const QByteArray dados = escreverXml(p);
    QSaveFile f(arquivo);
    // The old file stays until commit, so a failed write never leaves a partial file.
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
        throw ErroBanco(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(QDir::toNativeSeparators(arquivo), f.errorString()));
}

// ---------------------------------------------------------------- reading

namespace {

// The first byte that is not valid UTF-8, by line and column (1-based,
// columns in characters); nothing when all is valid. The XML reader decodes
// ahead and places such an error at the start of the text it had decoded.
std::optional<std::pair<int, int>> utf8Invalido(const QByteArray &d)
{
    // Lead bytes of the forms 0xxxxxxx, 110xxxxx, 1110xxxx and 11110xxx start sequences of one to
    // four bytes. Any other byte in lead position is invalid.
    int linha = 1, coluna = 1;
    const auto *b = reinterpret_cast<const unsigned char *>(d.constData());
    const qsizetype n = d.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = b[i];
        int extra = 0;
        char32_t minimo = 0, cp = 0;
        if (c < 0x80) extra = 0, cp = c;
        else if ((c & 0xE0) == 0xC0) extra = 1, minimo = 0x80, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) extra = 2, minimo = 0x800, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) extra = 3, minimo = 0x10000, cp = c & 0x07;
        else return std::make_pair(linha, coluna);
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (b[i + k] & 0xC0) != 0x80) return std::make_pair(linha, coluna);
            cp = (cp << 6) | (b[i + k] & 0x3F);
        }
        // Refuses overlong forms (below the minimum for their length), code points above U+10FFFF,
        // and the surrogate range.
        if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::make_pair(linha, coluna);
        i += extra + 1;
        // Columns count code points, and only LF starts a new line.
        if (c == '\n') linha++, coluna = 1;
        else coluna++;
    }
    return std::nullopt;
}

} // namespace

Pacote lerXml(const QByteArray &dados)
{
    // Our files are UTF-8; one that declares another encoding is left to
    // the reader.
    static const QRegularExpression declarada(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)[\"']"));
    // Only the first 200 bytes are searched for a declaration. A file without one is checked as
    // UTF-8.
    const QString codificacao = declarada.match(QString::fromLatin1(dados.left(200))).captured(1);
    if (codificacao.isEmpty() || codificacao.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        if (const auto onde = utf8Invalido(dados))
            recusar(QStringLiteral("o arquivo tem caracteres inválidos em UTF-8 (linha %1, coluna %2)").arg(onde->first).arg(onde->second));
    QXmlStreamReader x(dados);
    Pacote p;
    QHash<QString, int> porNome;
    // Returns true at the next start tag, and false at an end tag (the current parent closing) or
    // at the end of input. Comments and processing instructions are passed over, and non-blank
    // text is refused.
    auto proximoElemento = [&]() -> bool {
        while (!x.atEnd()) {
            const auto t = x.readNext();
            // Files with a DTD or entity references are refused before the reader acts on them.
            if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference) recusar(QStringLiteral("declarações de documento não são aceitas"));
            if (t == QXmlStreamReader::StartElement) return true;
            if (t == QXmlStreamReader::EndElement) return false;
            if (t == QXmlStreamReader::Characters && !x.isWhitespace()) recusar(QStringLiteral("texto fora de um campo (linha %1)").arg(x.lineNumber()));
        }
        return false;
    };
    // proximoElemento also returns false on a reader error, so this runs after each loop to report
    // that error with its position instead of a vaguer reason.
    auto falhaXml = [&] {
        if (x.hasError())
            recusar(QStringLiteral("%1 (linha %2, coluna %3)").arg(x.errorString()).arg(x.lineNumber()).arg(x.columnNumber()));
    };
    if (!proximoElemento() || x.name() != Raiz || x.attributes().value(QStringLiteral("conteudo")) != Conteudo) {
        falhaXml();
        recusar(QStringLiteral("o arquivo não começa pela marca do sistema"));
    }
    if (x.attributes().value(QStringLiteral("versao")) != Versao) recusar(QStringLiteral("versão de arquivo desconhecida"));

    if (!proximoElemento() || x.name() != QLatin1String("campos")) {
        falhaXml();
        recusar(QStringLiteral("falta a lista de campos"));
    }
    while (proximoElemento()) {
        if (x.name() != QLatin1String("campo")) recusar(QStringLiteral("elemento inesperado na lista de campos: %1").arg(x.name()));
        const QString nome = x.attributes().value(QStringLiteral("nome")).toString();
        const auto tipo = lerTipo(x.attributes().value(QStringLiteral("tipo")));
        // Names are compared lowercased, so "Banco" and "banco" count as a repeat.
        if (!nomeValido(nome) || !tipo || porNome.contains(nome.toLower()))
            recusar(QStringLiteral("campo inválido ou repetido: %1").arg(nome.left(64)));
        porNome.insert(nome.toLower(), int(p.campos.size()));
        p.campos << nome;
        p.tipos.push_back(*tipo);
        // A campo must be empty: the next event after it must be its own end tag.
        if (proximoElemento()) recusar(QStringLiteral("o campo %1 tem conteúdo").arg(nome));
    }
    falhaXml();
    for (const QString &c : camposObrigatorios())
        if (!porNome.contains(c.toLower())) recusar(QStringLiteral("falta o campo %1").arg(c));

    if (!proximoElemento() || x.name() != QLatin1String("registros")) {
        falhaXml();
        recusar(QStringLiteral("falta a lista de registros"));
    }
    while (proximoElemento()) {
        const int n = int(p.registros.size()) + 1;
        if (x.name() != QLatin1String("r")) recusar(QStringLiteral("elemento inesperado no registro %1: %2").arg(n).arg(x.name()));
        // Each record has one slot per declared field, null by default, so a field the record
        // leaves out stays null.
        std::vector<Valor> r(size_t(p.campos.size()));
        std::vector<bool> visto(size_t(p.campos.size()), false);
        auto campoDe = [&](const QString &nome) {
            const auto it = porNome.constFind(nome.toLower());
            if (it == porNome.constEnd()) recusar(QStringLiteral("campo não declarado no registro %1: %2").arg(n).arg(nome.left(64)));
            // A field given both as an attribute and as a <v> child counts as repeated.
            if (visto[size_t(*it)]) recusar(QStringLiteral("campo repetido no registro %1: %2").arg(n).arg(nome));
            visto[size_t(*it)] = true;
            return *it;
        };
        for (const QXmlStreamAttribute &a : x.attributes()) {
            const int c = campoDe(a.name().toString());
            const auto v = lerValor(p.tipos[size_t(c)], a.value());
            if (!v) recusar(QStringLiteral("valor inválido no registro %1, campo %2").arg(n).arg(p.campos[c]));
            r[size_t(c)] = *v;
        }
        while (proximoElemento()) {
            if (x.name() != QLatin1String("v")) recusar(QStringLiteral("elemento inesperado no registro %1: %2").arg(n).arg(x.name()));
            const int c = campoDe(x.attributes().value(QStringLiteral("c")).toString());
            const QString tipo = x.attributes().value(QStringLiteral("t")).toString();
            // ErrorOnUnexpectedElement makes an element nested inside <v> a reader error, which
            // falhaXml then refuses.
            const QString texto = x.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            falhaXml();
            std::optional<Valor> v;
            if (tipo == QLatin1String("texto64")) {
                const auto b = QByteArray::fromBase64Encoding(texto.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                // This reverses escreverXml's texto64: base64 of the UTF-8 bytes.
                if (b) v = Valor(QString::fromUtf8(b.decoded));
            } else if (const auto t = lerTipo(tipo)) {
                v = lerValor(*t, texto);
            }
            if (!v) recusar(QStringLiteral("valor inválido no registro %1, campo %2").arg(n).arg(p.campos[c]));
            r[size_t(c)] = *v;
        }
        falhaXml();
        p.registros.push_back(std::move(r));
    }
    falhaXml();
    if (!proximoElemento() || x.name() != QLatin1String("fim")) {
        falhaXml();
        recusar(QStringLiteral("falta o fim do arquivo"));
    }
    bool ok = false;
    const qlonglong total = x.attributes().value(QStringLiteral("registros")).toLongLong(&ok);
    if (!ok || total != qlonglong(p.registros.size()))
        recusar(QStringLiteral("o arquivo diz ter %1 registros e tem %2").arg(x.attributes().value(QStringLiteral("registros"))).arg(p.registros.size()));
    // fim is an empty element, so this call should meet its end tag. A start tag here means
    // something was nested inside fim.
    if (proximoElemento()) recusar(QStringLiteral("conteúdo depois do fim"));
    // the root's end, and nothing after it
    if (proximoElemento()) recusar(QStringLiteral("conteúdo depois do fim"));
    // After the root's end only comments, processing instructions and whitespace may follow.
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement || t == QXmlStreamReader::DTD) recusar(QStringLiteral("conteúdo depois do fim"));
    }
    falhaXml();
    return p;
}

Pacote lerArquivo(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroBanco(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(QDir::toNativeSeparators(arquivo), f.errorString()));
    // The whole file is read into memory before parsing.
    return lerXml(f.readAll());
}

// ---------------------------------------------------------------- import

QString textoResumo(const Resumo &r)
{
    // The lines are separated by "\r".
    QString t = QStringLiteral("Importação de cheques concluída:\r%1 novos\r%2 alterados\r%3 ignorados(já estavam cadastrados)")
                    .arg(r.novos)
                    .arg(r.alterados)
                    .arg(r.ignorados);
    if (!r.recusados.isEmpty()) {
        // a message box, not a report: the first ones
        constexpr int Mostrados = 20;
        // At most 20 reasons are listed. For example, 25 refused records give 20 lines and then "…
        // e mais 5".
        t += QStringLiteral("\r%1 recusados (texto maior que o campo):\r").arg(r.recusados.size()) + r.recusados.mid(0, Mostrados).join(u'\r');
        if (r.recusados.size() > Mostrados) t += QStringLiteral("\r… e mais %1").arg(r.recusados.size() - Mostrados);
    }
    return t;
}

namespace {

// Each text field of the file and the column it is written to, with the
// column's declared size: a longer text is never stored.
class Tamanhos {
public:
    explicit Tamanhos(const Pacote &p)
    {
        // Each table's sizes are looked up by the lowercased column name, with -1 when a column
        // has no declared size.
        const auto cheque = schema::tamanhosDeTexto(QStringLiteral("Cheque")), cliente = schema::tamanhosDeTexto(QStringLiteral("Cliente")),
                   banco = schema::tamanhosDeTexto(QStringLiteral("BANCO")), origem = schema::tamanhosDeTexto(QStringLiteral("Origem")),
                   situacao = schema::tamanhosDeTexto(QStringLiteral("SitCheque"));
        auto ligar = [&](const QString &campo, const QHash<QString, int> &tabela, const QString &coluna, bool aparado) {
            const int i = p.indice(campo);
            const int n = tabela.value(coluna.toLower(), -1);
            // Only fields that are both present in the file and mapped to a sized column are
            // checked.
            if (i >= 0 && n >= 0) campos_.push_back({i, n, aparado});
        };
        // Agencia, Conta and Cheque are measured trimmed, because the import stores them trimmed.
        for (const QString &c : colunasCopiadas()) ligar(c, cheque, c, c == QLatin1String("Agencia") || c == QLatin1String("Conta") || c == QLatin1String("Cheque"));
        ligar(QStringLiteral("Banco"), cheque, QStringLiteral("Banco"), true);
        ligar(QStringLiteral("LOCAL_EXPORTADO"), cheque, QStringLiteral("LOCAL_EXPORTADO"), false);
        ligar(QStringLiteral("NomeCliente"), cliente, QStringLiteral("nome"), true);
        for (const QString &c : colunasCliente()) ligar(QStringLiteral("Cliente_") + c, cliente, c, false);
        ligar(QStringLiteral("DESC_BAN"), banco, QStringLiteral("DESC_BAN"), true);
        ligar(QStringLiteral("ABRV_BAN"), banco, QStringLiteral("ABRV_BAN"), true);
        ligar(QStringLiteral("DESC_ORI"), origem, QStringLiteral("DESC_ORI"), true);
        ligar(QStringLiteral("OBS_ORI"), origem, QStringLiteral("OBS_ORI"), true);
        ligar(QStringLiteral("DESC_SIT"), situacao, QStringLiteral("DESC_SIT"), true);
    }
    // Empty when every text fits; else what a user reads about the record.
    QString excedente(const Pacote &p, int registro) const
    {
        QStringList r;
        for (const auto &c : campos_) {
            const Valor &v = p.valor(registro, c.indice);
            if (v.tipo() != Valor::Tipo::Texto) continue;
            // Length is counted after NFC normalization, in UTF-16 units. For example, "e"
            // followed by a combining acute accent counts 1.
            const qsizetype n = (c.aparado ? aparar(v.texto()) : v.texto()).normalized(QString::NormalizationForm_C).size();
            if (n > c.tamanho)
                r << QStringLiteral("o campo %1 tem %2 caracteres e cabem %3").arg(p.campos[c.indice]).arg(n).arg(c.tamanho);
        }
        return r.join(QStringLiteral("; "));
    }

private:
    // indice is the field's position in the Pacote, tamanho the column's declared size, and
    // aparado whether the text is trimmed before measuring.
    struct Campo {
        int indice, tamanho;
        bool aparado;
    };
    std::vector<Campo> campos_;
};

// Origins, situations and clients by their trimmed name, and banks by code,
// read once under the write lock; rows created by the import join them.
class Relacionados {
public:
    // All four lookups are loaded once at the start. Rows created later are added to them, so a
    // name repeated in later records reuses its code.
    explicit Relacionados(BancoDados &bd) : bd_(bd)
    {
        carregar(origens_, QStringLiteral("SELECT COD_ORI, Trim(DESC_ORI) FROM Origem ORDER BY COD_ORI"));
        carregar(situacoes_, QStringLiteral("SELECT COD_SIT, Trim(DESC_SIT) FROM SitCheque ORDER BY COD_SIT"));
        carregar(clientes_, QStringLiteral("SELECT COD_CLI, Trim(nome) FROM Cliente ORDER BY COD_CLI"));
        // Banks are keyed by their code, and the mapped value 0 is unused.
        carregar(bancos_, QStringLiteral("SELECT 0, COD_BAN FROM BANCO"));
    }

    Valor origem(const Valor &desc, const Valor &obs)
    {
        if (desc.ehNulo()) return {};
        return resolver(origens_, aparar(desc.texto()), QStringLiteral("Origem"), QStringLiteral("COD_ORI"), [&](qint64 codigo, const QString &d) {
            bd_.executar(QStringLiteral("INSERT INTO Origem (COD_ORI, DESC_ORI, OBS_ORI) VALUES (:C, :D, :O)"),
                         {{QStringLiteral("C"), codigo}, {QStringLiteral("D"), d}, {QStringLiteral("O"), aparado(obs)}});
        });
    }

    Valor situacao(const Valor &desc)
    {
        if (desc.ehNulo()) return {};
        return resolver(situacoes_, aparar(desc.texto()), QStringLiteral("SitCheque"), QStringLiteral("COD_SIT"), [&](qint64 codigo, const QString &d) {
            bd_.executar(QStringLiteral("INSERT INTO SitCheque (COD_SIT, DESC_SIT) VALUES (:C, :D)"), {{QStringLiteral("C"), codigo}, {QStringLiteral("D"), d}});
        });
    }

    Valor cliente(const Pacote &p, int registro)
    {
        const Valor nome = p.valor(registro, QStringLiteral("NomeCliente"));
        // The exporting side had no client row for its code: no client.
        if (nome.ehNulo()) return {};
        return resolver(clientes_, aparar(nome.texto()), QStringLiteral("Cliente"), QStringLiteral("COD_CLI"), [&](qint64 codigo, const QString &n) {
            QString colunas = QStringLiteral("COD_CLI, nome"), valores = QStringLiteral(":COD_CLI, :nome");
            Parametros par;
            par.set(QStringLiteral("COD_CLI"), codigo).set(QStringLiteral("nome"), n);
            for (const QString &c : colunasCliente()) {
                colunas += QStringLiteral(", ") + c;
                valores += QStringLiteral(", :") + c;
                par.set(c, p.valor(registro, QStringLiteral("Cliente_") + c));
            }
            bd_.executar(QStringLiteral("INSERT INTO Cliente (%1) VALUES (%2)").arg(colunas, valores), par);
        });
    }

    Valor banco(const Valor &codigo, const Valor &desc, const Valor &abrv)
    {
        const QString c = aparar(codigo.texto());
        // A null or blank bank code is stored as given, trimmed, and no bank row is created.
        if (codigo.ehNulo() || c.isEmpty()) return aparado(codigo);
        if (bancos_.find(c) == bancos_.end()) {
            bd_.executar(QStringLiteral("INSERT INTO BANCO (COD_BAN, DESC_BAN, ABRV_BAN) VALUES (:C, :D, :A)"),
                         {{QStringLiteral("C"), c}, {QStringLiteral("D"), aparado(desc)}, {QStringLiteral("A"), aparado(abrv)}});
            bancos_.emplace(c, 0);
        }
        return Valor(c);
    }

private:
    void carregar(Indice &i, const QString &sql)
    {
        const Linhas l = bd_.consultar(sql);
        // Rows arrive in code order and emplace keeps the first entry, so for duplicate names the
        // lowest code is used.
        for (int r = 0; r < l.quantidade(); ++r) i.emplace(l.valor(r, 1).texto(), l.valor(r, 0).inteiro()); // the first code wins
    }

    template <class Criar>
    Valor resolver(Indice &i, const QString &nome, const QString &tabela, const QString &chave, Criar criar)
    {
        const auto it = i.find(nome);
        if (it != i.end()) return Valor(it->second);
        // The new code is Max + 1, or 1 when the table is empty; for example, codes 1, 2 and 7
        // give 8.
        const Valor maximo = bd_.escalar(QStringLiteral("SELECT Max(%1) FROM %2").arg(chave, tabela));
        const qint64 codigo = maximo.ehNulo() ? 1 : maximo.inteiro() + 1;
        criar(codigo, nome);
        // Recorded so that a later record with the same name gets this code without another
        // insert.
        i.emplace(nome, codigo);
        return Valor(codigo);
    }

    BancoDados &bd_;
    Indice origens_, situacoes_, clientes_, bancos_;
};

} // namespace

Resumo importar(BancoDados &bd, const Pacote &p, const QString &origem, const std::function<bool(int)> &progresso)
{
    Resumo resumo;
    // Every record is written under this one transaction. A throw anywhere, including a cancel,
    // leaves it unconfirmed, so nothing is imported.
    Transacao t(bd);
    Relacionados rel(bd);
    const auto &copiadas = colunasCopiadas();
    std::vector<int> indices;
    // indices runs parallel to copiadas. A field absent from the file gets -1 and reads as null.
    for (const QString &c : copiadas) indices.push_back(p.indice(c));
    const int iBanco = p.indice(QStringLiteral("Banco")), iCodCli = p.indice(QStringLiteral("COD_CLI")),
              iLocal = p.indice(QStringLiteral("LOCAL_EXPORTADO")), iAlteracao = p.indice(QStringLiteral("DT_ALTERACAO"));

    QString colunasNovo = QStringLiteral("Banco, COD_CLI, cod_sit, COD_ORI, LOCAL_EXPORTADO"),
            valoresNovo = QStringLiteral(":Banco, :COD_CLI, :cod_sit, :COD_ORI, :LOCAL_EXPORTADO");
    // The UPDATE leaves Banco, Agencia, Conta and Cheque alone, so an existing cheque's key is
    // never changed.
    QString atribuicoes = QStringLiteral("COD_CLI = :COD_CLI, cod_sit = :cod_sit, COD_ORI = :COD_ORI, LOCAL_EXPORTADO = :LOCAL_EXPORTADO");
    for (const QString &c : copiadas) {
        colunasNovo += QStringLiteral(", ") + c;
        valoresNovo += QStringLiteral(", :") + c;
        if (c != QLatin1String("Agencia") && c != QLatin1String("Conta") && c != QLatin1String("Cheque"))
            atribuicoes += QStringLiteral(", %1 = :%1").arg(c);
    }
    const QString sqlNovo = QStringLiteral("INSERT INTO Cheque (%1) VALUES (%2)").arg(colunasNovo, valoresNovo);
    const QString sqlAlterar = QStringLiteral("UPDATE Cheque SET %1 WHERE ID = :ID").arg(atribuicoes);

    const Tamanhos tamanhos(p);
    for (int r = 0; r < p.quantidade(); ++r) {
        // Records with oversized text are listed and skipped without failing the import, and
        // progress is still reported for them.
        if (const QString excede = tamanhos.excedente(p, r); !excede.isEmpty()) {
            resumo.recusados << QStringLiteral("Registro %1 (cheque %2 do banco %3): %4")
                                    .arg(r + 1)
                                    .arg(aparar(p.valor(r, QStringLiteral("Cheque")).texto()).left(20), aparar(p.valor(r, iBanco).texto()).left(20), excede);
            if (progresso && !progresso(r + 1)) throw ImportacaoCancelada();
            continue;
        }
        try {
            // The key as the insert below stores it: trimmed, and a part the
            // file leaves out stays null, which only IS NULL finds.
            Parametros chave;
            QString onde;
            for (const char *c : {"Banco", "Agencia", "Conta", "Cheque"}) {
                const QString coluna = QLatin1String(c);
                const Valor v = aparado(p.valor(r, coluna == QLatin1String("Banco") ? iBanco : p.indice(coluna)));
                onde += onde.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
                if (v.ehNulo()) {
                    // A comparison with = never matches NULL, so a missing key part needs IS NULL.
                    onde += coluna + QStringLiteral(" IS NULL");
                } else {
                    onde += QStringLiteral("%1 = :%1").arg(coluna);
                    chave.set(coluna, v);
                }
            }
            // When several cheques share the key, the one with the lowest ID is compared and
            // updated.
            const Linhas achado = bd.consultar(QStringLiteral("SELECT TOP 1 ID, DT_ALTERACAO FROM Cheque") + onde + QStringLiteral(" ORDER BY ID"), chave);
            const Valor alteracao = p.valor(r, iAlteracao);
            if (!achado.vazia()) {
                const Valor guardada = achado.valor(0, 1);
                // The record counts as newer only when the file has a date and the stored one is
                // null or earlier. Equal dates are skipped, and a record without a date never
                // overwrites.
                const bool maisNova = !alteracao.ehNulo() && (guardada.ehNulo() || alteracao.dataHora() > guardada.dataHora());
                if (!maisNova) {
                    ++resumo.ignorados;
                    if (progresso && !progresso(r + 1)) throw ImportacaoCancelada();
                    continue;
                }
            }
            Parametros par;
            for (size_t i = 0; i < size_t(copiadas.size()); ++i) {
                const Valor &v = p.valor(r, indices[i]);
                const bool ehChave = i < 3; // Agencia, Conta, Cheque are stored trimmed
                par.set(copiadas[int(i)], ehChave ? aparado(v) : v);
            }
            const Valor local = p.valor(r, iLocal);
            // A missing or blank LOCAL_EXPORTADO is replaced by the origem argument.
            par.set(QStringLiteral("LOCAL_EXPORTADO"), local.ehNulo() || aparar(local.texto()).isEmpty() ? Valor(origem) : local);
            par.set(QStringLiteral("COD_ORI"), rel.origem(p.valor(r, QStringLiteral("DESC_ORI")), p.valor(r, QStringLiteral("OBS_ORI"))));
            par.set(QStringLiteral("cod_sit"), rel.situacao(p.valor(r, QStringLiteral("DESC_SIT"))));
            // The client is resolved only when the file's COD_CLI is not null. The code stored is
            // the local one, found or created by name, not the file's.
            par.set(QStringLiteral("COD_CLI"), p.valor(r, iCodCli).ehNulo() ? Valor() : rel.cliente(p, r));
            if (achado.vazia()) {
                // The bank is resolved only for new cheques, since the UPDATE never writes Banco.
                par.set(QStringLiteral("Banco"), rel.banco(p.valor(r, iBanco), p.valor(r, QStringLiteral("DESC_BAN")), p.valor(r, QStringLiteral("ABRV_BAN"))));
                bd.executar(sqlNovo, par);
                ++resumo.novos;
            } else {
                par.set(QStringLiteral("ID"), achado.valor(0, 0));
                bd.executar(sqlAlterar, par);
                ++resumo.alterados;
            }
        } catch (const ErroBanco &e) {
            // The record number (from 1) is added in front of the message, and the error code is
            // kept.
            throw ErroBanco(QStringLiteral("O registro %1 do arquivo foi recusado; nada foi importado.\n").arg(r + 1) + e.mensagem(), e.codigo());
        }
        if (progresso && !progresso(r + 1)) throw ImportacaoCancelada();
    }
    // The commit comes only after every record has been processed.
    t.confirmar();
    return resumo;
}

} // namespace keva::intercambio
