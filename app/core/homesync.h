#pragma once

#include <QStringList>
#include <optional>

// What other routes push into the home screen's controller while it is registered: the
// quiz parameters (time limit included) and bank size it shows, its background, its title and the screen
// saver's pictures. The console finds it through the controller registry
// (ControllerRegistry::findLive<HomeSync>()) without knowing the home folder.
class HomeSync
{
public:
    virtual ~HomeSync() = default;
    // Each value that is given replaces its field; the others stay as they are.
    virtual void syncConfig(std::optional<qint64> numQuestions, std::optional<qint64> questionTotal,
                            std::optional<qint64> passRate) = 0;
    // Re-read the stored background / title.
    virtual void updateBG() = 0;
    virtual void updateShowTitle() = 0;
    // Re-read the stored quiz duration.
    virtual void updateQuizDuration() = 0;
    virtual void syncScreenSaverImages(const QStringList &paths) = 0;
};
