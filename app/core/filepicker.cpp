/*
 * Holds the one picker shared by the program, null until setShared runs.
 */
#include "filepicker.h"

namespace {
std::shared_ptr<FilePicker> g_picker;
}

std::shared_ptr<FilePicker> FilePicker::shared()
{
    return g_picker;
}

void FilePicker::setShared(std::shared_ptr<FilePicker> picker)
{
    g_picker = std::move(picker);
}
