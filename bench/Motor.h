#pragma once
// The raw engine beside the project: the same file, key and cache size as
// the data layer's open, nothing else (no translation, no typed values).
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <string>

namespace keva::bench {

class Motor {
public:
    Motor(const QString &arquivo, const QString &senha)
    {
        const QByteArray caminho = arquivo.toUtf8();
        if (sqlite3_open_v2(caminho.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            falhar("open");
        const QByteArray chave = senha.toUtf8();
        sqlite3_key(db_, chave.constData(), chave.size());
        executar("SELECT count(*) FROM sqlite_master");
        executar("PRAGMA foreign_keys = ON");
        executar("PRAGMA cache_size = -16000");
        sqlite3_busy_timeout(db_, 5000);
    }
    ~Motor() { sqlite3_close_v2(db_); }
    Motor(const Motor &) = delete;
    Motor &operator=(const Motor &) = delete;

    sqlite3 *db() const { return db_; }

    void executar(const char *sql)
    {
        char *erro = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &erro) != SQLITE_OK) {
            const std::string m = erro ? erro : "?";
            sqlite3_free(erro);
            throw std::runtime_error(std::string(sql) + ": " + m);
        }
    }

    [[noreturn]] void falhar(const char *onde) const
    {
        throw std::runtime_error(std::string(onde) + ": " + sqlite3_errmsg(db_));
    }

private:
    sqlite3 *db_ = nullptr;
};

// One prepared statement, reused with reset().
class Comando {
public:
    Comando(Motor &m, const char *sql) : m_(m)
    {
        if (sqlite3_prepare_v2(m.db(), sql, -1, &st_, nullptr) != SQLITE_OK)
            m.falhar(sql);
    }
    ~Comando() { sqlite3_finalize(st_); }
    Comando(const Comando &) = delete;
    Comando &operator=(const Comando &) = delete;

    Comando &texto(int i, const QByteArray &v)
    {
        sqlite3_bind_text(st_, i, v.constData(), v.size(), SQLITE_TRANSIENT);
        return *this;
    }
    Comando &texto(int i, const QString &v) { return texto(i, v.toUtf8()); }
    Comando &inteiro(int i, qint64 v)
    {
        sqlite3_bind_int64(st_, i, v);
        return *this;
    }
    Comando &nulo(int i)
    {
        sqlite3_bind_null(st_, i);
        return *this;
    }
    // True while a row is there.
    bool passo()
    {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) m_.falhar("step");
        return false;
    }
    // Runs to the end, reading every column of every row as the program
    // would (text as text, numbers as numbers); gives the number of rows.
    int lerTudo()
    {
        int n = 0;
        while (passo()) {
            for (int c = 0; c < sqlite3_column_count(st_); ++c) {
                if (sqlite3_column_type(st_, c) == SQLITE_TEXT) (void)sqlite3_column_text(st_, c);
                else (void)sqlite3_column_int64(st_, c);
            }
            ++n;
        }
        reiniciar();
        return n;
    }
    void executar()
    {
        while (passo()) {
        }
        reiniciar();
    }
    void reiniciar()
    {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    sqlite3_stmt *st() const { return st_; }

private:
    Motor &m_;
    sqlite3_stmt *st_ = nullptr;
};

} // namespace keva::bench
