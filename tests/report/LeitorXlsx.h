/*
 * Reads an .xlsx back for the tests by extracting three members with the unzip program: the first
 * worksheet, the styles and the shared strings. The constructor parses them in a fixed order,
 * shared strings and styles before the sheet, because each sheet cell refers to them by index: a
 * t="s" cell holds an index into textos_, and its s attribute indexes estilos_, the (format code,
 * bold) pairs built from cellXfs. Cells end up in celulas_ keyed by references such as "B3".
 */
#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// Reads back what a .xlsx holds: the first sheet's cells with their stored
// kind, value and number format, the bold header style and column widths.
struct CelulaXlsx {
    QString tipo;      // "s" shared text, "n" number (also dates), "" absent
    QString valor;     // text, or the number as stored
    QString formato;   // number format code ("General" when none)
    // True when the cell's style points at a font holding a <b> element.
    bool negrito = false;
};

class LeitorXlsx {
public:
    explicit LeitorXlsx(const QString &arquivo)
    {
        ok_ = true;
        const QString folha = parte(arquivo, QStringLiteral("xl/worksheets/sheet1.xml"));
        const QString estilos = parte(arquivo, QStringLiteral("xl/styles.xml"));
        const QString textos = parte(arquivo, QStringLiteral("xl/sharedStrings.xml"));
        // A workbook without text may lack shared strings, so only the sheet and the styles decide
        // ok().
        if (folha.isEmpty() || estilos.isEmpty())
            ok_ = false;
        lerTextos(textos);
        lerEstilos(estilos);
        lerFolha(folha);
    }

    bool ok() const { return ok_; }
    // A reference never written gives a default CelulaXlsx, with empty tipo and valor.
    CelulaXlsx celula(const QString &ref) const { return celulas_.value(ref); }
    bool existe(const QString &ref) const { return celulas_.contains(ref); }
    // The highest row number seen, not a count of rows.
    int linhas() const { return ultimaLinha_; }
    // A column without a <col> entry reads as width 0.
    double largura(int coluna) const { return larguras_.value(coluna); }   // 1-based

private:
    static QString parte(const QString &arquivo, const QString &nome)
    {
        QProcess p;
        // unzip -p writes the member to standard output; if the member or the program is missing
        // nothing arrives, and that empty text is what the constructor checks.
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, nome});
        p.waitForFinished(300000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    void lerTextos(const QString &xml)
    {
        QXmlStreamReader r(xml);
        QString atual;
        bool dentro = false;
        while (!r.atEnd()) {
            r.readNext();
            // An <si> may split its text into several <t> runs; they are joined so each list
            // position matches the shared-string index.
            if (r.isStartElement() && r.name() == u"si") {
                atual.clear();
                dentro = true;
            } else if (r.isStartElement() && r.name() == u"t" && dentro) {
                atual += r.readElementText();
            } else if (r.isEndElement() && r.name() == u"si") {
                textos_ << atual;
                dentro = false;
            }
        }
    }

    void lerEstilos(const QString &xml)
    {
        // Built-in formats the writer refers to by number.
        QMap<int, QString> codigos{{0, QStringLiteral("General")}, {1, QStringLiteral("0")},
                                   {2, QStringLiteral("0.00")}, {3, QStringLiteral("#,##0")},
                                   {4, QStringLiteral("#,##0.00")}, {14, QStringLiteral("m/d/yyyy")},
                                   {49, QStringLiteral("@")}};
        QList<bool> fontesNegrito;
        QXmlStreamReader r(xml);
        QString secao;
        bool fonteNegrito = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                const auto n = r.name();
                if (n == u"numFmt") {
                    codigos.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                                   r.attributes().value(QLatin1String("formatCode")).toString());
                } else if (n == u"fonts" || n == u"cellXfs" || n == u"cellStyleXfs") {
                    // cellStyleXfs is tracked only so its <xf> elements aren't taken for cell
                    // styles.
                    secao = n.toString();
                } else if (n == u"font" && secao == u"fonts") {
                    fonteNegrito = false;
                } else if (n == u"b" && secao == u"fonts") {
                    fonteNegrito = true;
                } else if (n == u"xf" && secao == u"cellXfs") {
                    const auto a = r.attributes();
                    // An unknown format id shows as "?", and a fontId past the fonts read counts
                    // as not bold.
                    estilos_ << qMakePair(codigos.value(a.value(QLatin1String("numFmtId")).toInt(), QStringLiteral("?")),
                                          fontesNegrito.value(a.value(QLatin1String("fontId")).toInt()));
                }
            } else if (r.isEndElement()) {
                // The flag is stored when each <font> closes, so positions in fontesNegrito match
                // fontId values.
                if (r.name() == u"font" && secao == u"fonts")
                    fontesNegrito << fonteNegrito;
                else if (r.name() == u"fonts" || r.name() == u"cellXfs")
                    secao.clear();
            }
        }
    }

    void lerFolha(const QString &xml)
    {
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"col") {
                const auto a = r.attributes();
                // A <col> covers columns min..max: with min 2 and max 4, columns 2, 3 and 4 all
                // get the width.
                for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c)
                    larguras_.insert(c, a.value(QLatin1String("width")).toDouble());
            } else if (r.isStartElement() && r.name() == u"row") {
                ultimaLinha_ = std::max(ultimaLinha_, r.attributes().value(QLatin1String("r")).toInt());
            } else if (r.isStartElement() && r.name() == u"c") {
                const auto a = r.attributes();
                const QString ref = a.value(QLatin1String("r")).toString();
                CelulaXlsx c;
                // A cell without t is a number, dates included.
                c.tipo = a.hasAttribute(QLatin1String("t")) ? a.value(QLatin1String("t")).toString() : QStringLiteral("n");
                // A missing s reads as 0, the first cellXfs style; the General default applies
                // only when the index is beyond the styles read.
                const auto estilo = estilos_.value(a.value(QLatin1String("s")).toInt(), qMakePair(QStringLiteral("General"), false));
                c.formato = estilo.first;
                c.negrito = estilo.second;
                // Reads forward to this cell's end tag, keeping the text of its <v>, so nested
                // elements never reach the outer loop.
                while (!(r.isEndElement() && r.name() == u"c") && !r.atEnd()) {
                    r.readNext();
                    if (r.isStartElement() && r.name() == u"v")
                        c.valor = r.readElementText();
                }
                // Shared-string cells store an index, replaced here by its text.
                if (c.tipo == u"s")
                    c.valor = textos_.value(c.valor.toInt());
                celulas_.insert(ref, c);
            }
        }
    }

    bool ok_ = false;
    QStringList textos_;
    QList<QPair<QString, bool>> estilos_;
    QMap<QString, CelulaXlsx> celulas_;
    QMap<int, double> larguras_;
    int ultimaLinha_ = 0;
};
