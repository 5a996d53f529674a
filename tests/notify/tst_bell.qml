import QtQuick
import QtTest
import Kiravo

Item {
    id: root
    width: 300
    height: 200

    Component { id: bellComp; VibrateNotificationIcon {} }

    TestCase {
        name: "VibrateNotificationIcon"
        when: windowShown

        function findChild(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const hit = findChild(item.children[i], name)
                if (hit)
                    return hit
            }
            return null
        }

        function test_badgeShowsOnlyAPositiveCount_data() {
            return [{ tag: "zero", count: 0, badge: false }, { tag: "three", count: 3, badge: true },
                    { tag: "negative", count: -1, badge: false }]
        }
        function test_badgeShowsOnlyAPositiveCount(data) {
            const bell = createTemporaryObject(bellComp, root, { count: data.count })
            compare(findChild(bell, "bellBadge").visible, data.badge)
            if (data.badge)
                compare(findChild(bell, "bellCount").text, String(data.count))
        }

        function test_shakeFollowsTheFlagAndStopsWhereItIs() {
            const bell = createTemporaryObject(bellComp, root, { isVibrating: true })
            verify(bell.shaking)
            tryVerify(() => Math.abs(bell.offset) > 0.5)
            bell.isVibrating = false
            verify(!bell.shaking)
            const at = bell.offset
            wait(120)
            compare(bell.offset, at)
            verify(Math.abs(at) <= 4)
            bell.isVibrating = true
            verify(bell.shaking)
        }

        function test_tapRunsTheAction() {
            let taps = 0
            const bell = createTemporaryObject(bellComp, root, { onTap: () => taps++, backgroundColor: "#FFE0B2" })
            compare(findChild(bell, "bellCircle").color, Qt.color("#FFE0B2"))
            mouseClick(findChild(bell, "bellTap"))
            compare(taps, 1)
        }
    }
}
