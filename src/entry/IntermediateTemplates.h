#pragma once

#include "entry/IntermediateTemplate.h"

#include <QStringList>

#include <optional>

// The templates of intermediate-processing contents kept in 中間処理テンプ, on the program's
// connection.
class IntermediateTemplates
{
public:
    // The contents of all templates in the order the table keeps them; none (with *error) when
    // the table cannot be read.
    static std::optional<QStringList> contents(QString *error);

    // The first template whose content equals content exactly. No template is found either
    // because there is none (*error left empty) or because the lookup failed (*error set).
    static std::optional<IntermediateTemplate> find(const QString &content, QString *error);

    // Adds a template. Refused, with the reason in *error, when the content is blank, the unit
    // is not a period unit or the count is not a whole number from 1 to 32767, so that every
    // stored template can compute a deadline; or when the database refuses the row.
    static bool store(const QString &content, const QString &unit, const QString &countText, QString *error);
};
