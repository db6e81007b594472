// What the customer, vendor and employee masters share through their one declaration: a partner in
// use is refused alike by its window and by the picker list (the first use in the master's order),
// and a category deleted meanwhile is cleared on registration where the master does so.
#include "MasterTestUtil.h"

#include <masters/Fcust_list.h>
#include <masters/Fcustmor.h>
#include <masters/Fgyosya.h>
#include <masters/Fgyosya_list.h>
#include <masters/Fsyain.h>
#include <masters/Fsyain_sub.h>
#include <masters/PartnerDialog.h>

#include <Gestures.h>
#include <TestMain.h>

#include <QCheckBox>
#include <QPlainTextEdit>

using namespace mastertest;
using namespace Qt::StringLiterals;
using PartnerLists::Partner;

Q_DECLARE_METATYPE(Partner)

class tst_Partners : public QObject {
    Q_OBJECT

    std::unique_ptr<Env> env;
    std::unique_ptr<Commands> commands;

    // Two partners of the kind (a customer window keeps its last row); the first one is id(1).
    void twoPartners(Partner kind)
    {
        if (kind == Partner::Customer) {
            for (int i : {1, 2})
                env->exec(u"INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, CUST_NAME, CUST_NAME_S, CUST_NAME_KANA, SYOZOKU_ID) "
                          "VALUES (:I, :C, '阿部建設', '阿部', 'あべ', '0000000099')"_s,
                          {{u"I"_s, id(i)}, {u"C"_s, u"C%1"_s.arg(i)}});
            env->lookup->refreshLookup(u"CDS_T_CUSTMOR"_s);
            return;
        }
        for (int i : {1, 2})
            env->exec(u"INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME_S, GYOSYA_NAME, GYOSYA_NAME_KANA, SYAIN_FLG, "
                      "SYOZOKU_ID, SHIMEBI, KESSAI_TSUKI, KESSAIBI, TANKA_TAX_KUBUN, KEISYO) "
                      "VALUES (:I, :C, :N, :N, 'かとう', :S, '0000000099', '20', '翌月', '10', '外税', '御中')"_s,
                      {{u"I"_s, id(i)}, {u"C"_s, u"G%1"_s.arg(i)}, {u"N"_s, u"加藤%1"_s.arg(i)}, {u"S"_s, kind == Partner::Employee ? u"1"_s : u"0"_s}});
        env->lookup->refreshLookup(u"CDS_T_GYOSYA"_s);
    }
    static std::unique_ptr<ListWindow> window(Partner kind)
    {
        switch (kind) {
        case Partner::Customer:
            return std::make_unique<TF_custmor>();
        case Partner::Vendor:
            return std::make_unique<TF_gyosya>();
        case Partner::Employee:
            break;
        }
        return std::make_unique<TF_syain>();
    }
    static std::unique_ptr<PickerDialog> picker(Partner kind)
    {
        if (kind == Partner::Customer)
            return std::make_unique<TF_cust_list>();
        return std::make_unique<TF_gyosya_list>();
    }

private slots:
    void init()
    {
        env = std::make_unique<Env>();
        QVERIFY_DB(QVERIFY(env->start()));
        commands = std::make_unique<Commands>();
        for (const char* c : {"A_M_CUSTMOR", "A_M_GYOSYA", "A_M_SYAIN"})
            commands->set(QString::fromLatin1(c), true);
    }
    void cleanup()
    {
        commands.reset();
        env.reset();
    }

    void partnerInUseIsRefusedByWindowAndList_data()
    {
        const QString kPurchase =
            u"INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, GYOSYA_ID) VALUES ('0000000401', '0000000401', :P)"_s;
        QTest::addColumn<Partner>("kind");
        QTest::addColumn<QStringList>("uses");  // statements giving the first partner its uses
        QTest::addColumn<QString>("message");
        QTest::newRow("customer with a receipt")
            << Partner::Customer << QStringList{u"INSERT INTO T_N_MIDASHI (N_GROUP_ID, CUST_ID) VALUES ('0000000301', :P)"_s}
            << u"入金が発生しているので削除できません。"_s;
        QTest::newRow("vendor with a purchase")
            << Partner::Vendor << QStringList{kPurchase}
            << u"仕入が発生しているので削除できません。"_s;
        QTest::newRow("employee with a daily report")
            << Partner::Employee << QStringList{kPurchase}
            << u"日報が入力されているので削除できません。"_s;
        QTest::newRow("employee as engineer before a payment")
            << Partner::Employee
            << QStringList{u"INSERT INTO T_KES_MIDASHI (KES_GROUP_ID, GYOSYA_ID) VALUES ('0000000501', :P)"_s,
                           u"INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, GIJYUTSUSYA_ID) VALUES ('0000000101', '101', :P)"_s}
            << u"工事登録で使用されているので削除できません。（配置技術者）"_s;
    }
    void partnerInUseIsRefusedByWindowAndList()
    {
        QFETCH(Partner, kind);
        QFETCH(QStringList, uses);
        QFETCH(QString, message);
        twoPartners(kind);
        for (const QString& use : uses)
            env->exec(use, {{u"P"_s, id(1)}});
        {
            auto w = window(kind);
            QVERIFY(showActive(w.get()));
            QTRY_VERIFY(w->list().isActive());
            QVERIFY(w->list().locate(w->declaration().keyField, {id(1)}));
            Msg::Recorder rec;
            press(w->RxDBGrid1, Qt::Key_F3);
            QCOMPARE(rec.texts(), QStringList{message});
        }
        auto dlg = picker(kind);
        dlg->setListMode(QString());
        dlg->LIST_OPEN(QString());
        QVERIFY(showActive(dlg.get()));
        QVERIFY(dlg->list().locate(dlg->declaration().keyField, {id(1)}));
        dlg->RxDBGrid1->setFocus();
        Msg::Recorder rec;
        press(dlg->RxDBGrid1, Qt::Key_F3);
        QCOMPARE(rec.texts(), QStringList{message});
        const PartnerCommon::Master& m = PartnerCommon::master(kind);
        QCOMPARE(env->value(u"SELECT COUNT(*) FROM "_s + m.table + u" WHERE "_s + m.field("ID") + u" = :I"_s, {{u"I"_s, id(1)}}).toInt(), 1);
    }

    // Of two partners one is deleted by F3 and はい; the last one stays: F3 asks nothing and deletes
    // nothing, in each partner window alike.
    void lastPartnerStaysInTheWindow_data()
    {
        QTest::addColumn<Partner>("kind");
        QTest::newRow("customers") << Partner::Customer;
        QTest::newRow("vendors") << Partner::Vendor;
        QTest::newRow("employees") << Partner::Employee;
    }
    void lastPartnerStaysInTheWindow()
    {
        QFETCH(Partner, kind);
        twoPartners(kind);
        const PartnerCommon::Master& m = PartnerCommon::master(kind);
        auto rows = [&] { return env->value(u"SELECT COUNT(*) FROM "_s + m.table + u" WHERE "_s + m.field("ID") + u" IN ('"_s + id(1) + u"', '"_s + id(2) + u"')"_s).toInt(); };
        auto w = window(kind);
        QVERIFY(showActive(w.get()));
        QTRY_VERIFY(w->list().isActive());
        QTRY_COMPARE(QApplication::focusWidget(), w->RxDBGrid1);
        QStringList told;
        whenModal<QMessageBox>([&told](QMessageBox* box) {
            told << box->text();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y);
        });
        gesture::press(Qt::Key_F3);
        QCOMPARE(told, QStringList{u"選択している"_s + m.noun + u"を削除してよろしいですか？"_s});
        QCOMPARE(rows(), 1);
        QCOMPARE(w->SB_COUNT->text(), u"1 件"_s);
        QVERIFY(w->A_LOAD->isEnabled());
        // Were 削除 still on, F3 would ask again (and nobody would answer).
        QVERIFY(!w->A_DELETE->isEnabled());
        gesture::press(Qt::Key_F3);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(rows(), 1);
    }

    void missingCategoryOnRegistration_data()
    {
        QTest::addColumn<Partner>("kind");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("customer") << Partner::Customer << true;
        QTest::newRow("employee") << Partner::Employee << true;
        QTest::newRow("vendor keeps it") << Partner::Vendor << false;
    }
    void missingCategoryOnRegistration()
    {
        QFETCH(Partner, kind);
        QFETCH(bool, cleared);
        twoPartners(kind);  // their category 0000000099 does not exist
        const PartnerCommon::Master& m = PartnerCommon::master(kind);
        std::unique_ptr<EditDialog> sub = m.editDialog();
        auto* dlg = static_cast<PartnerDialog*>(sub.get());
        dlg->KEY_ID = id(1);
        dlg->KEY_CD = kind == Partner::Customer ? u"C1"_s : u"G1"_s;
        dlg->P_KUBUN->setChange();
        QVERIFY(showActive(dlg));
        Msg::Recorder rec;  // a customer's day questions: Yes, register as it is
        press(dlg->DBE_NAME_S, Qt::Key_F11);
        QVERIFY2(dlg->COMMIT_FLG, qPrintable(rec.texts().join(u" / "_s)));
        const QVariant stored = env->value(u"SELECT SYOZOKU_ID FROM "_s + m.table + u" WHERE "_s + m.field("ID") + u" = :I"_s,
                                           {{u"I"_s, id(1)}});
        QCOMPARE(stored.isNull(), cleared);
    }

    // Tab and Shift+Tab leave the remark memo as they leave every field (Tab typed a TAB character into
    // it and, Enter making a new line there, the keyboard could not leave it).
    void tabLeavesTheRemark_data()
    {
        QTest::addColumn<Partner>("kind");
        QTest::newRow("customer") << Partner::Customer;
        QTest::newRow("vendor") << Partner::Vendor;
        QTest::newRow("employee") << Partner::Employee;
    }
    void tabLeavesTheRemark()
    {
        QFETCH(Partner, kind);
        twoPartners(kind);
        std::unique_ptr<EditDialog> sub = PartnerCommon::master(kind).editDialog();
        auto* dlg = static_cast<PartnerDialog*>(sub.get());
        dlg->KEY_ID = id(1);
        dlg->P_KUBUN->setChange();
        QVERIFY(showActive(dlg));
        QPlainTextEdit* memo = dlg->DBMemo1;
        QVERIFY(memo);
        for (int i = 0; i < 60 && gesture::focused() != memo; ++i)
            gesture::press(Qt::Key_Tab);
        QCOMPARE(gesture::focused(), memo);
        gesture::type(u"dock"_s);
        gesture::press(Qt::Key_Tab);
        QVERIFY(gesture::focused() != memo);
        gesture::press(Qt::Key_Backtab);
        QCOMPARE(gesture::focused(), memo);
        gesture::press(Qt::Key_Backtab);
        QVERIFY(gesture::focused() != memo);
        QCOMPARE(memo->toPlainText(), u"dock"_s);
        Msg::Recorder rec;
        rec.answer(QMessageBox::Yes);
        gesture::press(Qt::Key_F12);
        QVERIFY(!dlg->isVisible());
    }

    // Enter onto the employee's 退職 box puts the focus there with the mark the keyboard shows (the
    // focus moved but no mark was drawn: nobody could see where the next key would go).
    void enterShowsTheFocusMarkOfACheckBox()
    {
        twoPartners(Partner::Employee);
        TF_syain_sub sub;
        sub.KEY_ID = id(1);
        sub.P_KUBUN->setChange();
        QVERIFY(showActive(&sub));
        // The field before it, where the user was.
        QWidget* before = sub.CB_TAISYOKU->previousInFocusChain();
        while (before && !(before->window() == &sub && (before->focusPolicy() & Qt::TabFocus) && before->isEnabled() &&
                           before->isVisible() && !before->focusProxy()))
            before = before->previousInFocusChain();
        QVERIFY(before);
        gesture::click(before);
        sub.setAttribute(Qt::WA_KeyboardFocusChange, false);
        gesture::press(Qt::Key_Return);
        QCOMPARE(gesture::focused(), sub.CB_TAISYOKU);
        QVERIFY(gesture::focusMarkShown(sub.CB_TAISYOKU));
        QVERIFY(!sub.CB_TAISYOKU->isChecked());
        sub.EDIT_FLG = false;
        sub.close();
    }
};

VELNA_TEST_MAIN(tst_Partners)
#include "tst_partners.moc"
