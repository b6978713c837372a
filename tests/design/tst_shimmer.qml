import QtQuick
import QtTest
import Quizmoor

// The shimmer's band crosses the button and then rests off its right edge; frozen, it
// stays where it was put (previews).
Item {
    id: root
    width: 400
    height: 120

    Item {
        id: button
        x: 20
        y: 20
        width: 360
        height: 52
        ShimmerStripe {
            id: stripe
            anchors.fill: parent
        }
    }

    TestCase {
        name: "ShimmerStripe"
        when: windowShown

        function test_sweepsThenRests() {
            // The band crosses (drawn while between the edges) ...
            tryVerify(() => stripe.visible && stripe.shown > 0.2 && stripe.shown < 0.8, 3000)
            // ... and rests off the right edge for 1430 ms of each 2600.
            tryVerify(() => !stripe.visible && stripe.shown === 1, 3000)
        }

        function test_frozenStripeForPreviews() {
            stripe.running = false
            stripe.progress = 0.45
            verify(stripe.visible)
            compare(stripe.shown, 0.45)
            stripe.running = true
        }
    }
}
