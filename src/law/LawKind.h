#pragma once

#include <QString>

#include <optional>

// The four laws (四法) an application is filed under; Undetermined before any is derived.
// The numbers are those the settings and the command line's JSON show.
enum class LawKind { Undetermined = 0, Patent = 1, UtilityModel = 2, Design = 3, Trademark = 4 };

// The law's name as messages and the command line write it: 特許, 実用新案, 意匠, 商標; the empty
// text for Undetermined.
QString lawName(LawKind kind);
// The law whose name (lawName) a text is, exactly; none for any other text.
std::optional<LawKind> lawNamed(const QString &name);
// The law whose name's first two characters a text begins with (特許, 実用, 意匠, 商標); none
// otherwise. The one rule for the 四法 box and for a document's 【書類名】 (特許願, 実用新案登録願,
// 意匠登録願, 商標登録願).
std::optional<LawKind> lawKindOfPrefix(const QString &text);
// The law of a 四法 text: by its prefix, 外国商標 as a trademark, anything else a patent.
LawKind lawKindOf(const QString &lawText);
