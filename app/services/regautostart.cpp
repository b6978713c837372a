#include "regautostart.h"

namespace regautostart {

namespace {

void say(const Environment &env, const std::string &text)
{
    if (env.console)
        env.console(std::string(consolePrefix) + text);
}

std::string failureText(const std::exception &e)
{
    return e.what();
}

// Tool output ends with a line break (CR LF on Windows); the console line adds its own.
std::string trimmedEnd(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

std::vector<std::string> queryArguments()
{
    return {"query", runKey, "/v", valueName};
}

std::vector<std::string> addArguments(const std::string &executablePath)
{
    // The quote characters are part of the data: they end up in the stored value, so a
    // path with spaces is read back as one program.
    return {"add", runKey, "/v", valueName, "/t", "REG_SZ", "/d", "\"" + executablePath + "\"", "/f"};
}

std::vector<std::string> deleteArguments()
{
    return {"delete", runKey, "/v", valueName, "/f"};
}

ProcessResult runReg(const Environment &env, const std::vector<std::string> &arguments)
{
    if (!env.runner)
        throw std::logic_error("no process runner");
    try {
        return env.runner->run("reg", arguments);
    } catch (const StartFailure &) {
        const std::optional<std::string> root = env.getenv ? env.getenv("SystemRoot") : std::nullopt;
        if (!root || root->empty())
            throw;
        return env.runner->run(*root + "\\System32\\reg.exe", arguments);
    }
}

bool isEnabledOnWindows(const Environment &env)
{
    return runReg(env, queryArguments()).exitCode == 0;
}

bool setEnabledOnWindows(const Environment &env, bool enabled)
{
    if (enabled) {
        const std::string path = env.executablePath ? env.executablePath() : std::string();
        if (path.empty()) {
            say(env, "取不到当前程序路径，无法设置开机自启");
            return false;
        }
        const ProcessResult added = runReg(env, addArguments(path));
        if (added.exitCode != 0) {
            say(env, "写入注册表失败: " + trimmedEnd(added.standardError));
            return false;
        }
    } else {
        // Deleting a value that does not exist fails harmlessly; the re-query tells.
        runReg(env, deleteArguments());
    }
    return isEnabledOnWindows(env) == enabled;
}

bool isEnabled(const Environment &env)
{
    try {
        return isEnabledOnWindows(env);
    } catch (const std::exception &e) {
        say(env, "读取开机自启状态失败: " + failureText(e));
        return false;
    }
}

bool setEnabled(const Environment &env, bool enabled)
{
    try {
        return setEnabledOnWindows(env, enabled);
    } catch (const std::exception &e) {
        say(env, "设置开机自启失败: " + failureText(e));
        return false;
    }
}

bool ensureApplied(const Environment &env, bool desired)
{
    if (desired)
        return setEnabled(env, true);
    // A query that cannot run at all says nothing about the value: that is a failure, not
    // an absent value.
    bool present = false;
    try {
        present = isEnabledOnWindows(env);
    } catch (const std::exception &e) {
        say(env, "读取开机自启状态失败: " + failureText(e));
        return false;
    }
    if (!present)
        return true;
    return setEnabled(env, false);
}

} // namespace regautostart
