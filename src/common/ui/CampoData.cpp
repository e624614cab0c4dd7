/*
 * Implements a masked date line edit. The constructor sets the dd/mm/yyyy mask and emits
 * dateChanged only when the parsed date differs from the last one seen. Key handling makes typed
 * digits fill from the first blank. Focus-in, or the first click after a mouse focus-in, selects
 * the whole text. On focus-out with conferirAoSair_ on, an unacceptable text shows the
 * invalid-date message and the field takes the focus back on the next event-loop turn. aceitavel()
 * combines vazio(), permiteVazio_ and date(), and both conferir() and focusOutEvent() rely on it.
 */
#include "common/ui/CampoData.h"

#include "common/ui/Dialogos.h"
#include "common/values/DataHora.h"
#include "common/values/Rotinas.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace keva {

namespace {

// The mask's blank character, the one after ';' in the mask; displayText() shows it in every
// position not yet typed.
const QChar Branco = u'_';

bool digito(const QKeyEvent *e)
{
    // Only a single ASCII digit with no Ctrl, Alt or Meta counts, so shortcuts such as Ctrl+1 and
    // non-ASCII digits reach QLineEdit unchanged.
    const QString t = e->text();
    return t.size() == 1 && t.at(0).isDigit() && t.at(0).unicode() < 128
           && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

CampoData *novoCampoData(QWidget *pai, const char *nome)
{
    auto *d = new CampoData(pai);
    d->setObjectName(QLatin1String(nome));
    return d;
}

CampoData::CampoData(QWidget *pai)
    : QLineEdit(pai)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    connect(this, &QLineEdit::textChanged, this, [this] {
        const QDate d = date();
        // An invalid QDate equals another invalid one, so typing the first digits of a partial
        // date emits nothing until a whole date appears or a valid one is lost.
        if (d != ultima_) {
            ultima_ = d;
            emit dateChanged(d);
        }
    });
}

QDate CampoData::date() const
{
    // Reads displayText() so the blanks are part of what is parsed; any text that does not parse
    // gives an invalid QDate.
    return lerDataDigitada(displayText()).value_or(QDate());
}

void CampoData::setDate(QDate data)
{
    if (data.isValid())
        setText(formatarData(data));
    else
        clear();
}

bool CampoData::vazio() const
{
    // Separators and '_' blanks are not digits, so only typed digits make the field non-empty.
    for (QChar c : displayText())
        if (c.isDigit())
            return false;
    return true;
}

bool CampoData::aceitavel() const
{
    if (vazio())
        return permiteVazio_;
    return date().isValid();
}

bool CampoData::conferir()
{
    if (aceitavel())
        return true;
    DataValida(displayText());
    voltarAqui();
    return false;
}

void CampoData::voltarAqui()
{
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

QSize CampoData::sizeHint() const
{
    // room for "00/00/0000" and the caret, not the line edit's 17 characters
    ensurePolished();
    const QFontMetrics fm(font());
    QStyleOptionFrame op;
    initStyleOption(&op);
    const int w = fm.horizontalAdvance(QStringLiteral("00/00/00000")) + 2 * 4;
    const QSize base = QLineEdit::sizeHint();
    return style()->sizeFromContents(QStyle::CT_LineEdit, &op, QSize(w, fm.height()), this)
        .expandedTo(QSize(0, base.height()))
        .boundedTo(QSize(QWIDGETSIZE_MAX, base.height()));
}

QSize CampoData::minimumSizeHint() const
{
    return sizeHint();
}

void CampoData::keyPressEvent(QKeyEvent *e)
{
    if (e->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (digito(e) && !isReadOnly()) {
        // a selection typed over is blanked first: the digits fill it from its start
        if (hasSelectedText())
            del();
        // With "28/__/____" and the caret at 7, the first blank is at 3, so the caret moves to 3
        // and the month is typed there.
        const int primeiroBranco = displayText().indexOf(Branco);
        if (primeiroBranco >= 0 && cursorPosition() > primeiroBranco)
            setCursorPosition(primeiroBranco);
    }
    QLineEdit::keyPressEvent(e);
}

void CampoData::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    switch (e->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        break;
    case Qt::MouseFocusReason:
        // the click that follows puts the caret: select after it
        entrouPorClique_ = true;
        break;
    default:
        selectAll();
        break;
    }
}

void CampoData::mousePressEvent(QMouseEvent *e)
{
    QLineEdit::mousePressEvent(e);
    // The selection comes after the base handler has placed the caret, and only on the first left
    // click after a mouse focus-in, because the flag is always cleared.
    if (entrouPorClique_ && e->button() == Qt::LeftButton)
        selectAll();
    entrouPorClique_ = false;
}

void CampoData::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    entrouPorClique_ = false;
    const auto razao = e->reason();
    // avisando_ stops a nested call, made while the message box is open, from showing a second
    // message.
    if (!conferirAoSair_ || avisando_ || razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason
        || !isEnabled() || isReadOnly() || !isVisible() || aceitavel())
        return;
    avisando_ = true;
    DataValida(displayText());
    avisando_ = false;
    // Qt is still handing the focus to the field the user chose: come back after it
    QPointer<CampoData> eu(this);
    // The QPointer and the visibility check skip the return when the field was destroyed or hidden
    // before the zero-time timer fires.
    QTimer::singleShot(0, this, [eu] {
        if (eu && eu->isVisible())
            eu->voltarAqui();
    });
}

} // namespace keva
