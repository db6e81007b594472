/*
 * Edits one on/off choice per slip column and stores them when the user confirms; the column names
 * from fields() serve both as settings keys and as keys of boxes_, which ties the stored values to
 * the check boxes.
 */
#include "Fdenpyo_sub_ime.h"

#include "ui_Fdenpyo_sub_ime.h"

#include <QSettings>

using namespace Qt::StringLiterals;

// Stored under the slip dialog's group, which reads them when it is created.
TF_denpyo_sub_ime::TF_denpyo_sub_ime(QWidget* parent)
    : QDialog(parent), ScreenBase(this, u"Fdenpyo_sub"_s), ui(std::make_unique<Ui::Fdenpyo_sub_imeForm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    boxes_ = {{u"SAIMOKU_CD"_s, ui->CB_SAIMOKU_CD}, {u"DENPYO_BIKOU"_s, ui->CB_DENPYO_BIKOU},
              {u"TANI"_s, ui->CB_TANI},             {u"KOJI_ID"_s, ui->CB_KOJI_ID},
              {u"KOSYU_ID"_s, ui->CB_KOSYU_ID},     {u"NOHINSAKI_ID"_s, ui->CB_NOHINSAKI_ID}};
    connect(ui->BB_YES, &QPushButton::clicked, this, [this] { guard([this] { BB_YESClick(); }); });
    connect(ui->BB_NO, &QPushButton::clicked, this, &QDialog::reject);
}

TF_denpyo_sub_ime::~TF_denpyo_sub_ime() = default;

const QStringList& TF_denpyo_sub_ime::fields()
{
    // Each name needs an entry in boxes_, since BB_YESClick() dereferences the box it looks up.
    static const QStringList f{u"SAIMOKU_CD"_s, u"DENPYO_BIKOU"_s, u"TANI"_s, u"KOJI_ID"_s, u"KOSYU_ID"_s, u"NOHINSAKI_ID"_s};
    return f;
}

QCheckBox* TF_denpyo_sub_ime::box(const QString& field) const
{
    // Null for a name that has no box.
    return boxes_.value(field);
}

void TF_denpyo_sub_ime::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Cleared on each show, so a dialog shown again does not report the previous confirmation.
    COMMIT_FLG = false;
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

void TF_denpyo_sub_ime::BB_YESClick()
{
    const auto s = settings();
    for (const QString& f : fields())
        s->setValue(f, boxes_.value(f)->isChecked() ? u"ON"_s : u"OFF"_s);
    // Set before accept() ends the dialog, so whoever waits for it finds the flag ready.
    COMMIT_FLG = true;
    accept();
}
