/*
 * Runs a query on a second connection in a worker thread while the GUI thread spins a local event
 * loop, and shares a Leitura between them. The worker opens the connection, publishes it under the
 * mutex so that a cancel can interrupt it, stores the rows or the exception, and sets terminou.
 * The GUI first waits up to EsperaCaixaLeitura ms with user input held back, then shows a modal
 * progress box whose Cancelar button interrupts the connection. After join, a cancel wins over
 * both the rows and the error.
 */
#include "common/report/LeituraEmSegundoPlano.h"

#include "data/ConfigBanco.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace keva::report {

namespace {

// What the reading thread and the window share.
struct Leitura {
    std::mutex trava;
    BancoDados *conexao = nullptr; // while the read runs (guarded by trava)
    bool cancelada = false;        // guarded by trava
    // Polled by the GUI timers without the mutex; linhas and erro are read only after join.
    std::atomic<bool> terminou{false};
    Linhas linhas;
    std::exception_ptr erro;

    // Sets the flag and interrupts the published connection. Both happen under the mutex, so the
    // worker cannot free the connection between the check and the interrupt call.
    void cancelar()
    {
        std::lock_guard<std::mutex> g(trava);
        cancelada = true;
        if (conexao) conexao->interromper();
    }
};

} // namespace

std::optional<Linhas> lerComProgresso(BancoDados &bd, const QString &sql, const Parametros &p, const QString &texto,
                                      QWidget *parent)
{
    // The password is read on the GUI thread and copied into the worker, along with the file path,
    // the SQL and the parameters; the worker never touches bd.
    const QString senha = senhaBancoDados();
    auto leitura = std::make_shared<Leitura>();
    const QString arquivo = bd.arquivo();
    std::thread trabalho([leitura, arquivo, senha, sql, p] {
        // outside the try: a failed read (a cancel) must not free the
        // connection while the window may still interrupt it
        std::unique_ptr<BancoDados> conexao;
        try {
            conexao = BancoDados::abrir(arquivo, senha);
            conexao->definirEspera(5000);
            {
                std::lock_guard<std::mutex> g(leitura->trava);
                // A cancel that came while the connection was opening ends the worker here, before
                // any query runs.
                if (leitura->cancelada) {
                    leitura->terminou = true;
                    return;
                }
                leitura->conexao = conexao.get();
            }
            Linhas l = conexao->consultar(sql, p);
            {
                std::lock_guard<std::mutex> g(leitura->trava);
                // The pointer is withdrawn before the connection can be destroyed, so a later
                // cancelar finds null.
                leitura->conexao = nullptr;
            }
            leitura->linhas = std::move(l);
        } catch (...) {
            std::lock_guard<std::mutex> g(leitura->trava);
            leitura->conexao = nullptr;
            leitura->erro = std::current_exception();
        }
        leitura->terminou = true;
    });

    // The window keeps painting; the user's input waits until the box shows.
    QEventLoop espera;
    QTimer consulta;
    consulta.setInterval(15);
    // Checks every 15 ms whether the worker has finished; the same timer also closes the box in
    // the second phase.
    QObject::connect(&consulta, &QTimer::timeout, &espera, [&] {
        if (leitura->terminou) espera.quit();
    });
    QTimer::singleShot(EsperaCaixaLeitura, &espera, [&] { espera.quit(); });
    consulta.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    espera.exec(QEventLoop::ExcludeUserInputEvents);

    if (!leitura->terminou) {
        QProgressDialog caixa(texto, QStringLiteral("Cancelar"), 0, 0, parent);
        caixa.setWindowTitle(QStringLiteral("Aguarde"));
        caixa.setWindowModality(Qt::ApplicationModal);
        caixa.setMinimumDuration(0);
        caixa.setAutoClose(false);
        caixa.setAutoReset(false);
        QObject::connect(&caixa, &QProgressDialog::canceled, &espera, [&] {
            leitura->cancelar();
            caixa.setLabelText(QStringLiteral("Cancelando…"));
        });
        QObject::connect(&consulta, &QTimer::timeout, &caixa, [&] {
            if (leitura->terminou) caixa.hide();
        });
        caixa.show();
        // Skips exec when the worker finished while the box was being shown.
        if (!leitura->terminou)
            espera.exec();
    }
    consulta.stop();
    QApplication::restoreOverrideCursor();
    // The join makes everything the worker wrote visible here and ensures that no worker code
    // still uses the shared state.
    trabalho.join();

    bool cancelada;
    {
        std::lock_guard<std::mutex> g(leitura->trava);
        cancelada = leitura->cancelada;
    }
    // A cancelled read returns nothing, even when the query had already produced rows or an error.
    if (cancelada)
        return std::nullopt;
    if (leitura->erro)
        std::rethrow_exception(leitura->erro);
    return std::move(leitura->linhas);
}

} // namespace keva::report
