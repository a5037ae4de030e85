// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <optional>

namespace {

using Action = CommandLine::Action;

// parse() and helpText() both run off rows of this type, so a new row is accepted and listed
// without touching either. parse() turns the arguments into one CommandLine, trying each word as
// an own option, then as one of Qt's, and stops at the first that is neither.
struct Option {
    // Spelled with its dashes and compared whole, so "-next" does not match "--next".
    const char *name;
    Action action;
    // Read by main() only when the action is Send; the Next in the --help and --version rows is
    // filler.
    RemoteCommand command;
    const char *help;
};

// The program's own options: the command line's one table (help lists them in this order).
constexpr Option kOptions[] = {
    {"--next", Action::Send, RemoteCommand::Next, "换到下一张图片（同菜单“下一个”）"},
    {"--previous", Action::Send, RemoteCommand::Previous, "换回上一张图片（同菜单“上一个”）"},
    {"--pause", Action::Send, RemoteCommand::Pause, "暂停自动更换壁纸（取消勾选“自动更换壁纸”）"},
    {"--resume", Action::Send, RemoteCommand::Resume, "继续自动更换壁纸（勾选“自动更换壁纸”）"},
    {"--toggle-pause", Action::Send, RemoteCommand::TogglePause, "切换“自动更换壁纸”的勾选"},
    {"--help", Action::Help, RemoteCommand::Next, "显示本帮助并退出"},
    {"--version", Action::Version, RemoteCommand::Next, "显示版本信息并退出"},
};
// Compares counts, not spellings: 7 rows against 5 remote names plus --help and --version.
static_assert(std::size(kOptions) == std::size(kRemoteCommandNames) + 2, "every remote command has an option");

// Qt's own options, taken by QGuiApplication and QApplication with one dash or two; some take
// the next argument (or "=value") as their value.
struct QtOption {
    // Without dashes, unlike Option::name, since qtOptionLength() strips them before comparing.
    const char *name;
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true}, {"qwindowtitle", true}, {"qwindowscreen", true},
    {"display", true}, {"geometry", true}, {"style", true}, {"stylesheet", true}, {"session", true},
    {"name", true}, {"title", true}, {"visual", true}, {"ncols", true},
    {"reverse", false}, {"widgetcount", false}, {"cmap", false}, {"sync", false}, {"nograb", false},
    {"dograb", false}, {"testability", false}, {"qmljsdebugger", false},
};

const Option *ownOption(const QString &name)
{
    for (const Option &option : kOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

// How many arguments Qt's option at arguments[i] takes (itself and its value); 0 when it is none.
int qtOptionLength(const QStringList &arguments, qsizetype i)
{
    QString word = arguments.at(i);
    // A lone "-" or "--" names no option; parse() then reports it as unrecognised.
    if (!word.startsWith(QLatin1Char('-')) || word == QLatin1String("-") || word == QLatin1String("--"))
        return 0;
    word.remove(0, word.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype equals = word.indexOf(QLatin1Char('='));
    const QString name = equals < 0 ? word : word.left(equals);
    for (const QtOption &option : kQtOptions) {
        if (name != QLatin1String(option.name))
            continue;
        // "-style=fusion" carries its value in the same argument and "-reverse" has none, so both
        // count 1; "-style fusion" counts 2.
        if (equals >= 0 || !option.takesValue)
            return 1;
        return i + 1 < arguments.size() ? 2 : 0;   // a value is missing: not Qt's to take
    }
    return 0;
}

// Builds a fresh result, so an option accepted earlier in the line leaves no trace in it.
CommandLine usageError(const QString &error)
{
    CommandLine line;
    line.action = Action::UsageError;
    line.error = error;
    return line;
}

} // namespace

// An empty list, or one with Qt's options only, keeps the default action, Start. Qt's options are
// stepped over, not stored: QApplication reads them again from argv.
CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    std::optional<QString> chosen;   // the option that set the action
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &word = arguments.at(i);
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        // Looked up by the part before "=", so that "--next=3" is reported as an option that takes
        // no value rather than as an unknown one.
        if (const Option *option = ownOption(equals < 0 ? word : word.left(equals))) {
            if (equals >= 0)
                return usageError(QStringLiteral("选项“%1”不接受参数").arg(QLatin1String(option->name)));
            // Holds for a repeat too: "--next --next" is refused like "--next --pause".
            if (chosen)
                return usageError(QStringLiteral("选项“%1”和“%2”不能同时使用").arg(*chosen, word));
            chosen = word;
            line.action = option->action;
            line.command = option->command;
            continue;
        }
        if (const int length = qtOptionLength(arguments, i)) {
            // The loop's own ++i steps over the option itself. With "-platform xcb" at 0 the
            // length is 2, i becomes 1, and the next word read is at 2. The value is never
            // examined, so in "-title --next" the second word is a title, not a command.
            i += length - 1;
            continue;
        }
        if (word.startsWith(QLatin1Char('-')))
            return usageError(QStringLiteral("无法识别的选项“%1”").arg(word));
        return usageError(QStringLiteral("多余的参数“%1”").arg(word));
    }
    return line;
}

QString CommandLine::helpText()
{
    QString text = QStringLiteral("用法：lumiva-wallpaper [选项]\n"
                                  "不带选项时启动托盘程序（本会话中已有一份在运行时不再启动）。\n"
                                  "带命令选项时，让本会话中正在运行的那份程序执行它，并立即返回。\n\n"
                                  "选项：\n");
    // The width of -16 pads names on the right to align the help column: "--toggle-pause" has 14
    // characters and gets 2 spaces.
    for (const Option &option : kOptions)
        text += QStringLiteral("  %1  %2\n").arg(QLatin1String(option.name), -16).arg(QString::fromUtf8(option.help));
    text += QStringLiteral("\nQt 的选项（如 -platform、-style）照常用于启动托盘程序。\n\n"
                           "退出状态：\n"
                           "  0  完成（也包括 --help 和 --version）\n"
                           "  1  正在运行的程序未能执行命令（原因写在标准错误上）\n"
                           "  2  用法错误\n"
                           "  3  本会话中没有正在运行的程序（或它没有及时回答）\n");
    return text;
}

QString CommandLine::versionText()
{
    // LUMIVA_VERSION must expand to a string literal, as it is joined to its neighbours at compile
    // time.
    return QStringLiteral("lumiva-wallpaper " LUMIVA_VERSION "\n"
                          "版权所有 2026 Lumiva Wallpaper 的开发者。\n"
                          "许可证 GPLv3+：GNU GPL 第三版或更新版本 <https://gnu.org/licenses/gpl.html>。\n"
                          "本软件是自由软件：您可以自由修改和重新发布它。\n"
                          "在法律允许的范围内，没有任何担保。\n");
}

QString CommandLine::usageErrorText(const QString &error)
{
    return QStringLiteral("lumiva-wallpaper: %1\n请用“lumiva-wallpaper --help”查看用法。\n").arg(error);
}
