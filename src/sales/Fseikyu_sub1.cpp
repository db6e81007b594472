#include "Fseikyu_sub1.h"

#include "Fcalc_kisyu_kin.h"
#include "Fcalc_net_seikyu.h"
#include "Fminyukin_list.h"
#include "Fseikyu_rireki.h"
#include "Fseikyu_sub1_print.h"
#include "SalesSlips.h"

#include <controls/Fcalender.h>
#include <controls/MessageBox.h>
#include <controls/PickerRegistry.h>
#include <controls/PrintRequest.h>
#include <controls/Rights.h>
#include <controls/ScreenContext.h>
#include <platform/Settings.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m_parts.h>
#include <data/ProjectLists.h>
#include <dataset/ClientDataSet.h>

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

TF_seikyu_sub1* F_seikyu_sub1 = nullptr;

namespace {

const QString kSub1Dekidaka = u"出来高"_s;

EditDialog::Declaration declareFseikyu_sub1()
{
    if (!DM_db_uriage)
        throw std::logic_error("progress invoice without the sales data module");
    EditDialog::Declaration s;
    s.form = u"F_seikyu_sub1"_s;
    s.caption = u"請求書 【出来高】"_s;
    s.dataset = DM_db_uriage->CDS_S_MIDASHI;
    s.keyField = u"SEIKYU_ID"_s;
    s.table = u"T_S_MIDASHI"_s;
    s.key = EditDialog::Key::Reserved;
    s.askCancelWhenNew = true;
    s.labelWidth = 100;
    return s;
}

// The combos' fields: the dialog shows what the data module writes into them.
struct Sub1ComboField {
    QComboBox* TF_seikyu_sub1::*combo;
    const char* field;
};
const Sub1ComboField kSub1Combos[] = {{&TF_seikyu_sub1::DBCB_HASU, "TAX_KUBUN"},       {&TF_seikyu_sub1::DBCB_S_SAKI1, "S_SAKI1"},
                              {&TF_seikyu_sub1::DBCB_KEISYO, "KEISYO"},        {&TF_seikyu_sub1::DBCB_S_SAKI2, "S_SAKI2"},
                              {&TF_seikyu_sub1::DBCB_KOJIMEI, "KOJIMEI"},      {&TF_seikyu_sub1::DBCB_LINE1, "LINE1"},
                              {&TF_seikyu_sub1::DBCB_LINE2, "LINE2"}};

void sub1SetItems(QComboBox* c, const QString& lines)
{
    const QString current = c->currentText();
    c->clear();
    for (const QString& item : lines.split(u"\r\n"_s, Qt::SkipEmptyParts))
        c->addItem(item);
    c->setEditText(current);
}

}  // namespace

TF_seikyu_sub1::TF_seikyu_sub1(QWidget* parent) : EditDialog(parent, declareFseikyu_sub1())
{
    auto* body = new QWidget;
    useForm(body, QSize(900, 600));
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(16);
    QGridLayout* grid = nullptr;
    int row = 0;
    int panel = 0;
    auto startColumn = [&] {
        grid = new QGridLayout;
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(4);
        columns->addLayout(grid);
        row = 0;
    };
    auto place = [&](const QString& label, QList<QWidget*> widgets) {
        auto* p = new GradientPanel(label, body);
        p->setObjectName(u"LMDSimplePanel%1"_s.arg(++panel));
        p->setFixedWidth(110);
        p->setMinimumHeight(24);
        grid->addWidget(p, row, 0, Qt::AlignTop);
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        for (QWidget* w : widgets)
            line->addWidget(w);
        line->addStretch();
        grid->addLayout(line, row, 1);
        ++row;
    };
    auto edit = [&](const char* name, const char* field, int width, TImeMode ime, bool right = false) {
        auto* e = new DBEdit(body);
        e->setObjectName(QString::fromLatin1(name));
        e->setFixedWidth(width);
        ShellServices::setImeMode(e, ime);
        if (right) {
            e->setAlignment(Qt::AlignRight);
            e->setDisplayWhenIdle(true);
        }
        bind(e->objectName(), QString::fromLatin1(field));
        return e;
    };
    auto readOnly = [&](const char* name, const char* field, int width, bool right = false) {
        DBEdit* e = readOnlyEdit(QString::fromLatin1(name), QString::fromLatin1(field), width);
        e->setParent(body);
        if (right) {
            e->setAlignment(Qt::AlignRight);
            e->setDisplayWhenIdle(true);
        }
        return e;
    };
    auto combo = [&](const char* name, const char* field, int width, bool editable) {
        auto* c = new QComboBox(body);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        c->setFixedWidth(width);
        c->setInsertPolicy(QComboBox::NoInsert);
        bind(c->objectName(), QString::fromLatin1(field));
        return c;
    };
    auto memo = [&](const char* name, const char* field, int width, int height) {
        auto* m = new QPlainTextEdit(body);
        m->setObjectName(QString::fromLatin1(name));
        m->setFixedSize(width, height);
        m->setTabChangesFocus(true);
        ShellServices::setImeMode(m, imOpen);
        bind(m->objectName(), QString::fromLatin1(field));
        return m;
    };

    // Left: the invoice, its parties and its printed texts.
    startColumn();
    DBE_SEIKYU_ID = readOnly("DBE_SEIKYU_ID", "SEIKYU_ID", 100);
    place(u"No"_s, {DBE_SEIKYU_ID});
    DBE_SEIKYU_DATE = edit("DBE_SEIKYU_DATE", "SEIKYU_DATE", 110, imClose);
    DBE_SEIKYU_DATE->setToolTip(u"請求日を入力します。　[F4]キーでカレンダーを表示します。"_s);
    place(u"請求日"_s, {DBE_SEIKYU_DATE});
    DBE_KAISYA_NAME = edit("DBE_KAISYA_NAME", "KAISYA_NAME", 300, imOpen);
    place(u"自社情報"_s, {DBE_KAISYA_NAME});
    DBM_JISYA_DATA = memo("DBM_JISYA_DATA", "JISYA_DATA", 300, 64);
    place(QString(), {DBM_JISYA_DATA});
    DBCB_HASU = combo("DBCB_HASU", "TAX_KUBUN", 110, false);
    DBCB_HASU->addItems({u"四捨五入"_s, u"切捨て"_s, u"切上げ"_s});
    place(u"端数処理"_s, {DBCB_HASU});
    DBE_TAX_RITSU = edit("DBE_TAX_RITSU", "TAX_RITSU", 60, imClose, true);
    place(u"消費税率"_s, {DBE_TAX_RITSU, new QLabel(u"％"_s, body)});
    DBE_CUST_ID = edit("DBE_CUST_ID", "CUST_ID", 90, imClose);
    DBE_CUST_ID->setUpperCase(true);
    DBE_CUST_ID->setToolTip(u"顧客のコードを入力します。　[F4]キーで顧客リストを表示します。"_s);
    DBE_CUST_NAME_S = readOnly("DBE_CUST_NAME_S", "CUST_NAME_S", 206);
    place(u"顧客名"_s, {DBE_CUST_ID, DBE_CUST_NAME_S});
    DBE_KOJI_ID = edit("DBE_KOJI_ID", "KOJI_ID", 90, imClose);
    DBE_KOJI_ID->setUpperCase(true);
    DBE_KOJI_ID->setToolTip(u"工事のコードを入力します。　[F4]キーで工事リストを表示します。"_s);
    DBE_KOJI_NAME_S = readOnly("DBE_KOJI_NAME_S", "KOJI_NAME_S", 206);
    place(u"工事名"_s, {DBE_KOJI_ID, DBE_KOJI_NAME_S});
    DBE_K_ID = edit("DBE_K_ID", "K_ID", 90, imClose);
    DBE_K_ID->setUpperCase(true);
    DBE_K_ID->setToolTip(u"請負のコードを入力します。　[F4]キーで請負リストを表示します。"_s);
    DBE_K_NAME = readOnly("DBE_K_NAME", "K_NAME", 206);
    place(u"請負名"_s, {DBE_K_ID, DBE_K_NAME});
    DBCB_S_SAKI1 = combo("DBCB_S_SAKI1", "S_SAKI1", 230, true);
    DBCB_KEISYO = combo("DBCB_KEISYO", "KEISYO", 66, true);
    DBCB_KEISYO->addItems({u"御中"_s, u"様"_s});
    place(u"請求先"_s, {DBCB_S_SAKI1, DBCB_KEISYO});
    DBCB_S_SAKI2 = combo("DBCB_S_SAKI2", "S_SAKI2", 300, true);
    place(QString(), {DBCB_S_SAKI2});
    DBCB_KOJIMEI = combo("DBCB_KOJIMEI", "KOJIMEI", 300, true);
    place(u"工事名"_s, {DBCB_KOJIMEI});
    DBCB_LINE1 = combo("DBCB_LINE1", "LINE1", 300, true);
    place(u"内訳"_s, {DBCB_LINE1});
    DBCB_LINE2 = combo("DBCB_LINE2", "LINE2", 300, true);
    place(QString(), {DBCB_LINE2});
    grid->setRowStretch(row, 1);

    // Right: the progress, what was received, and the printed and booked amounts.
    startColumn();
    DBE_TORIKIME_KIN = readOnly("DBE_TORIKIME_KIN", "TORIKIME_KIN", 130, true);
    place(u"請負金額"_s, {DBE_TORIKIME_KIN});
    DBE_DEKIDAKA = edit("DBE_DEKIDAKA", "DEKIDAKA", 130, imClose, true);
    DBE_DEKIDAKA_RITSU = readOnly("DBE_DEKIDAKA_RITSU", "DEKIDAKA_RITSU", 60, true);
    place(u"出来高累計"_s, {DBE_DEKIDAKA, new QLabel(u"（"_s, body), DBE_DEKIDAKA_RITSU, new QLabel(u"％）"_s, body)});
    DBE_DEKIDAKA_PER = edit("DBE_DEKIDAKA_PER", "DEKIDAKA_PER", 50, imClose, true);
    DBE_DEKIDAKA_PER_KIN = edit("DBE_DEKIDAKA_PER_KIN", "DEKIDAKA_PER_KIN", 130, imClose, true);
    place(u"上記の"_s, {DBE_DEKIDAKA_PER, new QLabel(u"％"_s, body), DBE_DEKIDAKA_PER_KIN});
    DBE_KISYU_KIN = edit("DBE_KISYU_KIN", "KISYU_KIN", 130, imClose, true);
    DBE_KISYU_KIN->setToolTip(u"既収金を入力します。　[F6]キーで入金伝票から集計します。"_s);
    place(u"既収金"_s, {DBE_KISYU_KIN});
    DBE_SASHIHIKI_KIN = readOnly("DBE_SASHIHIKI_KIN", "SASHIHIKI_KIN", 130, true);
    place(u"金額差引"_s, {DBE_SASHIHIKI_KIN});
    DBE_G_S_SYOKEI = edit("DBE_G_S_SYOKEI", "G_S_SYOKEI", 130, imClose, true);
    place(u"今回請求金額"_s, {DBE_G_S_SYOKEI});
    DBE_G_S_TAX = edit("DBE_G_S_TAX", "G_S_TAX", 130, imClose, true);
    place(u"消費税"_s, {DBE_G_S_TAX});
    DBE_G_S_GOKEI = readOnly("DBE_G_S_GOKEI", "G_S_GOKEI", 130, true);
    place(u"税込合計"_s, {DBE_G_S_GOKEI});
    DBM_BIKOU1 = memo("DBM_BIKOU1", "BIKOU1", 300, 48);
    place(u"備考（印刷）"_s, {DBM_BIKOU1});
    DBE_BIKOU2 = edit("DBE_BIKOU2", "BIKOU2", 300, imOpen);
    place(u"備考"_s, {DBE_BIKOU2});
    DBE_S_SYOKEI = edit("DBE_S_SYOKEI", "S_SYOKEI", 130, imClose, true);
    DBE_S_SYOKEI->setToolTip(u"工事台帳に計上する実質請求額です。　[F7]キーで自動計算します。"_s);
    place(u"実質請求額"_s, {DBE_S_SYOKEI});
    DBE_S_TAX = edit("DBE_S_TAX", "S_TAX", 130, imClose, true);
    place(u"消費税"_s, {DBE_S_TAX});
    DBE_S_GOKEI = readOnly("DBE_S_GOKEI", "S_GOKEI", 130, true);
    place(u"税込合計"_s, {DBE_S_GOKEI});
    grid->setRowStretch(row, 1);
    startFocus(DBE_CUST_ID);

    // The commands beside the mode panel.
    L_KESSAI = new QLabel(u"【同時入金】"_s, this);
    L_KESSAI->setObjectName(u"L_KESSAI"_s);
    L_KESSAI->setStyleSheet(u"color: red; font-weight: bold;"_s);
    L_KESSAI->hide();
    headerLayout()->insertWidget(1, L_KESSAI);
    auto command = [this](const char* name, const QString& caption, const QKeySequence& key, const QString& button,
                          std::function<void()> run) {
        QAction* a = addAction(QString::fromLatin1(name), caption, key, std::move(run));
        auto* b = new QPushButton(button, this);
        b->setObjectName(u"BB_"_s + QString::fromLatin1(name).mid(2));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::enabledChanged, b, &QPushButton::setEnabled);
        headerLayout()->addWidget(b);
        return a;
    };
    A_CALC_KISYU_KIN = command("A_CALC_KISYU_KIN", u"既収金"_s, Qt::Key_F6, u"既収金 ［F6］"_s, [this] { A_CALC_KISYU_KINExecute(); });
    A_CALC_NET_SEIKYU = command("A_CALC_NET_SEIKYU", u"請求額"_s, Qt::Key_F7, u"請求額 ［F7］"_s, [this] { CALC_NET_SEIKYU_SUB(true); });
    A_S_RIREKI = command("A_S_RIREKI", u"請求履歴(&R)"_s, QKeySequence(), u"請求履歴(&R)"_s, [this] { A_S_RIREKIExecute(); });
    A_ZANDAKA_LIST = command("A_ZANDAKA_LIST", u"残高リスト(&M)"_s, QKeySequence(), u"残高リスト(&M)"_s,
                             [this] { A_ZANDAKA_LISTExecute(); });
    A_PRINT_OPTION = command("A_PRINT_OPTION", u"印刷設定(&P)"_s, QKeySequence(), u"印刷設定(&P)"_s,
                             [this] { A_PRINT_OPTIONExecute(); });
    A_PRINT = command("A_PRINT", u"印刷"_s, Qt::Key_F9, u"印刷 ［F9］"_s, [this] { A_PRINTExecute(); });
    A_NYUKIN = command("A_NYUKIN", u"入金伝票(&N)"_s, QKeySequence(), u"入金伝票(&N)"_s, [this] { A_NYUKINExecute(); });

    aid(DBE_CUST_ID, [this] { A_CUST_LISTExecute(); });
    aid(DBE_KOJI_ID, [this] { A_KOJI_LISTExecute(); });
    aid(DBE_K_ID, [this] { A_UKEOI_LISTExecute(); });
    aid(DBE_SEIKYU_DATE, [this] { A_SEIKYU_DATEExecute(); });

    // The rounding rule applies as soon as it is chosen.
    connect(DBCB_HASU, &QComboBox::activated, this, [this] {
        guard([this] {
            editRow();
            header().fieldByName(u"TAX_KUBUN"_s).setValue(DBCB_HASU->currentText());
        });
    });
    // Names, the read-only amounts and the combos follow what the rules write.
    connect(&header(), &ClientDataSet::cellChanged, this, [this](int, int fieldIndex) {
        const auto& fields = header().fields();
        if (fieldIndex < 0 || size_t(fieldIndex) >= fields.size())
            return;
        const QString name = fields[size_t(fieldIndex)]->name();
        if (name == u"CUST_ID" || name == u"KOJI_ID" || name == u"K_ID" || name == u"DEKIDAKA" || name == u"TORIKIME_KIN")
            reloadNames();
        syncBound(name);
    });
    DM_db_uriage->listsChanged = [this](const QString& which) { fillItems(which); };

    // The checks of Register, in their order; codes no longer in their masters are cleared first.
    check(DBE_SEIKYU_DATE, [this] { return !header().fieldByName(u"SEIKYU_DATE"_s).isNull(); }, u"請求日を入力してください。"_s);
    check(DBE_CUST_ID,
          [this] {
              refs_ = DM_db_uriage->INVOICE_REFS(text("CUST_ID"), text("KOJI_ID"), text("K_ID"));
              if (!text("CUST_ID").isEmpty() && !refs_.custExists) {
                  editRow();
                  header().fieldByName(u"CUST_ID"_s).clear();
                  header().post();
              }
              reloadNames();
              return !header().fieldByName(u"CUST_NAME_S"_s).asString().isEmpty() && !text("CUST_ID").isEmpty();
          },
          u"顧客を選択してください。"_s);
    check(DBE_KOJI_ID,
          [this] {
              if (!text("KOJI_ID").isEmpty() && !refs_.kojiExists) {
                  editRow();
                  header().fieldByName(u"KOJI_ID"_s).clear();
                  header().post();
              }
              reloadNames();
              return !header().fieldByName(u"KOJI_NAME_S"_s).asString().isEmpty() && !text("KOJI_ID").isEmpty();
          },
          u"工事名を選択してください。"_s);
    check(DBE_K_ID,
          [this] {
              if (!text("K_ID").isEmpty() && !refs_.kExists) {
                  editRow();
                  header().fieldByName(u"K_ID"_s).clear();
                  header().post();
              }
              reloadNames();
              return !header().fieldByName(u"K_NAME"_s).asString().isEmpty() && !text("K_ID").isEmpty();
          },
          u"請負名を選択してください。"_s);
    const struct {
        const char* id;
        const char* message;
    } reserved[] = {{"0000000000", "「全工事共通」は選択できません。"},
                    {"0000000001", "「原価以外」は選択できません。"},
                    {"0000000002", "「在庫」は選択できません。"}};
    for (const auto& r : reserved) {
        const QString id = QString::fromLatin1(r.id);
        check(DBE_KOJI_ID, [this, id] { return text("KOJI_ID") != id; }, QString::fromUtf8(r.message));
    }
    check(DBE_K_ID, [this] { return text("K_ID").isEmpty() || refs_.kKojiId == text("KOJI_ID"); }, u"請負名が正しくありません。"_s);
    check(DBE_KOJI_ID,
          [this] {
              const QString koji = text("KOJI_ID");
              return koji.isEmpty() || koji == TDM_db_uriage::deletedId() || refs_.kojiCustId == text("CUST_ID");
          },
          u"工事名が正しくありません。"_s);

    // A cancelled new invoice gives its reserved row back.
    releaseKey([](const QString& id) { return DM_db_uriage->SEIKYU_DELETE(id); });
}

TF_seikyu_sub1::~TF_seikyu_sub1()
{
    if (DM_db_uriage)
        DM_db_uriage->listsChanged = nullptr;
}

QString TF_seikyu_sub1::text(const char* field) const
{
    const Field* f = header().isActive() ? header().field(QString::fromLatin1(field)) : nullptr;
    return f ? f->asString() : QString();
}

bool TF_seikyu_sub1::net() const
{
    return ScreenContext::settings().CalcNetSeikyuFlg;
}

void TF_seikyu_sub1::editRow()
{
    if (header().state() == ClientDataSet::State::Browse)
        header().edit();
}

void TF_seikyu_sub1::reloadNames()
{
    for (DBEdit* e : {DBE_CUST_NAME_S, DBE_KOJI_NAME_S, DBE_K_NAME, DBE_DEKIDAKA_RITSU, DBE_TORIKIME_KIN, DBE_CUST_ID,
                      DBE_KOJI_ID, DBE_K_ID})
        if (!e->hasFocus())
            e->reload();
}

void TF_seikyu_sub1::syncBound(const QString& field)
{
    const Field* f = header().field(field);
    if (!f)
        return;
    for (const Sub1ComboField& c : kSub1Combos) {
        QComboBox* box = this->*(c.combo);
        if (field == QLatin1StringView(c.field) && !box->hasFocus()) {
            if (box->isEditable())
                box->setEditText(f->asString());
            else
                box->setCurrentIndex(box->findText(f->asString()));
        }
    }
    for (QPlainTextEdit* m : {DBM_JISYA_DATA, DBM_BIKOU1})
        if (m->property("dataField").toString() == field && !m->hasFocus() && m->toPlainText() != f->asString())
            m->setPlainText(f->asString());
}

void TF_seikyu_sub1::fillItems(const QString& which)
{
    if (!header().isActive() || header().isEmpty())
        return;
    const QString cust = text("CUST_ID"), koji = text("KOJI_ID"), k = text("K_ID");
    if (which.isEmpty() || which == u"S_SAKI") {
        sub1SetItems(DBCB_S_SAKI1, DM_db_uriage->MAKE_CB_ITEMS_S_MIDASHI_S_SAKI1(cust));
        sub1SetItems(DBCB_S_SAKI2, DM_db_uriage->MAKE_CB_ITEMS_S_MIDASHI_S_SAKI2(cust));
    }
    if (which.isEmpty() || which == u"KOJIMEI")
        sub1SetItems(DBCB_KOJIMEI, DM_db_uriage->MAKE_CB_ITEMS_S_MIDASHI_KOJIMEI(koji, text("SEIKYU_ID")));
    if (which.isEmpty() || which == u"LINE") {
        sub1SetItems(DBCB_LINE1, DM_db_uriage->MAKE_CB_ITEMS_S_MIDASHI_LINE1(k));
        sub1SetItems(DBCB_LINE2, DM_db_uriage->MAKE_CB_ITEMS_S_MIDASHI_LINE2(k));
    }
}

void TF_seikyu_sub1::afterOpen()
{
    ClientDataSet& ds = header();
    if (!ds.isActive() || ds.isEmpty())
        throw std::runtime_error("progress invoice: no such invoice");
    if (!isNewRecord()) {
        // Dated before the fiscal start: shown, not saved; closing it asks nothing.
        const Field& date = ds.fieldByName(u"SEIKYU_DATE"_s);
        if (!date.isNull() && !kisyuOk(date.asDate(), false)) {
            A_COMMIT->setEnabled(false);
            BB_COMMIT->setEnabled(false);
        }
    } else {
        editRow();
        ds.fieldByName(u"S_KUBUN"_s).setValue(kSub1Dekidaka);
        if (!CUST_ID.isEmpty())
            ds.fieldByName(u"CUST_ID"_s).setValue(CUST_ID);
        if (!KOJI_ID.isEmpty())
            ds.fieldByName(u"KOJI_ID"_s).setValue(KOJI_ID);
        if (!K_ID.isEmpty()) {
            // A contract handed over is the user's choice: its rate comes with it.
            TDM_db_uriage::UserChange user(*DM_db_uriage);
            ds.fieldByName(u"K_ID"_s).setValue(K_ID);
        }
        ds.fieldByName(u"SEIKYU_DATE"_s).setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        if (DM_db_lookup && DM_db_lookup->CDS_T_KAISYA->isActive() && !DM_db_lookup->CDS_T_KAISYA->isEmpty()) {
            ClientDataSet& k = *DM_db_lookup->CDS_T_KAISYA;
            k.first();
            ds.fieldByName(u"KAISYA_NAME"_s).setValue(k.fieldByName(u"KAISYA_NAME"_s).value());
            ds.fieldByName(u"JISYA_DATA"_s).setValue(k.fieldByName(u"SEIKYU_JISYA_DATA"_s).value());
            ds.fieldByName(u"BIKOU1"_s).setValue(k.fieldByName(u"SEIKYU_BIKOU"_s).value());
            if (ds.fieldByName(u"TAX_RITSU"_s).isNull())
                ds.fieldByName(u"TAX_RITSU"_s).setValue(k.fieldByName(u"TAX_RITSU"_s).value());
        }
    }
    ds.fieldByName(u"G_S_SYOKEI"_s).setLabel(u"今回請求金額"_s);
    L_KESSAI->setVisible(!text("N_GROUP_ID").isEmpty());
    fillItems();
}

void TF_seikyu_sub1::A_COMMITExecute()
{
    if (!A_COMMIT->isEnabled())
        return;
    ClientDataSet& ds = header();
    const Field& date = ds.fieldByName(u"SEIKYU_DATE"_s);
    if (!date.isNull() && !kisyuOk(date.asDate()))
        return;
    BB_COMMIT->setFocus();
    if (!updateRecords() || !Error_Chk())
        return;
    if (text("KOJI_ID") != TDM_db_uriage::deletedId() && !CALC_NET_SEIKYU_SUB(false))
        return;
    checked_ = true;
    const auto reset = qScopeGuard([this] { checked_ = false; });
    EditDialog::A_COMMITExecute();
}

bool TF_seikyu_sub1::Error_Chk()
{
    return checked_ || EditDialog::Error_Chk();
}

void TF_seikyu_sub1::beforeSave()
{
    // Whatever it was entered as, an invoice saved here is a progress invoice.
    header().fieldByName(u"S_KUBUN"_s).setValue(kSub1Dekidaka);
}

bool TF_seikyu_sub1::save()
{
    // Only while the header is as it was read: a conflict is thrown for the boundary to say.
    return DM_db_uriage->SEIKYU_COMMIT();
}

void TF_seikyu_sub1::reject()
{
    if (!EDIT_FLG || !A_COMMIT->isEnabled()) {
        EditDialog::reject();
        return;
    }
    switch (Msg::askSave(this)) {
    case QMessageBox::Yes:
        // The checks and the net amount first; Register then asks again when the amount still differs.
        // A failed check or save keeps the dialog open with what was typed.
        guard([this] {
            if (updateRecords() && Error_Chk() && CALC_NET_SEIKYU_SUB(false))
                A_COMMITExecute();
        });
        break;
    case QMessageBox::No:
        if (Cancel_Chk())
            CANCEL_SUB();
        break;
    default:
        break;
    }
}

void TF_seikyu_sub1::A_CALC_KISYU_KINExecute()
{
    if (text("S_KUBUN") == u"一般")
        return;
    if (!updateRecords())
        return;
    if (header().fieldByName(u"K_NAME"_s).asString().isEmpty()) {
        Msg::warn(u"既収金の計算対象となる請負伝票（請負名）を選択してください。"_s, DBE_K_ID, this);
        return;
    }
    if (header().state() != ClientDataSet::State::Browse)
        header().post();
    const Field& date = header().fieldByName(u"SEIKYU_DATE"_s);
    const Money amount = DM_db_uriage->KISYU_KIN_OF(text("K_ID"), date.isNull() ? QDate() : date.asDate());
    TF_calc_kisyu_kin dialog(this);
    dialog.setAmount(amount);
    dialog.exec();
    update();
    if (!dialog.TENKI_FLG)
        return;
    editRow();
    header().fieldByName(u"KISYU_KIN"_s).setValue(QVariant::fromValue(amount));
    markDirty();
}

bool TF_seikyu_sub1::CALC_NET_SEIKYU_SUB(bool manual)
{
    if (!net() || text("S_KUBUN") == u"一般")
        return true;
    if (!updateRecords())
        return false;
    if (header().state() != ClientDataSet::State::Browse)
        header().post();
    const TDM_db_uriage::NetSeikyu n = DM_db_uriage->CALC_NET_SEIKYU();
    const Field& syokei = header().fieldByName(u"S_SYOKEI"_s);
    if (!manual && !syokei.isNull() && syokei.asMoney() == n.net)
        return true;
    TF_calc_net_seikyu dialog(this);
    dialog.setAmounts(n);
    dialog.exec();
    update();
    if (dialog.TENKI_FLG) {
        editRow();
        header().fieldByName(u"S_SYOKEI"_s).setValue(QVariant::fromValue(n.net));
        markDirty();
    }
    return !dialog.CHUSHI_FLG;
}

void TF_seikyu_sub1::A_S_RIREKIExecute()
{
    if (!updateRecords())
        return;
    TF_seikyu_rireki history(this);
    history.K_ID = text("K_ID");
    history.KOJI_ID = text("KOJI_ID");
    history.K_CD = text("K_CD");
    history.K_NAME = text("K_NAME");
    history.exec();
    update();
}

void TF_seikyu_sub1::A_ZANDAKA_LISTExecute()
{
    if (!updateRecords())
        return;
    if (header().fieldByName(u"SEIKYU_DATE"_s).isNull()) {
        Msg::warn(u"請求日を指定してください。"_s, DBE_SEIKYU_DATE, this);
        return;
    }
    if (text("CUST_ID").isEmpty()) {
        Msg::warn(u"顧客名を指定してください。"_s, DBE_CUST_ID, this);
        return;
    }
    const auto picked = TF_minyukin_list::pick(this, text("CUST_ID"), header().fieldByName(u"SEIKYU_DATE"_s).asDate());
    update();
    if (!picked)
        return;
    DBE_KOJI_ID->setFocus();
    if ((!text("KOJI_ID").isEmpty() || !text("K_ID").isEmpty())
        && !Msg::ask(u"工事名・請負名を上書きしてよろしいですか？"_s, QMessageBox::Yes, this))
        return;
    editRow();
    header().fieldByName(u"KOJI_ID"_s).setValue(picked->kojiId);
    header().fieldByName(u"K_ID"_s).setValue(picked->kId);
    reloadNames();
}

void TF_seikyu_sub1::A_PRINT_OPTIONExecute()
{
    TF_seikyu_sub1_print dialog(this);
    dialog.exec();
    update();
}

void TF_seikyu_sub1::A_PRINTExecute()
{
    if (!updateRecords())
        return;
    ClientDataSet& ds = header();
    if (ds.state() != ClientDataSet::State::Browse)
        ds.post();
    Screen::BusyCursor busy;
    // The host prints from the invoice's values as the dialog holds them, saved or not.
    PrintRequest request;
    request.REPORT_NAME = u"請求書"_s;
    request.COMMAND = u"A_SEIKYUSYO_DEKIDAKA"_s;
    PrintRequest::Sheet sheet;
    QStringList row;
    for (const auto& f : ds.fields()) {
        sheet.columns << GridColumn{.fieldName = f->name(), .caption = f->name()};
        row << f->displayText();
    }
    sheet.rows << row;
    request.grids.insert(u"CDS_S_MIDASHI"_s, sheet);
    // The slip reads the values as stored, not as shown.
    for (const auto& f : ds.fields())
        request.record.insert(f->name(), f->value());
    if (DM_db_lookup && DM_db_lookup->CDS_T_KAISYA->isActive() && !DM_db_lookup->CDS_T_KAISYA->isEmpty()) {
        DM_db_lookup->CDS_T_KAISYA->first();
        request.PARAM_1 = DM_db_lookup->CDS_T_KAISYA->fieldByName(u"SEIKYU_SYUTYU"_s).asString();
        request.flags.insert(u"SEIKYU_SYUTYU"_s, request.PARAM_1);
    }
    request.flags.insert(u"SeikyuTaxRitsuOutFlg"_s, ScreenContext::settings().SeikyuTaxRitsuOutFlg ? u"True"_s : u"False"_s);
    PrintHostOpener::instance().print(this, request);
}

void TF_seikyu_sub1::A_NYUKINExecute()
{
    using SalesSlips::Form;
    if (SalesSlips::formOpen(Form::Nyukin)()) {
        Msg::warn(u"すでに入金伝票画面が開かれています。"_s, nullptr, this);
        return;
    }
    if (!Rights::allowed(u"A_NYUKIN"_s)) {
        Msg::warn(Rights::kNoRight, nullptr, this);
        return;
    }
    if (!updateRecords())
        return;
    SalesSlips::Request r;
    r.form = Form::Nyukin;
    const QString linked = text("N_GROUP_ID");
    if (!linked.isEmpty()) {
        r.KEY_ID = linked;
        SalesSlips::open(this, r);
        update();
        return;
    }
    // Without the receipt slip its stand-in says so before a number is reserved for nothing.
    if (!SalesSlips::entry(Form::Nyukin).ready()) {
        SalesSlips::open(this, r);
        return;
    }
    r.KEY_ID = SalesSlips::reserveWithRetry(this, true);
    if (r.KEY_ID.isEmpty())
        return;
    r.isNew = true;
    r.CUST_ID = text("CUST_ID");
    r.NyukinDate = header().fieldByName(u"SEIKYU_DATE"_s).asDate();
    const bool saved = SalesSlips::open(this, r);
    update();
    if (!saved)
        return;
    editRow();
    header().fieldByName(u"N_GROUP_ID"_s).setValue(r.savedId.isEmpty() ? r.KEY_ID : r.savedId);
    markDirty();
    L_KESSAI->show();
}

void TF_seikyu_sub1::A_CUST_LISTExecute()
{
    ClientDataSet& ds = header();
    const QString code = DBE_CUST_ID->text().trimmed().toUpper();
    std::unique_ptr<Picker> picker;
    {
        Screen::BusyCursor busy;
        picker = PickerRegistry::instance().create(PickerKind::CustList);
        picker->open(QString());
        if (!code.isEmpty() && !DM_db_list->CDS_CUST_LIST->locate(u"CUST_CD"_s, {code})) {
            picker->setSearchText(code);
            picker->open(code);
        }
    }
    const bool chosen = picker->exec();
    update();
    if (!chosen)
        return;
    DBE_CUST_ID->reload();
    storePicked(DBE_CUST_ID, u"CUST_ID"_s, picker->chosenId());
    Q_UNUSED(ds);
    reloadNames();
}

void TF_seikyu_sub1::A_KOJI_LISTExecute()
{
    const QString code = DBE_KOJI_ID->text().trimmed().toUpper();
    std::unique_ptr<Picker> picker;
    {
        Screen::BusyCursor busy;
        picker = PickerRegistry::instance().create(PickerKind::KojiList);
        picker->setListMode(ProjectLists::pickerScope(false, false, false, text("CUST_ID")));
        picker->open(QString());
        if (!code.isEmpty())
            picker->setSearchText(code);
    }
    const bool chosen = picker->exec();
    update();
    if (!chosen)
        return;
    const QString kojiId = picker->chosenId();
    const QString custId =
        dmparts::lookupValue(&TDM_db_lookup::CDS_T_KOJI, "KOJI_ID", kojiId, "CUST_ID").toString();
    DBE_KOJI_ID->reload();
    editRow();
    if (custId != text("CUST_ID"))
        header().fieldByName(u"CUST_ID"_s).setValue(custId.isEmpty() ? QVariant() : QVariant(custId));
    storePicked(DBE_KOJI_ID, u"KOJI_ID"_s, kojiId);
    reloadNames();
}

void TF_seikyu_sub1::A_UKEOI_LISTExecute()
{
    const QString code = DBE_K_ID->text().trimmed().toUpper();
    std::unique_ptr<Picker> picker;
    {
        Screen::BusyCursor busy;
        picker = PickerRegistry::instance().create(PickerKind::UkeoiList);
        picker->setKojiId(text("KOJI_ID"));
        picker->open(QString());
        if (!code.isEmpty() && !DM_db_list->CDS_UKEOI_LIST->locate(u"K_CD;KOJI_ID"_s, {code, text("KOJI_ID")})) {
            picker->setSearchText(code);
            picker->open(code);
        }
    }
    const bool chosen = picker->exec();
    update();
    if (!chosen)
        return;
    const QString kId = picker->chosenValue(u"K_ID"_s).toString();
    const QString kojiId = picker->chosenValue(u"KOJI_ID"_s).toString();
    const QString custId =
        dmparts::lookupValue(&TDM_db_lookup::CDS_T_KOJI, "KOJI_ID", kojiId, "CUST_ID").toString();
    DBE_K_ID->reload();
    editRow();
    TDM_db_uriage::UserChange user(*DM_db_uriage);
    ClientDataSet& ds = header();
    ds.fieldByName(u"CUST_ID"_s).setValue(custId.isEmpty() ? QVariant() : QVariant(custId));
    ds.fieldByName(u"KOJI_ID"_s).setValue(kojiId.isEmpty() ? QVariant() : QVariant(kojiId));
    storePicked(DBE_K_ID, u"K_ID"_s, kId);
    reloadNames();
}

void TF_seikyu_sub1::A_SEIKYU_DATEExecute()
{
    const Field& f = header().fieldByName(u"SEIKYU_DATE"_s);
    if (const auto d = TF_calendar::pick(u"請求日"_s, f.isNull() ? QDate::currentDate() : f.asDate(), this))
        storePicked(DBE_SEIKYU_DATE, u"SEIKYU_DATE"_s, QDateTime(*d, QTime(0, 0)));
}

bool TF_seikyu_sub1::open(QWidget* parent, SalesSlips::Request& request)
{
    std::unique_ptr<TF_seikyu_sub1> dialog;
    {
        Screen::BusyCursor busy;
        dialog = std::make_unique<TF_seikyu_sub1>(parent);
        dialog->KEY_ID = request.KEY_ID;
        if (request.isNew) {
            dialog->CUST_ID = request.CUST_ID;
            dialog->KOJI_ID = request.KOJI_ID;
            dialog->K_ID = request.K_ID;
            dialog->P_KUBUN->setNew();
        } else {
            dialog->P_KUBUN->setChange();
        }
    }
    dialog->exec();
    if (parent)
        parent->update();
    if (dialog->COMMIT_FLG)
        request.savedId = request.KEY_ID;
    return dialog->COMMIT_FLG;
}
