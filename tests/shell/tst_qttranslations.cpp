// Qt's own texts (the file dialog's buttons, for one) come in Simplified Chinese from the
// catalogues Qt installs; without them the program goes on with Qt's English texts.

#include "shell/appui.h"
#include "testhome.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

class TestQtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void missingCataloguesAreNoFailure()
    {
        QTemporaryDir empty;
        QCOMPARE(AppUi::loadQtTranslations(empty.path()), 0);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }

    void dialogButtonsInChinese()
    {
        QCOMPARE(AppUi::loadQtTranslations(), 2);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Save"), QStringLiteral("保存"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Open"), QStringLiteral("打开"));
        // What Qt's catalogue leaves out of its own file dialog.
        QCOMPARE(QCoreApplication::translate("FileDialog", "Filter"), QStringLiteral("文件类型"));
        QCOMPARE(QCoreApplication::translate("FileDialog", "File name"), QStringLiteral("文件名"));
    }
};

QUIZMOOR_TEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
