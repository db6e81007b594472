#include "Fkessai_kankyo.h"

#include "ui_Fkessai_kankyo.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSettings>

using namespace Qt::StringLiterals;

TF_kessai_kankyo::TF_kessai_kankyo(QWidget* parent)
    : QDialog(parent), ScreenBase(this, u"Fkessai"_s), ui(std::make_unique<Ui::Fkessai_kankyoForm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    CB_KEI = ui->CB_KEI;
    BB_OK = ui->BB_OK;
    BB_CANCEL = ui->BB_CANCEL;
    connect(BB_OK, &QPushButton::clicked, this, [this] { guard([this] { BB_OKClick(); }); });
    connect(BB_CANCEL, &QPushButton::clicked, this, &QDialog::reject);
}

TF_kessai_kankyo::~TF_kessai_kankyo() = default;

void TF_kessai_kankyo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CB_KEI->setChecked(UchiwakeVisible == u"True"_s);
    COMMIT_FLG = false;
}

void TF_kessai_kankyo::BB_OKClick()
{
    UchiwakeVisible = CB_KEI->isChecked() ? u"True"_s : u"False"_s;
    settings()->setValue(u"UchiwakeVisible"_s, UchiwakeVisible);
    COMMIT_FLG = true;
    accept();
}
