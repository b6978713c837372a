#pragma once

#include <QString>
#include <functional>
#include <memory>

class FilePicker;
class HomeSync;

// The tone of a console notice: its background colour.
enum class NoticeTone { success, warning, danger, neutral };

// What a tab's object reaches outside itself, handed over by the console when it creates
// the tab (tests hand over fakes). None of them holds on to the console: a pick, a copy
// or a write that ends after the console was left still reports through them.
struct TabSeams
{
    // A notice at the top of the window for two seconds.
    std::function<void(const QString &title, const QString &message, NoticeTone tone)> notify;
    // A modal confirmation (danger tone): onConfirm runs on "确定" only.
    std::function<void(const QString &title, const QString &message, std::function<void()> onConfirm)> confirm;
    // The live home controller, or none.
    std::function<HomeSync *()> home;
    // The file picker to ask; none means no dialog can be shown.
    std::function<std::shared_ptr<FilePicker>()> filePicker;
};
