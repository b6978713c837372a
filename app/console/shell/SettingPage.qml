import QtQuick
import Quizmoor

// The administration console: navigation (a fixed dark sidebar from 900 wide, a drawer
// below), the top bar of the current tab and the tab area, which cross-fades between
// tabs. Every value shown comes from SettingLogic, each tab's from that tab's object
// (logic.bank, logic.rules, ...); the drawer's open state is the page's.
Item {
    id: page
    property SettingLogic logic
    // The eight packaged background pictures the appearance tab offers.
    readonly property var backgroundNames: Assets.builtInBackgrounds()

    readonly property bool useSidebar: width >= 900
    readonly property real pagePadding: width >= 600 ? 28 : 16
    readonly property int currentTab: logic ? logic.currentTab : 0
    property bool drawerOpen: false

    Component {
        id: quizTab
        QuizRulesTab { rules: page.logic ? page.logic.rules : null; padding: page.pagePadding }
    }
    Component {
        id: styleTab
        AppearanceTab {
            appearance: page.logic ? page.logic.appearance : null
            padding: page.pagePadding
            backgroundNames: page.backgroundNames
        }
    }
    Component {
        id: saverTab
        SaverTab { saver: page.logic ? page.logic.saver : null; padding: page.pagePadding }
    }
    Component {
        id: securityTab
        SecurityTab { security: page.logic ? page.logic.security : null; padding: page.pagePadding }
    }

    function openDrawer() {
        if (!useSidebar)
            drawerOpen = true
    }
    function closeDrawer() {
        drawerOpen = false
    }
    // A navigation entry was chosen; in the drawer it also closes the drawer.
    function chooseTab(index, inDrawer) {
        logic.currentTab = index
        if (inDrawer)
            closeDrawer()
    }
    function backHome() {
        closeDrawer()
        logic.backHome()
    }
    function confirmExit() {
        logic.confirmExit()
    }
    function exitApp() {
        logic.exitApp()
    }

    // The content of a tab index; null (an empty area) for tabs not built yet and for
    // indexes outside the table.
    function getTabContent(index) {
        switch (index) {
        case 0: return bankTab
        case 1: return quizTab
        case 2: return styleTab
        case 3: return saverTab
        case 4: return securityTab
        case 5: return page.logic && page.logic.about.upgrade ? aboutTab : null
        }
        return null
    }

    Component {
        id: aboutTab
        CenterColumn {
            maxWidth: 660
            padding: page.pagePadding
            AboutTab {
                objectName: "aboutTab"
                flow: page.logic.about.upgrade
            }
        }
    }

    onUseSidebarChanged: if (useSidebar) closeDrawer()

    Component {
        id: bankTab
        BankTab {
            bank: page.logic ? page.logic.bank : null
            pagePadding: page.pagePadding
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Ds.page
    }

    ConsoleSidebar {
        id: sidebar
        objectName: "sidebar"
        visible: page.useSidebar
        width: 228
        height: parent.height
        currentTab: page.currentTab
        version: page.logic ? page.logic.appVersion : ""
        reporting: page.logic !== null && page.logic.bank.sync.reporting
        onChosen: index => page.chooseTab(index, false)
    }

    Item {
        id: main
        x: page.useSidebar ? sidebar.width : 0
        width: page.width - x
        height: page.height

        ConsoleTopBar {
            id: topBar
            objectName: "topBar"
            width: parent.width
            height: implicitHeight
            currentTab: page.currentTab
            wide: page.useSidebar
            onOpenDrawer: page.openDrawer()
            onBackHome: page.backHome()
            onConfirmExit: page.confirmExit()
        }

        TabArea {
            id: tabArea
            objectName: "tabArea"
            y: topBar.height
            width: parent.width
            height: parent.height - y
            content: page.getTabContent(page.currentTab)
        }
    }

    // The drawer: a scrim over the page and the navigation sliding in from the left.
    Rectangle {
        id: scrim
        objectName: "drawerScrim"
        anchors.fill: parent
        color: "#000000"
        opacity: page.drawerOpen ? 0.45 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        MouseArea {
            anchors.fill: parent
            onClicked: page.closeDrawer()
        }
    }
    ConsoleSidebar {
        id: drawer
        objectName: "drawer"
        width: 280
        height: parent.height
        x: page.drawerOpen ? 0 : -width
        visible: x > -width
        currentTab: page.currentTab
        version: page.logic ? page.logic.appVersion : ""
        reporting: page.logic !== null && page.logic.bank.sync.reporting
        onChosen: index => page.chooseTab(index, true)
        Behavior on x { NumberAnimation { duration: 240; easing.type: Easing.OutCubic } }
    }

    // The question editor while the console has one open.
    Loader {
        id: editorLoader
        active: page.logic !== null && page.logic.bank.editor !== null
        sourceComponent: QuestionEditorDialog {
            objectName: "questionEditor"
            editor: page.logic.bank.editor
            onSave: page.logic.bank.saveQuestion()
            onDismiss: page.logic.bank.closeEditor()
            onPickPicture: page.logic.bank.pickEditorPicture()
            Component.onCompleted: open()
        }
    }

    // The settings of following a published bank while the bank tab has them open.
    Loader {
        active: page.logic !== null && page.logic.bank.sync.form !== null
        sourceComponent: BankSyncDialog {
            form: page.logic.bank.sync.form
            onSave: page.logic.bank.sync.saveSettings()
            onStop: page.logic.bank.sync.stopFollowing()
            onDismiss: page.logic.bank.sync.closeSettings()
            Component.onCompleted: open()
        }
    }

    // What the import does with the bank, once the workbook is picked.
    Loader {
        active: page.logic !== null && page.logic.bank.importChoiceFile !== ""
        sourceComponent: ImportChoiceDialog {
            fileName: page.logic.bank.importChoiceFile
            onChosen: mode => page.logic.bank.chooseImport(mode)
            Component.onCompleted: open()
        }
    }

    // The import report after an import that skipped rows or stored some with warnings.
    Loader {
        active: page.logic !== null && Object.keys(page.logic.bank.importReport).length > 0
        sourceComponent: ImportReportDialog {
            report: page.logic.bank.importReport
            onDismiss: page.logic.bank.closeImportReport()
            Component.onCompleted: open()
        }
    }

    // The upgrade dialog follows the upgrade flow: it opens by itself when a check finds
    // an update.
    Loader {
        active: page.logic !== null && page.logic.about.upgrade !== null
        sourceComponent: UpgradeDialog {
            objectName: "upgradeDialog"
            flow: page.logic.about.upgrade
        }
    }
}
