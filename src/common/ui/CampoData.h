#pragma once

#include <QDate>
#include <QLineEdit>

namespace keva {

// The one date field of the program: a line edit with the mask
// "99/99/9999;_" that takes a whole date as the clerk types it.
// - Entering the field (Tab, Shift+Tab, a click, Ctrl+A) selects the whole
//   date, so the digits typed next replace it from the day on.
// - A caret put beyond the first blank (a click after "28/__/____") types at
//   the first blank: day, month and year always fill from the left.
// - With conferirAoSair on, leaving with a text that is not a date tells
//   "A data não é válida!" and puts the cursor back; nothing is changed.
// date()/setDate() read and write it as a QDate; dateChanged() follows it.
class CampoData : public QLineEdit {
    Q_OBJECT
public:
    explicit CampoData(QWidget *pai = nullptr);

    // The date typed; invalid while the text is empty, partial or impossible.
    QDate date() const;
    // An invalid date empties the field.
    void setDate(QDate data);
    // No digit typed.
    bool vazio() const;

    // Leaving with a text that is not a date shows the message and stays.
    void setConferirAoSair(bool conferir) { conferirAoSair_ = conferir; }
    // An empty field counts as a date left blank, not as a wrong one.
    void setPermiteVazio(bool permite) { permiteVazio_ = permite; }

    // For the screen's buttons: true when the text is a date (or empty and
    // allowed); otherwise the message, the cursor here, and false.
    bool conferir();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void dateChanged(QDate data);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    bool aceitavel() const;
    void voltarAqui();

    QDate ultima_;
    bool conferirAoSair_ = false;
    bool permiteVazio_ = true;
    bool entrouPorClique_ = false;
    bool avisando_ = false;
};

// A date field that its screen checks in its own exit handler; it may be left empty.
CampoData *novoCampoData(QWidget *pai, const char *nome);

} // namespace keva
