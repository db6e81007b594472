#pragma once
// Shared set-up of the contract screen tests: the project screens' environment (data modules over a
// private test database, the masters' and projects' pickers) with the contract screens of the sales
// folder installed, a company at 10 %, customers rounding up and half up, a contract kind, and two
// projects of those customers.
#include "../projects/ProjectTestUtil.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <SalesFixture.h>
#include <controls/DBEdit.h>
#include <controls/PickerRegistry.h>
#include <sales/ContractScreens.h>
#include <sales/Fukeoi_list.h>
#include <sales/Fukeoi_sub.h>

#include <QDir>

namespace contracttest {

using namespace projecttest;

class ContractEnv : public ProjectEnv {
public:
    QString ceilProject;   // 0777 of the 切上げ customer
    QString roundProject;  // 0888 of the 四捨五入 customer

    bool start()
    {
        if (!ProjectEnv::start())
            return false;
        registerContractScreens(PickerRegistry::instance());
        exec(QStringLiteral("UPDATE T_KAISYA SET TAX_RITSU = 10, KISYU = NULL"));
        customer(id(501), QStringLiteral("C1"), QStringLiteral("切上げ建設"), QStringLiteral("切上げ"));
        customer(id(502), QStringLiteral("C2"), QStringLiteral("四捨五入工業"), QStringLiteral("四捨五入"));
        contractKind(id(91), QStringLiteral("91"), QStringLiteral("本体"));
        contractKind(id(92), QStringLiteral("92"), QStringLiteral("追加"));
        ceilProject = id(100);
        roundProject = id(101);
        project(ceilProject, QStringLiteral("0777"), QStringLiteral("駅前ビル"), id(501));
        project(roundProject, QStringLiteral("0888"), QStringLiteral("倉庫改修"), id(502));
        refreshLookups();
        lookup->refreshLookup(QStringLiteral("CDS_T_KAISYA"));
        return true;
    }
    int count(const QString& where, const QVariantMap& params = {}) const
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM T_KEIYAKU WHERE ") + where, params).toInt();
    }
};

// Kept where VELNA_SCREENSHOT_DIR names a folder.
inline void screenshot(QWidget* w, const QString& name)
{
    const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QCoreApplication::processEvents();
    w->grab().save(QDir(folder).filePath(name));
    QTest::qWait(qEnvironmentVariableIntValue("VELNA_SCREENSHOT_HOLD"));
}

}  // namespace contracttest
