/*
 * Edits one part, with its line item, its name under an optional input mask, and the formula and
 * values behind its unit weight. Controls write to the data module's dataset; each changed cell
 * brings control back to showNames, which refreshes the dependent names, captions and weights. The
 * mask has its state in two places, the check box and the data module, and every path that changes
 * one sets the other and then calls applyMask. Picked line items and formulas go through
 * storePicked.
 */
#include "Fhinmei_sub.h"

#include "SaimokuCommon.h"

#include <controls/DBEdit.h>
#include <controls/MessageBox.h>
#include <controls/PickerRegistry.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_list.h>
#include <data/DMdb_m.h>
#include <data/MasterTable.h>
#include <dataset/ClientDataSet.h>
#include <dataset/DataSetError.h>
#include <platform/Colors.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TF_hinmei_sub* F_hinmei_sub = nullptr;

namespace {

const MasterTable kTable_Fhinmei_sub{.table = u"T_HINMEI"_s, .idField = u"HIN_ID"_s, .codeField = u"HIN_CD"_s};

// Starts from the settings for master dialogs and fills in those of the parts table. Both data
// modules must exist, or it throws std::logic_error.
EditDialog::Declaration declareFhinmei_sub()
{
    if (!DM_db_m || !DM_db_list)
        throw std::logic_error("parts dialog without its data modules");
    EditDialog::Declaration s = EditDialog::Declaration::master();
    s.form = u"F_hinmei_sub"_s;
    s.caption = u"部材登録"_s;
    s.dataset = DM_db_m->CDS_HINMEI;
    s.keyField = u"HIN_ID"_s;
    s.idProcedure = u"STR_GET_HIN_ID"_s;
    s.memberRange = true;
    s.table = u"T_HINMEI"_s;
    s.codeField = u"HIN_CD"_s;
    s.trimmed = {u"HIN_CD"_s, u"HIN_NAME"_s};
    s.labelWidth = 100;
    s.fieldWidth = 320;
    return s;
}

// The text a line edit shows for text under an input mask.
QString throughMask(const QString& inputMask, const QString& text)
{
    // A line edit that is never shown does the masking: characters the mask refuses are dropped,
    // so under the mask 999 the text 12A comes back as 12.
    QLineEdit probe;
    probe.setInputMask(inputMask);
    probe.setText(text);
    return probe.text();
}

}  // namespace

TF_hinmei_sub::TF_hinmei_sub(QWidget* parent) : EditDialog(parent, declareFhinmei_sub())
{
    DBE_HIN_CD = addEdit(u"DBE_HIN_CD"_s, u"CodeNo"_s, u"HIN_CD"_s, u"この部材のコード番号を入力します。"_s, imClose, 200);
    DBE_HIN_CD->setUpperCase(true);

    // Made before the code row, which takes it as the name field beside the code.
    DBE_SAIMOKU_NAME = readOnlyEdit(u"DBE_SAIMOKU_NAME"_s, u"SAIMOKU_NAME"_s, 196);
    DBE_SAIMOKU_CD = addCodeRow(u"摘要"_s, u"DBE_SAIMOKU_CD"_s, u"SAIMOKU_CD"_s,
                                u"摘要のコード番号を入力します。　[F4]キーでリストを表示します。"_s, 120, DBE_SAIMOKU_NAME,
                                [this] { A_SAIMOKU_LISTExecute(); });

    DBE_NAME = addEdit(u"DBE_NAME"_s, u"部材"_s, u"HIN_NAME"_s, u"部材名を入力します。"_s, imOpen);
    DBE_BIKOU = addEdit(u"DBE_BIKOU"_s, u"備考"_s, u"HIN_BIKOU"_s, QString(), imOpen);
    CB_MASK = new QCheckBox(u"部材入力マスク(&M)"_s);
    CB_MASK->setObjectName(u"CB_MASK"_s);
    CB_MASK->setToolTip(u"部材の入力マスクを使用するか選択します。"_s);
    CB_MASK->setChecked(true);
    addRow(QString(), CB_MASK);
    // Listens to clicked, not toggled: afterOpen and the data module's signal also set this box,
    // and with toggled their setChecked could run A_MASK_USEExecute and clear the stored name.
    connect(CB_MASK, &QCheckBox::clicked, this, [this] {
        if (isActiveWindow())
            Screen::guard(this, [this] { A_MASK_USEExecute(); });
    });

    beginGroup(u" 重量計算 "_s)->setObjectName(u"GroupBox1"_s);
    DBE_SHIKI_NAME = readOnlyEdit(u"DBE_SHIKI_NAME"_s, u"SHIKI_NAME"_s, 196);
    DBE_SHIKI_ID = addCodeRow(u"単重計算式"_s, u"DBE_SHIKI_ID"_s, u"SHIKI_ID"_s,
                              u"計算式のコード番号を入力します。　[F4]キーでリストを表示します。"_s, 120, DBE_SHIKI_NAME,
                              [this] { A_SHIKI_LISTExecute(); });
    // A number of the part: right-aligned, the input method closed.
    auto number = [this](DBEdit*& edit, const QString& name, const QString& field, const QString& hint) {
        // The edit comes in as a reference to the member, so the same call fills the member and
        // yields the widget for the row.
        edit = new DBEdit;
        edit->setObjectName(name);
        edit->setDataField(&dataSet(), field);
        edit->setToolTip(hint);
        edit->setAlignment(Qt::AlignRight);
        edit->setFixedWidth(120);
        ShellServices::setImeMode(edit, imClose);
        return edit;
    };
    auto unit = [](const QString& text) { return new QLabel(text); };
    // The index runs from 0 while names and fields count from 1: i = 0 makes LB_VAL1 and DBE_VAL1
    // on field VAL1, i = 7 ends with VAL8.
    for (int i = 0; i < 8; ++i) {
        // The variable's meaning, as the formula names it, captions its value.
        LB_VAL[i] = new QLabel;
        LB_VAL[i]->setObjectName(u"LB_VAL%1"_s.arg(i + 1));
        LB_VAL[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        LB_VAL[i]->setFixedWidth(100);
        addRow(LB_VAL[i], {number(DBE_VAL[i], u"DBE_VAL%1"_s.arg(i + 1), u"VAL%1"_s.arg(i + 1),
                                  u"単位重量を算出するための寸法を入力します。"_s)});
    }
    addRow(u"単位重量"_s,
           {number(DBE_TANJYU_M, u"DBE_TANJYU_M"_s, u"TANJYU_M"_s, u"単位重量（kg/m)を入力します。"_s), unit(u"kg/m"_s),
            number(DBE_TANJYU_M2, u"DBE_TANJYU_M2"_s, u"TANJYU_M2"_s, u"単位重量(kg/m2)を入力します。"_s), unit(u"kg/m2"_s),
            number(DBE_TANJYU_PCS, u"DBE_TANJYU_PCS"_s, u"TANJYU_PCS"_s, u"単位重量(kg/pcs)を入力します。"_s),
            unit(u"kg/pcs"_s)});
    DBCB_TANJYU_TANI = new QComboBox;
    DBCB_TANJYU_TANI->setObjectName(u"DBCB_TANJYU_TANI"_s);
    DBCB_TANJYU_TANI->addItems({u"kg/m"_s, u"kg/m2"_s, u"kg/pcs"_s});
    // Adding items selects the first one; -1 leaves the box blank, so that a part without a unit
    // does not appear to have kg/m.
    DBCB_TANJYU_TANI->setCurrentIndex(-1);
    DBCB_TANJYU_TANI->setToolTip(u"単位重量の標準単位を選択します。"_s);
    DBCB_TANJYU_TANI->setFixedWidth(120);
    addRow(u"標準単位"_s, DBCB_TANJYU_TANI);
    bind(u"DBCB_TANJYU_TANI"_s, u"TANJYU_TANI"_s);
    addRow(u"加算重量"_s, {number(DBE_KASAN_JYURYO, u"DBE_KASAN_JYURYO"_s, u"KASAN_JYURYO"_s, u"加算重量を入力します。"_s),
                          unit(u"kg"_s)});
    endGroup();

    require(DBE_HIN_CD, u"CodeNoを入力して下さい。"_s);
    // Tests the line item's name, not the code typed, so a code that brought no name is refused as
    // well.
    check(DBE_SAIMOKU_CD, [this] { return !dataSet().fieldByName(u"SAIMOKU_NAME"_s).asString().isEmpty(); },
          u"摘要を選択してください。"_s);
    require(DBE_NAME, u"部材を入力して下さい。"_s);
    // KEY_CD is handed over so that a part being changed does not count as a duplicate of itself.
    unique(DBE_HIN_CD, [](const QString& code) { return u"No： "_s + code + u" はすでに登録されています。"_s; },
           u"HIN_CD"_s, [this] { return KEY_CD; });
    // A name must be unique within its line item only: the same name under another SAIMOKU_ID
    // passes. The name is compared trimmed, as it is also declared to be trimmed for the record.
    check(DBE_NAME, [this] {
        ClientDataSet& ds = dataSet();
        return kTable_Fhinmei_sub.countOthers(u"HIN_NAME"_s, ds.fieldByName(u"HIN_NAME"_s).asString().trimmed(), u"HIN_CD"_s, KEY_CD,
                                  u"SAIMOKU_ID"_s, ds.fieldByName(u"SAIMOKU_ID"_s).asString()) == 0;
    }, std::function<QString()>([this] {
        return dataSet().fieldByName(u"HIN_NAME"_s).asString().trimmed() + u" はすでに登録されています。"_s;
    }));
    saveRoutine([] { return DM_db_m->HIN_COMMIT(); }, [] { return DM_db_m->lastSaveFailure(); });
    // The cost item first: the data module resolves it before the name is taken under its mask.
    copies({u"SAIMOKU_CD"_s, u"HIN_CD"_s, u"HIN_NAME"_s, u"SHIKI_ID"_s, u"VAL1"_s, u"VAL2"_s, u"VAL3"_s, u"VAL4"_s,
            u"VAL5"_s, u"VAL6"_s, u"VAL7"_s, u"VAL8"_s, u"TANJYU_TANI"_s, u"TANJYU_M"_s, u"TANJYU_M2"_s,
            u"TANJYU_PCS"_s, u"HIN_BIKOU"_s});

    // A cost item chosen for a named part switches the mask off.
    connect(DM_db_m, &TDM_db_m::hinNameMaskSwitchedOff, this, [this] {
        // setChecked does not emit clicked, so the mask has to be applied by hand here, and the
        // name already entered is kept.
        CB_MASK->setChecked(false);
        applyMask();
    });
    // Names beside the codes, the variables' meanings and the weights follow the record at once.
    connect(&dataSet(), &ClientDataSet::cellChanged, this, [this](int, int) { showNames(); });
}

TF_hinmei_sub::~TF_hinmei_sub()
{
}

// Brings the line item's fields into the record first, since its name mask is among them, then
// decides whether the mask can stay on. The mask is switched on for the test so that the name
// field carries its edit format when that is read.
void TF_hinmei_sub::afterOpen()
{
    A_SAIMOKU_SETExecute();
    // The mask stays on unless the stored name does not fit it.
    DM_db_m->SetHinNameMaskOn(true);
    DM_db_m->HIN_NAME_SET_MASK();
    ClientDataSet& ds = dataSet();
    const QString name = ds.fieldByName(u"HIN_NAME"_s).asString();
    const QString mask = DBEdit::inputMaskOf(ds.fieldByName(u"HIN_NAME"_s).editFormat());
    // The name fits when it is empty, when there is no mask, or when it passes through the mask
    // unchanged. Otherwise the mask goes off, because it would show a name other than the stored
    // one.
    const bool fits = name.isEmpty() || mask.isEmpty() || throughMask(mask, name) == name;
    CB_MASK->setChecked(fits);
    DM_db_m->SetHinNameMaskOn(fits);
    applyMask();
    showNames();
}

// The order matters: the data module first sets the mask on the name field, then the edit takes it
// over from there.
void TF_hinmei_sub::applyMask()
{
    DM_db_m->HIN_NAME_SET_MASK();
    DBE_NAME->applyEditMask();
}

// Copies code, name and name mask of the part's line item from T_SAIMOKU into the record. Without
// a line item, or when its row is not found, the record stays untouched.
void TF_hinmei_sub::A_SAIMOKU_SETExecute()
{
    ClientDataSet& ds = dataSet();
    const QString id = ds.fieldByName(u"SAIMOKU_ID"_s).asString();
    if (id.isEmpty())
        return;
    const QVariantMap row =
        MasterTable::rowOf(u"T_SAIMOKU"_s, u"SAIMOKU_ID"_s, id, {u"SAIMOKU_CD"_s, u"SAIMOKU_NAME"_s, u"HIN_NAME_MASK"_s});
    if (row.isEmpty())
        return;
    // Remembered because a record already being edited or inserted must stay open; only one found
    // in browse is opened and posted here.
    const bool wasBrowse = ds.state() == ClientDataSet::State::Browse;
    // Suspended so that writing the code does not set off the data module's own lookup for values
    // that have just been read.
    DM_db_m->SetLookupSuspended(true);
    try {
        if (wasBrowse)
            ds.edit();
        for (const QString& column : {u"SAIMOKU_CD"_s, u"SAIMOKU_NAME"_s, u"HIN_NAME_MASK"_s})
            ds.fieldByName(column).setValue(row.value(column));
        // Display fields only: a stored part goes back to browse without a change of its own.
        if (wasBrowse)
            ds.post();
    } catch (...) {
        // The flag belongs to the shared data module, so it is lifted before the error travels on;
        // otherwise lookups would stay off after this call.
        DM_db_m->SetLookupSuspended(false);
        throw;
    }
    DM_db_m->SetLookupSuspended(false);
    showNames();
}

// Switching the mask on empties the name, which must then be typed under the mask. Switching it
// off keeps the name, and what has been typed so far is stored first, because the closing reload
// would replace it with the field's value.
void TF_hinmei_sub::A_MASK_USEExecute()
{
    ClientDataSet& ds = dataSet();
    if (!ds.isActive())
        return;
    if (CB_MASK->isChecked()) {
        if (ds.state() == ClientDataSet::State::Browse)
            ds.edit();
        ds.fieldByName(u"HIN_NAME"_s).clear();
        DM_db_m->SetHinNameMaskOn(true);
    } else {
        DBE_NAME->updateRecord();
        DM_db_m->SetHinNameMaskOn(false);
    }
    applyMask();
    DBE_NAME->reload();
}

// Runs after every changed cell, so it must not disturb typing: an edit with the focus is not
// reloaded. The captions of the eight values come from VAL1_NAME to VAL8_NAME and are blank while
// the dataset is closed.
void TF_hinmei_sub::showNames()
{
    for (DBEdit* e : {DBE_SAIMOKU_CD, DBE_SAIMOKU_NAME, DBE_SHIKI_ID, DBE_SHIKI_NAME, DBE_TANJYU_M, DBE_TANJYU_M2,
                      DBE_TANJYU_PCS})
        if (e && !e->hasFocus())
            e->reload();
    ClientDataSet& ds = dataSet();
    for (int i = 0; i < 8; ++i)
        if (LB_VAL[i])
            LB_VAL[i]->setText(ds.isActive() ? ds.fieldByName(u"VAL%1_NAME"_s.arg(i + 1)).asString() : QString());
    if (DBCB_TANJYU_TANI && ds.isActive()) {
        // Signals are held back so that showing the stored unit does not pass for a choice by the
        // user. A unit not in the list gives index -1, a blank box.
        const QSignalBlocker quiet(DBCB_TANJYU_TANI);
        DBCB_TANJYU_TANI->setCurrentIndex(DBCB_TANJYU_TANI->findText(ds.fieldByName(u"TANJYU_TANI"_s).asString()));
    }
    if (DBE_NAME && ds.isActive())
        DBE_NAME->applyEditMask();
}

// The typed code is stored first because the picker opens on the field's value, not on the edit's
// text. No picker returned means that nothing was chosen, and the method ends there.
void TF_hinmei_sub::A_SAIMOKU_LISTExecute()
{
    DBE_SAIMOKU_CD->updateRecord();
    // The tree offers the materials account only.
    const std::unique_ptr<Picker> picker = PickerRegistry::instance().pick(
        PickerKind::SaimokuList, dataSet().fieldByName(u"SAIMOKU_CD"_s).asString(), {.caller = PickerScope::CostCaller::PartsMaster, .narrowToCode = true});
    if (!picker)
        return;
    storePicked(DBE_SAIMOKU_CD, u"SAIMOKU_CD"_s, picker->chosenValue(u"SAIMOKU_CD"_s).toString(), {DBE_SAIMOKU_NAME});
    showNames();
}

void TF_hinmei_sub::A_SHIKI_LISTExecute()
{
    DBE_SHIKI_ID->updateRecord();
    const std::unique_ptr<Picker> picker = PickerRegistry::instance().pick(
        PickerKind::ShikiList, dataSet().fieldByName(u"SHIKI_CD"_s).asString(), PickerScope().narrowed());
    if (!picker)
        return;
    // Storing the formula can raise an error from the weight calculation. It is caught here and
    // shown as a warning, so that the formula's standard unit is still stored below.
    try {
        storePicked(DBE_SHIKI_ID, u"SHIKI_ID"_s, picker->chosenValue(u"SHIKI_ID"_s).toString());
    } catch (const DataSetError& e) {
        // The formula is taken; its weight cannot be computed from these values.
        Msg::warn(e.message(), DBE_SHIKI_ID, this);
    }
    storePicked(DBE_SHIKI_ID, u"TANJYU_TANI"_s, picker->chosenValue(u"TANJYU_TANI"_s).toString());
    showNames();
}
