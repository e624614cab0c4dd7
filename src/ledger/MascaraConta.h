#pragma once

#include <QString>
#include <QStringList>

// The dotted code of an account of the chart ("3.1.02.16"): its position in
// the tree. The top group is one number, every lower group two digits.
namespace keva::mascara {

// Number of dotted groups: "3" → 1, "3.1.02" → 3; "" → 0. Trailing blanks
// do not count.
int nivelDaMascara(const QString &mascara);

// The mask of the parent: the mask without its last dotted group
// ("3.1.02.16" → "3.1.02"); "" for a top-level account.
QString mascaraMae(const QString &mascara);

// The prefix rule of the chart, as its statements' Like 'P%' apply it: the
// mask begins with the characters of the prefix, with no dot required after
// them, so "10.1" is inside "1" (and the trial balance counts it there).
// Trailing blanks of both are ignored.
bool mascaraComecaCom(const QString &mascara, const QString &prefixo);

// The next free child of mae among its children's masks (the masks whose
// parent is mae; others are ignored): mae + ".01" when it has none, else
// mae + "." + (the highest last group, read as a number, + 1), written with
// as many digits as that highest group (at least its width, so "3.1" is
// followed by "3.2" and "3.1.09" by "3.1.10"). Groups compare as numbers:
// "4.03" follows "4.2". "3.1.02" with "3.1.02.15" → "3.1.02.16"; after a
// "…99" it proposes "…100".
QString proximaMascaraFilha(const QString &mae, const QStringList &filhas);

} // namespace keva::mascara
