/*
 * Builds the statement of works: one section per kind of work, within it one subtotal per kind of
 * orderer, with totals for the page and the section. statementOrder sorts the rows, and
 * Statement::make walks them, comparing each row's keys with those keySave stored for the row
 * before; a change closes the group or the section first. make writes headings and totals just
 * before a page is closed, so the saved keys must still be the old ones at that moment.
 * withoutRecord adds a page for permitted kinds that have no row, at the end of make or alone
 * through appendWithoutRecord.
 */
#include "Keirekisyo.h"

#include "Fap_m.h"
#include "Fpreview_vb.h"
#include "PrintHost.h"
#include "ValueFormat.h"
#include "xlsx/TXlsReport.h"

#include <controls/PrintRequest.h>
#include <platform/Money.h>

#include <QDateTime>

#include <algorithm>
#include <numeric>
#include <optional>

using namespace Qt::StringLiterals;

namespace Keirekisyo {

// Must stay sorted by start, oldest first: formatDate keeps the last era that has begun.
const QList<Era>& eras()
{
    static const QList<Era> table = {
        {u"明治"_s, QDate(1868, 1, 1)},
        {u"大正"_s, QDate(1912, 7, 30)},
        {u"昭和"_s, QDate(1926, 12, 25)},
        {u"平成"_s, QDate(1989, 1, 8)},
        {u"令和"_s, QDate(2019, 5, 1)},
    };
    return table;
}

// Knows g (era name), e (year of the era), m (month) and quoted text; other characters are copied
// as they are. 2019-04-30 is year 31 of 平成 and 2019-05-01 year 1 of 令和. Before the first era the
// name is empty and the year is that of the calendar; an invalid date gives an empty text.
QString formatDate(const QDate& date, const QString& pattern)
{
    if (!date.isValid())
        return {};
    const Era* era = nullptr;
    for (const Era& e : eras())
        if (date >= e.start)
            era = &e;
    const int year = era ? date.year() - era->start.year() + 1 : date.year();
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // Quoted text is copied without its quotes; if the closing quote is missing, the rest of
        // the pattern counts as quoted.
        if (c == u'"') {
            const qsizetype end = pattern.indexOf(u'"', i + 1);
            out += pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1);
            i = end < 0 ? pattern.size() : end;
        } else if (c == u'g') {
            while (i + 1 < pattern.size() && pattern[i + 1] == u'g')
                ++i;
            out += era ? era->name : QString();
        } else if (c == u'e') {
            while (i + 1 < pattern.size() && pattern[i + 1] == u'e')
                ++i;
            out += QString::number(year);
        } else if (c == u'm') {
            while (i + 1 < pattern.size() && pattern[i + 1] == u'm')
                ++i;
            out += QString::number(date.month());
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

const QString kSheet = u"工事経歴書"_s;
constexpr int kFirstDataRow = 9;
const QString kMark = u"○"_s;

std::optional<QString> keyOf(const QVariant& v)
{
    if (printvalue::isNull(v))
        return std::nullopt;
    return v.toString();
}

QString textOf(const QVariant& v)
{
    return printvalue::isNull(v) ? QString() : v.toString();
}

// Null sorts before every text. Texts compare by character, so "10" comes before "2".
bool lessKey(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (!a || !b)
        return !a && b;
    return *a < *b;
}

// Holds the state of one run: the keys of the row before, and sums at three levels, cleared by
// subtotal() for the group, pageTotals() for the page and sectionEnd() for the section. It keeps
// references into the host, so the host must outlive it.
class Statement {
public:
    explicit Statement(PrintHost& host) : h_(host), rq_(host.request()), rep_(host.report())
    {
        // The three switches are on unless the flag reads exactly False; a missing flag means on.
        // The tax flag is the other way round: only the number 1 selects the amounts with tax.
        engineers_ = rq_.flags.value(u"GIJYUTSUSYA_FLG"_s) != u"False";
        account_ = rq_.flags.value(u"ACCOUNT_FLG"_s) != u"False";
        jisseki_ = rq_.flags.value(u"JISSEKI_FLG"_s) != u"False";
        bool ok = false;
        const int tax = rq_.flags.value(u"TAX_FLG"_s).toInt(&ok);
        taxIncluded_ = ok && tax == 1;
        amountField_ = taxIncluded_ ? u"UKEOI_TOTAL_KOMI"_s : u"UKEOI_TOTAL"_s;
    }

    void make()
    {
        h_.SetSheetName(kSheet);
        const QList<int> rows = order();
        rep_.openPage(kSheet, u"1"_s);
        h_.SetRowNo(0);
        // header() prints the kind from the saved key, so the first row's key is saved before it.
        if (!rows.isEmpty())
            keySave(rows.first());
        header();
        // A reference, so r follows RowNo wherever subtotal() and newPage() move it.
        int& r = h_.RowNo;
        qsizetype i = 0;
        while (i < rows.size()) {
            const int row = rows[i];
            const auto kind = keyOf(value(row, u"KOJI_KUBUN_ID"_s));
            const auto orderer = keyOf(value(row, u"TYUMONSYA_KUBUN_ID"_s));
            // The order counts: subtotal() may turn the page itself, the section totals belong on
            // the page it ends on, and header() still needs the old kind. The new page gets its
            // heading when it is closed in turn.
            if (kind != prevKind_) {
                subtotal();
                sectionEnd();
                header();
                newPage();
            } else if (orderer != prevOrderer_) {
                subtotal();
                ++r;
            }
            // A page holds records 0 to 12. Each takes two sheet rows, so the last one fills rows
            // 33 and 34 (9 + 2 × 12 and the next).
            if (r > 12) {
                header();
                pageTotals();
                newPage();
            }
            if (textOf(value(row, u"IKKATSU"_s)) != kMark) {
                record(row);
                count(row, 1);
                keySave(row);
                ++r;
                ++i;
                continue;
            }
            // A run of marked projects is one record naming the first and how many more.
            const int y = 2 * r;
            rep_.cell(u"**TYUMONSYA"_s, 0, y).setValue(textOf(value(row, u"CUST_NAME_S"_s)) + u" 他"_s);
            rep_.cell(u"**MOTOUKE"_s, 0, y).setValue(textOf(value(row, u"MOTOUKE"_s)));
            rep_.cell(u"**KOJI_NAME1"_s, 0, y).setValue(textOf(value(row, u"KOJI_NAME_S"_s)));
            Money run = Money::zero();
            int n = 0;
            for (;;) {
                const int at = rows[i];
                // Each project of the run is counted, though the run takes one record: amounts of
                // 1,200, 800 and 500 print as 2,500 with 他 2 件, and the project count rises by 3.
                run += count(at, 1);
                ++n;
                keySave(at);
                ++i;
                if (i >= rows.size())
                    break;
                const int next = rows[i];
                if (keyOf(value(next, u"TYUMONSYA_KUBUN_ID"_s)) != keyOf(value(at, u"TYUMONSYA_KUBUN_ID"_s)) ||
                    keyOf(value(next, u"KOJI_KUBUN_ID"_s)) != keyOf(value(at, u"KOJI_KUBUN_ID"_s)) ||
                    textOf(value(next, u"IKKATSU"_s)) != kMark)
                    break;
            }
            rep_.cell(u"**KOJI_NAME2"_s, 0, y).setValue(u"他 "_s + QString::number(n - 1) + u" 件"_s);
            rep_.cell(u"**KIN"_s, 0, y).setValue(run);
            ++r;
        }
        // Closes the last group and section. Without any rows this still gives one page, with 小計
        // and zero totals.
        subtotal();
        sectionEnd();
        header();
        rep_.closePage();
        if (jisseki_)
            withoutRecord();
    }

    // The 実績なし page: the permitted kinds no row belongs to.
    void withoutRecord()
    {
        QStringList names;
        for (const QVariant& k : kinds()) {
            const QVariantMap kind = k.toMap();
            if (textOf(kind.value(u"KYOKA_KUBUN"_s)).isEmpty())
                continue;
            const auto id = keyOf(kind.value(u"KOJI_KUBUN_ID1"_s));
            if (!hasRowOfKind(id))
                names << textOf(kind.value(u"KOJI_KUBUN_NAME2"_s));
        }
        QString list = names.join(u"・"_s);
        if (list.isEmpty())
            return;
        // The length is in characters: a single one-character name is replaced by the kind's
        // KOJI_KUBUN_NAME1, while two such names joined by ・ make three and stay short.
        if (list.size() == 1) {
            for (const QVariant& k : kinds()) {
                const QVariantMap kind = k.toMap();
                if (textOf(kind.value(u"KOJI_KUBUN_NAME2"_s)) == list) {
                    list = textOf(kind.value(u"KOJI_KUBUN_NAME1"_s));
                    break;
                }
            }
        }
        if (rep_.pageCount() > 0)
            h_.preview()->PAGE_COUNT += 1;
        rep_.openPage(kSheet, u"1"_s);
        rep_.cell(u"**KOJI_KUBUN"_s).setValue(list);
        period();
        taxMark();
        rep_.range(3, kFirstDataRow + 2, 5, kFirstDataRow + 3).setMerged(true);
        XlsCell c = rep_.cell(u"**KOJI_NAME1"_s, 0, 2);
        c.setSetting615(1);
        c.setSetting614(22);
        c.setValue(u"実績なし"_s);
        rep_.closePage();
    }

private:
    QVariant value(int row, const QString& field) const { return rq_.value(row, field); }

    QVariantList kinds() const
    {
        QVariantList list = rq_.record.value(u"KOJI_KUBUN"_s).toList();
        std::stable_sort(list.begin(), list.end(), [](const QVariant& a, const QVariant& b) {
            return lessKey(keyOf(a.toMap().value(u"KOJI_KUBUN_ID1"_s)), keyOf(b.toMap().value(u"KOJI_KUBUN_ID1"_s)));
        });
        return list;
    }

    bool hasRowOfKind(const std::optional<QString>& id) const
    {
        for (int row = 0; row < rq_.values.size(); ++row)
            if (keyOf(value(row, u"KOJI_KUBUN_ID"_s)) == id)
                return true;
        return false;
    }

    QList<int> order() const
    {
        QList<QVariant> kindKeys, ordererKeys;
        for (int row = 0; row < rq_.values.size(); ++row) {
            kindKeys << value(row, u"KOJI_KUBUN_ID"_s);
            ordererKeys << value(row, u"TYUMONSYA_KUBUN_ID"_s);
        }
        return statementOrder(kindKeys, ordererKeys);
    }

    void keySave(int row)
    {
        prevKind_ = keyOf(value(row, u"KOJI_KUBUN_ID"_s));
        prevOrderer_ = keyOf(value(row, u"TYUMONSYA_KUBUN_ID"_s));
    }

    Money amount(int row) const
    {
        const auto x = printvalue::number(value(row, amountField_));
        // The statement is in thousands: 1,234,000 becomes 1,234. A missing amount counts as 0.
        return Money(x.value_or(0)) / 1000;
    }

    // Adds a project to every running sum and count; its amount.
    Money count(int row, int projects)
    {
        const Money a = amount(row);
        groupSum_ += a;
        pageSum_ += a;
        sectionSum_ += a;
        pageCount_ += projects;
        sectionCount_ += projects;
        if (textOf(value(row, u"MOTOUKE"_s)) == u"元請") {
            pagePrime_ += a;
            sectionPrime_ += a;
        }
        return a;
    }

    void record(int row)
    {
        const int r = h_.RowNo;
        const int y = 2 * r;
        const auto put = [&](const QString& placeholder, const QString& text) {
            rep_.cell(placeholder, 0, y).setValue(text);
        };
        put(u"**TYUMONSYA"_s, textOf(value(row, u"CUST_NAME_S"_s)));
        put(u"**MOTOUKE"_s, textOf(value(row, u"MOTOUKE"_s)));
        if (textOf(value(row, u"JV"_s)) == u"である")
            put(u"**JV"_s, u"JV"_s);
        rep_.range(3, kFirstDataRow + y, 5, kFirstDataRow + y).setMerged(true);
        put(u"**KOJI_NAME1"_s, textOf(value(row, u"KOJI_NAME1"_s)));
        rep_.range(3, kFirstDataRow + 1 + y, 5, kFirstDataRow + 1 + y).setMerged(true);
        put(u"**KOJI_NAME2"_s, textOf(value(row, u"KOJI_NAME2"_s)));
        put(u"**BASYO1"_s, textOf(value(row, u"KOJI_BASYO1"_s)));
        put(u"**BASYO2"_s, textOf(value(row, u"KOJI_BASYO2"_s)));
        const QString engineer = textOf(value(row, u"GIJYUTSUSYA_NAME"_s));
        if (!engineer.isEmpty() && engineers_) {
            put(u"**GIJYUTSUSYA"_s, engineer);
            // The row's GIJYUTSUSYA_FLG holds the engineer's role; the request flag of the same
            // name, read in the constructor, is the switch for printing engineers.
            const QString role = textOf(value(row, u"GIJYUTSUSYA_FLG"_s));
            if (role == u"主任技術者")
                put(u"**SYUNIN"_s, u"レ"_s);
            if (role == u"監理技術者")
                put(u"**KANRI"_s, u"レ"_s);
        }
        // Only prints the amount; adding it to the sums is left to count(), which make() calls
        // next.
        rep_.cell(u"**KIN"_s, 0, y).setValue(amount(row));
        // A date that is not there leaves its cells as they are, the start as the completion.
        for (const auto& [field, prefix] : {std::pair{u"KOKI_S"_s, u"**S_"_s}, std::pair{u"KOKI_E"_s, u"**E_"_s}}) {
            const QDate d = printvalue::date(value(row, field));
            if (!d.isValid())
                continue;
            put(prefix + u"N"_s, formatDate(d, u"gg"_s));
            put(prefix + u"Y"_s, formatDate(d, u"e"_s));
            put(prefix + u"M"_s, formatDate(d, u"m"_s));
        }
    }

    QString ordererLabel() const
    {
        for (const QVariant& k : rq_.record.value(u"TYUMONSYA_KUBUN"_s).toList()) {
            const QVariantMap m = k.toMap();
            // Looks up the saved key, so subtotal() has to run before keySave() takes the next
            // row. A null or unknown key gives 小計.
            if (prevOrderer_ && keyOf(m.value(u"TYUMONSYA_KUBUN_ID"_s)) == prevOrderer_) {
                const QVariant label = m.value(u"NAME_KEI"_s);
                return printvalue::isNull(label) ? u"小計"_s : label.toString();
            }
        }
        return u"小計"_s;
    }

    void subtotal()
    {
        // The subtotal needs a record's space of its own; when the page is full, it goes to the
        // top of the next page.
        if (h_.RowNo > 12) {
            header();
            pageTotals();
            newPage();
        }
        const int y = 2 * h_.RowNo;
        rep_.range(3, kFirstDataRow + y, 5, kFirstDataRow + y + 1).setMerged(true);
        XlsCell c = rep_.cell(u"**KOJI_NAME1"_s, 0, y);
        c.setSetting615(1);
        c.setSetting614(22);
        c.setValue(ordererLabel());
        rep_.cell(u"**KIN"_s, 0, y).setValue(groupSum_);
        h_.RowNo += 1;
        groupSum_ = Money::zero();
    }

    void pageTotals()
    {
        rep_.cell(u"**PAGE_COUNT"_s).setValue(pageCount_);
        rep_.cell(u"**PAGE_KIN"_s).setValue(pageSum_);
        rep_.cell(u"**PAGE_M_KIN"_s).setValue(pagePrime_);
        pageCount_ = 0;
        pageSum_ = pagePrime_ = Money::zero();
    }

    void sectionEnd()
    {
        // The page totals are closed along with the section. A section of 15 unmarked projects for
        // one kind of orderer shows 13 on its first page, then 2 for the page and 15 for the
        // section on its last.
        pageTotals();
        rep_.cell(u"**COUNT"_s).setValue(sectionCount_);
        rep_.cell(u"**SUM_KIN"_s).setValue(sectionSum_);
        rep_.cell(u"**SUM_M_KIN"_s).setValue(sectionPrime_);
        sectionCount_ = 0;
        sectionSum_ = sectionPrime_ = groupSum_ = Money::zero();
    }

    QString kindName() const
    {
        if (!prevKind_)
            return {};
        for (const QVariant& k : rq_.record.value(u"KOJI_KUBUN"_s).toList()) {
            const QVariantMap m = k.toMap();
            if (keyOf(m.value(u"KOJI_KUBUN_ID1"_s)) == prevKind_)
                return textOf(m.value(u"KOJI_KUBUN_NAME1"_s));
        }
        return {};
    }

    void period()
    {
        if (!account_)
            return;
        const QString pattern = u"e\".\"m"_s;
        // An accounting period from 2023-04-01 to 2024-03-31 prints as 5.4～6.3.
        rep_.cell(u"**KAIKEI"_s)
            .setValue(formatDate(printvalue::date(rq_.record.value(u"KISYU"_s)), pattern) + u"～"_s +
                      formatDate(printvalue::date(rq_.record.value(u"KIMATSU"_s)), pattern));
    }

    // The ring around 税込 or 税抜, once on a page.
    void taxMark()
    {
        // header() comes here twice on the first page, at its start and at its end, and without
        // this test the second call would add another oval.
        const int page = rep_.pageCount() - 1;
        if (page == markedPage_)
            return;
        markedPage_ = page;
        rep_.cell(taxIncluded_ ? u"G5"_s : u"I5"_s).addOval(0, 0, 10.5, 5.5);
    }

    void header()
    {
        rep_.cell(u"**KOJI_KUBUN"_s).setValue(kindName());
        period();
        taxMark();
    }

    void newPage()
    {
        rep_.closePage();
        h_.preview()->PAGE_COUNT += 1;
        rep_.openPage(kSheet, u"1"_s);
        h_.SetRowNo(0);
    }

    PrintHost& h_;
    const PrintRequest& rq_;
    TXlsReport& rep_;
    bool engineers_ = true, account_ = true, jisseki_ = true, taxIncluded_ = false;
    QString amountField_;
    std::optional<QString> prevKind_, prevOrderer_;
    Money groupSum_ = Money::zero();
    Money pageSum_ = Money::zero(), pagePrime_ = Money::zero();
    Money sectionSum_ = Money::zero(), sectionPrime_ = Money::zero();
    int pageCount_ = 0, sectionCount_ = 0;
    int markedPage_ = -1;
};

}  // namespace

// Returns row indexes, not keys. The sort is stable, so rows with equal keys keep the order of the
// request. Kinds 2, 1, 2 with orderer kinds 1, 1, null give rows 1, 2, 0. value() supplies a null
// key when ordererKinds is the shorter list.
QList<int> statementOrder(const QList<QVariant>& kinds, const QList<QVariant>& ordererKinds)
{
    QList<int> rows(kinds.size());
    std::iota(rows.begin(), rows.end(), 0);
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const auto ka = keyOf(kinds[a]), kb = keyOf(kinds[b]);
        if (ka != kb)
            return lessKey(ka, kb);
        return lessKey(keyOf(ordererKinds.value(a)), keyOf(ordererKinds.value(b)));
    });
    return rows;
}

bool print(PrintHost& host)
{
    return host.run([&] { Statement(host).make(); });
}

void appendWithoutRecord(PrintHost& host)
{
    // There is no run() here: the page is added to the report as it stands, by a fresh Statement
    // with empty sums.
    Statement(host).withoutRecord();
}

}  // namespace Keirekisyo

void TF_ap_m::A_KEIREKISYO_2008Execute()
{
    shown_ = Keirekisyo::print(*this);
}

void TF_ap_m::A_JISSEKI_NASHI_2008Execute()
{
    Keirekisyo::appendWithoutRecord(*this);
}
