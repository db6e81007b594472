#include "PartnerDialog.h"

#include "Flabel.h"

#include <QRadioButton>

#include <controls/PrintRequest.h>

#include "Fg_kamoku_read.h"

#include <controls/DBEdit.h>
#include <controls/Fzip.h>
#include <controls/LineGrid.h>
#include <controls/ListWindow.h>
#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <controls/PickerRegistry.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/MasterTable.h>
#include <dataset/ClientDataSet.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

EditDialog::Declaration declarePartnerDialog(PartnerLists::Partner partner)
{
    if (!DM_db_m || !DM_db_lookup)
        throw std::logic_error("partner dialog without its data modules");
    const PartnerCommon::Master& m = PartnerCommon::master(partner);
    ClientDataSet* ds = m.record();
    if (!ds->field(u"SYOZOKU_NAME"_s)) {
        ds->close();
        ds->addField(FieldDef::lookup(u"SYOZOKU_NAME"_s, u"SYOZOKU_ID"_s, m.categories(), u"SYOZOKU_ID"_s, u"SYOZOKU_NAME"_s));
    }
    EditDialog::Declaration s;
    s.form = m.dialogForm;
    s.caption = m.noun + u"登録"_s;
    s.dataset = ds;
    s.keyField = m.field("ID");
    s.table = m.table;
    s.codeField = m.field("CD");
    s.key = EditDialog::Key::Reserved;
    if (m.prices)
        s.alsoOpened = {m.prices()};
    s.trimmed = m.trimmed;
    s.labelWidth = 92;
    s.fieldWidth = m.fieldWidth;
    // The customer and employee dialogs end only by 登録, 中止 or the close box.
    if (partner != PartnerLists::Partner::Vendor)
        s.escape = EditDialog::Escape::Nothing;
    return s;
}

QString text(const ClientDataSet& ds, int row, const char* field)
{
    const Field* f = ds.field(QString::fromLatin1(field));
    return f ? ds.cellValue(row, f->index()).toString() : QString();
}

}  // namespace

PartnerDialog::PartnerDialog(QWidget* parent, Partner partner)
    : EditDialog(parent, declarePartnerDialog(partner)), master_(PartnerCommon::master(partner))
{
    // Any refusal of the registration reads as a change by another user.
    saveRoutine(master_.commit, [] { return ApplyResult::Kind::Conflict; });
    releaseKey(master_.remove);
    A_LIST->setText(u"リスト"_s);
    A_LIST->setToolTip(u"選択リストを表示します。"_s);
    A_LIST->setStatusTip(A_LIST->toolTip());
    // The customer and employee commands word their hint shorter than their button's.
    if (partner != PartnerLists::Partner::Vendor) {
        A_COMMIT->setToolTip(u"登録して画面を閉じます。"_s);
        A_COMMIT->setStatusTip(A_COMMIT->toolTip());
    }
}

ClientDataSet& PartnerDialog::lines() const
{
    return *master_.prices();
}

QToolBar* PartnerDialog::toolBar(QWidget* parent, std::initializer_list<std::pair<QAction*, QString>> buttons,
                                 const QSize& buttonSize)
{
    ToolBar1 = new QToolBar(parent);
    ToolBar1->setObjectName(u"ToolBar1"_s);
    for (const auto& [a, caption] : buttons)
        toolButton(a, caption, buttonSize);
    return ToolBar1;
}

void PartnerDialog::toolButton(QAction* a, const QString& caption, const QSize& size)
{
    QToolButton* b = Command::toolButton(a, caption, -1, ToolBar1);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumSize(size);
    ToolBar1->addWidget(b);
}

void PartnerDialog::addMailCommand()
{
    A_MAIL = addCommand({.name = u"A_MAIL"_s, .caption = u"メール"_s, .key = Qt::Key_F5, .hint = u"メールを作成します。"_s},
                        [this] { A_MAILExecute(); });
}

void PartnerDialog::addLabelCommand()
{
    A_P_LABEL = addCommand({.name = u"A_P_LABEL"_s, .caption = u"宛名ラベル"_s, .key = Qt::Key_F9, .hint = u"宛名ラベルを作成します。"_s},
                           [this] { A_P_LABELExecute(); });
}

QComboBox* PartnerDialog::combo(const QString& name, const QStringList& items, bool editable, int width, const QString& hint)
{
    auto* c = new QComboBox;
    c->setObjectName(name);
    c->setEditable(editable);
    c->addItems(items);
    c->setCurrentIndex(-1);
    c->setFixedWidth(width);
    c->setToolTip(hint);
    return c;
}

void PartnerDialog::addCodeAndNames(const QString& nameLabel, const QString& nameHint, QWidget* besideCode)
{
    ClientDataSet* ds = &dataSet();
    DBE_CD = new DBEdit;
    DBE_CD->setObjectName(u"DBE_CD"_s);
    DBE_CD->setDataField(ds, master_.field("CD"));
    DBE_CD->setFixedWidth(110);
    DBE_CD->setToolTip(u"この"_s + master_.noun + u"のコード番号を入力します。　[F4]キーで自動採番します。"_s);
    ShellServices::setImeMode(DBE_CD, imClose);
    addRow(u"CodeNo"_s, DBE_CD, besideCode);
    bind(u"DBE_CD"_s, master_.field("CD"));
    numbering(DBE_CD);
    DBE_KANA = addEdit(u"DBE_KANA"_s, u"ふりがな"_s, master_.field("NAME_KANA"), nameLabel + u"のふりがなを入力します。"_s, imOpen);
    DBE_NAME_S = addEdit(u"DBE_NAME_S"_s, nameLabel, master_.field("NAME_S"), nameHint, imOpen);
    namedBy({DBE_CD, DBE_NAME_S});
}

void PartnerDialog::addFormalName(const QString& hint, int width, const QString& honorificName)
{
    DBE_NAME = new DBEdit;
    DBE_NAME->setObjectName(u"DBE_NAME"_s);
    DBE_NAME->setDataField(&dataSet(), master_.field("NAME"));
    DBE_NAME->setToolTip(hint);
    DBE_NAME->setFixedWidth(width);
    ShellServices::setImeMode(DBE_NAME, imOpen);
    DBCB_KEISYO = combo(honorificName, {u"御中"_s, u"様"_s}, true, 70, u"敬称を入力します。"_s);
    addRow(u"正式名"_s, DBE_NAME, DBCB_KEISYO);
    bind(u"DBE_NAME"_s, master_.field("NAME"));
    bind(honorificName, u"KEISYO"_s);
}

void PartnerDialog::addCategory(const QString& label, const QString& codeName, int nameWidth, const QString& hint)
{
    ClientDataSet* ds = &dataSet();
    DBE_SYOZOKU_ID = new DBEdit;
    DBE_SYOZOKU_ID->setObjectName(codeName);
    DBE_SYOZOKU_ID->setDataField(ds, u"SYOZOKU_ID"_s);
    DBE_SYOZOKU_ID->setUpperCase(true);
    DBE_SYOZOKU_ID->setFixedWidth(90);
    DBE_SYOZOKU_ID->setToolTip(hint);
    ShellServices::setImeMode(DBE_SYOZOKU_ID, imClose);
    DBE_SYOZOKU_NAME = readOnlyEdit(u"DBE_SYOZOKU_NAME"_s, u"SYOZOKU_NAME"_s, nameWidth);
    addRow(label, DBE_SYOZOKU_ID, DBE_SYOZOKU_NAME);
    bind(codeName, u"SYOZOKU_ID"_s);
    aid(DBE_SYOZOKU_ID, [this] { A_SYOZOKU_LISTExecute(); });
}

void PartnerDialog::addDays(const DayRows& rows)
{
    DBCB_SHIMEBI = combo(rows.closingName, PartnerCommon::days(), false, 70, rows.closingHint);
    addRow(rows.closingLabel, DBCB_SHIMEBI);
    bind(rows.closingName, u"SHIMEBI"_s);
    DBCB_KESSAI_TSUKI = combo(rows.monthName, PartnerCommon::months(), false, 90, rows.monthHint);
    DBB_KESSAIBI = combo(rows.dayName, PartnerCommon::days(), false, 70, rows.dayHint);
    addRow(rows.payLabel, DBCB_KESSAI_TSUKI, DBB_KESSAIBI);
    bind(rows.monthName, rows.monthField);
    bind(rows.dayName, rows.dayField);
}

DBEdit* PartnerDialog::addOpeningBalance(const QString& objectName, const QString& label, const QString& hint)
{
    DBEdit* e = addEdit(objectName, label, u"KAISHI_ZANDAKA"_s, hint, imClose, 140);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QComboBox* PartnerDialog::addRounding(const QString& objectName)
{
    QComboBox* c = combo(objectName, {u"四捨五入"_s, u"切捨て"_s, u"切上げ"_s}, false, 110, u"端数処理の方法を選択します。"_s);
    addRow(u"端数処理"_s, c);
    bind(objectName, u"TAX_HASU"_s);
    return c;
}

void PartnerDialog::addRegistrationNo()
{
    DBE_JIGYOSYA_NO = addEdit(u"DBE_JIGYOSYA_NO"_s, u"登録番号"_s, u"JIGYOSYA_NO"_s, u"登録番号を入力します。"_s, imClose, 160);
}

void PartnerDialog::addContact()
{
    DBE_TEL = addEdit(u"DBE_TEL"_s, u"TEL"_s, u"TEL"_s, u"電話番号を入力します。"_s, imClose, 160);
    DBE_FAX = addEdit(u"DBE_FAX"_s, u"FAX"_s, u"FAX"_s, u"FAX番号を入力します。"_s, imClose, 160);
    DBE_MAIL = addEdit(u"DBE_MAIL"_s, u"E-mail"_s, u"MAIL"_s, u"E-mailアドレスを入力します。"_s, imClose);
}

void PartnerDialog::addAddress()
{
    DBE_YUBIN = addEdit(u"DBE_YUBIN"_s, u"〒"_s, u"YUBIN"_s,
                        u"住所の郵便番号を入力します。　[F4]キーで住所検索フォームを表示します。"_s, imClose, 110);
    aid(DBE_YUBIN, [this] { A_YUBINExecute(); });
    // "3500902" shows as "350-0902"; Enter on a part of a code opens the address search with it.
    TF_zip::attachZipField(DBE_YUBIN, [this] { A_YUBINExecute(); });
    DBE_AD1 = addEdit(u"DBE_AD1"_s, u"都道府県"_s, u"ADDRESS1"_s, u"住所の都道府県を入力します。"_s, imOpen, 110);
    DBE_AD2 = addEdit(u"DBE_AD2"_s, u"市区町村"_s, u"ADDRESS2"_s, u"住所の市区町村を入力します。"_s, imOpen);
    DBE_AD3 = addEdit(u"DBE_AD3"_s, u"町域"_s, u"ADDRESS3"_s, u"住所の町域を入力します。"_s, imOpen);
    DBE_AD4 = addEdit(u"DBE_AD4"_s, u"番地"_s, u"ADDRESS4"_s, u"住所の番地を入力します。"_s, imClose);
    DBE_AD5 = addEdit(u"DBE_AD5"_s, u"ビル名等"_s, u"ADDRESS5"_s, u"住所のビル名等を入力します。"_s, imOpen);
}

void PartnerDialog::addRemark(const QString& objectName)
{
    DBMemo1 = new QPlainTextEdit;
    DBMemo1->setObjectName(objectName);
    DBMemo1->setToolTip(u"備考欄です。"_s);
    ShellServices::setImeMode(DBMemo1, imOpen);
    addRow(u"備考"_s, DBMemo1);
    DBMemo1->setFixedHeight(60);
    bind(objectName, master_.field("BIKOU"));
}

void PartnerDialog::addBasicPrice(QWidget* parent, QHBoxLayout* row)
{
    DBE_NIPPO_TANKA1 = new DBEdit(parent);
    DBE_NIPPO_TANKA1->setObjectName(u"DBE_NIPPO_TANKA1"_s);
    DBE_NIPPO_TANKA1->setDataField(&dataSet(), u"NIPPO_TANKA1"_s);
    DBE_NIPPO_TANKA1->setAlignment(Qt::AlignRight);
    DBE_NIPPO_TANKA1->setFixedWidth(100);
    DBE_NIPPO_TANKA1->setToolTip(u"基本単価（時給）を入力します。"_s);
    ShellServices::setImeMode(DBE_NIPPO_TANKA1, imClose);
    row->addWidget(new GradientPanel(u"基本単価"_s, parent));
    row->addWidget(DBE_NIPPO_TANKA1);
}

void PartnerDialog::addPrices(QWidget* above)
{
    const bool vendor = master_.partner == Partner::Vendor;
    A_KAMOKU_READ = addCommand({.name = u"A_KAMOKU_READ"_s, .caption = u"単価読込"_s, .key = Qt::Key_F1,
                                .hint = u"他の"_s + master_.noun + u"から単価設定を読込みます。"_s},
                               [this] { A_KAMOKU_READExecute(); });
    A_DELETE = addCommand({.name = u"A_DELETE"_s, .caption = u"単価削除"_s, .key = Qt::Key_F3, .hint = u"選択している品目を削除します。"_s},
                          [this] { A_DELETEExecute(); });
    addMailCommand();
    if (vendor)
        addLabelCommand();
    const QSize size(80, 28);
    toolBar(this, {{A_KAMOKU_READ, u"単価読込 ［F1］"_s}, {A_DELETE, u"行削除 ［F3］"_s}, {A_MAIL, u"メール ［F5］"_s}}, size);
    if (vendor)
        toolButton(A_P_LABEL, u"ラベル ［F9］"_s, size);
    topRow()->insertWidget(1, ToolBar1);

    auto* side = new QWidget;
    side->setObjectName(u"P_TANKA"_s);
    auto* v = new QVBoxLayout(side);
    v->setContentsMargins(0, 0, 0, 0);
    if (above)
        v->addWidget(above);
    // The unit prices key as every grid of lines: Enter and Tab on to the price, then the next line.
    LineGrid::Declaration d;
    d.shape.name = u"RxDBGrid1"_s;
    d.shape.hint = u"摘要ごとの単価を設定します。"_s;
    d.shape.rowHeight = 34;  // room for the two lines of the cost-item cell
    d.shape.alternateRows = true;
    d.rules.keyField = u"SAIMOKU_ID"_s;
    d.rules.headerFields = 0;
    d.rules.commands = LineGrid::GridCommand::Delete;
    d.rules.deleteQuestion = u"選択している単価設定を削除してよろしいですか？"_s;
    d.shape.layoutNumber = -1;  // the dialog keeps no layout file
    Prices = new LineGrid(this, &lines(), d, side);
    RxDBGrid1 = Prices->grid();
    RxDBGrid1->setTitleHeight(22);
    RxDBGrid1->applySettings(ScreenContext::settings());
    Prices->column({.field = u"SAIMOKU_CD"_s, .caption = u"個別に単価を設定する摘要"_s, .width = 300,
                    .picker = [this] { A_SAIMOKU_LISTExecute(); }, .draw = [this](int row, GridCellStyle& st) {
                        if (text(lines(), row, "SAIMOKU_ID").isEmpty()) {
                            st.content = QString();
                            return;
                        }
                        st.firstLineColor = QColor(Qt::black);
                        st.secondLine = cellNote(row);
                        st.secondLineColor = QColor(Qt::blue);
                    }});
    Prices->column({.field = u"JIKYU"_s, .caption = u"単価（時給）"_s, .width = 70, .alignment = Qt::AlignRight});
    v->addWidget(RxDBGrid1, 1);
    addSide(side);
    // Bound once it is a widget of the dialog.
    if (DBE_NIPPO_TANKA1)
        bind(u"DBE_NIPPO_TANKA1"_s, u"NIPPO_TANKA1"_s);
}

QString PartnerDialog::cellNote(int row) const
{
    const ClientDataSet& ds = lines();
    return text(ds, row, "SAIMOKU_NAME") + u"　【"_s + text(ds, row, "KAMOKU_NAME") + u" / "_s + text(ds, row, "HOJO_KAMOKU_NAME") +
           u"】"_s;
}

void PartnerDialog::checkCode()
{
    check(DBE_CD, [this] { return dataSet().fieldByName(master_.field("CD")).asString().trimmed() != u"-1"_s; },
          u"CodeNoに-1は入力できません。"_s);
    require(DBE_CD, u"CodeNoを入力して下さい。"_s);
}

void PartnerDialog::checkName(const QString& emptyMessage)
{
    require(DBE_NAME_S, emptyMessage);
}

bool PartnerDialog::filled(const QString& field) const
{
    return !dataSet().fieldByName(field).asString().isEmpty();
}

void PartnerDialog::checkDays(const QString& payMessage)
{
    check(DBCB_SHIMEBI, [this] { return filled(u"SHIMEBI"_s); }, u"締め日を入力してください。"_s);
    check(DBCB_KESSAI_TSUKI, [this] { return filled(u"KESSAI_TSUKI"_s); }, payMessage);
    check(DBB_KESSAIBI, [this] { return filled(u"KESSAIBI"_s); }, payMessage);
}

void PartnerDialog::checkSharedCode(const QString& sharedWith)
{
    // Vendors and employees number from one range of codes.
    unique(DBE_CD,
           [sharedWith](const QString& code) {
               return u"No： "_s + code + u" はすでに登録されています。\r\n\r\n※ CodeNoは"_s + sharedWith + u"と共用です。"_s;
           },
           master_.field("CD"), [this] { return KEY_CD; });
    unique(DBE_NAME_S, [](const QString& name) { return name + u" はすでに登録されています。"_s; }, master_.field("CD"),
           [this] { return KEY_CD; });
}

bool PartnerDialog::clearMissingCategory()
{
    ClientDataSet& ds = dataSet();
    Field& category = ds.fieldByName(u"SYOZOKU_ID"_s);
    if (!category.isNull() && MasterTable::countUses(master_.categoryTable, u"SYOZOKU_ID"_s, category.asString()) == 0) {
        if (ds.state() == ClientDataSet::State::Browse)
            ds.edit();
        category.clear();
        DBE_SYOZOKU_ID->reload();
        DBE_SYOZOKU_NAME->reload();
    }
    return true;
}

void PartnerDialog::presets(QList<std::pair<QString, QVariant>> values, QStringList companyDays)
{
    presets_ = std::move(values);
    companyDays_ = std::move(companyDays);
}

void PartnerDialog::flag(QCheckBox* box, const QString& field, const QString& marked)
{
    flags_.append({box, field, marked});
}

void PartnerDialog::afterOpen()
{
    ClientDataSet& ds = dataSet();
    if (master_.prices)
        if (Field* f = lines().field(u"JIKYU"_s))
            f->setDisplayFormat(u",0.##"_s);
    if (isNewRecord()) {
        ds.edit();
        // The reservation stored the id as a placeholder code.
        ds.fieldByName(master_.field("CD")).clear();
        for (const auto& [field, value] : presets_)
            ds.fieldByName(field).setValue(value);
        ClientDataSet* company = DM_db_lookup->CDS_T_KAISYA;
        if (!companyDays_.isEmpty() && company->isActive() && !company->isEmpty()) {
            company->first();
            const QString days[] = {u"SHIMEBI"_s, u"KESSAI_TSUKI"_s, u"KESSAIBI"_s};
            for (int i = 0; i < 3 && i < companyDays_.size(); ++i)
                ds.fieldByName(days[i]).setValue(company->fieldByName(companyDays_[i]).value());
        }
    } else if (master_.prices) {
        A_SAIMOKU_SETExecute();
    }
    for (const Flag& f : flags_)
        f.box->setChecked(ds.fieldByName(f.field).asString() == f.marked);
    if (!master_.prices)
        return;
    ClientDataSet& l = lines();
    l.setIndexFieldNames(u"KAMOKU_ID;HOJO_KAMOKU_ID;SAIMOKU_CD"_s);
    l.last();
    Prices->open();
    RxDBGrid1->fitColumnWithoutLayout(u"SAIMOKU_CD"_s);
}

void PartnerDialog::beforeSave()
{
    // Unticked is stored as null, never as an empty text.
    for (const Flag& f : flags_) {
        Field& field = dataSet().fieldByName(f.field);
        if (f.box->isChecked())
            field.setValue(f.marked);
        else
            field.clear();
    }
}

void PartnerDialog::A_SAIMOKU_SETExecute()
{
    DM_db_m->G_KAMOKU_SAIMOKU_SET(KEY_ID);
}

bool PartnerDialog::Cancel_Chk()
{
    bool pending = isDirty();
    QList<const ClientDataSet*> all{&dataSet()};
    for (const ClientDataSet* ds : declaration().alsoOpened)
        all << ds;
    for (const ClientDataSet* ds : all)
        pending = pending || (ds->isActive() && (ds->hasPendingEdit() || ds->changeCount() > 0));
    return !pending || Msg::askCancel(this);
}

void PartnerDialog::A_SAIMOKU_LISTExecute()
{
    LineNavigation& keys = Prices->navigation();
    // Every account and cost item, as a typed code offers: the picker gets no calling mode of
    // another screen's.
    const std::unique_ptr<Picker> picker = PickerRegistry::instance().pick(PickerKind::SaimokuList, keys.pickStart(u"SAIMOKU_CD"_s).toUpper());
    const QString picked = picker ? picker->chosenValue(u"SAIMOKU_CD"_s).toString() : QString();
    if (picked.isEmpty())
        return;
    keys.setPicked(u"SAIMOKU_CD"_s, picked);  // fills the line, its price included, and goes on to the price
    markDirty();
}

void PartnerDialog::A_KAMOKU_READExecute()
{
    TF_g_kamoku_read reader(this);
    reader.KUBUN = master_.noun;
    reader.exec();
    update();
    if (!reader.OK_FLG)
        return;
    Screen::BusyCursor busy;
    ClientDataSet& ds = lines();
    if (ds.state() != ClientDataSet::State::Browse)
        ds.post();
    DM_db_m->G_KAMOKU_COPY();
    markDirty();
}

void PartnerDialog::A_DELETEExecute()
{
    if (!lines().isActive() || lines().isEmpty())
        return;
    RxDBGrid1->setFocus();
    Prices->deleteLine();
    markDirty();
}

void PartnerDialog::A_MAILExecute()
{
    ToolBar1->setFocus();
    DBE_MAIL->updateRecord();
    PartnerCommon::openMail(dataSet().fieldByName(u"MAIL"_s).asString());
}

void PartnerDialog::A_P_LABELExecute()
{
    updateRecords();
    ClientDataSet& ds = dataSet();
    // Only a posted record is printed: a post that fails says why (the guard) and prints nothing.
    if (ds.state() != ClientDataSet::State::Browse)
        ds.post();
    if (ds.state() != ClientDataSet::State::Browse || ds.isEmpty())
        return;
    // The one record on show: the range すべて cannot be chosen.
    TF_label label(this);
    label.RB_ALL->setEnabled(false);
    label.exec();
    if (!label.COMMIT_FLG)
        return;
    PrintRequest request;
    request.REPORT_NAME = master_.noun + u"登録"_s;
    request.takeValues(ds);
    label.completeRequest(request, ds.recNo() - 1);
    Screen::BusyCursor cursor;
    PrintHostOpener::instance().print(this, request);
}

void PartnerDialog::A_SYOZOKU_LISTExecute()
{
    DBE_SYOZOKU_ID->updateRecord();
    if (const auto picker = PickerRegistry::instance().pick(master_.categoryPicker, DBE_SYOZOKU_ID->text().trimmed()))
        storePicked(DBE_SYOZOKU_ID, u"SYOZOKU_ID"_s, picker->chosenId(), {DBE_SYOZOKU_NAME});
}

void PartnerDialog::A_YUBINExecute()
{
    ShellServices* shell = ScreenContext::shell();
    if (!shell)
        return;
    // What the 〒 already holds is searched for at once.
    const std::optional<QString> zip = TF_zip::pick(*shell, this, DBE_YUBIN->text());
    if (!zip)
        return;
    // The postal code fills the address.
    storePicked(DBE_YUBIN, u"YUBIN"_s, *zip, {DBE_AD1, DBE_AD2, DBE_AD3});
}
