#pragma once
// The cost accounts, per-account amounts without and with tax, and the month keys of cost lines.
#include <platform/Money.h>

#include <QDate>
#include <QString>
#include <QStringView>
#include <array>

namespace costing {

// 410 materials, 420 subcontracting, 430 labour, 450 expenses; any other account counts nowhere.
inline constexpr int AccountCount = 4;
int accountIndex(QStringView kamokuId);  // -1 outside the four
QString accountId(int index);

// Reserved projects: the common cost, non-cost lines and stock.
inline const QString CommonProject = QStringLiteral("0000000000");
bool isReservedProject(QStringView kojiId);
// The line item under which a month's common payment discounts take their hand-set ratios.
inline const QString DiscountItem = QStringLiteral("9999999999");
inline const QString AllocationFlag = QStringLiteral("配賦");
inline const QString TaxIncludedBasis = QStringLiteral("税込");

struct Amounts {
    std::array<Money, AccountCount> net{Money::zero(), Money::zero(), Money::zero(), Money::zero()};
    std::array<Money, AccountCount> gross{Money::zero(), Money::zero(), Money::zero(), Money::zero()};

    Amounts& operator+=(const Amounts& o);
    Amounts& operator-=(const Amounts& o);
    friend Amounts operator+(Amounts a, const Amounts& b) { return a += b; }
    friend Amounts operator-(Amounts a, const Amounts& b) { return a -= b; }
    friend bool operator==(const Amounts&, const Amounts&) = default;
    Money netTotal() const;
    Money grossTotal() const;
    bool isZero() const;
};

// Amounts kept as four net and four gross Money members (the engines' G410 … G450_KOMI).
inline Amounts amountsOf(const std::array<const Money*, AccountCount>& net,
                         const std::array<const Money*, AccountCount>& gross)
{
    Amounts a;
    for (int i = 0; i < AccountCount; ++i) {
        a.net[size_t(i)] = *net[size_t(i)];
        a.gross[size_t(i)] = *gross[size_t(i)];
    }
    return a;
}
inline void setAmountMembers(const Amounts& a, const std::array<Money*, AccountCount>& net,
                             const std::array<Money*, AccountCount>& gross)
{
    for (int i = 0; i < AccountCount; ++i) {
        *net[size_t(i)] = a.net[size_t(i)];
        *gross[size_t(i)] = a.gross[size_t(i)];
    }
}

// A month as year × 12 + month − 1; SYUKEI_DATE holds the month's last day.
inline int monthKey(int year, int month) { return year * 12 + month - 1; }
inline int monthKey(const QDate& d) { return monthKey(d.year(), d.month()); }
inline int yearOf(int key) { return key / 12; }
inline int monthOf(int key) { return key % 12 + 1; }
inline QDate firstDayOf(int key) { return QDate(yearOf(key), monthOf(key), 1); }
QDate lastDayOf(int key);

// Months first..last, both included.
struct MonthRange {
    int first = 0;
    int last = -1;
    static MonthRange of(int sY, int sM, int eY, int eM) { return {monthKey(sY, sM), monthKey(eY, eM)}; }
    bool isEmpty() const { return last < first; }
    bool contains(int m) const { return m >= first && m <= last; }
    bool contains(const MonthRange& r) const { return r.isEmpty() || (contains(r.first) && contains(r.last)); }
    QDate firstDay() const { return firstDayOf(first); }
    QDate lastDay() const { return lastDayOf(last); }
};

}  // namespace costing
