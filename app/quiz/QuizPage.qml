import QtQuick
import Quizmoor

// The route "/quiz": the background, then the loading view, the run or its result, and
// the quit dialog when the run asks for it. Everything shown comes from the controller.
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
}
