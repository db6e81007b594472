// Issue 93: on a machine without the BIZ UD faces the pages printed Japanese in Noto CJK, whose text a
// PDF gives back as radicals, and nothing said so. The first preview of a run names the packages to
// install; a later one says nothing. Run on the project's fonts without BIZ UD (set before the
// application reads them).
#include "ReportSamples.h"

#include <printing/Fpreview_vb.h>
#include <printing/xlsx/XlsxModel.h>

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include "PrintGestures.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

// The fonts of the configuration in force (the project's) but the BIZ UD folders and files.
void withoutBizUd()
{
    QFile project(qEnvironmentVariable("FONTCONFIG_FILE"));
    if (!project.open(QIODevice::ReadOnly))
        qFatal("no font configuration to start from (FONTCONFIG_FILE)");
    static QTemporaryFile conf(QDir::tempPath() + u"/velna-fonts-XXXXXX.conf"_s);
    if (!conf.open())
        qFatal("cannot write a font configuration");
    for (const QByteArray& line : project.readAll().split('\n'))
        if (!line.contains("bizud"))
            conf.write(line + '\n');
    conf.flush();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(conf.fileName()));
}

std::unique_ptr<TF_preview_vb> openPreview()
{
    auto p = std::make_unique<TF_preview_vb>(ScreenContext::mainWindow());
    samples::fillProbe(p->XlsReport1, 1);
    p->REPORT_TITLE = u"資材一覧表"_s;
    p->PAGE_COUNT = p->XlsReport1.pageCount();
    p->ShowModal();
    return p;
}

}  // namespace

class TstPreviewFonts : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QWidget main_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        printgesture::showPreviewsInPlace(dir_.path(), main_);
    }
    void cleanupTestCase() { printgesture::endPreviewsInPlace(); }

    void missingFacesNamedOnce()
    {
        QVERIFY2(!QFontDatabase::hasFamily(u"BIZ UDPGothic"_s) && !QFontDatabase::hasFamily(u"BIZ UDMincho"_s),
                 "the configuration still offers BIZ UD");
        QVERIFY(QFontDatabase::hasFamily(u"Noto Sans CJK JP"_s));
        QCOMPARE(xlsx::missingFontPackages(),
                 (QStringList{u"fonts-morisawa-bizud-gothic"_s, u"fonts-morisawa-bizud-mincho"_s}));

        QStringList shown;
        testutil::answerBoxesByKey(shown, 1);
        auto first = openPreview();
        QTRY_COMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(u"BIZ UD"_s), qPrintable(shown[0]));
        QVERIFY2(shown[0].contains(u"sudo apt-get install fonts-morisawa-bizud-gothic fonts-morisawa-bizud-mincho"_s),
                 qPrintable(shown[0]));
        QVERIFY(first->isVisible());
        gesture::press(Qt::Key_F12);  // 閉じる
        QVERIFY(!first->isVisible());

        Msg::Recorder later;
        auto second = openPreview();
        gesture::settle(100);
        QVERIFY2(later.texts().isEmpty(), qPrintable(later.texts().join(u'\n')));
    }
};

VELNA_TEST_RUNNER(TstPreviewFonts, withoutBizUd(); VELNA_TEST_APP(QApplication))
#include "tst_previewfonts.moc"
