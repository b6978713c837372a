pragma ComponentBehavior: Bound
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
        objectName: "quizViewLoader"
        anchors.fill: parent
        active: !page.loading && !page.logic.isFinished
        sourceComponent: QuizView {
            objectName: "quizView"
            logic: page.logic
        }
    }

    Loader {
        objectName: "resultViewLoader"
        anchors.fill: parent
        active: !page.loading && page.logic.isFinished
        sourceComponent: ResultView {
            objectName: "resultView"
            logic: page.logic
        }
    }

    QuitDialog {
        logic: page.logic
    }
}
