pragma Singleton
import QtQuick

// The console's tabs in order (the index is the position): icon (Material Icons name),
// label (sidebar entry and top-bar title) and the one-line description of the wide top
// bar. Shared by the sidebar, the drawer and the top bar.
QtObject {
    readonly property var entries: [
        { "icon": "format_list_bulleted", "label": "题目管理", "description": "维护题库数据，支持手动新增与 Excel 批量导入" },
        { "icon": "tune", "label": "答题设置", "description": "配置出题规则、判定标准与开机自启" },
        { "icon": "wallpaper", "label": "背景样式", "description": "自定义客户端首页与答题页的视觉呈现" },
        { "icon": "slideshow", "label": "屏保设置", "description": "主页空闲时自动进入全屏图片轮播屏保" },
        { "icon": "shield", "label": "安全设置", "description": "修改进入管理后台的数字密码" },
        { "icon": "info_outline", "label": "关于软件", "description": "查看版本信息，检查并安装在线更新" },
        { "icon": "insert_chart", "label": "数据统计", "description": "答题人次、完成率、通过率与高峰时段，可导出统计报表" }
    ]
    // The entry of an index, or an empty one outside the table.
    function entry(index) {
        return index >= 0 && index < entries.length ? entries[index] : { "icon": "", "label": "", "description": "" }
    }
}
