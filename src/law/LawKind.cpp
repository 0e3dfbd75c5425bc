#include "law/LawKind.h"

namespace {

constexpr LawKind kLaws[] = {LawKind::Patent, LawKind::UtilityModel, LawKind::Design, LawKind::Trademark};

} // namespace

QString lawName(LawKind kind)
{
    switch (kind) {
    case LawKind::Patent:
        return QStringLiteral("特許");
    case LawKind::UtilityModel:
        return QStringLiteral("実用新案");
    case LawKind::Design:
        return QStringLiteral("意匠");
    case LawKind::Trademark:
        return QStringLiteral("商標");
    case LawKind::Undetermined:
        break;
    }
    return QString();
}

std::optional<LawKind> lawNamed(const QString &name)
{
    for (const LawKind kind : kLaws) {
        if (name == lawName(kind))
            return kind;
    }
    return std::nullopt;
}

std::optional<LawKind> lawKindOfPrefix(const QString &text)
{
    const QString two = text.left(2);
    for (const LawKind kind : kLaws) {
        if (two == lawName(kind).left(2))
            return kind;
    }
    return std::nullopt;
}

LawKind lawKindOf(const QString &lawText)
{
    if (const std::optional<LawKind> kind = lawKindOfPrefix(lawText))
        return *kind;
    if (lawText.left(4) == QStringLiteral("外国商標"))
        return LawKind::Trademark;
    return LawKind::Patent;
}
