#include "gui/UMain.h"

#include "gui/ErrorBox.h"
#include "gui/TrayIcon.h"
#include "core/uConfig.h"
#include "core/uWallPaper.h"
#include "platform/wallpaper/DesktopWallpaper.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TfrmMain *frmMain = nullptr;

namespace {

constexpr int kAdIntervalMs = 600000;
const QString kPrompt = QStringLiteral("提示");

} // namespace

TfrmMain::TfrmMain(TMainDeps deps, QWidget *parent)
    : QWidget(parent)
    , TimerCwp(new TLongTimer(this))
    , tmrAd(new QTimer(this))
    , PopupMenu1(new QMenu(this))
    , FDeps(std::move(deps))
{
    // The icons live in this library's resources, which a static library must register itself.
    Q_INIT_RESOURCE(resources);
    frmMain = this;
    setWindowTitle(QStringLiteral("Lumiva壁纸桌面软件"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(204, 99);
    BuildMenu();
    BuildFallbackFace();

    connect(TimerCwp, &TLongTimer::timeout, this, [this] { Guarded([this] { TimerCwpTimer(); }); });
    connect(tmrAd, &QTimer::timeout, this, [this] { Guarded([this] { tmrAdTimer(); }); });
    tmrAd->start(kAdIntervalMs);

    if (FDeps.withTrayIcon) {
        // In the tray from the start, with an empty tooltip until creation sets it.
        CoolTrayIcon1 = new TTrayIcon(QIcon(QStringLiteral(":/icons/lumiva-wallpaper.svg")), PopupMenu1, this);
        connect(CoolTrayIcon1, &TTrayIcon::TrayMissing, this, &QWidget::setVisible);
    }
}

TfrmMain::~TfrmMain()
{
    if (frmMain == this)
        frmMain = nullptr;
}

QAction *TfrmMain::AddItem(QMenu *menu, const QString &caption, const char *icon, void (TfrmMain::*handler)())
{
    QAction *item = menu->addAction(caption);
    if (icon)
        item->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon))));
    connect(item, &QAction::triggered, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    return item;
}

void TfrmMain::BuildMenu()
{
    // The leading separator is part of the menu's look: keep it.
    PopupMenu1->setSeparatorsCollapsible(false);
    PopupMenu1->addSeparator();
    NChangeAuto = AddItem(PopupMenu1, QStringLiteral("自动更换壁纸(&U)"), nullptr, &TfrmMain::NChangeAutoClick);
    NChangeAuto->setCheckable(true);
    NChangeAuto->setChecked(true);
    N10 = AddItem(PopupMenu1, QStringLiteral("上一个"), "prior", &TfrmMain::N10Click);
    N11 = AddItem(PopupMenu1, QStringLiteral("下一个"), "next", &TfrmMain::N11Click);

    QMenu *files = PopupMenu1->addMenu(QStringLiteral("文件与路径"));
    N1 = files->menuAction();
    N7 = AddItem(files, QStringLiteral("在列表中移除当前图片"), nullptr, &TfrmMain::N7Click);
    files->addSeparator();
    N13 = AddItem(files, QStringLiteral("打开程序所在路径"), nullptr, &TfrmMain::N13Click);
    N14 = AddItem(files, QStringLiteral("打开当前图片所在路径"), nullptr, &TfrmMain::N14Click);

    PopupMenu1->addSeparator();
    N8 = AddItem(PopupMenu1, QStringLiteral("图片设置(&P)"), "pictures", &TfrmMain::N8Click);
    N3 = AddItem(PopupMenu1, QStringLiteral("系统设置(&S)"), "settings", &TfrmMain::N3Click);
    PopupMenu1->addSeparator();
    N5 = AddItem(PopupMenu1, QStringLiteral("关于(&A)"), "about", &TfrmMain::N5Click);
    N6 = AddItem(PopupMenu1, QStringLiteral("退出程序(&X)"), "exit", &TfrmMain::N6Click);
}

void TfrmMain::BuildFallbackFace()
{
    // Shown only when no tray turns up: the same menu behind a button.
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Lumiva桌面壁纸软件"), this);
    label->setAlignment(Qt::AlignCenter);
    auto *button = new QPushButton(QStringLiteral("菜单(&M)"), this);
    button->setMenu(PopupMenu1);
    layout->addWidget(label);
    layout->addWidget(button);
}

void TfrmMain::Guarded(const std::function<void()> &handler)
{
    app::Guarded(*FDeps.prompts, nullptr, handler);
}

TBalloons &TfrmMain::Balloons()
{
    if (FDeps.balloons)
        return *FDeps.balloons;
    return *CoolTrayIcon1;
}

void TfrmMain::FormCreate()
{
    // The title comes first so that an error box raised below carries it.
    app::SetApplicationTitle(QString::fromUtf8(kTitle));

    Guarded([this] {
        try {
            FWallPaper = std::make_unique<TWallPaper>(*FDeps.desktop);
        } catch (...) {
            // An unreadable list must not leave the program without an engine, nor be
            // overwritten: run on an empty list until a reload or a save brings one back.
            FWallPaper = std::make_unique<TWallPaper>(*FDeps.desktop, TLocalPicFile::TEmptyStart{});
            throw;
        }
    });

    Guarded([this] {
        FWallPaper->FOnShowMessage = [this](const QString &msg) { ShowTrayMessage(msg); };
        const QString title = QString::fromUtf8(kTitle);
        if (CoolTrayIcon1)
            CoolTrayIcon1->SetHint(title);
        setWindowTitle(title);
        TimerCwp->SetInterval(GetConfig().GetPicChangeIntervalMs());
        TimerCwp->SetEnabled(true);
        if (GetConfig().GetRunTimes() <= 1)
            ShowTrayMessage(QStringLiteral("%1 已经在这里运行了。").arg(title));
        GetConfig().SetRunTimes(GetConfig().GetRunTimes() + 1);
    });
}

void TfrmMain::FormClose()
{
    TimerCwp->SetEnabled(false);
    FWallPaper.reset();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    FormClose();
    if (CoolTrayIcon1)
        CoolTrayIcon1->Hide();
    event->accept();
    QCoreApplication::quit();
}

void TfrmMain::TimerCwpTimer()
{
    FWallPaper->NextPicture();
}

void TfrmMain::WMReloadPicList()
{
    FWallPaper->ReloadPicList();
}

void TfrmMain::ShowTrayMessage(const QString &msg)
{
    Balloons().ShowBalloon(kPrompt, msg, 10);
}

void TfrmMain::tmrAdTimer()
{
    if (FDeps.adTick)
        FDeps.adTick();
}

void TfrmMain::NChangeAutoClick()
{
    // The item toggles its own check mark; the state is not stored.
    TimerCwp->SetEnabled(NChangeAuto->isChecked());
}

void TfrmMain::N10Click()
{
    FWallPaper->PriorPicture();
}

void TfrmMain::N11Click()
{
    FWallPaper->NextPicture();
}

void TfrmMain::N7Click()
{
    const QString name = FWallPaper->GetCurrentFileName();
    const qint32 index = FWallPaper->GetCurrentIndex();
    if (!Prompts().AskYesNo(nullptr, kPrompt, QStringLiteral("确定删除 ") + name + QStringLiteral(" 吗？")))
        return;
    // The change timer may have stepped while the question was open: remove the entry the
    // question named, wherever the cursor is now.
    const QStringList list = FWallPaper->GetPicList();
    qint32 target = index;
    if (index < 0 || index >= list.size() || list.at(index) != name)
        target = static_cast<qint32>(list.indexOf(name));
    if (target < 0)
        return;   // gone already (the list was reloaded meanwhile)
    FWallPaper->SetCurrentIndex(target);
    FWallPaper->DeleteCurrentPicture();
}

void TfrmMain::N13Click()
{
    FDeps.shell->OpenFolder(GetConfig().FAppPath);
}

void TfrmMain::N14Click()
{
    const QString path = FWallPaper->GetCurrentFileName();
    const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (!folder.isEmpty())
        FDeps.shell->OpenFolder(folder);
}

void TfrmMain::ShowModalDialog(const TDialogFactory &factory)
{
    if (!factory)
        return;
    std::unique_ptr<QDialog> dialog = factory(this);
    dialog->exec();
}

void TfrmMain::N8Click()
{
    ShowModalDialog(FDeps.picSet);
}

void TfrmMain::N3Click()
{
    ShowModalDialog(FDeps.systemSet);
}

void TfrmMain::N5Click()
{
    ShowModalDialog(FDeps.about);
}

void TfrmMain::N6Click()
{
    close();
}
