/*
 * Shows the caller's dataset of projects in a read-only grid and lets the user set or clear a mark
 * in its CHOICE field. The dataset is edited in place, so the marks themselves are the result and
 * COMMIT_FLG tells whether they were confirmed. Showing the dialog resets the flag and filters one
 * project out, and the toggle and all on/off commands then work on the filtered rows. OK looks for
 * a marked row by narrowing that same filter for a moment. The destructor removes the filter and
 * saves the size.
 */
#include "Fhaifu_sub_koji.h"

#include "ui_Fhaifu_sub_koji.h"

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <dataset/ClientDataSet.h>

#include <QKeyEvent>

namespace {
// Button2Click appends this text after an AND, so it has to stay a condition that can be joined
// that way.
const QString kNotCommon = QStringLiteral("KOJI_ID <> '0000000000'");
// The value stored in CHOICE for a chosen row. Button2Click repeats the character inside its
// filter text, so the two must change together.
const QString kMark_Fhaifu_sub_koji = QStringLiteral("●");
}  // namespace

TF_haifu_sub_koji::TF_haifu_sub_koji(ClientDataSet* targets, QWidget* parent)
    : QDialog(parent), ScreenBase(this, QStringLiteral("F_haifu_sub_koji")), ui(std::make_unique<Ui::TF_haifu_sub_koji>()),
      list_(targets)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("F_haifu_sub_koji"));
    setMinimumSize(720, 296);
    RxDBGrid1 = new TMultiTitleRxDBGrid(ui->P_GRID);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    ui->P_GRID->layout()->addWidget(RxDBGrid1);
    RxDBGrid1->setRowSelect(true);
    RxDBGrid1->setListPainting(true);
    RxDBGrid1->setRowColours(TMultiTitleRxDBGrid::RowColours::Window);
    RxDBGrid1->setToolTip(QStringLiteral("行ダブルクリックで選択・非選択を切替えます。"));
    RxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RxDBGrid1->setDataSet(list_);
    auto col = [](const char* field, const QString& title, int width, Qt::Alignment align) {
        GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.caption = title;
        c.width = width;
        c.alignment = align;
        c.titleAlignment = Qt::AlignHCenter;
        c.readOnly = true;
        return c;
    };
    RxDBGrid1->setColumns({col("CHOICE", QStringLiteral("選択"), 30, Qt::AlignHCenter),
                           col("KOJI_CD", QStringLiteral("CodeNo"), 80, Qt::AlignHCenter),
                           col("KOJI_NAME_S", QStringLiteral("工事名"), 220, Qt::AlignLeft),
                           col("CUST_NAME_S", QStringLiteral("顧客名"), 160, Qt::AlignLeft),
                           col("KANSEI", QStringLiteral("進捗"), 40, Qt::AlignHCenter),
                           col("KOKI_S", QStringLiteral("着工日"), 80, Qt::AlignHCenter),
                           col("KOKI_E", QStringLiteral("完成（予定）日"), 80, Qt::AlignHCenter)});
    RxDBGrid1->restoreLayout(ScreenContext::settings(), QStringLiteral("F_haifu_sub_koji"));
    RxDBGrid1->addCellStyle([this](int row, const GridColumn& c, GridCellStyle& st) {
        // The row being painted need not be the current record, so its values are read by row
        // number through cellValue and not from the field itself.
        const Field* choice = list_->field(QStringLiteral("CHOICE"));
        const bool chosen = choice && list_->cellValue(row, choice->index()).toString() == kMark_Fhaifu_sub_koji;
        // A selected row keeps the selection colour; the chosen colour shows once the cursor has
        // left it.
        if (!st.selected && chosen)
            st.background = Colors::toQColor(ScreenContext::settings().GridColor, palette());
        if (c.fieldName == QLatin1String("CHOICE")) {
            // Only the display changes here: the dataset holds ●, the cell shows ✔, and an
            // unmarked row shows nothing.
            st.content = chosen ? QStringLiteral("✔") : QString();
            st.alignment = Qt::AlignHCenter;
        }
        const Field* kansei = list_->field(QStringLiteral("KANSEI"));
        if (c.fieldName == QLatin1String("KANSEI") && kansei &&
            list_->cellValue(row, kansei->index()).toString() == QStringLiteral("未成"))
            st.text = Qt::red;
    });
    connect(RxDBGrid1, &QAbstractItemView::doubleClicked, this, [this] { guard([this] { A_SELECTExecute(); }); });
    connect(RxDBGrid1, &TMultiTitleRxDBGrid::titleBtnClick, this, [this](int, const QString& field) {
        // The name column sorts by its reading, so a click on KOJI_NAME_S gives
        // KOJI_NAME_KANA;KOJI_ID, while CUST_NAME_S gives CUST_NAME_S;KOJI_ID. KOJI_ID settles the
        // order of equal values.
        const QString key = field == QLatin1String("KOJI_NAME_S") ? QStringLiteral("KOJI_NAME_KANA") : field;
        list_->setIndexFieldNames(key + QStringLiteral(";KOJI_ID"));
    });
    RxDBGrid1->installEventFilter(this);

    A_SELECT = addCommand({.name = QStringLiteral("A_SELECT"), .caption = QStringLiteral("選択(&S)"),
                           .hint = QStringLiteral("選択・非選択を切替えます。")},
                          [this] { A_SELECTExecute(); });
    A_ALL_OFF = addCommand({.name = QStringLiteral("A_ALL_OFF"), .caption = QStringLiteral("すべて非選択(&C)"),
                            .hint = QStringLiteral("選択をすべて解除します。")},
                           [this] { setAll(false); });
    A_ALL_ON = addCommand({.name = QStringLiteral("A_ALL_ON"), .caption = QStringLiteral("すべて選択(&A)"),
                           .hint = QStringLiteral("すべて選択します。")},
                          [this] { setAll(true); });
    // A tool button shows an action's icon text, which drops the accelerator: the captions keep theirs.
    A_ALL_OFF->setIconText(A_ALL_OFF->text());
    A_ALL_ON->setIconText(A_ALL_ON->text());
    ui->TB_ALL_OFF->setDefaultAction(A_ALL_OFF);
    ui->TB_ALL_ON->setDefaultAction(A_ALL_ON);
    ui->TB_ALL_OFF->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ui->TB_ALL_ON->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(ui->Button2, &QPushButton::clicked, this, [this] { guard([this] { Button2Click(); }); });
    connect(ui->Button1, &QPushButton::clicked, this, [this] {
        // Marks are posted as they are toggled, and cancelling does not take them back. The caller
        // has to go by the flag or the dialog result.
        COMMIT_FLG = false;
        reject();
    });
    const auto s = settings();
    resize(s->value(QStringLiteral("Width"), 720).toInt(), s->value(QStringLiteral("Height"), 640).toInt());
}

TF_haifu_sub_koji::~TF_haifu_sub_koji()
{
    // The dataset is used beyond this dialog, so the filter set on opening is taken off again and
    // the excluded project is visible once more.
    list_->setFilter(QString());
    list_->setFiltered(false);
    if (ScreenContext::settings().GridSave)
        RxDBGrid1->storeLayout(ScreenContext::settings(), QStringLiteral("F_haifu_sub_koji"));
    const auto s = settings();
    s->setValue(QStringLiteral("Width"), width());
    s->setValue(QStringLiteral("Height"), height());
}

void TF_haifu_sub_koji::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // An OK from an earlier showing must not count for this one.
    COMMIT_FLG = false;
    if (!RxDBGrid1->layoutRestored())
        RxDBGrid1->fitColumnWithoutLayout(QStringLiteral("CUST_NAME_S"));
    guard([this] { A_DATA_OPENExecute(); });
    RxDBGrid1->setFocus(Qt::OtherFocusReason);
}

void TF_haifu_sub_koji::A_DATA_OPENExecute()
{
    list_->setFilter(kNotCommon);
    list_->setFiltered(true);
    list_->first();
}

void TF_haifu_sub_koji::A_SELECTExecute()
{
    if (!list_->isActive() || list_->isEmpty())
        return;
    Field& choice = list_->fieldByName(QStringLiteral("CHOICE"));
    // Works on the current record: anything other than the mark, an empty value included, counts
    // as not chosen and becomes chosen.
    const bool on = choice.asString() != kMark_Fhaifu_sub_koji;
    list_->edit();
    if (on)
        choice.setValue(kMark_Fhaifu_sub_koji);
    else
        choice.clear();
    list_->post();
    RxDBGrid1->viewport()->update();
}

void TF_haifu_sub_koji::setAll(bool on)
{
    if (!list_->isActive())
        return;
    // The loop below moves the cursor, so the current project is remembered by KOJI_ID and looked
    // up again afterwards. An empty list leaves the key empty and skips the lookup.
    const QString key = list_->isEmpty() ? QString() : list_->fieldByName(QStringLiteral("KOJI_ID")).asString();
    list_->disableControls();
    Field& choice = list_->fieldByName(QStringLiteral("CHOICE"));
    // Walks the filtered view, so the project hidden by kNotCommon is neither marked nor cleared.
    for (list_->first(); !list_->eof(); list_->next()) {
        list_->edit();
        if (on)
            choice.setValue(kMark_Fhaifu_sub_koji);
        else
            choice.clear();
        list_->post();
    }
    if (!key.isEmpty())
        list_->locate(QStringLiteral("KOJI_ID"), {key});
    list_->enableControls();
}

void TF_haifu_sub_koji::Button2Click()
{
    list_->disableControls();
    // The dataset does the search: with the mark added to the filter, an empty view means nothing
    // is chosen. The normal filter returns before the controls are enabled, so the grid does not
    // show the narrowed list.
    list_->setFilter(QStringLiteral("CHOICE = '●' AND ") + kNotCommon);
    const bool none = list_->isEmpty();
    list_->setFilter(kNotCommon);
    list_->enableControls();
    if (none) {
        Msg::warn(QStringLiteral("配賦する工事を選択してください。"), RxDBGrid1, this);
        return;
    }
    COMMIT_FLG = true;
    accept();
}

bool TF_haifu_sub_koji::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RxDBGrid1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            guard([this] { A_SELECTExecute(); });
            // Reporting the key as handled keeps Enter from travelling on to the dialog, where
            // QDialog would press its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
