#pragma once

#include "../../core/controller.h"
#include "../tabseams.h"

#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class AboutLogic;
class AppearanceLogic;
class BankLogic;
class FilePicker;
class HomeSync;
class RulesLogic;
class SaverLogic;
class SecurityLogic;
class StatsLogic;

// Controller of the administration console ("/setting"). Created when the console opens
// (onInit loads the stored settings and starts the bank load) and disposed when it is
// left (onClose releases the text fields). It keeps the shell's own state — the tab
// switch, the notices and confirmations, leaving — and owns one object per tab, which
// holds that tab's fields and operations and gets what it needs of the shell when it is
// created.
class APP_EXPORT SettingLogic : public Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("SettingLogic is created by its route")

    // The tabs' headers, for the generated code only (the console's headers stay light).
    Q_MOC_INCLUDE("aboutlogic.h")
    Q_MOC_INCLUDE("appearancelogic.h")
    Q_MOC_INCLUDE("banklogic.h")
    Q_MOC_INCLUDE("ruleslogic.h")
    Q_MOC_INCLUDE("saverlogic.h")
    Q_MOC_INCLUDE("securitylogic.h")
    Q_MOC_INCLUDE("statslogic.h")

    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(BankLogic *bank READ bank CONSTANT)
    Q_PROPERTY(RulesLogic *rules READ rules CONSTANT)
    Q_PROPERTY(AppearanceLogic *appearance READ appearance CONSTANT)
    Q_PROPERTY(SaverLogic *saver READ saver CONSTANT)
    Q_PROPERTY(SecurityLogic *security READ security CONSTANT)
    Q_PROPERTY(AboutLogic *about READ about CONSTANT)
    Q_PROPERTY(StatsLogic *stats READ stats CONSTANT)

public:
    // The tone of a console notice: its background colour.
    using SnackTone = NoticeTone;

    // What the console reaches outside itself; tests replace any of them. An empty entry
    // means the program's own: the shared file picker, the live home controller found in
    // the controller registry, closing the console route, closing the application window.
    struct Seams
    {
        std::shared_ptr<FilePicker> filePicker;
        std::function<HomeSync *()> homeController;
        std::function<void()> leaveRoute;
        std::function<void()> closeWindow;
    };

    static constexpr int tabCount = 7;
    static constexpr int bankTab = 0;
    static constexpr int statsTab = 6;

    explicit SettingLogic(Seams seams = Seams(), QObject *parent = nullptr);
    ~SettingLogic() override;

    void onInit() override;
    void onClose() override;

    int currentTab() const { return m_currentTab; }
    // Any index is kept; the page shows an empty area outside 0 to 6.
    void setCurrentTab(int index);
    QString appVersion() const;
    // True once onClose has released the tabs' text fields.
    bool fieldsReleased() const;

    BankLogic *bank() const { return m_bank; }
    RulesLogic *rules() const { return m_rules; }
    AppearanceLogic *appearance() const { return m_appearance; }
    SaverLogic *saver() const { return m_saver; }
    SecurityLogic *security() const { return m_security; }
    AboutLogic *about() const { return m_about; }
    StatsLogic *stats() const { return m_stats; }

    // What a tab's object gets of the shell: the notices, the confirmation, the home
    // controller and the file picker of these seams (the program's own where empty).
    static TabSeams tabSeams(const Seams &seams);

    // A notice at the top of the window for two seconds: white text and information
    // icon on the tone's colour.
    Q_INVOKABLE void snack(const QString &title, const QString &message, SnackTone tone);
    // A modal confirmation (danger tone, warning icon): "确定" runs onConfirm and then
    // closes the dialog; "取消", the close button and a click outside run nothing.
    static void showConfirmDialog(const QString &message, std::function<void()> onConfirm, const QString &title);
    // Leaves the console for the home screen (the page closes its drawer first).
    Q_INVOKABLE void backHome();
    // Asks "确定退出系统？"; only "确定退出" closes the application.
    Q_INVOKABLE void confirmExit();
    Q_INVOKABLE void exitApp();

    // snack() without a console.
    static void publishSnack(const QString &title, const QString &message, SnackTone tone);

signals:
    void currentTabChanged();

private:
    Seams m_seams;
    int m_currentTab = 0;
    bool m_closed = false;
    BankLogic *m_bank = nullptr;
    RulesLogic *m_rules = nullptr;
    AppearanceLogic *m_appearance = nullptr;
    SaverLogic *m_saver = nullptr;
    SecurityLogic *m_security = nullptr;
    AboutLogic *m_about = nullptr;
    StatsLogic *m_stats = nullptr;
};
