// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/TrayWindow.h"

#include "gui/ErrorBox.h"
#include "gui/LongTimer.h"
#include "gui/TrayIcon.h"
#include "core/Config.h"
#include "core/WallpaperEngine.h"
#include "platform/BusyState.h"
#include "platform/GlobalHotkey.h"
#include "platform/wallpaper/DesktopWallpaper.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kAdIntervalMs = 600000;

} // namespace

TrayWindow::TrayWindow(Config &settings, TrayWindowParts parts, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_parts(std::move(parts))
    , m_changeTimer(new LongTimer(this))
    , m_adTimer(new QTimer(this))
    , m_trayMenu(new QMenu(this))
{
    // The icons live in this library's resources, which a static library must register itself.
    Q_INIT_RESOURCE(resources);
    setWindowTitle(QStringLiteral("Lumiva壁纸桌面软件"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(204, 99);
    buildMenu();
    buildFallbackFace();

    connect(m_changeTimer, &LongTimer::timeout, this, [this] { guarded([this] { changeTimerElapsed(); }); });
    connect(m_adTimer, &QTimer::timeout, this, [this] { guarded([this] { adTimerElapsed(); }); });
    m_adTimer->start(kAdIntervalMs);
    if (m_parts.nextPictureHotkey)
        connect(m_parts.nextPictureHotkey.get(), &GlobalHotkey::activated, this,
                [this] { guarded([this] { nextPictureHotkeyPressed(); }); });

    if (m_parts.withTrayIcon) {
        // In the tray from the start, with an empty tooltip until creation sets it.
        m_trayIcon = new TrayIcon(QIcon(QStringLiteral(":/icons/lumiva-wallpaper.svg")), m_trayMenu, this);
        connect(m_trayIcon, &TrayIcon::trayMissing, this, &QWidget::setVisible);
    }
    if (m_parts.busy)
        connect(m_parts.busy, &BusyState::changed, this, [this] { guarded([this] { payOwedChange(); }); });
}

TrayWindow::~TrayWindow() = default;

QAction *TrayWindow::addItem(QMenu *menu, const char *name, const QString &caption, const char *icon,
                             void (TrayWindow::*handler)())
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    if (icon)
        item->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon))));
    connect(item, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    return item;
}

void TrayWindow::buildMenu()
{
    // The object names are how the tests find the items.
    m_trayMenu->setObjectName(QStringLiteral("trayMenu"));
    // The leading separator is part of the menu's look: keep it.
    m_trayMenu->setSeparatorsCollapsible(false);
    m_trayMenu->addSeparator();
    m_autoChangeItem = addItem(m_trayMenu, "autoChangeItem", QStringLiteral("自动更换壁纸(&U)"), nullptr,
                               &TrayWindow::toggleAutoChange);
    m_autoChangeItem->setCheckable(true);
    m_autoChangeItem->setChecked(true);
    addItem(m_trayMenu, "previousItem", QStringLiteral("上一个"), "prior", &TrayWindow::showPreviousPicture);
    addItem(m_trayMenu, "nextItem", QStringLiteral("下一个"), "next", &TrayWindow::showNextPicture);

    QMenu *files = m_trayMenu->addMenu(QStringLiteral("文件与路径"));
    files->menuAction()->setObjectName(QStringLiteral("filesItem"));
    addItem(files, "removeItem", QStringLiteral("在列表中移除当前图片"), nullptr, &TrayWindow::removeCurrentPicture);
    files->addSeparator();
    addItem(files, "programFolderItem", QStringLiteral("打开程序所在路径"), nullptr, &TrayWindow::openProgramFolder);
    addItem(files, "pictureFolderItem", QStringLiteral("打开当前图片所在路径"), nullptr, &TrayWindow::openPictureFolder);

    m_trayMenu->addSeparator();
    addItem(m_trayMenu, "pictureSettingsItem", QStringLiteral("图片设置(&P)"), "pictures",
            &TrayWindow::showPictureListDialog);
    addItem(m_trayMenu, "systemSettingsItem", QStringLiteral("系统设置(&S)"), "settings",
            &TrayWindow::showSystemSettingsDialog);
    m_trayMenu->addSeparator();
    addItem(m_trayMenu, "aboutItem", QStringLiteral("关于(&A)"), "about", &TrayWindow::showAboutDialog);
    addItem(m_trayMenu, "exitItem", QStringLiteral("退出程序(&X)"), "exit", &TrayWindow::exitProgram);
}

void TrayWindow::buildFallbackFace()
{
    // Shown only when no tray turns up: the same menu behind a button.
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Lumiva桌面壁纸软件"), this);
    label->setAlignment(Qt::AlignCenter);
    auto *button = new QPushButton(QStringLiteral("菜单(&M)"), this);
    button->setMenu(m_trayMenu);
    layout->addWidget(label);
    layout->addWidget(button);
}

void TrayWindow::guarded(const std::function<void()> &handler)
{
    gui::guarded(*m_parts.prompts, nullptr, handler);
}

Balloons &TrayWindow::balloons()
{
    if (m_parts.balloons)
        return *m_parts.balloons;
    return *m_trayIcon;
}

void TrayWindow::start()
{
    // The title comes first so that an error box raised below carries it.
    gui::setApplicationTitle(QString::fromUtf8(kTitle));

    guarded([this] {
        const ProgramFiles files = ProgramFiles::in(m_settings.appPath());
        try {
            m_engine = std::make_unique<WallpaperEngine>(*m_parts.desktop, m_settings, files, *m_parts.codecs);
        } catch (...) {
            // An unreadable list must not leave the program without an engine, nor be
            // overwritten: run on an empty list until a reload or a save brings one back.
            m_engine = std::make_unique<WallpaperEngine>(*m_parts.desktop, m_settings, files, *m_parts.codecs,
                                                         PictureListFile::EmptyStart{});
            throw;
        }
    });

    guarded([this] {
        m_engine->onShowMessage = [this](const QString &msg) {
            if (m_commandNotices)
                m_commandNotices->append(msg);
            showTrayMessage(msg);
        };
        const QString title = QString::fromUtf8(kTitle);
        if (m_trayIcon)
            m_trayIcon->setHint(title);
        setWindowTitle(title);
        m_changeTimer->setInterval(m_settings.picChangeIntervalMs());
        m_changeTimer->setEnabled(true);
        applyPauseSettings();
        if (m_settings.runTimes() <= 1)
            showTrayMessage(QStringLiteral("%1 已经在这里运行了。").arg(title));
        m_settings.setRunTimes(m_settings.runTimes() + 1);
    });

    guarded([this] { holdNextPictureHotkey(Telling::IfTaken); });
}

void TrayWindow::holdNextPictureHotkey(Telling telling)
{
    GlobalHotkey *hotkey = m_parts.nextPictureHotkey.get();
    const QString key = m_settings.nextPictureHotkey();
    if (!hotkey || !hotkey->isSupported() || key.isEmpty())
        return;
    // Told once, at start: a key chosen in the settings dialog gets the dialog's own answer.
    if (hotkey->setKey(key) == HotkeyResult::Taken && telling == Telling::IfTaken)
        showTrayMessage(QStringLiteral("快捷键 %1 已被其他程序占用，“下一个”的快捷键现在不能用。").arg(key));
}

void TrayWindow::nextPictureHotkeyPressed()
{
    // Not while one of the program's dialogs (the picture list, say) has the engine's list
    // open, nor after closing; the menu cannot be reached then either.
    if (!m_engine || QApplication::activeModalWidget())
        return;
    showNextPicture();
}

void TrayWindow::stop()
{
    m_changeTimer->setEnabled(false);
    setChangeOwed(false);
    if (m_parts.busy)
        m_parts.busy->watch(false, false);
    if (m_parts.nextPictureHotkey)
        m_parts.nextPictureHotkey->setKey({});
    m_engine.reset();
}

void TrayWindow::closeEvent(QCloseEvent *event)
{
    stop();
    if (m_trayIcon)
        m_trayIcon->hide();
    event->accept();
    QCoreApplication::quit();
}

void TrayWindow::changeTimerElapsed()
{
    const PauseSettings settings = pauseSettings();
    if (decideChange(ChangeTrigger::Timer, busyConditions(settings), settings) == ChangeDecision::HoldAndOwe) {
        // The timer keeps its schedule; the change comes as soon as the user is free.
        setChangeOwed(true);
        return;
    }
    setChangeOwed(false);
    m_engine->nextPicture();
}

PauseSettings TrayWindow::pauseSettings() const
{
    if (!m_parts.busy)
        return {};
    return {m_settings.pauseWhenFullScreen(), m_settings.pauseOnBattery()};
}

BusyConditions TrayWindow::busyConditions(const PauseSettings &settings) const
{
    // Only what a ticked box asks about: an unticked one costs nothing.
    BusyConditions conditions;
    if (settings.whenFullScreen)
        conditions.fullScreenInFront = m_parts.busy->fullScreenInFront();
    if (settings.onBattery)
        conditions.onBattery = m_parts.busy->onBattery();
    return conditions;
}

void TrayWindow::applyPauseSettings()
{
    if (!m_parts.busy)
        return;
    const PauseSettings settings = pauseSettings();
    m_parts.busy->watch(settings.whenFullScreen, settings.onBattery);
    payOwedChange();
}

void TrayWindow::payOwedChange()
{
    if (!m_changeOwed || !m_engine)
        return;
    const PauseSettings settings = pauseSettings();
    if (changesHeld(busyConditions(settings), settings))
        return;
    setChangeOwed(false);
    m_engine->nextPicture();
}

void TrayWindow::setChangeOwed(bool owed)
{
    if (owed == m_changeOwed)
        return;
    m_changeOwed = owed;
    if (m_parts.busy)
        m_parts.busy->setChangeOwed(owed);
}

void TrayWindow::reloadPictureList()
{
    m_engine->reloadPicList();
}

void TrayWindow::showTrayMessage(const QString &msg)
{
    balloons().showBalloon(QString::fromUtf8(gui::kPromptCaption), msg, 10);
}

void TrayWindow::adTimerElapsed()
{
    if (m_parts.adTick)
        m_parts.adTick();
}

void TrayWindow::toggleAutoChange()
{
    // The item toggles its own check mark; the state is not stored. Switched off, the
    // automatic change owes nothing either.
    m_changeTimer->setEnabled(m_autoChangeItem->isChecked());
    if (!m_autoChangeItem->isChecked())
        setChangeOwed(false);
}

QString TrayWindow::runCommand(RemoteCommand command)
{
    switch (command) {
    case RemoteCommand::Next:
        return stepForCaller(&TrayWindow::showNextPicture);
    case RemoteCommand::Previous:
        return stepForCaller(&TrayWindow::showPreviousPicture);
    case RemoteCommand::Pause:
        setAutoChange(false);
        return {};
    case RemoteCommand::Resume:
        setAutoChange(true);
        return {};
    case RemoteCommand::TogglePause:
        m_autoChangeItem->trigger();
        return {};
    }
    return QStringLiteral("未知的命令。");
}

QString TrayWindow::stepForCaller(void (TrayWindow::*step)())
{
    if (!m_engine)
        return QStringLiteral("程序正在退出，没有更换壁纸。");
    if (m_engine->picList().isEmpty())
        return QStringLiteral("图片列表是空的，没有可以更换的图片：请先在“图片设置”中添加图片。");
    QStringList notices;
    m_commandNotices = &notices;
    const std::optional<QString> failure = gui::failureOf([this, step] { (this->*step)(); });
    m_commandNotices = nullptr;
    if (failure)
        return failure->isEmpty() ? QStringLiteral("更换壁纸失败。") : *failure;
    return notices.join(QLatin1Char(' '));
}

void TrayWindow::setAutoChange(bool on)
{
    if (m_autoChangeItem->isChecked() == on)
        return;
    m_autoChangeItem->setChecked(on);
    m_changeTimer->setEnabled(on);
    if (!on)
        setChangeOwed(false);   // as unticking the item does
}

void TrayWindow::showPreviousPicture()
{
    m_engine->previousPicture();
}

void TrayWindow::showNextPicture()
{
    // Asked for by the user: never held, and it pays a change the timer owed.
    setChangeOwed(false);
    m_engine->nextPicture();
}

void TrayWindow::removeCurrentPicture()
{
    // With a picture per monitor, the primary monitor's picture, which need not be the
    // entry at the cursor.
    const QString name = m_engine->currentFileName();
    const qint32 index = m_engine->currentPictureIndex();
    if (!prompts().askYesNo(nullptr, QString::fromUtf8(gui::kPromptCaption),
                            QStringLiteral("确定删除 ") + name + QStringLiteral(" 吗？")))
        return;
    // The change timer may have stepped while the question was open: remove the entry the
    // question named, wherever the cursor is now.
    const QStringList list = m_engine->picList();
    qint32 target = index;
    if (index < 0 || index >= list.size() || list.at(index) != name)
        target = static_cast<qint32>(list.indexOf(name));
    if (target < 0)
        return;   // gone already (the list was reloaded meanwhile)
    m_engine->deletePicture(target);
}

void TrayWindow::openProgramFolder()
{
    m_parts.shell->openFolder(m_settings.appPath());
}

QString TrayWindow::folderOf(const QString &path, PathRules rules)
{
    // On Linux a backslash may be part of a file name ("/home/u/a\b.jpg" lies in "/home/u/"),
    // but the lists a Windows copy wrote use it as their separator. The form of the path tells
    // them apart: a Linux path starts at the root '/', a Windows one with a drive or a
    // "\\server". So a name with a backslash is never cut short on Linux, and an entry from
    // Windows still gives its folder.
    const bool backslashSeparates = rules == PathRules::Windows || !path.startsWith(QLatin1Char('/'));
    qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    if (backslashSeparates)
        cut = qMax(cut, path.lastIndexOf(QLatin1Char('\\')));
    const bool drive = path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()
                       && path.at(0).unicode() < 0x80;
    if (cut < 0 && backslashSeparates && drive)
        cut = 1;   // "C:b.jpg" lies in the drive's current folder
    return path.left(cut + 1);
}

void TrayWindow::openPictureFolder()
{
    const QString folder = folderOf(m_engine->currentFileName());
    if (!folder.isEmpty())
        m_parts.shell->openFolder(folder);
}

DialogContext TrayWindow::dialogContext()
{
    std::function<HotkeyResult(const QString &)> setHotkey;
    if (GlobalHotkey *hotkey = m_parts.nextPictureHotkey.get(); hotkey && hotkey->isSupported())
        setHotkey = [hotkey](const QString &key) { return hotkey->setKey(key); };
    DialogContext context{*m_engine, m_settings, prompts(), *m_parts.shell,
                          [this](qint64 intervalMs) { m_changeTimer->setInterval(intervalMs); }, std::move(setHotkey)};
    context.fullScreenDetectable = !m_parts.busy || m_parts.busy->canTellFullScreen();
    context.pauseSettingsChanged = [this] { applyPauseSettings(); };
    return context;
}

void TrayWindow::showModalDialog(const DialogFactory &factory)
{
    if (!factory)
        return;
    std::unique_ptr<QDialog> dialog = factory(dialogContext(), this);
    dialog->exec();
}

void TrayWindow::showPictureListDialog()
{
    showModalDialog(m_parts.pictureListDialog);
}

void TrayWindow::showSystemSettingsDialog()
{
    // A held key never reaches the dialog's key field: let go of it while the dialog is open,
    // then hold what the settings say (the dialog may have changed it, and told the user).
    if (m_parts.nextPictureHotkey && m_parts.systemSettingsDialog)
        m_parts.nextPictureHotkey->setKey({});
    const auto holdAgain = qScopeGuard([this] { holdNextPictureHotkey(Telling::Silently); });
    showModalDialog(m_parts.systemSettingsDialog);
}

void TrayWindow::showAboutDialog()
{
    showModalDialog(m_parts.aboutDialog);
}

void TrayWindow::exitProgram()
{
    close();
}
