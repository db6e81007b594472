/*
 * Turns filter text into a tree and tests rows against it. Parser looks one token ahead and
 * descends from OR through AND and NOT to single comparisons, building nodes; bindNode then writes
 * each field's index and type into the tree, and eval walks it for a row, fetching values through
 * the caller's ValueOf. The order matters: until it is bound, a field node has index -1. Logic is
 * two-valued: a comparison that cannot be made is false, so NOT over it is true.
 */
#include "FilterExpression.h"

#include "DataSetError.h"
#include "ValueText.h"

#include <platform/Cp932.h>

#include <cmath>

// One tree node; the kind decides which members count. Or, And and Compare use a and b, while Not,
// Like and IsNull use a alone, and operands have no children. Like keeps its pattern in text.
struct FilterExpression::Node {
    enum Kind { Or, And, Not, Compare, Like, IsNull, Field, Text, Number, Null };
    enum Op { Eq, Ne, Lt, Gt, Le, Ge };
    Kind kind;
    Op op = Eq;
    // Set for NOT LIKE and IS NOT NULL. A leading NOT becomes a Not node instead.
    bool negate = false;
    std::unique_ptr<Node> a, b;
    QString name;   // field
    FieldRef field;
    QString text;   // text literal, or a number as written
    double number = 0;
    QDateTime date; // a text literal read as a date, when it is one
};

namespace {

using Node = FilterExpression::Node;

[[noreturn]] void fail(const QString& text, const QString& why)
{
    throw DataSetError(QStringLiteral("フィルタ「%1」を解釈できません（%2）。").arg(text, why));
}

// Keywords have no type of their own: they arrive as Ident and isKeyword tells them apart by text,
// in any letter case. The minus sign is an Op.
struct Token {
    enum Type { End, Ident, Str, Num, Op, LParen, RParen } type = End;
    QString text;
};

// Recursive descent with tok_ as the single token of lookahead. Each parse method starts with tok_
// on its first token and leaves it on the first token it did not use.
class Parser {
public:
    explicit Parser(const QString& s) : s_(s) { advance(); }

    // Refuses anything left after a complete condition, such as the B in "A = 1 B" or a stray
    // closing parenthesis.
    std::unique_ptr<Node> parseAll()
    {
        auto n = parseOr();
        if (tok_.type != Token::End)
            fail(s_, QStringLiteral("「%1」が余分です").arg(tok_.text));
        return n;
    }

private:
    bool isKeyword(const char* kw) const
    {
        return tok_.type == Token::Ident && tok_.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }

    // Reads the next token into tok_ and moves pos_ past it. At the end of the text tok_ stays the
    // default End token, so calling it again there does no harm.
    void advance()
    {
        const int n = int(s_.size());
        while (pos_ < n && s_.at(pos_).isSpace())
            ++pos_;
        tok_ = Token();
        if (pos_ >= n)
            return;
        const QChar c = s_.at(pos_);
        if (c == QLatin1Char('\'')) {
            QString t;
            int i = pos_ + 1;
            for (;;) {
                if (i >= n)
                    fail(s_, QStringLiteral("引用符が閉じていません"));
                if (s_.at(i) == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote inside the literal: 'A''B' gives A'B. A
                    // single one ends it.
                    if (i + 1 < n && s_.at(i + 1) == QLatin1Char('\'')) {
                        t += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    break;
                }
                t += s_.at(i++);
            }
            tok_ = {Token::Str, t};
            pos_ = i + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && pos_ + 1 < n && s_.at(pos_ + 1).isDigit())) {
            int i = pos_;
            while (i < n && (s_.at(i).isDigit() || s_.at(i) == QLatin1Char('.')))
                ++i;
            tok_ = {Token::Num, s_.mid(pos_, i - pos_)};
            pos_ = i;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int i = pos_;
            while (i < n && (s_.at(i).isLetterOrNumber() || s_.at(i) == QLatin1Char('_') || s_.at(i) == QLatin1Char('$')))
                ++i;
            tok_ = {Token::Ident, s_.mid(pos_, i - pos_)};
            pos_ = i;
        } else if (c == QLatin1Char('[')) {
            // Brackets allow names with characters a plain identifier cannot hold, such as spaces.
            // The token text is what stands between them.
            const int j = int(s_.indexOf(QLatin1Char(']'), pos_));
            if (j < 0)
                fail(s_, QStringLiteral("] がありません"));
            tok_ = {Token::Ident, s_.mid(pos_ + 1, j - pos_ - 1)};
            pos_ = j + 1;
        } else if (c == QLatin1Char('(')) {
            tok_ = {Token::LParen, QStringLiteral("(")};
            ++pos_;
        } else if (c == QLatin1Char(')')) {
            tok_ = {Token::RParen, QStringLiteral(")")};
            ++pos_;
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=') || c == QLatin1Char('!') ||
                   c == QLatin1Char('-')) {
            QString t(c);
            // Only <, > and ! may take a second character. "=" and "-" stand alone, so "A=-5"
            // splits into A, =, - and 5, while "A == 1" fails at the second "=", where an operand
            // is due.
            if (pos_ + 1 < n && c != QLatin1Char('=') && c != QLatin1Char('-')) {
                const QChar d = s_.at(pos_ + 1);
                if (d == QLatin1Char('=') || (c == QLatin1Char('<') && d == QLatin1Char('>')))
                    t += d;
            }
            if (t == QLatin1String("!"))
                fail(s_, QStringLiteral("「!」は使えません"));
            tok_ = {Token::Op, t};
            pos_ += int(t.size());
        } else {
            fail(s_, QStringLiteral("「%1」は使えません").arg(c));
        }
    }

    std::unique_ptr<Node> make(Node::Kind k)
    {
        auto n = std::make_unique<Node>();
        n->kind = k;
        return n;
    }

    // Called for the whole text and again for each parenthesis. As the operands come from
    // parseAnd, AND binds tighter: "A = 1 OR B = 2 AND C = 3" becomes Or(A = 1, And(B = 2, C =
    // 3)). Repeated ORs nest to the left.
    std::unique_ptr<Node> parseOr()
    {
        auto left = parseAnd();
        while (isKeyword("OR")) {
            advance();
            auto n = make(Node::Or);
            n->a = std::move(left);
            n->b = parseAnd();
            left = std::move(n);
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (isKeyword("AND")) {
            advance();
            auto n = make(Node::And);
            n->a = std::move(left);
            n->b = parseNot();
            left = std::move(n);
        }
        return left;
    }

    // Calls itself for the operand, so NOT may be repeated. It binds tighter than AND: "NOT A = 1
    // AND B = 2" negates only A = 1.
    std::unique_ptr<Node> parseNot()
    {
        if (isKeyword("NOT")) {
            advance();
            auto n = make(Node::Not);
            n->a = parseNot();
            return n;
        }
        return parseComparison();
    }

    std::unique_ptr<Node> parseComparison()
    {
        // Parentheses group whole conditions, not operands: "(A) = 1" is refused because A alone
        // is no comparison.
        if (tok_.type == Token::LParen) {
            advance();
            auto inner = parseOr();
            if (tok_.type != Token::RParen)
                fail(s_, QStringLiteral(") がありません"));
            advance();
            return inner;
        }
        auto left = parseOperand();
        if (isKeyword("IS")) {
            advance();
            auto n = make(Node::IsNull);
            if (isKeyword("NOT")) {
                n->negate = true;
                advance();
            }
            if (!isKeyword("NULL"))
                fail(s_, QStringLiteral("IS の後に NULL がありません"));
            advance();
            n->a = std::move(left);
            return n;
        }
        bool negate = false;
        // After an operand NOT can only belong to NOT LIKE; a NOT before a condition was already
        // taken by parseNot.
        if (isKeyword("NOT")) {
            negate = true;
            advance();
            if (!isKeyword("LIKE"))
                fail(s_, QStringLiteral("NOT の後に LIKE がありません"));
        }
        if (isKeyword("LIKE")) {
            advance();
            auto n = make(Node::Like);
            n->negate = negate;
            n->a = std::move(left);
            // The pattern must be a literal. It is kept as node text, so bindNode has no second
            // operand to resolve.
            if (tok_.type != Token::Str)
                fail(s_, QStringLiteral("LIKE の後に文字列がありません"));
            n->text = tok_.text;
            advance();
            return n;
        }
        // A bare operand is no condition, so an operator must follow. A minus sign is an Op token
        // too and has to be ruled out here.
        if (tok_.type != Token::Op || tok_.text == QLatin1String("-"))
            fail(s_, QStringLiteral("比較演算子がありません"));
        static const QHash<QString, Node::Op> ops{{QStringLiteral("="), Node::Eq},  {QStringLiteral("<>"), Node::Ne},
                                                  {QStringLiteral("!="), Node::Ne}, {QStringLiteral("<"), Node::Lt},
                                                  {QStringLiteral(">"), Node::Gt},  {QStringLiteral("<="), Node::Le},
                                                  {QStringLiteral(">="), Node::Ge}};
        auto n = make(Node::Compare);
        // The tokenizer yields no operator outside this table except the minus refused above, so
        // the fallback value is not reached.
        n->op = ops.value(tok_.text, Node::Eq);
        advance();
        n->a = std::move(left);
        n->b = parseOperand();
        return n;
    }

    std::unique_ptr<Node> parseOperand()
    {
        if (tok_.type == Token::Op && tok_.text == QLatin1String("-")) {
            advance();
            if (tok_.type != Token::Num)
                fail(s_, QStringLiteral("- の後に数値がありません"));
            // The sign goes into the token itself, so the Number case below gets it in both the
            // value and the text: "- 5" gives -5 and "-5".
            tok_.text.prepend(QLatin1Char('-'));
        }
        switch (tok_.type) {
        case Token::Str: {
            auto n = make(Node::Text);
            n->text = tok_.text;
            // The first format that fits wins. A date without a time means midnight. Text that
            // fits none keeps an invalid date, which matters only against a timestamp field.
            for (const char* f : {"yyyy/M/d", "yyyy/M/d H:m", "yyyy/M/d H:m:s"}) {
                const QDateTime dt = QDateTime::fromString(n->text, QString::fromLatin1(f));
                if (dt.isValid()) {
                    n->date = dt;
                    break;
                }
            }
            advance();
            return n;
        }
        case Token::Num: {
            auto n = make(Node::Number);
            bool ok = false;
            n->number = tok_.text.toDouble(&ok);
            if (!ok)
                fail(s_, QStringLiteral("「%1」は数値ではありません").arg(tok_.text));
            // The spelling is kept because a text field is compared with it, not with the value:
            // "1.0" does not equal a field holding "1".
            n->text = tok_.text;
            advance();
            return n;
        }
        case Token::Ident: {
            if (isKeyword("NULL")) {
                advance();
                return make(Node::Null);
            }
            // A keyword where an operand is due means the operand is missing, as in "AND A = 1";
            // without this check it would be looked up as a field name.
            if (isKeyword("AND") || isKeyword("OR") || isKeyword("NOT") || isKeyword("LIKE") || isKeyword("IS"))
                fail(s_, QStringLiteral("「%1」の前に項目がありません").arg(tok_.text));
            auto n = make(Node::Field);
            n->name = tok_.text;
            advance();
            return n;
        }
        default:
            fail(s_, tok_.type == Token::End ? QStringLiteral("式が途中で終わっています")
                                             : QStringLiteral("「%1」の位置に値がありません").arg(tok_.text));
        }
    }

    // Held by reference: the text must outlive the parser. Both callers use the parser as a
    // temporary within one expression.
    const QString& s_;
    int pos_ = 0;
    Token tok_;
};

// Resolves names once, so that testing a row needs only the index. Nodes without children end the
// recursion through the null check.
void bindNode(Node* n, const FilterExpression::Resolver& resolve, const QString& text)
{
    if (!n)
        return;
    if (n->kind == Node::Field) {
        const auto ref = resolve(n->name);
        if (!ref)
            fail(text, QStringLiteral("項目「%1」がありません").arg(n->name));
        n->field = *ref;
    }
    bindNode(n->a.get(), resolve, text);
    bindNode(n->b.get(), resolve, text);
}

// Matches the whole of s from si against the whole of p from pi. For "ABC" and "A%C", A matches,
// then the rest "C" is tried at B, which fails, and at C, which succeeds. There is no escape: %
// and _ in a pattern are always wildcards.
bool likeMatch(const QString& s, int si, const QString& p, int pi)
{
    while (pi < p.size()) {
        const QChar c = p.at(pi);
        if (c == QLatin1Char('%')) {
            // A run of % means the same as one; skipping it saves a level of recursion for each
            // extra sign.
            while (pi < p.size() && p.at(pi) == QLatin1Char('%'))
                ++pi;
            if (pi == p.size())
                return true;
            // k goes up to the size itself, since % may also take everything that is left.
            for (int k = si; k <= s.size(); ++k)
                if (likeMatch(s, k, p, pi))
                    return true;
            return false;
        }
        if (si >= s.size())
            return false;
        if (c != QLatin1Char('_') && c != s.at(si))
            return false;
        ++si;
        ++pi;
    }
    // The pattern is used up; text left over means no match, so a pattern without a final % is
    // anchored at the end.
    return si == s.size();
}

// Applies the operator to a three-way result, where negative, zero and positive mean less, equal
// and greater.
bool opResult(Node::Op op, int c)
{
    switch (op) {
    case Node::Eq:
        return c == 0;
    case Node::Ne:
        return c != 0;
    case Node::Lt:
        return c < 0;
    case Node::Gt:
        return c > 0;
    case Node::Le:
        return c <= 0;
    case Node::Ge:
        return c >= 0;
    }
    return false;
}

// Mirrors an operator for swapped operands; equality and inequality read the same both ways.
Node::Op flip(Node::Op op)
{
    switch (op) {
    case Node::Lt:
        return Node::Gt;
    case Node::Gt:
        return Node::Lt;
    case Node::Le:
        return Node::Ge;
    case Node::Ge:
        return Node::Le;
    default:
        return op;
    }
}

// Orders by CP932 bytes rather than UTF-16 units. Equal strings return early and skip both
// encodings.
int compareText(const QString& a, const QString& b)
{
    if (a == b)
        return 0;
    return ValueText::compareBytes(Cp932::encode(a).bytes, Cp932::encode(b).bytes);
}

QString textOf(const Node* n, const FilterExpression::ValueOf& valueOf)
{
    switch (n->kind) {
    case Node::Field:
        return ValueText::plain(valueOf(n->field.index), n->field.type);
    case Node::Text:
    case Node::Number:
        return n->text;
    default:
        return {};
    }
}

// Compares by the type of the field, which is brought to the left first; a literal has to adapt to
// it. When both sides are fields, the left one decides.
bool compareNodes(Node::Op op, const Node* l, const Node* r, const FilterExpression::ValueOf& valueOf)
{
    // "5 < A" becomes "A > 5", so the code below handles a lone field only on the left.
    if (l->kind != Node::Field && r->kind == Node::Field) {
        std::swap(l, r);
        op = flip(op);
    }
    // A NULL operand turns = into "is null" and <> into "is not null". The ordering operators are
    // false against it, and a literal on the other side counts as not null.
    if (r->kind == Node::Null || l->kind == Node::Null) {
        const Node* other = r->kind == Node::Null ? l : r;
        bool otherNull = other->kind == Node::Null;
        if (other->kind == Node::Field)
            otherNull = ValueText::isNull(valueOf(other->field.index));
        if (op == Node::Eq)
            return otherNull;
        if (op == Node::Ne)
            return !otherNull;
        return false;
    }
    // After the swap neither side is a field here. Two numbers compare by value; any other pair
    // compares as text, so '1.0' = 1 is false.
    if (l->kind != Node::Field) {
        if (l->kind == Node::Number && r->kind == Node::Number)
            return opResult(op, l->number < r->number ? -1 : l->number > r->number ? 1 : 0);
        return opResult(op, compareText(l->text, r->text));
    }
    const FieldType t = l->field.type;
    const QVariant lv = valueOf(l->field.index);
    if (t == FieldType::Text || t == FieldType::Unknown) {
        // a null text reads as ''
        const QString ls = ValueText::isNull(lv) ? QString() : lv.toString();
        return opResult(op, compareText(ls, textOf(r, valueOf)));
    }
    // A null number or timestamp fails each operator, <> included; only the NULL operand or IS
    // NULL finds it.
    if (ValueText::isNull(lv))
        return false;
    if (ValueText::isNumeric(t)) {
        double y = 0;
        if (r->kind == Node::Number) {
            y = r->number;
        } else if (r->kind == Node::Text) {
            bool ok = false;
            y = r->text.trimmed().toDouble(&ok);
            // Text that is no number makes the comparison false whatever the operator, so <> does
            // not match either.
            if (!ok)
                return false;
        } else {
            const QVariant rv = valueOf(r->field.index);
            if (ValueText::isNull(rv))
                return false;
            if (ValueText::isNumeric(r->field.type)) {
                y = rv.toDouble();
            } else {
                bool ok = false;
                y = rv.toString().trimmed().toDouble(&ok);
                if (!ok)
                    return false;
            }
        }
        // Whole numbers compare as integers, because a double cannot tell neighbours above 2^53
        // apart: 9007199254740993 would equal 9007199254740992. The bound keeps the cast within
        // qint64. A fraction such as 2.5 takes the double path below.
        if (ValueText::isInteger(t) && std::floor(y) == y && std::fabs(y) < 9e18) {
            const qint64 x = lv.toLongLong(), yi = qint64(y);
            return opResult(op, x < yi ? -1 : x > yi ? 1 : 0);
        }
        const double x = lv.toDouble();
        return opResult(op, x < y ? -1 : x > y ? 1 : 0);
    }
    if (t == FieldType::Timestamp) {
        QDateTime y;
        if (r->kind == Node::Text) {
            y = r->date;
        } else if (r->kind == Node::Field && r->field.type == FieldType::Timestamp) {
            y = valueOf(r->field.index).toDateTime();
        }
        // Reached with an invalid date when the other side is a number, text that is no date, or a
        // field that is not a timestamp or holds no valid one.
        if (!y.isValid())
            return false;
        const QDateTime x = lv.toDateTime();
        return opResult(op, x < y ? -1 : x > y ? 1 : 0);
    }
    return false;
}

bool eval(const Node* n, const FilterExpression::ValueOf& valueOf)
{
    switch (n->kind) {
    case Node::Or:
        return eval(n->a.get(), valueOf) || eval(n->b.get(), valueOf);
    case Node::And:
        return eval(n->a.get(), valueOf) && eval(n->b.get(), valueOf);
    case Node::Not:
        // Plain negation: with A null, "A > 5" is false and "NOT A > 5" is true, so the row
        // passes.
        return !eval(n->a.get(), valueOf);
    case Node::Compare:
        return compareNodes(n->op, n->a.get(), n->b.get(), valueOf);
    case Node::Like:
        return likeMatch(textOf(n->a.get(), valueOf), 0, n->text, 0) != n->negate;
    case Node::IsNull: {
        // Only the NULL literal and null fields count; a text or number literal is not null.
        const bool isNull = n->a->kind == Node::Null ||
                            (n->a->kind == Node::Field && ValueText::isNull(valueOf(n->a->field.index)));
        return isNull != n->negate;
    }
    default:
        return false;
    }
}

}  // namespace

// Defined here, where Node is complete, because destroying the unique_ptr root needs its full
// type.
FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;

// Parses and throws the tree away. Empty text is refused too, as the parser wants an operand.
void FilterExpression::check(const QString& text)
{
    Parser(text).parseAll();
}

std::shared_ptr<const FilterExpression> FilterExpression::compile(const QString& text, const Resolver& resolve)
{
    // The constructor is private, which rules out make_shared. If parsing or binding throws, the
    // half-built filter is freed and the caller gets none.
    std::shared_ptr<FilterExpression> f(new FilterExpression);
    f->text_ = text;
    f->root_ = Parser(text).parseAll();
    bindNode(f->root_.get(), resolve, text);
    return f;
}

bool FilterExpression::matches(const ValueOf& valueOf) const
{
    return !root_ || eval(root_.get(), valueOf);
}
