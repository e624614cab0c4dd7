#pragma once

#include <QString>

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

// The next child of mae, given the highest (in text order) mask at the
// child's level that begins with mae, or "" when there is none: mae + ".01",
// else mae + "." + (the last two characters of maiorFilha + 1), at least two
// digits. "3.1.02" after "3.1.02.15" → "3.1.02.16"; "3.1.06" with none →
// "3.1.06.01"; after a "…99" it proposes "…100".
QString proximaMascaraFilha(const QString &mae, const QString &maiorFilha);

} // namespace keva::mascara
