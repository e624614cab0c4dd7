#pragma once

#include <QValidator>

namespace keva {

// A text field that shows what is typed, and what is put in it, in capitals:
//   EdUF->setValidator(new Maiusculas(EdUF));
class Maiusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &texto, int &) const override
    {
        texto = texto.toUpper();
        return Acceptable;
    }
};

} // namespace keva
