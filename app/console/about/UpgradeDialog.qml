import QtQuick
import Quizmoor

// The modal upgrade dialog. It follows the flow: open while flow.dialogOpen, its title,
// body and buttons rebuilt on every change of state; no outside click closes it, and
// while a download or installation runs it has no close button at all.
DsDialog {
    id: dialog
    required property UpgradeFlow flow
    readonly property var buttons: flow.dialogActions
    readonly property bool hasPanel: flow.panelDownload || flow.panelDone || flow.panelError

    maxWidth: 440
    dismissible: false
    title: flow.dialogTitle
    subtitle: flow.dialogSubtitle
    icon: flow.dialogIcon
    tone: flow.dialogTone
    showClose: flow.dialogClosable

    readonly property UpgradePanel panel: UpgradePanel {
        flow: dialog.flow
    }
    body: hasPanel ? [panel] : []

    readonly property DsButton firstAction: DsButton {
        objectName: "upgradeDialogAction0"
        size: "md"
        expand: true
        readonly property var entry: dialog.buttons.length > 0 ? dialog.buttons[0] : ({})
        label: entry.label || ""
        variant: entry.variant || "secondary"
        icon: entry.icon || ""
        enabled: entry.enabled === true
        onPressed: dialog.flow.dialogAction(entry.key)
    }
    readonly property DsButton secondAction: DsButton {
        objectName: "upgradeDialogAction1"
        size: "md"
        expand: true
        visible: dialog.buttons.length > 1
        readonly property var entry: dialog.buttons.length > 1 ? dialog.buttons[1] : ({})
        label: entry.label || ""
        variant: entry.variant || "primary"
        icon: entry.icon || ""
        enabled: entry.enabled === true
        onPressed: dialog.flow.dialogAction(entry.key)
    }
    actions: buttons.length > 1 ? [firstAction, secondAction] : [firstAction]

    onClosed: flow.closeDialog()

    function follow() {
        if (flow.dialogOpen && !opened && !visible)
            open()
        else if (!flow.dialogOpen && visible)
            close()
    }
    Connections {
        target: dialog.flow
        function onChanged() { dialog.follow() }
    }
    Component.onCompleted: follow()
    onParentChanged: follow() // the window's overlay arrived
}
