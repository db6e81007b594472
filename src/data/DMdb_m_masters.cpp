// Main data module, master records: partners (vendors, employees, customers), cost items, parts and
// the small masters; the save routines with follow-up updates, the handlers of the master datasets
// and the unit weight of parts. The code entry of their fields is in DMdb_m_codes.cpp.
#include "DMdb_m.h"

#include "DMdb_list.h"
#include "DMdb_lookup.h"
#include "MathsParser.h"
#include "DMdb_m_parts.h"
#include "UnitWeight.h"
#include "ValidationError.h"

#include <dataset/DisplaySuspender.h>


#include <QHash>
#include <array>
#include <optional>

using namespace dmparts;

namespace {

using namespace Qt::StringLiterals;

// Stored as KAMOKU_ID when the HOJO_KAMOKU_ID of a cost item leads to no valid KAMOKU_ID; see
// CDS_SAIMOKUHOJO_KAMOKU_IDChange.
const QString kNoAccount = u"0000000000"_s;

// Switches the code lookups off for a scope; they are on again afterwards, also after an error.
class LookupSuspension {
public:
    // The destructor sets the flag to false without remembering its earlier state, so scopes must
    // not be nested: the inner one would end the suspension of the outer one as well.
    explicit LookupSuspension(TDM_db_m& dm) : dm_(dm) { dm_.SetLookupSuspended(true); }
    ~LookupSuspension() { dm_.SetLookupSuspended(false); }
    // Copying is ruled out because the destructor of a copy would switch the lookups on while the
    // original scope is still running.
    LookupSuspension(const LookupSuspension&) = delete;
    LookupSuspension& operator=(const LookupSuspension&) = delete;

private:
    TDM_db_m& dm_;
};

// Turns the global pointer into a reference, so callers need no null check of their own. Without
// the list module it throws before any record is touched.
TDM_db_list& listModule()
{
    if (!DM_db_list)
        throw std::logic_error("code entry without the list data module");
    return *DM_db_list;
}

using GetTextHandler = QString (TDM_db_m::*)(const Field&) const;
using SetTextHandler = void (TDM_db_m::*)(Field&, const QString&);
using ChangeHandler = void (TDM_db_m::*)(Field&);

// One row of the handler tables below. A member left null means "attach nothing" for that event,
// and applyHandlers then leaves the field's present handler in place.
struct FieldHandlers {
    const char* field;
    GetTextHandler getText = nullptr;
    SetTextHandler setText = nullptr;
    ChangeHandler change = nullptr;
    std::optional<PickerKind> reference;  // a reference field: shows and takes the kind's code
};

// Builds the row of a reference field. The text handlers stay null on purpose: applyHandlers sets
// the ones of the kind first, and a non-null getText or setText would replace them.
FieldHandlers reference(const char* field, PickerKind kind, ChangeHandler change = nullptr)
{
    return {field, nullptr, nullptr, change, kind};
}

// Binds the member functions of a table row to one field. The lambdas keep the module pointer and
// copies of the kind and the member pointers, never a reference to h, because they run long after
// the row is gone. The module has to outlive the field.
void applyHandlers(TDM_db_m* dm, Field& f, const FieldHandlers& h)
{
    if (const std::optional<PickerKind> k = h.reference) {
        f.onGetText = [dm, k](const Field& x, bool) { return dm->referenceText(x, *k); };
        f.onSetText = [dm, k](Field& x, const QString& t) { dm->enterReference(x, t, *k); };
    }
    if (h.getText)
        f.onGetText = [dm, g = h.getText](const Field& x, bool) { return (dm->*g)(x); };
    if (h.setText)
        f.onSetText = [dm, s = h.setText](Field& x, const QString& t) { (dm->*s)(x, t); };
    if (h.change)
        f.onChange = [dm, c = h.change](Field& x) { (dm->*c)(x); };
}

// Fields of the result live from open to close: their handlers are attached at every open.
void attachOnOpen(TDM_db_m* dm, ClientDataSet* ds, std::vector<FieldHandlers> handlers)
{
    // The list is moved into the callback because the tables passed in are temporaries. Using add
    // keeps earlier afterOpen callbacks, which CDS_HINMEI relies on: it registers a second one for
    // its values. A column the result does not have is skipped without an error.
    ds->afterOpen.add([dm, handlers = std::move(handlers)](ClientDataSet& d) {
        for (const FieldHandlers& h : handlers)
            if (Field* f = d.field(name(h.field)))
                applyHandlers(dm, *f, h);
    });
}


// Postal code, a blank, then the five address parts without separators.
QString fullAddress(const ClientDataSet& ds)
{
    // The blank is added even when there is no postal code. With YUBIN "123", ADDRESS1 "A",
    // ADDRESS2 "B" and the rest empty the result is "123 AB"; with nothing filled in it is a
    // single blank, not an empty string.
    QString s = textOf(ds, "YUBIN") + u' ';
    for (const char* part : {"ADDRESS1", "ADDRESS2", "ADDRESS3", "ADDRESS4", "ADDRESS5"})
        s += textOf(ds, part);
    return s;
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// Set-up

void TDM_db_m::initMasterDataSets()
{
    // One parser serves all unit weight calculations of the module; CACALC_TANJYU hands it over
    // for each run. It has to exist before a parts record is opened, as changes there start the
    // calculation.
    MP_TANJYU = new TMathsParser(this);
    // Variables are numbered from 1 and named by letters from "a": i = 1 gives "a" and i = 3 gives
    // "c". A formula text has to use these letters for its values.
    for (int i = 1; i <= TMathsParser::VariableCount; ++i)
        MP_TANJYU->setVariableName(i, QString(QChar(u'a' + i - 1)));
    MP_TANJYU->setLanguage(1);

    // Goes into the setText slot, so it handles the text given to a code column on entry; a value
    // stored with setValue is not routed through this table entry by the code here.
    const auto upper = &TDM_db_m::AnsiUpperCase_CD;
    const std::pair<ClientDataSet*, const char*> codeColumns[] = {
        {CDS_ACCOUNT, "ACCOUNT_CD"},   {CDS_C_SYOZOKU, "SYOZOKU_CD"},         {CDS_G_SYOZOKU, "SYOZOKU_CD"},
        {CDS_K_KUBUN, "K_KUBUN_CD"},   {CDS_HOJO_KAMOKU, "HOJO_KAMOKU_CD"},   {CDS_NOHINSAKI, "NOHINSAKI_CD"},
        {CDS_ZAISHITSU, "ZAI_CD"},
    };
    for (const auto& [ds, column] : codeColumns)
        attachOnOpen(this, ds, {{column, nullptr, upper}});

    // The three person columns share one pair of handlers, which receive the field they work on.
    // CUST_ID and JYUTYU_KUBUN_ID use the general reference handlers, told apart only by their
    // kind.
    attachOnOpen(this, CDS_KOJI,
                 {{"KOJI_CD", nullptr, upper},
                  reference("JYUTYU_KUBUN_ID", PickerKind::JyutyuKubunList),
                  reference("CUST_ID", PickerKind::CustList),
                  {"EIGYO_ID", &TDM_db_m::GYOSYA_IDGetText, &TDM_db_m::GYOSYA_IDSetText},
                  {"TANTO_ID", &TDM_db_m::GYOSYA_IDGetText, &TDM_db_m::GYOSYA_IDSetText},
                  {"GIJYUTSUSYA_ID", &TDM_db_m::GYOSYA_IDGetText, &TDM_db_m::GYOSYA_IDSetText}});
    attachOnOpen(this, CDS_UKEOI,
                 {{"K_CD", nullptr, upper}, reference("K_KUBUN_ID", PickerKind::KKubunList)});
    attachOnOpen(this, CDS_KOSYU,
                 {{"KOSYU_CD", nullptr, upper}, {"K_ID", &TDM_db_m::CDS_KOSYUK_IDGetText, &TDM_db_m::CDS_KOSYUK_IDSetText}});
    attachOnOpen(this, CDS_KOSYU_YOSAN, {{"GYOSYA_ID", &TDM_db_m::GYOSYA_IDGetText, &TDM_db_m::GYOSYA_IDSetText}});
    // YUBIN has only a change handler: once a new postal code is stored, ZIP_SERCH fills the
    // address fields of the same record. CDS_GYOSYA below works the same way.
    attachOnOpen(this, CDS_CUSTMOR,
                 {{"CUST_CD", nullptr, upper},
                  reference("SYOZOKU_ID", PickerKind::CSyozokuList),
                  {"YUBIN", nullptr, nullptr, &TDM_db_m::ZIP_SERCH}});
    attachOnOpen(this, CDS_GYOSYA,
                 {{"GYOSYA_CD", nullptr, upper},
                  reference("SYOZOKU_ID", PickerKind::GSyozokuList),
                  {"YUBIN", nullptr, nullptr, &TDM_db_m::ZIP_SERCH}});
    // Choosing another HOJO_KAMOKU_ID also rewrites KAMOKU_ID through the change handler, so that
    // the two ids of a cost item stay in agreement.
    attachOnOpen(this, CDS_SAIMOKU,
                 {{"SAIMOKU_CD", nullptr, upper},
                  reference("HOJO_KAMOKU_ID", PickerKind::HojoKamokuList, &TDM_db_m::CDS_SAIMOKUHOJO_KAMOKU_IDChange),
                  {"TANI", nullptr, &TDM_db_m::CDS_SAIMOKUTANISetText}});

    // Parts: the formula and its eight values give the unit weight; the cost item is typed by code.
    attachOnOpen(this, CDS_HINMEI,
                 {{"HIN_CD", nullptr, upper},
                  reference("SHIKI_ID", PickerKind::ShikiList, &TDM_db_m::CDS_HINMEISHIKI_IDChange)});
    // A change to one of VAL1 to VAL8 recalculates the unit weight at once. The handlers sit on
    // fields of the result and are therefore set again after each open.
    CDS_HINMEI->afterOpen.add([this](ClientDataSet& ds) {
        for (int i = 1; i <= 8; ++i)
            if (Field* f = ds.field(u"VAL%1"_s.arg(i)))
                f->onChange = [this](Field&) { CACALC_TANJYU(); };
    });
    // The lookup module is tested at open time, not during set-up, because it may not exist yet
    // when this function runs. Without it the formula columns are not declared and the record
    // opens without them.
    CDS_HINMEI->beforeOpen.add([](ClientDataSet& ds) {
        if (!DM_db_lookup)
            return;
        const QStringList formula = {u"SHIKI"_s,     u"KETA"_s,      u"SHIKI_CD"_s,  u"SHIKI_NAME"_s,
                                     u"VAL1_NAME"_s, u"VAL2_NAME"_s, u"VAL3_NAME"_s, u"VAL4_NAME"_s,
                                     u"VAL5_NAME"_s, u"VAL6_NAME"_s, u"VAL7_NAME"_s, u"VAL8_NAME"_s};
        for (const QString& column : formula)
            ds.addField(FieldDef::lookup(column, u"SHIKI_ID"_s, DM_db_lookup->CDS_T_SHIKI, u"SHIKI_ID"_s, column));
    });

    // In-memory code and name fields; declared once, so their handlers are set once.
    auto codeField = [this](ClientDataSet* ds, const QString& field, int size, SetTextHandler set, ChangeHandler change) {
        // The handlers go straight onto the field that addField returns. The row's field name is
        // null here because applyHandlers never reads it; only attachOnOpen does.
        Field& f = ds->addField(FieldDef::inMemory(field, FieldType::Text, size));
        applyHandlers(this, f, {nullptr, nullptr, set, change});
    };
    auto nameField = [](ClientDataSet* ds, const QString& field, int size) {
        ds->addField(FieldDef::inMemory(field, FieldType::Text, size));
    };
    // The three datasets share the same code and name pair and the same change handler.
    // SAIMOKU_CDChange finds out from the field's dataset which further columns it has to fill.
    for (ClientDataSet* ds : {CDS_HINMEI, CDS_G_KAMOKU, CDS_BIKOU}) {
        codeField(ds, u"SAIMOKU_CD"_s, 40, &TDM_db_m::SAIMOKU_CDSetText, &TDM_db_m::SAIMOKU_CDChange);
        nameField(ds, u"SAIMOKU_NAME"_s, 200);
    }
    nameField(CDS_HINMEI, u"HIN_NAME_MASK"_s, 200);
    codeField(CDS_BIKOU, u"HIN_CD"_s, 40, &TDM_db_m::HIN_CDSetText, &TDM_db_m::HIN_CDChange);
    nameField(CDS_BIKOU, u"HIN_NAME"_s, 200);

    // A person's default line items.
    CDS_G_KAMOKU->beforeOpen.add([this](ClientDataSet& ds) { CDS_G_KAMOKUBeforeOpen(ds); });
    CDS_G_KAMOKU->onNewRecord.add([this](ClientDataSet& ds) { CDS_G_KAMOKUNewRecord(ds); });
    CDS_G_KAMOKU->beforePost.add([this](ClientDataSet& ds) { CDS_G_KAMOKUBeforePost(ds); });
    CDS_SHIKI->onNewRecord.add([this](ClientDataSet& ds) { CDS_SHIKINewRecord(ds); });

    // Calculated columns of the lists. A full address may exceed the 400 bytes of a customer's address
    // column: the composed text is kept whole rather than refused.
    for (ClientDataSet* ds : {CDS_Q_GYOSYA, CDS_Q_SYAIN}) {
        ds->addField(FieldDef::calculated(u"OUT_KESSAIBI"_s, FieldType::Text, 28));
        ds->addField(FieldDef::calculated(u"ADDRESS"_s, FieldType::Text));
        ds->onCalcFields.add([this](ClientDataSet& d) { CDS_Q_GYOSYACalcFields(d); });
    }
    CDS_Q_CUSTMOR->addField(FieldDef::calculated(u"OUT_NYUKINBI"_s, FieldType::Text, 30));
    CDS_Q_CUSTMOR->addField(FieldDef::calculated(u"ADDRESS"_s, FieldType::Text));
    CDS_Q_CUSTMOR->onCalcFields.add([this](ClientDataSet& d) { CDS_Q_CUSTMORCalcFields(d); });
    CDS_CUST_KOJI->addField(FieldDef::calculated(u"KOJI_NAME"_s, FieldType::Text, 400));
    CDS_CUST_KOJI->onCalcFields.add([this](ClientDataSet& d) { CDS_CUST_KOJICalcFields(d); });
}

// ------------------------------------------------------------------------------------------------
// In-memory code fields: the record of the code fills id and name

void TDM_db_m::SAIMOKU_CDChange(Field& field)
{
    // While a LookupSuspension is active the caller writes id, name and the dependent columns
    // itself; a query here would cost time and overwrite the copied values, such as a person's own
    // rate.
    if (lookupSuspended_)
        return;
    ClientDataSet& ds = field.dataSet();
    // The dataset is recognised by its address. Only CDS_G_KAMOKU has its account ids and rate
    // filled, and only CDS_HINMEI has its name mask; CDS_BIKOU gets just the id and name.
    const bool lineItem = &ds == CDS_G_KAMOKU;
    const bool part = &ds == CDS_HINMEI;
    auto set = [&ds](const char* column, const QVariant& v) { ds.fieldByName(name(column)).setValue(v); };

    const QString code = field.asString();
    if (code.isEmpty()) {
        // An emptied code sets its dependent columns to null, whereas an unknown code below stores
        // empty texts. The difference matters to HIN_NAME_SET_MASK, which tests SAIMOKU_NAME for
        // null.
        for (const char* column : {"SAIMOKU_ID", "SAIMOKU_NAME"})
            set(column, {});
        if (lineItem)
            for (const char* column : {"KAMOKU_ID", "HOJO_KAMOKU_ID", "JIKYU"})
                set(column, {});
        if (part) {
            set("HIN_NAME_MASK", {});
            // Called last because it reads SAIMOKU_NAME and HIN_NAME_MASK from the record; both
            // must already be cleared or the old mask would be applied again.
            HIN_NAME_SET_MASK();
        }
        return;
    }

    // The query object is kept between calls, so it is closed and its parameter cleared first. An
    // earlier run that ended in an exception may have left it open.
    SQLQ_SAIMOKU_SERCH.close();
    SQLQ_SAIMOKU_SERCH.clearParams();
    SQLQ_SAIMOKU_SERCH.setParam(u"SAIMOKU_CD"_s, code);
    SQLQ_SAIMOKU_SERCH.open();
    const bool found = SQLQ_SAIMOKU_SERCH.next();
    // Texts of an unknown cost item are empty, not null.
    auto text = [&](const char* column) { return found ? SQLQ_SAIMOKU_SERCH.value(name(column)).toString() : QString(u""_s); };
    // The values are copied out because the query is closed before the record is written. Only the
    // first row found counts.
    const QString id = text("SAIMOKU_ID");
    const QString saimokuName = text("SAIMOKU_NAME");
    const QString kamoku = text("KAMOKU_ID");
    const QString hojoKamoku = text("HOJO_KAMOKU_ID");
    // Kept as a variant, unlike the texts: an unknown cost item yields no rate at all, and neither
    // an empty text nor a zero that could pass for a real rate.
    const QVariant tanka = found ? SQLQ_SAIMOKU_SERCH.value(u"TANKA"_s) : QVariant();
    const QString mask = text("HIN_NAME_MASK");
    SQLQ_SAIMOKU_SERCH.close();

    set("SAIMOKU_ID", id);
    set("SAIMOKU_NAME", saimokuName);
    if (lineItem) {
        set("KAMOKU_ID", kamoku);
        set("HOJO_KAMOKU_ID", hojoKamoku);
        set("JIKYU", tanka);  // the cost item's unit price is the person's starting rate
    }
    if (part) {
        set("HIN_NAME_MASK", mask);
        // A part that already has a name keeps it as typed: the mask would not fit it.
        if (!textOf(ds, "HIN_NAME").isEmpty()) {
            // The switch comes before HIN_NAME_SET_MASK so that the edit format is worked out with
            // the mask already off. The signal lets listeners follow a change the user did not
            // make directly.
            SetHinNameMaskOn(false);
            emit hinNameMaskSwitchedOff();
        }
        HIN_NAME_SET_MASK();
    }
}

// Fills HIN_ID and HIN_NAME of a CDS_BIKOU row from the typed part code. An empty code sets both
// to null without a query; an unknown code sets both to empty text, so a part found earlier never
// stays beside a code that does not match it.
void TDM_db_m::HIN_CDChange(Field& field)
{
    if (lookupSuspended_)
        return;
    ClientDataSet& ds = field.dataSet();
    const QString code = field.asString();
    if (code.isEmpty()) {
        ds.fieldByName(u"HIN_ID"_s).clear();
        ds.fieldByName(u"HIN_NAME"_s).clear();
        return;
    }
    SQLQ_HIN_SERCH.close();
    SQLQ_HIN_SERCH.clearParams();
    SQLQ_HIN_SERCH.setParam(u"HIN_CD"_s, code);
    SQLQ_HIN_SERCH.open();
    const bool found = SQLQ_HIN_SERCH.next();
    const QString id = found ? SQLQ_HIN_SERCH.value(u"HIN_ID"_s).toString() : u""_s;
    const QString hinName = found ? SQLQ_HIN_SERCH.value(u"HIN_NAME"_s).toString() : u""_s;
    SQLQ_HIN_SERCH.close();
    ds.fieldByName(u"HIN_ID"_s).setValue(id);
    ds.fieldByName(u"HIN_NAME"_s).setValue(hinName);
}

// Derives KAMOKU_ID from the chosen HOJO_KAMOKU_ID. If the lookup gives no valid value, the
// ten-zero id is stored in place of null, so the column does not keep the id of the previous
// choice.
void TDM_db_m::CDS_SAIMOKUHOJO_KAMOKU_IDChange(Field& field)
{
    const QVariant kamoku = lookupValue(&TDM_db_lookup::CDS_T_HOJO_KAMOKU, "HOJO_KAMOKU_ID", field.value(), "KAMOKU_ID");
    field.dataSet().fieldByName(u"KAMOKU_ID"_s).setValue(kamoku.isValid() ? kamoku : QVariant(kNoAccount));
}

// Copies the formula's unit into the part and recalculates with the values already entered. The
// calculation may throw when the new formula cannot be worked out with them; the unit has been
// changed by then.
void TDM_db_m::CDS_HINMEISHIKI_IDChange(Field& field)
{
    const QVariant unit = lookupValue(&TDM_db_lookup::CDS_T_SHIKI, "SHIKI_ID", field.value(), "TANJYU_TANI");
    field.dataSet().fieldByName(u"TANJYU_TANI"_s).setValue(unit);
    CACALC_TANJYU();
}

// ------------------------------------------------------------------------------------------------
// Partners and masters: reservations, saves and deletes

QString TDM_db_m::INSERT_T_GYOSYA()
{
    return reserveRoutine(8, QStringLiteral("STR_GET_GYOSYA_ID"), SQLQ_GYOSYA_INSERT, QStringLiteral("GYOSYA_ID"), QStringLiteral("GYOSYA_CD"));
}

QString TDM_db_m::INSERT_T_CUSTMOR()
{
    return reserveRoutine(11, QStringLiteral("STR_GET_CUST_ID"), SQLQ_CUST_INSERT, QStringLiteral("CUST_ID"), QStringLiteral("CUST_CD"));
}

// The line items and the partner record go into one saveRoutine call, so the caller gets a single
// result for both.
bool TDM_db_m::GYOSYA_COMMIT()
{
    return saveRoutine(6, {CDS_G_KAMOKU, CDS_GYOSYA});
}

// The line items go first, then the partner, so at no point does a line refer to a partner already
// deleted. Both statements take the same GYOSYA_ID parameter.
bool TDM_db_m::GYOSYA_DELETE(const QString& GYOSYA_ID)
{
    return deleteRoutine(7, {QStringLiteral("DELETE FROM T_GYOSYA_KAMOKU WHERE GYOSYA_ID = :GYOSYA_ID"),
                             QStringLiteral("DELETE FROM T_GYOSYA WHERE GYOSYA_ID = :GYOSYA_ID")},
                         QStringLiteral("GYOSYA_ID"), GYOSYA_ID);
}

bool TDM_db_m::CUST_COMMIT()
{
    return saveRoutine(9, {CDS_CUSTMOR});
}

bool TDM_db_m::CUST_DELETE(const QString& CUST_ID)
{
    return deleteRoutine(10, {QStringLiteral("DELETE FROM T_CUSTMOR WHERE CUST_ID = :CUST_ID")}, QStringLiteral("CUST_ID"), CUST_ID);
}

bool TDM_db_m::SAIMOKU_DELETE(const QString& SAIMOKU_ID)
{
    return deleteRoutine(33, {QStringLiteral("DELETE FROM T_SAIMOKU WHERE SAIMOKU_ID = :SAIMOKU_ID")}, QStringLiteral("SAIMOKU_ID"), SAIMOKU_ID);
}

bool TDM_db_m::HIN_DELETE(const QString& HIN_ID)
{
    return deleteRoutine(34, {QStringLiteral("DELETE FROM T_HINMEI WHERE HIN_ID = :HIN_ID")}, QStringLiteral("HIN_ID"), HIN_ID);
}

bool TDM_db_m::NOHINSAKI_DELETE(const QString& NOHINSAKI_ID)
{
    return deleteRoutine(38, {QStringLiteral("DELETE FROM T_NOHINSAKI WHERE NOHINSAKI_ID = :NOHINSAKI_ID")},
                         QStringLiteral("NOHINSAKI_ID"), NOHINSAKI_ID);
}

// ------------------------------------------------------------------------------------------------
// Master saves: the apply and the updates that follow the master, in one transaction.

bool TDM_db_m::HIN_COMMIT()
{
    if (SQLC_DB.inTransaction())
        return false;  // refused before anything is read
    // Taken from the row the cursor is on, before the save starts. The follow-up therefore
    // concerns this one part, and the cursor must be on the part being saved.
    const QVariantMap params{{u"SAIMOKU_ID"_s, textOf(*CDS_HINMEI, "SAIMOKU_ID")}, {u"HIN_ID"_s, textOf(*CDS_HINMEI, "HIN_ID")}};
    // Rows of T_DENPYO repeat the cost item of their part. If part P moves from cost item X to Y,
    // every T_DENPYO row with HIN_ID P is set to Y, whatever cost item it held before.
    return saveRoutine(35, {CDS_HINMEI}, {{u"UPDATE T_DENPYO SET SAIMOKU_ID = :SAIMOKU_ID WHERE HIN_ID = :HIN_ID"_s, params}});
}

// Saves a cost item and carries its KAMOKU_ID and HOJO_KAMOKU_ID to the two tables that repeat
// them, T_GYOSYA_KAMOKU and T_DENPYO. One parameter map serves both updates, since they use the
// same three names. The ids come from the current row only.
bool TDM_db_m::SAIMOKU_COMMIT()
{
    if (SQLC_DB.inTransaction())
        return false;  // refused before anything is read
    const QVariantMap params{{u"KAMOKU_ID"_s, textOf(*CDS_SAIMOKU, "KAMOKU_ID")},
                             {u"HOJO_KAMOKU_ID"_s, textOf(*CDS_SAIMOKU, "HOJO_KAMOKU_ID")},
                             {u"SAIMOKU_ID"_s, textOf(*CDS_SAIMOKU, "SAIMOKU_ID")}};
    return saveRoutine(36, {CDS_SAIMOKU},
                       {{u"UPDATE T_GYOSYA_KAMOKU SET KAMOKU_ID = :KAMOKU_ID, HOJO_KAMOKU_ID = :HOJO_KAMOKU_ID "
                         "WHERE SAIMOKU_ID = :SAIMOKU_ID"_s,
                         params},
                        {u"UPDATE T_DENPYO SET KAMOKU_ID = :KAMOKU_ID, HOJO_KAMOKU_ID = :HOJO_KAMOKU_ID "
                         "WHERE SAIMOKU_ID = :SAIMOKU_ID"_s,
                         params}});
}

// Saves a HOJO_KAMOKU record and hands its KAMOKU_ID on to the tables that store both ids. A
// further table holding the pair has to join the list below, or its rows would keep the old
// KAMOKU_ID.
bool TDM_db_m::HOJO_KAMOKU_COMMIT()
{
    if (SQLC_DB.inTransaction())
        return false;  // refused before anything is read
    const QVariantMap params{{u"KAMOKU_ID"_s, textOf(*CDS_HOJO_KAMOKU, "KAMOKU_ID")},
                             {u"HOJO_KAMOKU_ID"_s, textOf(*CDS_HOJO_KAMOKU, "HOJO_KAMOKU_ID")}};
    std::vector<FollowUp> followUps;
    // Only the table name is put into the statement text, and it comes from this fixed list; the
    // ids travel as parameters. The first statement reads "UPDATE T_SAIMOKU SET KAMOKU_ID = ...".
    for (const char* table : {"T_SAIMOKU", "T_GYOSYA_KAMOKU", "T_DENPYO", "T_KES_NEBIKI"})
        followUps.push_back({u"UPDATE %1 SET KAMOKU_ID = :KAMOKU_ID WHERE HOJO_KAMOKU_ID = :HOJO_KAMOKU_ID"_s.arg(name(table)), params});
    return saveRoutine(37, {CDS_HOJO_KAMOKU}, followUps);
}

// Adds the rows ticked in the list module (CHK_FLG "1") to the person's line items. Rows are only
// appended to the dataset here; GYOSYA_COMMIT is what saves them. The cursor returns to the line
// it was on, or goes to the last line if there was none.
void TDM_db_m::G_KAMOKU_COPY()
{
    ClientDataSet& lines = *CDS_G_KAMOKU;
    ClientDataSet& source = *listModule().CDS_G_KAMOKU_LIST;
    const QVariant current = lines.isEmpty() ? QVariant() : lines.fieldByName(u"SAIMOKU_ID"_s).value();
    // These three guards undo themselves in reverse order when the function ends, also when a post
    // throws halfway; lines posted before that remain in the dataset.
    DisplaySuspender keepLines(lines);
    DisplaySuspender keepSource(source);
    LookupSuspension noLookups(*this);  // the copied code must not run the cost-item query
    for (source.first(); !source.eof(); source.next()) {
        if (textOf(source, "CHK_FLG") != u"1")
            continue;
        const QVariant id = source.fieldByName(u"SAIMOKU_ID"_s).value();
        // The search covers lines appended earlier in this loop too, so a cost item ticked twice
        // is added once. Without it the duplicate check in CDS_G_KAMOKUBeforePost would throw and
        // end the copy.
        if (lines.lookup(u"SAIMOKU_ID"_s, {id}, u"SAIMOKU_ID"_s).isValid())
            continue;  // the person has this cost item already and keeps its rate
        // Appending runs CDS_G_KAMOKUNewRecord, which supplies GYOSYA_ID. That is why this column
        // is missing from the copied ones.
        lines.append();
        for (const char* column : {"SAIMOKU_ID", "SAIMOKU_CD", "SAIMOKU_NAME", "KAMOKU_ID", "HOJO_KAMOKU_ID", "JIKYU"})
            lines.fieldByName(name(column)).setValue(source.fieldByName(name(column)).value());
        lines.post();
    }
    if (!current.isValid() || !lines.locate(u"SAIMOKU_ID"_s, {current}))
        lines.last();
}

// Restores the in-memory SAIMOKU_CD and SAIMOKU_NAME of the open line items, which are not columns
// of the stored result. It reads them for the given partner in one query, then walks the lines.
// The id must be that of the partner whose lines are open. The cursor ends on the first line.
void TDM_db_m::G_KAMOKU_SAIMOKU_SET(const QString& GYOSYA_ID)
{
    ClientDataSet& lines = *CDS_G_KAMOKU;
    if (!lines.isActive() || lines.isEmpty())
        return;
    QHash<QString, std::pair<QVariant, QVariant>> items;
    SQLQ_TMP.close();
    SQLQ_TMP.setSql(u"SELECT G.SAIMOKU_ID, S.SAIMOKU_CD, S.SAIMOKU_NAME FROM T_GYOSYA_KAMOKU G "
                    "LEFT OUTER JOIN T_SAIMOKU S ON G.SAIMOKU_ID = S.SAIMOKU_ID WHERE G.GYOSYA_ID = :GYOSYA_ID"_s);
    SQLQ_TMP.clearParams();
    SQLQ_TMP.setParam(u"GYOSYA_ID"_s, GYOSYA_ID);
    SQLQ_TMP.open();
    while (SQLQ_TMP.next())
        items.insert(SQLQ_TMP.value(u"SAIMOKU_ID"_s).toString(), {SQLQ_TMP.value(u"SAIMOKU_CD"_s), SQLQ_TMP.value(u"SAIMOKU_NAME"_s)});
    SQLQ_TMP.close();
    DisplaySuspender hold(lines);
    // Writing SAIMOKU_CD would otherwise start SAIMOKU_CDChange for each line and replace the
    // person's saved JIKYU with the cost item's TANKA.
    LookupSuspension noLookups(*this);
    // Matched by id rather than walked in step, so that a line without its cost item shifts nothing.
    for (lines.first(); !lines.eof(); lines.next()) {
        const auto it = items.constFind(lines.fieldByName(u"SAIMOKU_ID"_s).asString());
        if (it == items.constEnd())
            continue;
        lines.edit();
        lines.fieldByName(u"SAIMOKU_CD"_s).setValue(it->first);
        lines.fieldByName(u"SAIMOKU_NAME"_s).setValue(it->second);
        lines.post();
    }
    lines.first();
}

// Looks up the changed postal code in T_ZIP and writes the result to the record the field belongs
// to, so customers and partners can share it. ADDRESS4 and ADDRESS5 are left alone.
void TDM_db_m::ZIP_SERCH(Field& yubin)
{
    ClientDataSet& ds = yubin.dataSet();
    ClientDataSet& zip = *CDS_Q_ZIP;
    zip.close();
    zipConnection();
    zip.setCommandText(u"SELECT * FROM T_ZIP WHERE ZIPCODE = :ZIPCODE"_s);
    zip.clearParams();
    zip.setParam(u"ZIPCODE"_s, yubin.asString());
    // Closes the result on each way out: the early return, an exception from the open or the
    // assignments, and the normal end.
    struct Closer {
        ClientDataSet& ds;
        ~Closer() { ds.close(); }
    } closer{zip};
    zip.open();
    if (zip.isEmpty())
        return;  // an unknown code leaves the address as it is
    // Several rows may carry the same code; the first one is taken without asking.
    zip.first();
    ds.fieldByName(u"ADDRESS1"_s).setValue(zip.fieldByName(u"TODOUHUKEN"_s).value());
    ds.fieldByName(u"ADDRESS2"_s).setValue(zip.fieldByName(u"SIKUTYOUSON"_s).value());
    ds.fieldByName(u"ADDRESS3"_s).setValue(zip.fieldByName(u"TYOUIKI"_s).value());
}

// ------------------------------------------------------------------------------------------------
// Dataset handlers

void TDM_db_m::CDS_G_KAMOKUNewRecord(ClientDataSet& ds)
{
    // The new line belongs to the partner now current in CDS_GYOSYA, so that dataset must be open
    // and on the right record before a line is added.
    ds.fieldByName(u"GYOSYA_ID"_s).setValue(CDS_GYOSYA->fieldByName(u"GYOSYA_ID"_s).value());
}

// Drops the sort order left from the previous record and declares the two name columns as lookups.
// They have to be declared before the open, and are left out while the lookup module does not
// exist.
void TDM_db_m::CDS_G_KAMOKUBeforeOpen(ClientDataSet& ds)
{
    ds.setIndexFieldNames(QString());  // the grid's title order ends with the record
    if (!DM_db_lookup)
        return;
    ds.addField(FieldDef::lookup(u"KAMOKU_NAME"_s, u"KAMOKU_ID"_s, DM_db_lookup->CDS_T_KAMOKU, u"KAMOKU_ID"_s, u"KAMOKU_NAME"_s));
    ds.addField(FieldDef::lookup(u"HOJO_KAMOKU_NAME"_s, u"HOJO_KAMOKU_ID"_s, DM_db_lookup->CDS_T_HOJO_KAMOKU,
                                 u"HOJO_KAMOKU_ID"_s, u"HOJO_KAMOKU_NAME"_s));
}

// Refuses a line without a cost item name and a second line with the same cost item; throwing
// keeps the row from being posted. Both errors name SAIMOKU_CD, the column the user types in,
// though the checks read the name and the id.
void TDM_db_m::CDS_G_KAMOKUBeforePost(ClientDataSet& ds)
{
    const QString saimokuName = textOf(ds, "SAIMOKU_NAME");
    if (saimokuName.isEmpty())
        throw ValidationError(u"摘要を入力してください。"_s, u"SAIMOKU_CD"_s);
    // The other rows as cached; the row being posted is not among the clone's rows, so a row found
    // is another line unless it is this one's stored version.
    const QVariant id = ds.fieldByName(u"SAIMOKU_ID"_s).value();
    // Tells a line from its own stored version. Editing the rate of a stored line finds that same
    // line, the bookmarks agree and the post goes on; a new line with an id already stored finds
    // another bookmark and is refused.
    const ClientDataSet::Bookmark self = ds.bookmark();
    bool duplicate = false;
    {
        // The search moves the clone's cursor and not that of the dataset being posted. The block
        // ends the clone's life before the error is thrown.
        const std::unique_ptr<ClientDataSet> others = ds.clone(ClientDataSet::CloneMode::ResetView);
        duplicate = others->locate(u"SAIMOKU_ID"_s, {id}) && others->bookmark() != self;
    }
    if (duplicate)
        throw ValidationError(saimokuName + u"　は既に入力されています。"_s, u"SAIMOKU_CD"_s);
}

void TDM_db_m::CDS_Q_GYOSYACalcFields(ClientDataSet& ds)
{
    ds.fieldByName(u"OUT_KESSAIBI"_s).setValue(textOf(ds, "KESSAI_TSUKI") + textOf(ds, "KESSAIBI"));
    ds.fieldByName(u"ADDRESS"_s).setValue(fullAddress(ds));
}

void TDM_db_m::CDS_Q_CUSTMORCalcFields(ClientDataSet& ds)
{
    ds.fieldByName(u"OUT_NYUKINBI"_s).setValue(textOf(ds, "NYUKIN_TSUKI") + textOf(ds, "NYUKINBI"));
    ds.fieldByName(u"ADDRESS"_s).setValue(fullAddress(ds));
}

void TDM_db_m::CDS_CUST_KOJICalcFields(ClientDataSet& ds)
{
    ds.fieldByName(u"KOJI_NAME"_s).setValue(textOf(ds, "KOJI_NAME1") + textOf(ds, "KOJI_NAME2"));
}

void TDM_db_m::CDS_SHIKINewRecord(ClientDataSet& ds)
{
    ds.fieldByName(u"KETA"_s).setValue(3);  // a new formula keeps three significant digits
}

// ------------------------------------------------------------------------------------------------
// Unit weight

void TDM_db_m::CACALC_TANJYU()
{
    ClientDataSet& ds = *CDS_HINMEI;
    const QVariant shikiId = ds.fieldByName(u"SHIKI_ID"_s).value();
    // The formula's data is read from the lookup table by SHIKI_ID, not from the lookup columns of
    // the part, so the calculation follows the id just set.
    auto formula = [&](const char* column) { return lookupValue(&TDM_db_lookup::CDS_T_SHIKI, "SHIKI_ID", shikiId, column); };
    const QString unit = formula("TANJYU_TANI").toString();
    std::array<QVariant, 8> values;
    // Index 0 holds VAL1 and index 7 holds VAL8, hence the i + 1. Values are passed on as
    // variants, so a null reaches the calculation as null and not as zero.
    for (int i = 0; i < 8; ++i)
        values[size_t(i)] = ds.fieldByName(u"VAL%1"_s.arg(i + 1)).value();
    const unitweight::Result r = unitweight::compute(*MP_TANJYU, formula("SHIKI").toString(), values, formula("KETA").toInt());
    switch (r.status) {
    case unitweight::Result::Status::NoFormula:
        // Without a formula the weight columns stay as they are, so a weight entered by hand is
        // not lost.
        return;
    case unitweight::Result::Status::Failed: {
        // No weight is better than a stale one: the formula's column is emptied, then the reason told.
        const QString column = unitweight::fieldForUnit(unit);
        // The clearing must come before the throw, which ends the function. A unit without a
        // column of its own has nothing to clear, but the error is still raised.
        if (!column.isEmpty())
            ds.fieldByName(column).clear();
        throw DataSetError(r.error, u"SHIKI"_s);
    }
    case unitweight::Result::Status::Computed:
        break;
    }
    // Only the column of the formula's unit changes; another unit stores nothing.
    const QString column = unitweight::fieldForUnit(unit);
    if (!column.isEmpty())
        ds.fieldByName(column).setValue(r.value);
}

void TDM_db_m::CDS_SAIMOKUTANISetText(Field& field, const QString& text)
{
    field.setValue(unitweight::costItemUnit(text));
}

// Sets the input mask of the part name from three things: the mask switch, whether a cost item is
// set, and the mask text of that cost item. It must run again after a change to one of them. It
// does nothing when the parts dataset is closed or has no HIN_NAME.
void TDM_db_m::HIN_NAME_SET_MASK()
{
    ClientDataSet& ds = *CDS_HINMEI;
    if (!ds.isActive())
        return;
    Field* hinName = ds.field(u"HIN_NAME"_s);
    if (!hinName)
        return;
    const bool costItemKnown = !ds.fieldByName(u"SAIMOKU_NAME"_s).isNull();
    hinName->setEditFormat(unitweight::partNameMask(hinNameMaskOn_, costItemKnown, textOf(ds, "HIN_NAME_MASK")));
}
