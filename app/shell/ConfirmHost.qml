import QtQuick
import Quizmoor

// Shows the confirmations that controllers publish (Notices.confirmRequested) as modal
// dialogs and reports each answer back (Notices.answer). The confirm button answers yes
// and the dialog closes once the action has run; "取消", the close button and, when the
// request allows it, a click outside answer no.
Item {
    id: host
    // Open dialogs by request id.
    property var dialogs: ({})

    Component {
        id: dialogComponent

        DsDialog {
            id: dialog
            property int requestId
            property var request: ({})

            objectName: "confirmDialog"
            title: request.title || ""
            subtitle: request.message || ""
            icon: request.icon || "warning_amber"
            tone: request.tone || "danger"
            maxWidth: request.maxWidth || 420
            showClose: true
            dismissible: request.dismissible === true

            actions: [
                DsButton {
                    objectName: "confirmCancel"
                    label: dialog.request.cancelLabel || "取消"
                    variant: DsButtonVariant.secondary
                    size: DsButtonSize.md
                    expand: true
                    onPressed: dialog.close()
                },
                DsButton {
                    objectName: "confirmAccept"
                    label: dialog.request.confirmLabel || "确定"
                    variant: DsButtonVariant.danger
                    size: DsButtonSize.md
                    expand: true
                    onPressed: Notices.answer(dialog.requestId, true)
                }
            ]

            onClosed: {
                delete host.dialogs[requestId]
                Notices.answer(requestId, false) // nothing when already answered
                destroy()
            }
        }
    }

    Connections {
        target: Notices
        function onConfirmRequested(id, request) {
            const dialog = dialogComponent.createObject(host, { "requestId": id, "request": request })
            host.dialogs[id] = dialog
            dialog.open()
        }
        function onConfirmClosed(id) {
            const dialog = host.dialogs[id]
            if (dialog)
                dialog.close()
        }
    }
}
