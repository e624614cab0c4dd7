/*
 * Exports a DataSource to an .xlsx workbook through libxlsxwriter, writing to a ".parcial" file
 * that is renamed onto the target only after the workbook closes without error. The three public
 * GerarXLS overloads all run the same chain: a GuardaLista holds the wait cursor, comMensagens
 * turns any std::exception into an error box and an empty path, exportar picks a free file name
 * and calls escreverPlanilha, and abrir hands a written file to the desktop. The view overload
 * also pauses the view's repainting and moves its current row to the last one after a successful
 * export.
 */
#include "common/report/GerarXLS.h"

#include "common/report/Desktop.h"
#include "common/report/Format.h"
#include "common/ui/Dialogos.h"
#include "common/values/Money.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <xlsxwriter.h>

namespace keva {

namespace {

// Number formats as the file stores them; a Brazilian spreadsheet program
// shows them as "#.##0,00" and "dd/mm/aaaa".
constexpr const char *kFormatoDinheiro = "#,##0.00";
constexpr const char *kFormatoData = "dd/mm/yyyy";
// The text number format is put on every text cell, so the spreadsheet goes on treating those
// cells as text when they are edited.
constexpr const char *kFormatoTexto = "@";
constexpr int kMaxTexto = 32767;   // longest text a cell holds

// Owns the open workbook while it is being filled. Any exception thrown before the final close
// leaves wb set, so the destructor closes it and deletes the partial file. escreverPlanilha sets
// wb to null after its own close to disarm this.
struct Workbook {
    lxw_workbook *wb = nullptr;
    QString arquivo;
    ~Workbook()
    {
        if (wb) {
            // Only after a failure: frees the workbook and drops its file.
            workbook_close(wb);
            QFile::remove(arquivo);
        }
    }
};

// Turns every libxlsxwriter error code into std::runtime_error carrying the library's description,
// which comMensagens later shows to the user.
void verificar(lxw_error erro)
{
    if (erro != LXW_NO_ERROR)
        throw std::runtime_error(lxw_strerror(erro));
}

// Reads a value as an amount, checking in order: a stored Money as it is, a double or float
// through Money::fromDouble, any other numeric type through Money::fromUnits, and text through
// Money::parse. Every other type gives nullopt, and the caller then writes the cell by its column
// kind or as text.
std::optional<Money> comoDinheiro(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        try {
            return Money::fromDouble(v.toDouble());
        } catch (const ErroDinheiro &) {
            return std::nullopt; // not an amount: written by its own kind
        }
    }
    if (report::isNumeric(v))
        return Money::fromUnits(v.toLongLong());
    if (v.typeId() == QMetaType::QString)
        return Money::parse(v.toString());
    return std::nullopt;
}

// A QDate becomes midnight of that day; any other type gives an invalid QDateTime, which sends the
// value to the text fallback.
QDateTime comoDataHora(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    return {};
}

// Cuts the text to the cell limit before the UTF-8 conversion, because the limit counts characters
// and not bytes.
QByteArray utf8(QString s)
{
    if (s.size() > kMaxTexto)
        s.truncate(kMaxTexto);
    return s.toUtf8();
}

// Holds the wait cursor, and pauses the view's repainting when a view is given, for the life of
// the object. The destructor undoes both even when the export throws.
struct GuardaLista {
    QAbstractItemView *lista;
    explicit GuardaLista(QAbstractItemView *l) : lista(l)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (lista)
            lista->setUpdatesEnabled(false);
    }
    ~GuardaLista()
    {
        if (lista)
            lista->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
    }
};

// Makes the model's last row the current one and scrolls it into view. It keeps the current
// column, or uses column 0 when there is no current index, because column() is then -1 and
// std::max(0, -1) gives 0. An empty model or a missing view changes nothing.
void posicionarNoFim(QAbstractItemView *lista)
{
    if (!lista || !lista->model())
        return;
    const int n = lista->model()->rowCount();
    if (n == 0)
        return;
    const QModelIndex ultimo = lista->model()->index(n - 1, std::max(0, lista->currentIndex().column()));
    lista->setCurrentIndex(ultimo);
    lista->scrollTo(ultimo);
}

// Builds the name from nome, or "Planilha" when nome is empty, plus a timestamp that uses hyphens
// in place of colons, which Windows file names cannot hold. nomeLivre then gives a path in the
// Planilhas folder that does not collide with an existing file.
QString exportar(const DataSource &dados, const QString &nome)
{
    const QString pasta = pastaDeSaida(QStringLiteral("Planilhas"));
    const QString base = (nome.isEmpty() ? QStringLiteral("Planilha") : nome) + u' ' +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"));
    const QString caminho = nomeLivre(pasta, base, QStringLiteral(".xlsx"));
    escreverPlanilha(dados, caminho);
    return caminho;
}

// When no opener is registered, or the opener reports failure, the user is told where the file was
// saved.
void abrir(const QString &caminho)
{
    const auto &abrirArquivo = acoesDesktop().abrirArquivo;
    if (!abrirArquivo || !abrirArquivo(caminho)) {
        MsgInformacao(QStringLiteral("Não foi possível abrir o programa de planilhas.\n"
                                     "A planilha foi gravada em:\n%1")
                          .arg(QDir::toNativeSeparators(caminho)));
    }
}

// Runs the export and shows any std::exception as an error box. It returns "" in that case, and
// the GerarXLS overloads take that empty path to mean "do not open anything".
QString comMensagens(const std::function<QString()> &trabalho)
{
    try {
        return trabalho();
    } catch (const std::exception &e) {
        MsgErro(QStringLiteral("Erro ao gerar a planilha: ") + QString::fromUtf8(e.what()));
    }
    return {};
}

} // namespace

void escreverPlanilha(const DataSource &dados, const QString &caminho)
{
    // Written beside the target and renamed at the end, so a failure never
    // leaves half a file under the final name.
    const QString temporario = caminho + QStringLiteral(".parcial");
    // Clears a partial file left by an earlier failed run before the library creates a new one.
    QFile::remove(temporario);
    // The C library takes a file name in the local 8-bit encoding, so the path is encoded with
    // QFile::encodeName and not as UTF-8.
    const QByteArray nomeArquivo = QFile::encodeName(temporario);

    Workbook book;
    book.arquivo = temporario;
    book.wb = workbook_new(nomeArquivo.constData());
    if (!book.wb)
        throw std::runtime_error("não foi possível iniciar a planilha");
    lxw_worksheet *ws = workbook_add_worksheet(book.wb, "Planilha1");
    if (!ws)
        throw std::runtime_error("não foi possível criar a folha da planilha");

    // The four formats belong to the workbook and are shared by every cell that uses them; they
    // must exist before any write that names them.
    lxw_format *negrito = workbook_add_format(book.wb);
    format_set_bold(negrito);
    lxw_format *texto = workbook_add_format(book.wb);
    format_set_num_format(texto, kFormatoTexto);
    lxw_format *dinheiro = workbook_add_format(book.wb);
    format_set_num_format(dinheiro, kFormatoDinheiro);
    lxw_format *data = workbook_add_format(book.wb);
    format_set_num_format(data, kFormatoData);

    // Per-column state, indexed by column: the kind that picks the cell type, whether the title is
    // exactly "Valor", and the width reached so far.
    const int colunas = dados.fieldCount();
    const int linhas = dados.rowCount();
    std::vector<TipoCampo> tipos;
    std::vector<bool> colunaValor;
    std::vector<int> largura;
    for (int c = 0; c < colunas; ++c) {
        const QString titulo = dados.fieldTitle(c);
        tipos.push_back(dados.effectiveType(c));
        colunaValor.push_back(titulo == QStringLiteral("Valor"));
        // Each width starts one past the title's length; the title row is row 0, so data row r
        // goes to sheet row r + 1.
        largura.push_back(int(titulo.size()) + 1);
        verificar(worksheet_write_string(ws, 0, lxw_col_t(c), utf8(titulo).constData(), negrito));
    }

    for (int r = 0; r < linhas; ++r) {
        const lxw_row_t linha = lxw_row_t(r + 1);
        for (int c = 0; c < colunas; ++c) {
            const lxw_col_t col = lxw_col_t(c);
            const QVariant v = dados.value(r, c);
            // Invalid and null values leave the cell empty and do not widen the column.
            if (!v.isValid() || v.isNull())
                continue;
            QString mostrado;
            // A "Valor" column is tried as an amount before its kind is considered. When the value
            // does not read as an amount, it falls through to the switch on the column kind below.
            if (colunaValor[std::size_t(c)] && comoDinheiro(v)) {
                const Money m = *comoDinheiro(v);
                verificar(worksheet_write_number(ws, linha, col, m.toDouble(), dinheiro));
                mostrado = m.format();
            } else {
                switch (tipos[std::size_t(c)]) {
                case TipoCampo::Real:
                case TipoCampo::Dinheiro:
                    if (const auto m = comoDinheiro(v)) {
                        verificar(worksheet_write_number(ws, linha, col, m->toDouble(), dinheiro));
                        mostrado = m->format();
                    }
                    break;
                case TipoCampo::Data:
                case TipoCampo::DataHora: {
                    const QDateTime dt = comoDataHora(v);
                    // Date cells are written only for years 1900 to 9999. Dates outside that
                    // range, and values that are not dates, fall through to the text branch.
                    if (dt.isValid() && dt.date().year() >= 1900 && dt.date().year() <= 9999) {
                        lxw_datetime x{dt.date().year(), dt.date().month(), dt.date().day(),
                                       dt.time().hour(), dt.time().minute(),
                                       dt.time().second() + dt.time().msec() / 1000.0};
                        verificar(worksheet_write_datetime(ws, linha, col, &x, data));
                        // The date cell stores its value, not text. This placeholder has the
                        // length of the dd/mm/yyyy display and is used only to size the column.
                        mostrado = QStringLiteral("00/00/0000");
                    }
                    break;
                }
                case TipoCampo::Inteiro:
                    // A Money value in an integer column still gets the money format. Other
                    // numbers are written as plain numbers with no format, and a value that is not
                    // a number goes to text.
                    if (v.metaType() == QMetaType::fromType<Money>()) {
                        verificar(worksheet_write_number(ws, linha, col, v.value<Money>().toDouble(), dinheiro));
                        mostrado = v.value<Money>().format();
                    } else if (report::isNumeric(v)) {
                        verificar(worksheet_write_number(ws, linha, col, v.toDouble(), nullptr));
                        mostrado = v.toString();
                    }
                    break;
                case TipoCampo::Texto:
                    break;
                }
                if (mostrado.isEmpty()) {
                    // Text, and any value that does not fit its column's kind.
                    mostrado = report::formatValue(v);
                    verificar(worksheet_write_string(ws, linha, col, utf8(mostrado).constData(), texto));
                }
            }
            // Width is measured on the text the cell shows. For example, a title "Data" starts at
            // 5, and a date cell raises it to 10.
            int &l = largura[std::size_t(c)];
            l = std::max(l, int(mostrado.size()));
        }
    }
    // Widths are capped at 80 characters and padded by 2. A width of 10 gives 12.0, and a column
    // of 300-character texts gives 82.0.
    for (int c = 0; c < colunas; ++c)
        verificar(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::min(largura[std::size_t(c)], 80) + 2.0, nullptr));

    // The close writes the file and frees the workbook in every case. wb is cleared at once so
    // that the Workbook destructor cannot close it a second time.
    const lxw_error fechado = workbook_close(book.wb);
    book.wb = nullptr;
    if (fechado != LXW_NO_ERROR) {
        QFile::remove(temporario);
        // Errors in creating the file get a message that names the target path; all other errors
        // get the library's own text.
        if (fechado == LXW_ERROR_CREATING_XLSX_FILE || fechado == LXW_ERROR_CREATING_TMPFILE)
            throw std::runtime_error(QStringLiteral("não foi possível gravar o arquivo %1")
                                         .arg(QDir::toNativeSeparators(caminho)).toStdString());
        throw std::runtime_error(lxw_strerror(fechado));
    }
    // QFile::rename does not replace an existing file, so any file at the target path is removed
    // first.
    QFile::remove(caminho);
    if (!QFile::rename(temporario, caminho)) {
        QFile::remove(temporario);
        throw std::runtime_error(QStringLiteral("não foi possível gravar o arquivo %1")
                                     .arg(QDir::toNativeSeparators(caminho)).toStdString());
    }
}

// A null guard still gives the wait cursor; there is no view to pause or reposition.
QString GerarXLS(const DataSource &dados, const QString &nome)
{
    QString caminho;
    {
        GuardaLista guarda(nullptr);
        caminho = comMensagens([&] { return exportar(dados, nome); });
    }
    if (!caminho.isEmpty())
        abrir(caminho);
    return caminho;
}

QString GerarXLS(QAbstractItemModel *modelo, const QString &nome)
{
    QString caminho;
    {
        GuardaLista guarda(nullptr);
        caminho = comMensagens([&] {
            // The source is built inside the work function, so an exception from building it is
            // shown as an error box like any other failure.
            const ModelSource fonte(modelo);
            return exportar(fonte, nome);
        });
    }
    if (!caminho.isEmpty())
        abrir(caminho);
    return caminho;
}

QString GerarXLS(QAbstractItemView *lista, const QString &nome)
{
    QString caminho;
    {
        GuardaLista guarda(lista);
        caminho = comMensagens([&] {
            // A view without a model becomes an error box, not a crash.
            if (!lista || !lista->model())
                throw std::runtime_error("a lista não tem dados");
            const ModelSource fonte(lista->model());
            const QString c = exportar(fonte, nome);
            // The view moves to its last row only after a successful export, because a throw from
            // exportar skips this call.
            posicionarNoFim(lista);
            return c;
        });
    }
    if (!caminho.isEmpty())
        abrir(caminho);
    return caminho;
}

} // namespace keva
