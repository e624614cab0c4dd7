#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>

namespace keva {

// The screens of a run: each is created on first use, kept for the rest of
// the run and shown modally. The caller sets the screen's public inputs,
// shows it and reads its result afterwards:
//
//   auto &fr = telas().tela<TFrCheque>();
//   fr.QuemChamou = u"Menu"_s;
//   telas().mostrar(fr);
//   if (fr.Tag == 1) ...
//
// A test replaces the factory of a screen type (to hand in a prepared
// screen) and the "show modally" step (to see which screen would be shown and
// give its result without a modal loop). RegistroTelasLocal does this for one
// test and puts the application's registry back afterwards.
class RegistroTelas {
public:
    // Shows the screen and gives its result code (QDialog::exec by default).
    using Exibicao = std::function<int(QDialog &tela)>;

    RegistroTelas() = default;
    virtual ~RegistroTelas();
    RegistroTelas(const RegistroTelas &) = delete;
    RegistroTelas &operator=(const RegistroTelas &) = delete;

    // The screen of type T, created now when this is its first use.
    template <class T> T &tela()
    {
        static_assert(std::is_base_of_v<QDialog, T>, "a screen is a QDialog");
        if (QDialog *t = buscar(typeid(T)))
            return static_cast<T &>(*t);
        return static_cast<T &>(guardar(typeid(T), criar<T>()));
    }

    template <class T> bool criada() const { return buscar(typeid(T)) != nullptr; }

    // How screens of type T are created from now on (a test may return a
    // subclass); a screen of that type already created is discarded.
    template <class T> void definirFabrica(std::function<std::unique_ptr<T>()> fabrica)
    {
        static_assert(std::is_base_of_v<QDialog, T>, "a screen is a QDialog");
        descartar(typeid(T));
        if (fabrica)
            fabricas_[typeid(T)] = [f = std::move(fabrica)]() -> std::unique_ptr<QDialog> { return f(); };
        else
            fabricas_.erase(typeid(T));
    }

    // Shows the screen of type T modally and gives its result code.
    template <class T> int mostrar() { return mostrar(tela<T>()); }
    int mostrar(QDialog &tela);

    // Replaces the "show modally" step; an empty function restores exec().
    void definirExibicao(Exibicao exibir) { exibir_ = std::move(exibir); }

    // Destroys every screen created so far.
    void limpar();

private:
    template <class T> std::unique_ptr<QDialog> criar()
    {
        auto f = fabricas_.find(typeid(T));
        if (f != fabricas_.end())
            return f->second();
        if constexpr (std::is_default_constructible_v<T>)
            return std::make_unique<T>();
        else
            return nullptr;
    }
    QDialog *buscar(std::type_index tipo) const;
    QDialog &guardar(std::type_index tipo, std::unique_ptr<QDialog> tela);
    void descartar(std::type_index tipo);

    std::map<std::type_index, std::unique_ptr<QDialog>> telas_;
    std::map<std::type_index, std::function<std::unique_ptr<QDialog>()>> fabricas_;
    Exibicao exibir_;
};

// The registry in use: the application's own unless a test installed another.
RegistroTelas &telas();
// Installs a registry (nullptr: the application's own); returns the previous one.
RegistroTelas *definirRegistroTelas(RegistroTelas *registro);

// A registry for one test: installed while it lives, its screens destroyed with it.
class RegistroTelasLocal : public RegistroTelas {
public:
    RegistroTelasLocal() : anterior_(definirRegistroTelas(this)) {}
    ~RegistroTelasLocal() override
    {
        limpar();
        definirRegistroTelas(anterior_);
    }

private:
    RegistroTelas *anterior_;
};

} // namespace keva
