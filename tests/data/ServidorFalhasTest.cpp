// The server connection under real faults: a server that goes down and
// comes back, a connection cut with a commit in hand, a listener that
// never answers.

#include "data/BancoDados.h"
#include "support/ServidorTeste.h"

#include <QCoreApplication>
#include <QProcess>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace keva;

namespace {

#define SO_NO_SERVIDOR()                                                                                                                   \
    if (!keva::teste::noServidor()) GTEST_SKIP() << "só no servidor"

int servidorPg(const char *acao, const QString &pasta)
{
    return QProcess::execute(QStringLiteral(KEVA_TEST_PG_SCRIPT), {QString::fromLatin1(acao), pasta});
}

// A TCP socket on 127.0.0.1 that the kernel accepts connections on and
// nothing ever answers.
struct Ouvinte {
    int fd = -1;
    int porta = 0;
    Ouvinte()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n) != 0)
            throw std::runtime_error("ouvinte TCP de teste");
        porta = ntohs(a.sin_port);
    }
    ~Ouvinte() { ::close(fd); }
};

// Passes a TCP connection on to the test cluster's unix socket; armed, it
// lets the next COMMIT through, waits for the server's answer and cuts the
// connection instead of passing the answer on.
class Intermediario {
public:
    explicit Intermediario(const QString &soquete) : destino_(soquete.toStdString())
    {
        ouvinte_ = std::make_unique<Ouvinte>();
        laco_ = std::thread([this] { aceitar(); });
    }
    ~Intermediario()
    {
        parar_ = true;
        laco_.join();
        for (auto &t : conexoes_) t.join();
    }
    int porta() const { return ouvinte_->porta; }
    std::atomic<bool> cortarNoCommit{false};
    std::atomic<bool> cortou{false};

private:
    void aceitar()
    {
        while (!parar_) {
            pollfd p{ouvinte_->fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const int cliente = ::accept(ouvinte_->fd, nullptr, nullptr);
            if (cliente < 0) continue;
            const int servidor = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un u{};
            u.sun_family = AF_UNIX;
            std::snprintf(u.sun_path, sizeof u.sun_path, "%s", destino_.c_str());
            if (::connect(servidor, reinterpret_cast<sockaddr *>(&u), sizeof u) != 0) {
                ::close(cliente);
                ::close(servidor);
                continue;
            }
            conexoes_.emplace_back([this, cliente, servidor] { repassar(cliente, servidor); });
        }
    }
    void repassar(int cliente, int servidor)
    {
        char buf[65536];
        while (!parar_) {
            pollfd p[2] = {{cliente, POLLIN, 0}, {servidor, POLLIN, 0}};
            if (::poll(p, 2, 100) <= 0) continue;
            if (p[0].revents) {
                const ssize_t n = ::read(cliente, buf, sizeof buf);
                if (n <= 0 || ::write(servidor, buf, size_t(n)) != n) break;
                if (cortarNoCommit && std::string_view(buf, size_t(n)).find("COMMIT") != std::string_view::npos) {
                    // the server commits and answers; the answer is lost
                    pollfd r{servidor, POLLIN, 0};
                    ::poll(&r, 1, 600000);
                    cortarNoCommit = false;
                    cortou = true;
                    break;
                }
            }
            if (p[1].revents) {
                const ssize_t n = ::read(servidor, buf, sizeof buf);
                if (n <= 0 || ::write(cliente, buf, size_t(n)) != n) break;
            }
        }
        ::close(cliente);
        ::close(servidor);
    }
    std::string destino_;
    std::unique_ptr<Ouvinte> ouvinte_;
    std::atomic<bool> parar_{false};
    std::thread laco_;
    std::vector<std::thread> conexoes_;
};

void salvarNota(BancoDados &bd, int id)
{
    Transacao tr(bd);
    bd.executar("INSERT INTO Nota (ID, Texto) VALUES (:I, :T)", {{"I", id}, {"T", QStringLiteral("nota %1").arg(id)}});
    tr.confirmar();
}

} // namespace

// The server killed under an open connection (as a crash or a power cut)
// and started again: meanwhile every save says the connection failed; the
// first save after it is back succeeds on the same object, with the session
// as it was (lock wait, search path to the dialect's functions).
TEST(ServidorFalhas, TheConnectionIsMadeAgainWhenTheServerComesBack)
{
    SO_NO_SERVIDOR();
    // a cluster of its own: stopping the shared one would fail other tests
    const QString pasta = QStringLiteral(KEVA_TEST_PG_DIR "-queda-%1").arg(QCoreApplication::applicationPid());
    struct Remover {
        QString pasta;
        ~Remover() { servidorPg("stop", pasta); }
    } remover{pasta};
    ASSERT_EQ(servidorPg("start", pasta), 0);
    auto bd = BancoDados::conectar(QStringLiteral("host=%1 user=keva dbname=postgres").arg(pasta));
    bd->executar("CREATE TABLE Nota (ID INTEGER PRIMARY KEY, Texto TEXT(50))");
    bd->definirEspera(3000);
    salvarNota(*bd, 1);
    // the test cluster commits without waiting for the disk: make it durable
    bd->executar("CHECKPOINT");

    ASSERT_EQ(servidorPg("derrubar", pasta), 0);
    for (int id : {2, 3}) {
        try {
            salvarNota(*bd, id);
            ADD_FAILURE() << "saved with the server down";
        } catch (const ErroBanco &e) {
            EXPECT_TRUE(e.mensagem().startsWith("A conexão com o servidor do banco de dados falhou; verifique a rede e tente novamente."))
                << e.mensagem().toStdString();
        }
    }

    ASSERT_EQ(servidorPg("retomar", pasta), 0);
    salvarNota(*bd, 4);
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Nota").inteiro(), 2);
    EXPECT_EQ(bd->escalar("SELECT current_setting('lock_timeout')").texto(), "3s");
    EXPECT_EQ(bd->escalar("SELECT Val(Str(41)) + 1").inteiro(), 42);
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Nota WHERE Texto Like 'NOTA%'").inteiro(), 2);
}

// The COMMIT reached the server and its answer never came back: the user is
// told the save may have been made, not that it failed, and it was made.
TEST(ServidorFalhas, ACommitWithoutAnswerIsReportedAsPossiblyWritten)
{
    SO_NO_SERVIDOR();
    teste::BancoServidorTeste banco;
    Intermediario meio(QStringLiteral(KEVA_TEST_PG_DIR "/.s.PGSQL.5432"));
    auto bd = BancoDados::conectar(QStringLiteral("host=127.0.0.1 port=%1 user=keva dbname=%2 sslmode=disable").arg(meio.porta()).arg(banco.nome()));
    bd->executar("CREATE TABLE Nota (ID INTEGER PRIMARY KEY, Texto TEXT(50))");
    meio.cortarNoCommit = true;
    try {
        salvarNota(*bd, 1);
        FAIL() << "the lost answer went unnoticed";
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(meio.cortou);
        EXPECT_TRUE(e.mensagem().startsWith("A conexão com o servidor caiu durante a gravação; ela pode ter sido gravada. Confira antes de repetir."))
            << e.mensagem().toStdString();
    }
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Nota").inteiro(), 1);
    salvarNota(*bd, 2);
    EXPECT_EQ(bd->escalar("SELECT count(*) FROM Nota").inteiro(), 2);
}

// A server that accepts the connection and never answers: connecting gives
// up with a sentence instead of hanging.
TEST(ServidorFalhas, ConnectingToAServerThatNeverAnswersGivesUp)
{
    SO_NO_SERVIDOR();
    Ouvinte mudo;
    auto tentativa = std::async(std::launch::async, [&]() -> QString {
        try {
            BancoDados::conectar(QStringLiteral("host=127.0.0.1 port=%1 user=keva dbname=keva").arg(mudo.porta));
            return QStringLiteral("conectou");
        } catch (const ErroBanco &e) {
            return e.mensagem();
        }
    });
    if (tentativa.wait_for(std::chrono::minutes(5)) != std::future_status::ready) {
        ADD_FAILURE() << "still connecting after 5 minutes";
        std::quick_exit(1); // the hung attempt cannot be undone
    }
    const QString msg = tentativa.get();
    EXPECT_TRUE(msg.startsWith(QStringLiteral("O servidor do banco de dados não respondeu em %1 segundos").arg(10))) << msg.toStdString();
}
