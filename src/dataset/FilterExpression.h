#pragma once
// A dataset filter: comparisons (= <> < > <= >=), LIKE with % and _ (case-sensitive), IS [NOT] NULL,
// AND OR NOT and parentheses over field names, 'text', numbers, 'yyyy/mm/dd' dates and NULL.
// "F = NULL" means F is null; a null text field equals ''; a text field against a number compares the
// number's text ("SYOKEI_FLG = 1" matches "1"). Parsing and binding throw DataSetError.
#include "FieldDef.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class FilterExpression {
public:
    struct FieldRef {
        int index = -1;
        FieldType type = FieldType::Text;
    };
    using Resolver = std::function<std::optional<FieldRef>(const QString& name)>;
    using ValueOf = std::function<QVariant(int fieldIndex)>;

    // Parses text and binds its field names; throws DataSetError on bad syntax or an unknown field.
    static std::shared_ptr<const FilterExpression> compile(const QString& text, const Resolver& resolve);
    // Syntax check only (before the fields are known).
    static void check(const QString& text);

    bool matches(const ValueOf& valueOf) const;
    const QString& text() const { return text_; }

    struct Node;
    ~FilterExpression();

private:
    FilterExpression();
    QString text_;
    std::unique_ptr<Node> root_;
};
