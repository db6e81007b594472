#pragma once
// The one money type: amounts live in DOUBLE PRECISION columns but are computed here, exactly.
#include <QMetaType>
#include <QString>
#include <compare>
#include <concepts>
#include <cstdint>
#include <stdexcept>

// A fixed-point amount: a signed 64-bit count of ten-thousandths, or null ("empty" is not 0 on screens).
// Sums and differences are exact; a null operand makes the result null, as an empty field does in SQL,
// so a caller that wants "empty counts as 0" says so with orZero().
// A result that does not fit (and NaN or infinity from floating point) throws std::overflow_error
// rather than wrapping: a silently wrong amount would be written to the books.
class Money {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() noexcept = default;  // null

    template <std::integral I>
        requires(!std::same_as<I, bool>)
    explicit Money(I units) : raw_(scaled(units)), null_(false) {}

    // Nearest ten-thousandth, ties to even, of the value formed in extended precision.
    explicit Money(long double x);
    explicit Money(double x) : Money(static_cast<long double>(x)) {}

    static constexpr Money zero() noexcept { return fromRaw(0); }
    static constexpr Money null() noexcept { return Money(); }
    static constexpr Money fromRaw(qint64 tenThousandths) noexcept
    {
        Money m;
        m.raw_ = tenThousandths;
        m.null_ = false;
        return m;
    }

    constexpr bool isNull() const noexcept { return null_; }
    constexpr qint64 raw() const noexcept { return raw_; }  // 0 when null
    constexpr Money orZero() const noexcept { return null_ ? zero() : *this; }
    constexpr bool isWhole() const noexcept { return !null_ && raw_ % Scale == 0; }

    // A null amount reads as 0, as a null field's float value does.
    double toDouble() const noexcept { return static_cast<double>(raw_) / static_cast<double>(Scale); }
    long double toLongDouble() const noexcept
    {
        return static_cast<long double>(raw_) / static_cast<long double>(Scale);
    }

    Money operator-() const;
    Money& operator+=(Money other);
    Money& operator-=(Money other);
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }

    // Amount × rate or quantity: the product is formed in extended precision and rounded back to the
    // nearest ten-thousandth, ties to even. Whole-yen rounding is left to Roundoff, CeilEx or truncation.
    friend Money operator*(Money m, long double factor);
    friend Money operator*(long double factor, Money m) { return m * factor; }
    friend Money operator/(Money m, long double divisor);

    // Null equals only null. Null is unordered against any amount, so a test such as
    // "amount < Money::zero()" is false for an empty field instead of quietly true or false.
    friend constexpr bool operator==(Money a, Money b) noexcept
    {
        return a.null_ == b.null_ && a.raw_ == b.raw_;
    }
    friend constexpr std::partial_ordering operator<=>(Money a, Money b) noexcept
    {
        if (a.null_ || b.null_)
            return a.null_ == b.null_ ? std::partial_ordering::equivalent : std::partial_ordering::unordered;
        return a.raw_ <=> b.raw_;
    }

    // Plain text with only the fraction digits needed ("1234", "-12.5"); "" when null.
    QString toString() const;
    // Screen text with thousands separators and a fixed number of decimals (0 to 4), rounded half away
    // from zero as display formats do: "1,234", "-1,234.50"; "" when null.
    QString toGroupedString(int decimals = 0) const;
    // Fixed decimals without separators: "1234", "1234.50"; "" when null.
    QString toFixedString(int decimals) const;

private:
    template <std::integral I>
    static qint64 scaled(I units)
    {
        qint64 r;
        if (__builtin_mul_overflow(units, Scale, &r))
            throwOverflow();
        return r;
    }
    [[noreturn]] static void throwOverflow();
    QString format(int decimals, bool grouped) const;

    qint64 raw_ = 0;
    bool null_ = true;
};

Q_DECLARE_METATYPE(Money)
