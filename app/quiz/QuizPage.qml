import QtQuick
import Quizmoor

// The route "/quiz": the background, then the loading view, the run or its result, the
// quit dialog and the idle prompt when the run asks for them. Everything shown comes from
// the controller; every touch, key and mouse movement on the route is reported to it.
Item {
    id: page
    property QuizLogic logic

    readonly property bool loading: !logic || logic.questionCount === 0

    QuizBackground {
        anchors.fill: parent
        path: page.logic ? page.logic.bgPath : ""
    }

    QuizLoading {
        objectName: "loadingView"
        anchors.centerIn: parent
        visible: page.loading
    }

    Loader {
        id: quizLoader
        anchors.fill: parent
        active: !page.loading && !page.logic.isFinished
        sourceComponent: quizViewComponent
    }
    Loader {
        id: resultLoader
        anchors.fill: parent
        active: !page.loading && page.logic.isFinished
        sourceComponent: resultViewComponent
    }
    Component {
        id: quizViewComponent
        QuizView { objectName: "quizView" }
    }
    Component {
        id: resultViewComponent
        ResultView { objectName: "resultView" }
    }
    Binding {
        target: quizLoader.item
        when: quizLoader.item !== null
        property: "logic"
        value: page.logic
    }
    Binding {
        target: resultLoader.item
        when: resultLoader.item !== null
        property: "logic"
        value: page.logic
    }

    PictureViewer {
        objectName: "pictureViewer"
        anchors.fill: parent
        logic: page.logic
    }

    QuitDialog {
        logic: page.logic
    }

    IdlePrompt {
        objectName: "idlePrompt"
        logic: page.logic
    }

    // Over dialogs and the enlarged picture too: the idle wait starts again at any of it.
    ActivityListener {
        objectName: "activityListener"
        anchors.fill: parent
        onActivity: if (page.logic) page.logic.registerActivity()
    }
}
