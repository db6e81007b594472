// The vendor and employee list: the rows of each caller's mode (the own company, retired people and
// the code "-1" where they belong), the per-kind usage checks before a deletion.
#include "MasterTestUtil.h"

#include <controls/KanaTabs.h>
#include <masters/Fgyosya_list.h>
#include <QDir>
#include <TestMain.h>

using namespace mastertest;
using namespace Qt::StringLiterals;

// Checks the vendor and employee dialog against a real table, from the rows it loads to the
// deletions it allows. Both data-driven tests reload T_GYOSYA through partners(), open the dialog
// on it, and read the outcome from the dataset that list() exposes or straight from the table. Qt
// runs init() and cleanup() around every data row, so a deletion in one row can't affect the next.
class tst_GyosyaList : public QObject {
    Q_OBJECT

    std::unique_ptr<Env> env;

    // id, code, short name, reading, SYAIN_FLG, NIPPO_FLG, TAISYOKU
    void partners()
    {
        // Clears the table first, so the expected code lists depend on the seven rows below and
        // nothing else.
        env->exec(u"DELETE FROM T_GYOSYA"_s);
        // Own company, retired employee and code "-1" all carry the ● mark, so a 日報 list that
        // filtered on NIPPO_FLG alone would show them and fail.
        const QList<QStringList> rows = {
            {u"0000000000"_s, u"000"_s, u"自社"_s, u"じしゃ"_s, u"0"_s, u"●"_s, QString()},
            {id(1), u"001"_s, u"鈴木鉄工"_s, u"すずき"_s, u"0"_s, QString(), QString()},
            {id(2), u"002"_s, u"加藤組"_s, u"かとう"_s, u"0"_s, u"●"_s, QString()},
            {id(3), u"003"_s, u"田中一郎"_s, u"たなか"_s, u"1"_s, u"●"_s, QString()},
            {id(4), u"004"_s, u"後藤次郎"_s, u"ごとう"_s, u"1"_s, QString(), QString()},
            {id(5), u"005"_s, u"退職者"_s, u"たいしょく"_s, u"1"_s, u"●"_s, u"退職"_s},
            {id(6), u"-1"_s, u"予備"_s, u"よび"_s, u"0"_s, u"●"_s, QString()},
        };
        // Empty NIPPO_FLG and TAISYOKU values are bound as null variants, so those columns hold
        // NULL rather than an empty string.
        for (const QStringList& r : rows)
            env->exec(u"INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME_S, GYOSYA_NAME_KANA, SYAIN_FLG, NIPPO_FLG, TAISYOKU) "
                      "VALUES (:I, :C, :N, :K, :S, :F, :T)"_s,
                      {{u"I"_s, r[0]}, {u"C"_s, r[1]}, {u"N"_s, r[2]}, {u"K"_s, r[3]}, {u"S"_s, r[4]},
                       {u"F"_s, r[5].isEmpty() ? QVariant() : QVariant(r[5])}, {u"T"_s, r[6].isEmpty() ? QVariant() : QVariant(r[6])}});
    }
    // The reference belongs to env and dangles once cleanup() resets it.
    ClientDataSet& list() const { return *env->lists->CDS_GYOSYA_LIST; }

private slots:
    void init()
    {
        env = std::make_unique<Env>();
        QVERIFY_DB(QVERIFY(env->start()));
    }
    void cleanup() { env.reset(); }

    void rowsOfEachMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("nameTitle");
        QTest::newRow("仕入") << u"仕入"_s << QStringList{u"001"_s, u"002"_s} << u"仕入先リスト"_s << u"仕入先"_s;
        // This mode crosses both kinds: vendor 002 and employee 003 have the mark, while 001 and
        // 004 lack it.
        QTest::newRow("日報") << u"日報"_s << QStringList{u"002"_s, u"003"_s} << u"作業者リスト"_s << u"作業者"_s;
        QTest::newRow("社員") << u"社員"_s << QStringList{u"003"_s, u"004"_s} << u"社員リスト"_s << u"氏名"_s;
        QTest::newRow("納品先") << u"納品先"_s << QStringList{u"001"_s, u"002"_s} << u"納品先リスト"_s << u"納品先"_s;
        // Of the named modes, this one alone expects the own company, 000.
        QTest::newRow("発注先") << u"発注先"_s << QStringList{u"000"_s, u"001"_s, u"002"_s} << u"発注先リスト"_s << u"発注先"_s;
        // With no mode, vendors and employees come together, still without 005 and "-1".
        QTest::newRow("none") << QString() << QStringList{u"000"_s, u"001"_s, u"002"_s, u"003"_s, u"004"_s} << u"仕入先リスト"_s
                              << u"仕入先名"_s;
    }
    void rowsOfEachMode()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, codes);
        QFETCH(QString, caption);
        QFETCH(QString, nameTitle);
        partners();
        TF_gyosya_list dlg;
        dlg.LIST_KUBUN = mode;
        dlg.GYOSYA_LIST_OPEN(QString());
        // List comparison is order-sensitive: 001 (すずき) must precede 002 (かとう), so the rows can't
        // be sorted by reading.
        QCOMPARE(columnOf(list(), u"GYOSYA_CD"_s), codes);
        QVERIFY(showActive(&dlg));
        QCOMPARE(dlg.windowTitle(), caption);
        // The title the grid paints over the names.
        QCOMPARE(dlg.RxDBGrid1->column(dlg.RxDBGrid1->columnOfField(u"GYOSYA_NAME_S"_s)).caption, nameTitle);
        // Taken before the kana tab narrows the rows, so the picture shows both employees.
        if (const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR"); !folder.isEmpty() && mode == u"社員"_s)
            dlg.grab().save(QDir(folder).filePath(u"employee_list.png"_s));
        // The kana tab か finds が..ご too.
        dlg.TC_KANA->setCurrentIndex(2);
        // Expected rows are the mode's own codes cut down to かとう and ごとう: 社員 gives 004, 日報 gives
        // 002, and no mode gives both.
        QStringList ka;
        for (const QString& c : codes)
            if (c == u"002"_s || c == u"004"_s)
                ka << c;
        QCOMPARE(columnOf(list(), u"GYOSYA_CD"_s), ka);
    }

    void deletionChecksTheKind_data()
    {
        QTest::addColumn<QString>("gyosya");
        QTest::addColumn<QString>("message");
        // Vendor and employee are both referenced through TANTO_ID; only the employee's message
        // ends in （担当）.
        QTest::newRow("vendor on a customer") << id(1) << u"顧客登録で使用されているので削除できません。"_s;
        QTest::newRow("employee on a customer") << id(3) << u"顧客登録で使用されているので削除できません。（担当）"_s;
    }
    void deletionChecksTheKind()
    {
        QFETCH(QString, gyosya);
        QFETCH(QString, message);
        partners();
        env->exec(u"INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, TANTO_ID) VALUES ('0000000001', '01', :G)"_s, {{u"G"_s, gyosya}});
        Msg::Recorder rec;
        TF_gyosya_list dlg;
        dlg.GYOSYA_LIST_OPEN(QString());
        QVERIFY(showActive(&dlg));
        QVERIFY(list().locate(u"GYOSYA_ID"_s, {gyosya}));
        dlg.RxDBGrid1->setFocus();
        press(dlg.RxDBGrid1, Qt::Key_F3);
        // Exactly one text means the refusal comes without a confirmation question.
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_GYOSYA WHERE GYOSYA_ID = :G"_s, {{u"G"_s, gyosya}}).toInt(), 1);
        rec.clear();
        // The answer is set before the key press, because the question comes up while the press is
        // being handled.
        rec.answer(QMessageBox::Yes);
        // Employee 004 has no customer pointing to it, so the same key now leads to the question
        // and the row goes.
        QVERIFY(list().locate(u"GYOSYA_ID"_s, {id(4)}));
        press(dlg.RxDBGrid1, Qt::Key_F3);
        QCOMPARE(rec.texts(), QStringList{u"選択している社員を削除してよろしいですか？"_s});
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_GYOSYA WHERE GYOSYA_ID = :G"_s, {{u"G"_s, id(4)}}).toInt(), 0);
    }
};

VELNA_TEST_MAIN(tst_GyosyaList)
#include "tst_gyosyalist.moc"
