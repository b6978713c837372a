/*
 * Builds the table that AppUi::start hands to the router, tying each path to its QML page, a
 * dependencies function and the meta-object of a logic class.
 */
#include "routes.h"

#include "../console/shell/settingbinding.h"
#include "../console/shell/settinglogic.h"
#include "../home/splashbinding.h"
#include "../home/splashlogic.h"
#include "../quiz/quizbinding.h"
#include "../quiz/quizlogic.h"

const QList<RouteDef> &Routes::routePage()
{
    // Built once and kept until the process ends, so the returned reference stays valid.
    static const QList<RouteDef> routes{
        {QStringLiteral("/"), QUrl(QStringLiteral("qrc:/Quizmoor/home/SplashPage.qml")), &SplashBinding::dependencies,
         &SplashLogic::staticMetaObject},
        {QStringLiteral("/setting"), QUrl(QStringLiteral("qrc:/Quizmoor/console/shell/SettingPage.qml")),
         &SettingBinding::dependencies, &SettingLogic::staticMetaObject},
        {QStringLiteral("/quiz"), QUrl(QStringLiteral("qrc:/Quizmoor/quiz/QuizPage.qml")), &QuizBinding::dependencies,
         &QuizLogic::staticMetaObject},
    };
    return routes;
}
