#include "CostingScreens.h"

#include "Fgenka_haibun.h"
#include "Fgenka_haibun_sql.h"
#include "Ftsukibetsu_genka.h"
#include "Ftsukibetsu_genka_sql.h"

using namespace Qt::StringLiterals;

QStringList costingWindowCommands()
{
    return {u"A_TSUKIBETSU"_s, u"A_HAIBUN"_s};
}

QWidget* createCostingWindow(const QString& command)
{
    // The dialog first: it is kept for the program's life and the screen takes it over.
    if (command == u"A_TSUKIBETSU"_s) {
        if (!F_tsukibetsu_genka_sql)
            new TF_tsukibetsu_genka_sql(nullptr);
        return new TF_tsukibetsu_genka;
    }
    if (command == u"A_HAIBUN"_s) {
        if (!F_genka_haibun_sql)
            new TF_genka_haibun_sql(nullptr);
        return new TF_genka_haibun;
    }
    return nullptr;
}
