import QtQuick
import Quizmoor

// The modal upgrade dialog. It follows the flow: open while flow.dialogOpen, its title,
// body and buttons rebuilt on every change of state; no outside click closes it, and
// while a download or installation runs it has no close button at all.
DsDialog {
    id: dialog
    required property UpgradeFlow flow
    readonly property var specs: flow.dialogActions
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
        readonly property var spec: dialog.specs.length > 0 ? dialog.specs[0] : ({})
        label: spec.label || ""
        variant: spec.variant || "secondary"
        icon: spec.icon || ""
        enabled: spec.enabled === true
        onPressed: dialog.flow.dialogAction(spec.key)
    }
    readonly property DsButton secondAction: DsButton {
        objectName: "upgradeDialogAction1"
        size: "md"
        expand: true
        visible: dialog.specs.length > 1
        readonly property var spec: dialog.specs.length > 1 ? dialog.specs[1] : ({})
        label: spec.label || ""
        variant: spec.variant || "primary"
        icon: spec.icon || ""
        enabled: spec.enabled === true
        onPressed: dialog.flow.dialogAction(spec.key)
    }
    actions: specs.length > 1 ? [firstAction, secondAction] : [firstAction]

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
