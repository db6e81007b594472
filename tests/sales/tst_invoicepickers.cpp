// The header pickers of the three invoice forms, driven as a user does (a click on the code, F4, a
// choice in the list): one project picker for all three, restricted to the invoice's customer, starting
// on the projects in progress while the invoice has none, and a project chosen bringing its customer
// and leaving no contract of another project behind.
#include "InvoiceTestUtil.h"

#include <projects/Fkoji_list.h>
#include <sales/Fseikyu_sub.h>
#include <sales/Fseikyu_sub1.h>
#include <sales/Fseikyu_sub2.h>

#include <QComboBox>

#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace invoicetest;

class tst_InvoicePickers : public QObject {
    Q_OBJECT

    std::unique_ptr<InvoiceEnv> env;
    std::unique_ptr<EditDialog> form;
    QString doneProject;  // 0999 of the 四捨五入 customer, completed

    // A new invoice of the form (0 simple slip, 1 progress, 2 general) with its presets, shown.
    template <class Form>
    EditDialog* open(const QString& cust, const QString& koji, const QString& kId)
    {
        auto f = std::make_unique<Form>();
        f->KEY_ID = env->uriage->INSERT_T_S_MIDASHI();
        f->CUST_ID = cust;
        f->KOJI_ID = koji;
        f->K_ID = kId;
        f->P_KUBUN->setNew();
        form = std::move(f);
        showActive(form.get());
        return form.get();
    }
    EditDialog* open(int kind, const QString& cust, const QString& koji, const QString& kId)
    {
        return kind == 0 ? open<TF_seikyu_sub>(cust, koji, kId)
             : kind == 1 ? open<TF_seikyu_sub1>(cust, koji, kId)
                         : open<TF_seikyu_sub2>(cust, koji, kId);
    }
    QString header(const QString& field) const { return env->uriage->CDS_S_MIDASHI->fieldByName(field).asString(); }
    // The project codes the picker lists, in its order.
    static QStringList codes(TF_koji_list* list)
    {
        const ClientDataSet& ds = list->list();
        const int cd = ds.fieldByName(u"KOJI_CD"_s).index();
        QStringList r;
        for (int row = 0; row < ds.viewRowCount(); ++row)
            r << ds.cellValue(row, cd).toString();
        return r;
    }

private slots:
    void init()
    {
        env = std::make_unique<InvoiceEnv>();
        QVERIFY(env->start());
        doneProject = id(102);
        env->project(doneProject, u"0999"_s, u"倉庫解体"_s, id(502));
        env->exec(u"UPDATE T_KOJI SET KANSEI = '完成', KOKI_E = '2024-06-30' WHERE KOJI_ID = :K"_s, {{u"K"_s, doneProject}});
        env->refreshLookups();
    }
    void cleanup()
    {
        form.reset();
        env.reset();
    }

    void projectPicker_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("withProject");
        for (const auto& [kind, name] : {std::pair{0, "simple slip"}, std::pair{1, "progress invoice"}, std::pair{2, "general invoice"}}) {
            QTest::addRow("%s without a project", name) << kind << false;
            QTest::addRow("%s with a project", name) << kind << true;
        }
    }
    void projectPicker()
    {
        QFETCH(int, kind);
        QFETCH(bool, withProject);
        // The 四捨五入 customer, with or without its project 0888 and that project's contract.
        EditDialog* d = open(kind, id(502), withProject ? env->roundProject : QString(), withProject ? env->contract8 : QString());
        auto* code = d->findChild<DBEdit*>(u"DBE_KOJI_ID"_s);
        gesture::click(code);
        QCOMPARE(QApplication::focusWidget(), code);

        int filter = -1;
        QStringList listed;
        QString current;
        testutil::whenModal<TF_koji_list>([&](TF_koji_list* list) {
            filter = list->CB_KANSEI->currentIndex();
            listed = codes(list);
            current = list->list().fieldByName(u"KOJI_CD"_s).asString();
            // The other project of the customer when the invoice has one, else the one listed.
            const int row = int(listed.indexOf(withProject ? u"0999"_s : u"0888"_s));
            gesture::clickCell(list->RxDBGrid1, row, 0);
            gesture::press(Qt::Key_Return);
        });
        gesture::press(Qt::Key_F4);
        QTRY_VERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == d);
        if (withProject) {
            // Every state of the customer's projects, the invoice's own at the cursor.
            QCOMPARE(filter, 0);
            QCOMPARE(listed, (QStringList{u"0888"_s, u"0999"_s}));
            QCOMPARE(current, u"0888"_s);
        } else {
            // In progress only: the completed 0999 and the other customer's 0777 are not listed.
            QCOMPARE(filter, 1);
            QCOMPARE(listed, QStringList{u"0888"_s});
        }
        QCOMPARE(header(u"KOJI_ID"_s), withProject ? doneProject : env->roundProject);
        QCOMPARE(header(u"CUST_ID"_s), id(502));
        // A contract of the project left is no contract of the one chosen.
        QCOMPARE(header(u"K_ID"_s), QString());
        // Back on the code (the window's focus; offscreen, no window is activated after a modal one).
        QCOMPARE(d->focusWidget(), code);
        QCOMPARE(code->text(), withProject ? u"0999"_s : u"0888"_s);
    }
};

VELNA_TEST_MAIN(tst_InvoicePickers)
#include "tst_invoicepickers.moc"
