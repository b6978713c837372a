import QtQuick
import QtQuick.Templates as T
import Quizmoor

// The question bank tab: statistics, toolbar, search and filters, and the cards of the
// whole bank, newest first, inside the page margin. From 420 high (700 while the bank
// follows a published source and its card takes room above the list; once there are
// questions and the search bar shows, 340 more, 640 below 760 wide) only the card list
// scrolls (its cards are built as they scroll into view); lower, everything scrolls as
// one list, so that the cards never get only a sliver of the screen. An empty bank shows
// the empty state in place of the cards.
//   bank: BankLogic          pagePadding: the page margin
Item {
    id: tab
    required property BankLogic bank
    property real pagePadding: 28

    readonly property bool managed: bank !== null && bank.sync.managed
    readonly property bool empty: !bank || bank.questionTotal === 0
    // The search bar's room; narrower than 760 the statistics and the toolbar take two or
    // three rows each as well.
    readonly property real searchRoom: empty ? 0 : columnWidth < 760 ? 640 : 340
    readonly property bool tall: height >= (managed ? 700 : 420) + searchRoom
    // Filtered to nothing: a note in place of the cards.
    readonly property bool noMatches: !empty && bank.filtering && !bank.searching && bank.shownCount === 0
    readonly property real columnWidth: Math.max(0, width - 2 * pagePadding)
    // Room above the list so that a hovered top card can lift inside it.
    readonly property real liftRoom: 6

    Component {
        id: headerBlock
        Column {
            width: tab.columnWidth
            spacing: 20
            readonly property Item searchBar: filterBar
            BankStatsRow {
                objectName: "statsRow"
                width: parent.width
                total: tab.bank ? tab.bank.questionTotal : 0
                single: tab.bank ? tab.bank.singleCount : 0
                multiple: tab.bank ? tab.bank.multipleCount : 0
                trueFalse: tab.bank ? tab.bank.trueFalseCount : 0
            }
            BankToolbar {
                objectName: "toolbar"
                width: parent.width
                total: tab.bank ? tab.bank.questionTotal : 0
                countText: tab.bank ? tab.bank.countText : ""
                importing: tab.bank ? tab.bank.importing : false
                importPicking: tab.bank ? tab.bank.importPicking : false
                rowsRead: tab.bank ? tab.bank.importRowsRead : 0
                picturesRead: tab.bank ? tab.bank.importPicturesRead : 0
                exporting: tab.bank ? tab.bank.exporting : false
                hardestFirst: tab.bank ? tab.bank.hardestFirst : false
                managed: tab.managed
                onOrderChosen: hardest => tab.bank.hardestFirst = hardest
                onResetCounts: tab.bank.resetAnswerCounts()
                onAdd: tab.bank.showAddDialog()
                onImportExcel: tab.bank.importExcel()
                onExportBank: tab.bank.exportBank()
                onDownloadTemplate: tab.bank.downloadTemplate()
                onClearAll: tab.bank.deleteALLQuestion()
                onSyncSettings: tab.bank.sync.openSettings()
            }
            BankFilterBar {
                id: filterBar
                objectName: "filterBar"
                visible: !tab.empty
                width: parent.width
                bank: tab.bank
                showCount: !tab.tall // filtering scrolls the toolbar away
            }
            BankSyncStrip {
                objectName: "syncStrip"
                visible: tab.managed
                width: parent.width
                sync: tab.bank ? tab.bank.sync : null
            }
            // 20 below the toolbar, before the cards (the list's own header only).
            Item { width: 1; height: 1; visible: !tab.tall }
        }
    }

    Component {
        id: emptyBlock
        DsEmptyState {
            objectName: "emptyState"
            title: "题库还是空的"
            message: "点击右上角「新增题目」手动添加，或使用「Excel 导入」批量导入题目数据"
            DsButton {
                visible: !tab.managed
                label: "新增第一道题"
                icon: "add"
                variant: DsButtonVariant.primary
                size: DsButtonSize.md
                onPressed: tab.bank.showAddDialog()
            }
        }
    }

    Loader {
        id: fixedHeader
        objectName: "fixedHeader"
        active: tab.tall
        x: tab.pagePadding
        y: tab.pagePadding
        width: tab.columnWidth
        sourceComponent: headerBlock
    }

    ListView {
        id: list
        objectName: "questionList"
        x: tab.pagePadding
        y: tab.tall ? fixedHeader.y + fixedHeader.height + 20 - tab.liftRoom : 0
        width: tab.columnWidth
        height: tab.height - y
        topMargin: tab.tall ? tab.liftRoom : tab.pagePadding
        bottomMargin: tab.pagePadding
        clip: true
        spacing: 12
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        model: tab.empty || !tab.bank ? null : tab.bank.questionList
        header: tab.tall ? null : headerBlock
        footer: !tab.tall && tab.empty ? shortEmpty : !tab.tall && tab.noMatches ? shortNoMatches : null
        T.ScrollBar.vertical: DsScrollBar {}

        // The list stays at its top (the header, when it has one, included) while the bank
        // loads and when questions arrive on top (a new one, an import), unless the
        // administrator has scrolled away from it.
        property bool keepTop: true
        readonly property real topY: originY - topMargin
        function toTop() {
            if (keepTop)
                contentY = Math.max(topY, Math.min(filteredTop(), originY + contentHeight + bottomMargin - height))
        }
        // Filtering while everything scrolls as one: the search bar at the top, so that
        // what it found shows under it rather than below the screen's edge.
        function filteredTop() {
            const bar = !tab.tall && tab.bank && tab.bank.filtering && headerItem ? headerItem.searchBar : null
            return bar ? bar.mapToItem(contentItem, 0, 0).y - 12 : topY
        }
        // Where the list stood when a filter was first set: clearing the filters comes
        // back to that question (its top edge where it was).
        property real savedId: -1
        property real savedOffset: 0
        property bool wasFiltering: false
        Connections {
            target: tab.bank
            function onFilterChanged() {
                const was = list.wasFiltering
                list.wasFiltering = tab.bank.filtering
                if (tab.bank.filtering && !was) {
                    const row = list.indexAt(0, list.contentY + list.topMargin + 1)
                    const item = row >= 0 ? list.itemAtIndex(row) : null
                    list.savedId = row >= 0 && !list.keepTop ? tab.bank.questionList.idAt(row) : -1
                    list.savedOffset = item ? item.y - list.contentY : 0
                }
                // A new result starts at its top.
                if (tab.bank.filtering) {
                    list.keepTop = true
                    Qt.callLater(list.toTop)
                }
            }
            function onQuestionListChanged() {
                if (tab.bank.filtering || list.savedId < 0)
                    return
                const row = tab.bank.questionList.rowOf(list.savedId)
                list.savedId = -1
                if (row < 0)
                    return
                list.positionViewAtIndex(row, ListView.Beginning)
                const item = list.itemAtIndex(row)
                if (item)
                    list.contentY = item.y - list.savedOffset
                list.keepTop = false
            }
        }
        onMovementStarted: keepTop = false
        onMovementEnded: keepTop = contentY <= filteredTop() + 1
        onCountChanged: Qt.callLater(toTop)
        onOriginYChanged: Qt.callLater(toTop)
        Connections {
            target: list.model
            ignoreUnknownSignals: true
            function onRowsInserted(parent, first, last) {
                if (first === 0)
                    Qt.callLater(list.toTop)
            }
        }

        delegate: BankQuestionCard {
            width: ListView.view ? ListView.view.width : 0
            height: implicitHeight
            editable: !tab.managed
            onEdit: tab.bank.editQuestion(questionId)
            onRemove: tab.bank.deleteQuestion(questionId)
        }
    }

    Component {
        id: noMatchesBlock
        DsEmptyState {
            objectName: "noMatches"
            title: "没有符合条件的题目"
            message: "换个关键词或减少筛选条件试试"
            DsButton {
                label: "清除筛选"
                icon: "clear_all"
                variant: DsButtonVariant.secondary
                size: DsButtonSize.md
                onPressed: tab.bank.clearFilters()
            }
        }
    }

    Component {
        id: shortNoMatches
        Loader {
            width: tab.columnWidth
            height: 360
            sourceComponent: noMatchesBlock
        }
    }

    Loader {
        objectName: "noMatchesArea"
        active: tab.tall && tab.noMatches
        x: tab.pagePadding
        y: list.y + tab.liftRoom
        width: tab.columnWidth
        height: Math.max(0, tab.height - y - tab.pagePadding)
        sourceComponent: noMatchesBlock
    }

    Component {
        id: shortEmpty
        Loader {
            width: tab.columnWidth
            height: 360
            sourceComponent: emptyBlock
        }
    }

    Loader {
        objectName: "emptyArea"
        active: tab.tall && tab.empty
        x: tab.pagePadding
        y: list.y + tab.liftRoom
        width: tab.columnWidth
        height: Math.max(0, tab.height - y - tab.pagePadding)
        sourceComponent: emptyBlock
    }
}
