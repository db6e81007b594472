// The storage under client datasets: values read back as stored, index keys ordered as the fields
// compare, and the view's block list behaving as a plain list.
#include <dataset/RowStore.h>
#include <dataset/RowView.h>
#include <dataset/SortKey.h>
#include <dataset/ValueText.h>
#include <platform/Cp932.h>

#include <QRandomGenerator>
#include <QtTest>
#include <TestMain.h>

// Exercises RowStore, SortKey, KeyStore and RowView, mostly by holding each against a plainer
// model: ValueText::compare for key order, std::stable_sort for sorting and a std::vector for the
// view. Slots ending in _data supply the rows for the slot of the same name. The tests share no
// state, since each builds its own stores, so they can run in any order or alone. Random input
// comes from generators with fixed seeds, so a failure repeats on the next run.
class tst_DataSetStorage : public QObject {
    Q_OBJECT

    static int sign(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

    // Starts from an empty string because SortKey appends; the result is the key of one field
    // alone.
    static std::string key(const QVariant& v, FieldType t)
    {
        std::string k;
        SortKey::appendValue(k, v, t);
        return k;
    }

    // Bytes compare as unsigned, and when one key is the beginning of the other the shorter comes
    // first. "a" against "ab" finds one equal byte, then 1 < 2 gives -1.
    static int compareKeys(const std::string& a, const std::string& b)
    {
        const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
        // Only the sign of memcmp's result is defined, so it is reduced to -1, 0 or 1 before
        // callers test it for equality.
        if (c)
            return sign(c);
        return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    }

private slots:
    void valuesReadBackAsStored_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("null") << QVariant();
        QTest::newRow("int") << QVariant(-42);
        // 2^53 does not fit 32 bits, and the type check in the test also requires it to come back
        // as a 64-bit integer, not as a double.
        QTest::newRow("int64") << QVariant(qint64(1) << 53);
        QTest::newRow("double") << QVariant(0.1 + 0.2);
        QTest::newRow("negative zero") << QVariant(-0.0);
        QTest::newRow("null text") << QVariant(QString());
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        QTest::newRow("short code") << QVariant(QStringLiteral("A01"));
        QTest::newRow("seven characters") << QVariant(QStringLiteral("1234567"));
        QTest::newRow("id") << QVariant(QStringLiteral("0000000012"));
        QTest::newRow("japanese") << QVariant(QStringLiteral("株式会社テスト建設"));
        QTest::newRow("latin-1 beyond ascii") << QVariant(QStringLiteral("caf\u00e9"));
        // Text of two characters starting with U+0000, which would read back empty if its end were
        // found by a terminator.
        QTest::newRow("nul inside") << QVariant(QString(QChar(0)) + QStringLiteral("x"));
        QTest::newRow("long text") << QVariant(QString(100000, QChar(0x5de5)));
        QTest::newRow("local timestamp") << QVariant(QDateTime(QDate(2015, 4, 30), QTime(13, 5, 7, 250)));
        // Lies before 1970, so its distance from the Unix epoch is negative.
        QTest::newRow("midnight") << QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        QTest::newRow("utc timestamp") << QVariant(QDateTime(QDate(2015, 4, 30), QTime(1, 2), Qt::UTC));
        QTest::newRow("date") << QVariant(QDate(2015, 4, 30));
        // The length is passed because the first byte is zero; without it the array would be taken
        // as an empty C string.
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01\xff", 3));
        QTest::newRow("bool") << QVariant(true);
    }
    // The value goes into column 1 of the first row and a 7 into the same column of the second, so
    // a write that spills into its neighbour shows. Column 0 is left unset and must read as an
    // invalid QVariant.
    void valuesReadBackAsStored()
    {
        QFETCH(QVariant, value);
        RowStore store(3);
        const RowId a = store.addRow();
        const RowId b = store.addRow();
        store.set(a, 1, value);
        store.set(b, 1, QVariant(7));
        const QVariant got = store.get(a, 1);
        // QVariant equality lets numbers of different types match, as 7 and 7.0 do, so the type is
        // compared separately.
        QCOMPARE(got.metaType(), value.metaType());
        QCOMPARE(got, value);
        // QString() and "" compare equal, so only isNull tells the "null text" and "empty text"
        // rows apart.
        if (value.metaType().id() == QMetaType::QString)
            QCOMPARE(got.toString().isNull(), value.toString().isNull());
        // QDateTime equality compares moments, so a UTC value returned as the same moment in local
        // time would pass without this check of the time spec.
        if (value.metaType().id() == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            QCOMPARE(got.toDateTime().timeSpec(), dt.timeSpec());
            if (dt.timeSpec() == Qt::LocalTime) {  // the loader's short way for dates and times
                // Takes the Julian day and the milliseconds since midnight: 13:05:07.250 becomes
                // 47107250. The cell must then read the same as one written through set().
                store.setLocalDateTime(b, 2, dt.date().toJulianDay(), dt.time().msecsSinceStartOfDay());
                QCOMPARE(store.get(b, 2), value);
            }
        }
        // A cell is null when its QVariant is invalid. A null QString is still a valid QVariant,
        // so the "null text" row must answer false here.
        QCOMPARE(store.isNull(a, 1), !value.isValid());
        QVERIFY(!store.get(a, 0).isValid());
        QCOMPARE(store.get(b, 1), QVariant(7));
        // overwriting frees nothing another cell uses
        store.set(a, 1, QVariant(QStringLiteral("後")));
        QCOMPARE(store.get(a, 1), QVariant(QStringLiteral("後")));
        QCOMPARE(store.get(b, 1), QVariant(7));
    }

    void manyRowsKeepTheirValues()
    {
        RowStore store(2);
        for (int i = 0; i < 20000; ++i) {
            const RowId r = store.addRow();
            store.set(r, 0, QVariant(i));
            store.set(r, 1, QVariant(QStringLiteral("品名%1").arg(i)));
        }
        // Samples 21 rows, 0, 997 and so on up to 19940. Using the loop counter as RowId relies on
        // addRow() numbering rows from 0 without gaps.
        for (int i = 0; i < 20000; i += 997) {
            QCOMPARE(store.get(RowId(i), 0), QVariant(i));
            QCOMPARE(store.get(RowId(i), 1), QVariant(QStringLiteral("品名%1").arg(i)));
        }
    }

    // Key bytes order as ValueText::compare orders the values, for every pair.
    void keysOrderAsTheFieldsCompare_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariantList>("values");
        const QVariant null;
        const QString nul(QChar(0));
        // "a", "a" with a NUL, "a" NUL "b" and "ab" check that a zero character inside a text is
        // not confused with the end of the text.
        QTest::newRow("text") << int(FieldType::Text)
                              << QVariantList{null, QString(), "", "10", "2", "a", "a" + nul, "a" + nul + "b", "ab", "zz", "ＺＺ",
                                              "ｱ", "ア", "工事", "①", "黑黑黑黑黑", "\u00e9", "x\U0001F600", "~", "\\"};
        // 255 and 256 differ in which byte holds the weight: stored low byte first, FF 00 would
        // sort after 00 01. The negative numbers must come before zero although their sign bit is
        // set.
        QTest::newRow("int") << int(FieldType::Int32)
                             << QVariantList{null, 0, -1, 1, INT_MIN, INT_MAX, qint64(-5), 255, 256, -256};
        // Raw bits of negative doubles grow as the value falls, and 0.0 and -0.0 have different
        // bits, so the plain bit pattern would not give the right order. The 3 is an int placed in
        // a double field.
        QTest::newRow("double") << int(FieldType::Double)
                                << QVariantList{null, 0.0, -0.0, 0.1, -0.1, 1e300, -1e300, 1e-300, 3, -2.5,
                                                std::numeric_limits<double>::infinity(),
                                                -std::numeric_limits<double>::infinity()};
        // Three of the values sit one millisecond apart around midnight, so both the day and the
        // time of day have to count.
        QTest::newRow("timestamp") << int(FieldType::Timestamp)
                                   << QVariantList{null, QDateTime(QDate(2015, 4, 30), QTime(0, 0)),
                                                   QDateTime(QDate(2015, 4, 30), QTime(0, 0, 0, 1)),
                                                   QDateTime(QDate(2015, 4, 29), QTime(23, 59, 59, 999)),
                                                   QDateTime(QDate(1899, 12, 30), QTime(12, 0)),
                                                   QDateTime(QDate(1, 1, 1), QTime(0, 0))};
    }
    void keysOrderAsTheFieldsCompare()
    {
        QFETCH(int, type);
        QFETCH(QVariantList, values);
        const FieldType t = FieldType(type);
        // Takes both orders of every pair and each value with itself, 400 comparisons for the 20
        // texts. Equal values therefore need identical keys, not merely neighbouring ones.
        for (const QVariant& a : values)
            for (const QVariant& b : values)
                QVERIFY2(compareKeys(key(a, t), key(b, t)) == sign(ValueText::compare(a, b, t)),
                         qPrintable(QStringLiteral("%1 against %2").arg(a.toString(), b.toString())));
    }

    // A stored cell gives the key its value gives, and two fields order field by field.
    void storedCellsAndSeveralFieldsKeepTheOrder()
    {
        const QVariantList texts{QVariant(), "", "a", "ab", QStringLiteral("a") + QChar(0), "工事", "0000000012", "株式会社テスト建設", "x\U0001F600"};
        const QVariantList numbers{QVariant(), -1, 0, 7};
        RowStore store(2);
        std::vector<std::pair<QVariant, QVariant>> rows;
        // Nine texts by four numbers make 36 rows. The list grows in step with the store, so a row
        // id also indexes rows and, later, keys.
        for (const QVariant& s : texts)
            for (const QVariant& n : numbers) {
                const RowId r = store.addRow();
                store.set(r, 0, s);
                store.set(r, 1, n);
                rows.emplace_back(s, n);
            }
        std::vector<std::string> keys;
        for (RowId r = 0; r < store.size(); ++r) {
            std::string k;
            // Both fields go into one string with no separator added here, so the text's part of
            // the key has to mark its own end.
            SortKey::appendCell(k, store, r, 0, FieldType::Text);
            SortKey::appendCell(k, store, r, 1, FieldType::Int32);
            std::string fromValues;
            SortKey::appendValue(fromValues, rows[r].first, FieldType::Text);
            SortKey::appendValue(fromValues, rows[r].second, FieldType::Int32);
            QCOMPARE(QByteArray::fromStdString(k), QByteArray::fromStdString(fromValues));
            keys.push_back(k);
        }
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t j = 0; j < rows.size(); ++j) {
                // The second field counts only when the texts are equal: ("a", 7) comes before
                // ("ab", -1) although 7 is greater than -1.
                int c = ValueText::compare(rows[i].first, rows[j].first, FieldType::Text);
                if (!c)
                    c = ValueText::compare(rows[i].second, rows[j].second, FieldType::Int32);
                QCOMPARE(compareKeys(keys[i], keys[j]), sign(c));
            }
    }

    // Sorting by key keeps rows with equal keys in base order.
    void sortIsByKeyThenBaseOrder()
    {
        QRandomGenerator rnd(7);
        RowStore store(1);
        KeyStore keys;
        std::vector<RowId> rows;
        for (int i = 0; i < 5000; ++i) {
            // About a tenth of the rows are null and the rest share 300 texts, roughly 15 rows to
            // each, so there are many ties for the base order to settle.
            const RowId r = store.addRow();
            // shared long beginnings make the sort look past the first bytes
            store.set(r, 0, rnd.bounded(10) == 0 ? QVariant()
                                                  : QVariant(QStringLiteral("鉄筋材料　異形棒鋼 D%1").arg(rnd.bounded(300))));
            std::string k;
            SortKey::appendCell(k, store, r, 0, FieldType::Text);
            keys.set(r, k);
            rows.push_back(r);
        }
        std::vector<RowId> sorted = rows;
        keys.sortRows(sorted);
        std::vector<RowId> expected = rows;
        // The input is in base order, so a stable sort leaves equal keys in that order and gives
        // the one permitted result.
        std::stable_sort(expected.begin(), expected.end(), [&](RowId a, RowId b) { return keys.compare(a, b) < 0; });
        QVERIFY(sorted == expected);
    }

    // Keys replaced many times (the space of the old ones is taken back), a key longer than a block,
    // and a copy (a clone's view) keep reading as set.
    void keysSurviveReplacementLongKeysAndCopies()
    {
        KeyStore keys;
        // Rows 26 apart share their first 300 letters in the same round: rows 0 and 26 both begin
        // with a run of 'a' in round 0 and differ only in the ending, "0" against "182".
        auto keyOf = [](int row, int round) {
            return std::string(300, char('a' + (row + round) % 26)) + std::to_string(row * 7 + round);
        };
        const int rows = 20000;
        // Writes 80000 keys, about 24 MB, of which only the last round's quarter stays in use.
        for (int round = 0; round < 4; ++round)
            for (int r = 0; r < rows; ++r)
                keys.set(RowId(r), keyOf(r, round));
        const std::string huge(3 << 20, 'z');
        keys.set(RowId(rows), huge);
        // Copied after the last write, so original and copy must answer the same checks, including
        // the 3 MB key.
        const KeyStore copy = keys;
        for (const KeyStore* k : std::initializer_list<const KeyStore*>{&keys, &copy}) {
            for (int r = 0; r < rows; r += 97)
                QVERIFY(k->equals(RowId(r), keyOf(r, 3)));
            QVERIFY(k->equals(RowId(rows), huge));
            QVERIFY(!k->has(RowId(rows + 1)));
            // In round 3 row 0 begins with 'd', which sorts before 'z'. The result has to be
            // exactly -1, not just negative.
            QCOMPARE(k->compare(RowId(0), RowId(rows)), -1);
        }
    }

    void viewBehavesAsAList()
    {
        QRandomGenerator rnd(11);
        RowView view;
        std::vector<RowId> plain;
        std::vector<RowId> start(5000);
        for (size_t i = 0; i < start.size(); ++i)
            start[i] = RowId(i * 2);
        view.assign(start);
        plain = start;
        for (int step = 0; step < 20000; ++step) {
            // Inserts two times in three, so the list grows from 5000 to somewhere near 11700
            // entries. An empty list always takes the insert branch, which keeps erase within
            // range.
            if (plain.empty() || rnd.bounded(3) != 0) {
                // The upper limit of bounded() is excluded, so the added 1 makes an insert at the
                // very end possible.
                const size_t at = rnd.bounded(quint32(plain.size() + 1));
                const RowId r = rnd.generate();
                view.insert(at, r);
                plain.insert(plain.begin() + qsizetype(at), r);
            } else {
                const size_t at = rnd.bounded(quint32(plain.size()));
                view.erase(at);
                plain.erase(plain.begin() + qsizetype(at));
            }
        }
        QCOMPARE(view.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i)
            QCOMPARE(view.at(i), plain[i]);
        std::vector<RowId> walked;
        // The walk is checked apart from at(), since the two may reach the entries by different
        // ways.
        view.forEach([&](RowId r) { walked.push_back(r); });
        QVERIFY(walked == plain);
        // lowerBound over a sorted list
        std::vector<RowId> sorted = plain;
        std::sort(sorted.begin(), sorted.end());
        // lowerBound needs entries for which the predicate is true to come before all others,
        // hence the sorted list. assign() replaces the previous contents.
        view.assign(sorted);
        for (int i = 0; i < 200; ++i) {
            const RowId x = rnd.generate();
            const size_t want = size_t(std::lower_bound(sorted.begin(), sorted.end(), x) - sorted.begin());
            QCOMPARE(view.lowerBound([&](RowId r) { return r < x; }), want);
        }
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc code has to be included after it; without
// that the meta-object would be undefined at link time.
VELNA_TEST_GUILESS_MAIN(tst_DataSetStorage)
#include "tst_datasetstorage.moc"
