// SPDX-License-Identifier: GPL-3.0-or-later
// The three dialogs of the tray menu, driven through their widgets on a tray window whose
// services are test doubles.

#include "tests/support/FakeServices.h"
#include "gui/dialogs/IntervalEdit.h"
#include "gui/dialogs/OpenPictureDialog.h"
#include "gui/dialogs/PictureListBox.h"
#include "gui/dialogs/PicturePreview.h"
#include "tests/support/RecordingWallpaper.h"
#include "tests/support/TestJpeg.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TrayWindowTestAccess.h"
#include "gui/dialogs/AboutDialog.h"
#include "gui/TrayWindow.h"
#include "gui/dialogs/PictureListDialog.h"
#include "gui/Services.h"
#include "gui/dialogs/SystemSettingsDialog.h"
#include "platform/locale/QtTranslation.h"
#include "platform/SessionStore.h"
#include "core/JpegToBmp.h"
#include "core/PictureListFile.h"
#include "core/WallpaperEngine.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFontInfo>
#include <QImageWriter>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QTranslator>
#include <QScrollBar>
#include <QtTest>

// Opens the picture settings, system settings and about dialogs on a tray window and works them
// with clicks and key presses, then compares the list file, the settings file, the engine, the
// change timer and the recorded message boxes with what is expected. Every fixture starts its
// window on a private folder with recording services, and the test keeps raw pointers to those
// services to read them back. A test can alter the files or settings between starting the window
// and opening the dialog, which shows whether the dialog reads them afresh. Slots ending in _data
// supply the rows for the slot of the same name. HotkeyResult is declared as a metatype because it
// serves as a column of such a table.
Q_DECLARE_METATYPE(HotkeyResult)

namespace {

// Recorded message boxes are strings of the form title, bar, text. This is the title expected on
// error boxes, and it is also the product line of the about dialog.
const QString kTitle = QStringLiteral("Lumiva桌面壁纸软件");
// The whole box, title and text. Tests compare it with the complete list of recorded boxes, so a
// match also proves that the notice came exactly once and that no other notice joined it.
const QString kSaved = QStringLiteral("提示|保存成功！");

// The tray window on a private program folder, its dialogs made the way the program makes them.
struct DialogFixture {
    // Declared before main on purpose. Members are destroyed in reverse order, so the tray window
    // goes first, while the settings it was built on still exist.
    TestHome home;
    // These three pointers own nothing. start() moves the objects into the tray window, so the
    // pointers are null before start() and valid as long as main lives.
    RecordingWallpaper *desktop = nullptr;
    FakePrompts *prompts = nullptr;
    FakeShell *shell = nullptr;
    std::unique_ptr<TrayWindow> main;

    // Has to run before a dialog is built, since main is null until then. Settings changed before
    // this call are in place when the window starts, while changes made after it can reach a
    // dialog only if the dialog looks them up itself.
    void start(const QStringList &list = {})
    {
        home.settings().setRunTimes(5);
        // Written before the window is built, so that its engine begins with these entries. The
        // default argument writes a list file with no entries rather than leaving the file out.
        PictureListFile::writeListFile(listFile(), list);
        auto d = std::make_unique<RecordingWallpaper>();
        auto p = std::make_unique<FakePrompts>();
        auto s = std::make_unique<FakeShell>();
        // The addresses must be taken before the moves below, because a moved-from unique_ptr is
        // null.
        desktop = d.get();
        prompts = p.get();
        shell = s.get();
        TrayWindowParts deps;
        deps.desktop = std::move(d);
        deps.prompts = std::move(p);
        deps.shell = std::move(s);
        deps.balloons = std::make_unique<FakeBalloons>();
        // The tests need no system tray: they reach the menu entries through item() and trigger
        // them directly.
        deps.withTrayIcon = false;
        // The three factories serve the menu entries, which timersTickWhileADialogIsOpen triggers.
        // The other tests construct the dialog class themselves on dialogContext(), so that they
        // keep hold of the object.
        deps.pictureListDialog = [](const DialogContext &context, QWidget *owner) -> std::unique_ptr<QDialog> {
            return std::make_unique<PictureListDialog>(context, owner);
        };
        deps.systemSettingsDialog = [](const DialogContext &context, QWidget *owner) -> std::unique_ptr<QDialog> {
            return std::make_unique<SystemSettingsDialog>(context, owner);
        };
        deps.aboutDialog = [](const DialogContext &context, QWidget *owner) -> std::unique_ptr<QDialog> {
            return std::make_unique<AboutDialog>(context, owner);
        };
        main = std::make_unique<TrayWindow>(home.settings(), std::move(deps));
        main->start();
    }

    QString listFile() const { return home.file(QStringLiteral("PictureList.xml")); }
    // A reference into the tray window, valid only while main exists. The same holds for the
    // change timer and the engine below.
    QAction &item(const char *name) { return TrayWindowTestAccess::item(*main, name); }
    LongTimer &changeTimer() { return TrayWindowTestAccess::changeTimer(*main); }
    // Taken from the context that the dialogs receive, so what a dialog hands to the engine when
    // it saves can be read back here.
    WallpaperEngine &engine() { return main->dialogContext().engine; }

    // A picture file of one colour below the program folder.
    QString picture(const QString &name, QSize size, Qt::GlobalColor colour = Qt::red,
                    const char *format = nullptr) const
    {
        // The name may contain a subfolder, and an existing file of that name is overwritten.
        // previewFollowsTheFocusItem uses the latter to change a picture behind an open dialog.
        const QString path = home.file(QStringLiteral("pics/") + name);
        // QImage::save does not create folders, so the folder has to be there first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        // With a null format Qt picks the writer from the file name's suffix. An explicit format
        // allows content and name to disagree, for example JPEG data in jpeg.png, and is needed
        // for names without a suffix.
        if (!image.save(path, format))
            qFatal("cannot write the test picture %s", qPrintable(path));
        return path;
    }
};

// A widget of a dialog's form, by its object name.
template<typename Widget>
Widget *formWidget(QDialog &dialog, const char *name)
{
    // findChild searches the whole tree below the dialog and also checks the class, so a widget
    // that has the right name but another type counts as not found.
    auto *widget = dialog.findChild<Widget *>(QLatin1String(name));
    // A QVERIFY would only return from this helper and leave the test to go on with a null
    // pointer. Ending the program lets callers use the result without a check.
    if (!widget)
        qFatal("the form has no %s", name);
    return widget;
}

// Average difference per channel of two pictures of the same size; 255 when the sizes differ.
double meanDifference(const QImage &a, const QImage &b)
{
    // The null check matters when both pictures are null: their sizes are then equal, and the
    // division at the end would be by zero. If only b is null the sizes already differ.
    if (a.size() != b.size() || a.isNull())
        return 255;
    // One common format, so that differences in depth or alpha between a decoded photo and a
    // bitmap do not count.
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // Averaged over three channels and all pixels. If one pixel of a 2x1 picture differs by 30 in
    // red alone, the result is 30 / (3 * 2 * 1) = 5, and black against white gives 255.
    return sum / (3.0 * x.width() * x.height());
}

// Shows a dialog and waits until it can take input.
bool showAndActivate(QDialog &dialog)
{
    // Keyboard focus and access keys work only in the active window, so tests that type or depend
    // on focus start here. The result is false when activation times out, which callers have to
    // check.
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    return QTest::qWaitForWindowActive(&dialog);
}

void clickItem(PictureListBox *list, int row, Qt::KeyboardModifiers modifiers = {})
{
    // visualItemRect is given in viewport coordinates, so the click goes to the viewport and not
    // to the list widget itself. The row must exist, and the dialog should be shown so that the
    // rows are laid out.
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, r.center());
}

// Bounding box of the pixels of one colour in a picture of a widget.
QRect paintedArea(QWidget *widget, QRgb colour)
{
    // Coordinates are pixels of the grabbed image, which equal the widget's own at a device pixel
    // ratio of 1. Alpha is masked out of the comparison, so only red, green and blue have to match
    // exactly. Hits at (2,3) and (5,3) give a box 4 wide and 1 high, and no hit gives a null
    // rectangle.
    const QImage shot = widget->grab().toImage();
    QRect box;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Names of the entries a file dialog's list offers (non-matching entries may be shown greyed).
QStringList offeredFiles(QFileDialog &dialog)
{
    // listView is the name Qt gives the list inside its own file dialog. If the dialog has no such
    // view, the result is an empty list, not a stop, since callers poll this function.
    auto *view = dialog.findChild<QListView *>(QStringLiteral("listView"));
    QStringList names;
    if (!view || !view->model())
        return names;
    // The model covers more of the file system than one folder, so rows are counted below the
    // view's root, which is the folder being shown.
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
        const QModelIndex index = view->model()->index(row, 0, root);
        // An entry that does not match the name filter may stay in the list but is disabled, and a
        // user cannot choose it, so it does not count as offered.
        if (index.flags() & Qt::ItemIsEnabled)
            names << index.data().toString();
    }
    // Makes the result independent of the view's sorting. Expected lists must be written in this
    // same order, which is case-sensitive.
    names.sort();
    return names;
}

// The paths as the list keeps them: the system's own separators.
QStringList nativePaths(const QStringList &paths)
{
    // On systems whose separator is the slash the paths come back unchanged, so one expectation
    // serves all platforms.
    QStringList native;
    for (const QString &path : paths)
        native << QDir::toNativeSeparators(path);
    return native;
}

// Empty files below the program folder (their content does not matter to the folder scan).
QStringList touchFiles(const TestHome &home, const QStringList &names)
{
    // The returned paths follow the order of the names given, and addFolderThroughTheFolderDialog
    // relies on this when it picks them by index.
    QStringList paths;
    for (const QString &name : names) {
        const QString path = home.file(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        paths << path;
    }
    return paths;
}

// Sends a drag that enters the list and is dropped there; whether the list took it.
bool dropOnto(PictureListBox *list, const QMimeData &mime)
{
    // Sends the events that a real drag would deliver, one after another and synchronously, so the
    // caller's mime data only has to live for the length of this call. They go to the viewport,
    // where an item view takes its drags.
    const QPoint at = list->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    // A widget that refuses the enter event gets no further events from a real drag, so the helper
    // stops here as well.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
    // Both answers count: a list that takes the drop but refused the move before it would never be
    // dropped on in practice.
    return move.isAccepted() && drop.isAccepted();
}

} // namespace

// The slots share no state. Each run of a test slot, once per data row, builds its own home folder
// and window, so rows can be added or reordered freely. Qt Test pairs a slot with its data
// function by name, so the two have to be renamed together.
class TstDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- picture settings ----
    void picSetOpensWithTheStoredList_data()
    {
        QTest::addColumn<QByteArray>("fileNow");   // the list file when the dialog opens
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("engineAfter");
        QTest::addColumn<int>("errors");
        // Must equal the list that the test itself starts the window with, because the unreadable
        // row expects the engine to still hold it.
        const QStringList started{"/pics/a.bmp", "/pics/b.jpg"};
        // The repeated entry checks that opening the dialog keeps duplicates and order.
        const QStringList edited{"/pics/c.bmp", "/pics/a.bmp", "/pics/c.bmp"};
        const QString longPath = QStringLiteral("/home/user/一个很长的文件夹名字/") + QString(90, u'x') + ".jpg";
        QTest::newRow("re-read, not the engine's copy")
            << PictureListFile::serialize(edited) << edited << edited << 0;
        QTest::newRow("a path longer than the scroll extent")
            << PictureListFile::serialize({longPath}) << QStringList{longPath} << QStringList{longPath} << 0;
        // The elements are never closed, so the file cannot be parsed. The list box stays empty,
        // yet the engine must not be emptied along with it, or the wallpaper change would stop
        // after a mere look at the dialog.
        QTest::newRow("unreadable: error box, empty list, engine keeps its list")
            << QByteArray("<PicInfo><PicItem>") << QStringList{} << started << 1;
    }
    // The window starts with two entries, then the list file is replaced behind its back. Opening
    // the dialog has to read the file again and also pass the new list to the engine, before
    // anything is saved.
    void picSetOpensWithTheStoredList()
    {
        QFETCH(QByteArray, fileNow);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, engineAfter);
        QFETCH(int, errors);
        DialogFixture f;
        f.start({"/pics/a.bmp", "/pics/b.jpg"});
        f.home.writeFile(QStringLiteral("PictureList.xml"), fileNow);

        PictureListDialog dialog(f.main->dialogContext(), f.main.get());
        QCOMPARE(formWidget<PictureListBox>(dialog, "lbPicFile")->items(), shown);
        QCOMPARE(f.engine().picList(), engineAfter);
        QCOMPARE(f.prompts->errors.size(), errors);
        // Only the title is compared, since the wording after the bar comes from the failure
        // itself.
        if (errors)
            QVERIFY2(f.prompts->errors[0].startsWith(kTitle + QLatin1Char('|')), qPrintable(f.prompts->errors[0]));

        // Sideways scrolling reaches at least 500 pixels, and the end of the longest path.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        PictureListBox *list = formWidget<PictureListBox>(dialog, "lbPicFile");
        // The scroll bar's maximum is the content width minus the visible width, so the sum gives
        // the full width that can be reached. With 700 pixels of content in a viewport of 250, the
        // maximum is 450 and the reach 700. The dialog must be shown first, as the range comes
        // from the laid-out list.
        const int reach = list->horizontalScrollBar()->maximum() + list->viewport()->width();
        if (!shown.isEmpty())
            QVERIFY2(reach >= 500, qPrintable(QString::number(reach)));
        for (const QString &path : shown)
            QVERIFY(reach >= list->fontMetrics().horizontalAdvance(path));
    }

    void addPictures_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("after");
        // The same entry that the test starts with. Choosing it again in the second row must
        // therefore yield it twice.
        const QString a = QStringLiteral("/pics/a.bmp");
        QTest::newRow("several, in the dialog's order")
            << QStringList{"/p/c.jpg", "/p/b.bmp"} << QStringList{a, "/p/c.jpg", "/p/b.bmp"};
        QTest::newRow("duplicates are kept")
            << QStringList{a, "/p/x.jpg", "/p/x.jpg"} << QStringList{a, a, "/p/x.jpg", "/p/x.jpg"};
        QTest::newRow("a missing file and another kind are accepted")
            << QStringList{"/nowhere/gone.jpg", "/p/notes.txt"} << QStringList{a, "/nowhere/gone.jpg", "/p/notes.txt"};
        QTest::newRow("cancelled") << QStringList{} << QStringList{a};
    }
    // Replaces the file dialog by a function that answers at once. An empty answer stands for a
    // cancelled dialog and must leave the list alone. Files are not checked when added: the paths
    // in the table do not exist in the home folder.
    void addPictures()
    {
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, after);
        DialogFixture f;
        f.start({"/pics/a.bmp"});
        PictureListDialog dialog(f.main->dialogContext(), f.main.get());
        QWidget *askedOwner = nullptr;
        dialog.choosePictures = [&](QWidget *owner) {
            askedOwner = owner;
            return chosen;
        };

        formWidget<QPushButton>(dialog, "btnAddPicFile")->click();
        // The file dialog must belong to this dialog and not to the tray window, so that it is
        // modal to the right window.
        QCOMPARE(askedOwner, &dialog);
        QCOMPARE(formWidget<PictureListBox>(dialog, "lbPicFile")->items(), after);
        QCOMPARE(f.engine().picList(), QStringList{"/pics/a.bmp"});   // not before saving

        // btn1 is the save button. After it the list file and the engine must agree with the list
        // box, also in the cancelled row, where the unchanged list is written again.
        formWidget<QPushButton>(dialog, "btn1")->click();
        QCOMPARE(PictureListFile::readListFile(f.listFile()), after);
        QCOMPARE(f.engine().picList(), after);
    }

    // What the file dialog hands back goes into the list, and the list file, in the system's
    // own form, the one of the first-start list: the entries keep one form, and the removal
    // question and the notices show paths as the system writes them.
    void chosenPicturesAreStoredInTheSystemsForm()
    {
        DialogFixture f;
        f.start();
        // A name with Chinese characters and a space, so the path also has to survive typing,
        // listing, writing and reading with both in it.
        const QString chosen = f.picture(QStringLiteral("夏天 a.jpg"), QSize(8, 8), Qt::red, "JPG");
#ifdef Q_OS_WIN
        const QString stored = QString(chosen).replace(QLatin1Char('/'), QLatin1Char('\\'));
        // Confirms that the expected value really is a drive path with backslashes, so the
        // comparison below cannot pass on a path that was left unconverted.
        QVERIFY(stored.contains(QLatin1String(":\\")));
#else
        const QString stored = chosen;
#endif
        PictureListDialog dialog(f.main->dialogContext(), f.main.get());
        // Answers the real file dialog once it is up, as a user types the file's name and
        // presses the button: typed, not clicked in the folder view, which the dialog fills on
        // a thread of its own, perhaps only after the answer. After 30 s the dialog is closed
        // instead, so that the test fails rather than hangs.
        QElapsedTimer waited;
        waited.start();
        // The click below does not return while the file dialog is open, so the answer has to come
        // from a timer that fires inside the dialog's own event loop.
        QTimer answer;
        answer.setInterval(20);
        connect(&answer, &QTimer::timeout, &answer, [&] {
            // Null until the dialog is up, and null for another modal window. In both cases the
            // next tick tries again.
            auto *open = qobject_cast<OpenPictureDialog *>(QApplication::activeModalWidget());
            if (!open)
                return;
            if (waited.elapsed() > 30000) {
                open->reject();
                return;
            }
            // Set before the name is typed, because the bare file name is resolved against the
            // dialog's current folder.
            open->setDirectory(QFileInfo(chosen).absolutePath());
            auto *name = open->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // Inside the lambda a failed check records the failure and leaves only the lambda. The
            // click goes on waiting until the 30 second limit closes the dialog.
            QVERIFY(name);
            name->setText(QFileInfo(chosen).fileName());
            // QFileDialog declares accept() protected while QDialog has it public. The call is
            // virtual, so through the base class it still runs the file dialog's version, which
            // reads the typed name.
            static_cast<QDialog *>(open)->accept();   // the file dialog's own, as its button calls it
        });
        answer.start();
        formWidget<QPushButton>(dialog, "btnAddPicFile")->click();
        answer.stop();
        QCOMPARE(formWidget<PictureListBox>(dialog, "lbPicFile")->items(), QStringList{stored});

        formWidget<QPushButton>(dialog, "btn1")->click();
        QCOMPARE(PictureListFile::readListFile(f.listFile()), QStringList{stored});
    }

    // The folder dialog is Qt's own, in Chinese; the folder's pictures, its subfolders'
    // too, go to the end of the list in natural order, without those listed already.
    void addFolderThroughTheFolderDialog()
    {
        DialogFixture f;
        // Index 0 is 10.jpg, 1 is 2.jpg, 2 is sub/1.PNG, 3 is notes.txt, 4 is b.webp and 5 is
        // A.heic. The expected list below refers to these positions.
        const QStringList files = touchFiles(f.home, {"album/10.jpg", "album/2.jpg", "album/sub/1.PNG", "album/notes.txt",
                                                      "album/b.webp", "album/A.heic"});
        const QString folder = f.home.file(QStringLiteral("album"));
        // One picture of the folder is already listed, in native form, so the scan has a duplicate
        // to leave out.
        f.start({QDir::toNativeSeparators(files[1])});
        PictureListDialog dialog(f.main->dialogContext(), f.main.get());
        QVERIFY(showAndActivate(dialog));

        // Answered as a user types the folder's path and presses the button (see
        // chosenPicturesAreStoredInTheSystemsForm); closed after 30 s so the test fails, not hangs.
        QString title, acceptLabel;
        // Starts as a value that differs from the expected one, so the comparison fails if the
        // chooser was never seen.
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        QElapsedTimer waited;
        waited.start();
        QTimer answer;
        answer.setInterval(20);
        connect(&answer, &QTimer::timeout, &answer, [&] {
            auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!chooser)
                return;
            if (waited.elapsed() > 30000) {
                chooser->reject();
                return;
            }
            // Read while the chooser is still open, as it is answered a few lines further down and
            // the click then returns.
            title = chooser->windowTitle();
            mode = chooser->fileMode();
            acceptLabel = chooser->labelText(QFileDialog::Accept);
            auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(QDir::toNativeSeparators(folder));
            static_cast<QDialog *>(chooser)->accept();
        });
        answer.start();
        QTest::mouseClick(formWidget<QPushButton>(dialog, "btnAddPicFolder"), Qt::LeftButton);
        answer.stop();
        QCOMPARE(title, QStringLiteral("浏览文件夹"));
        QCOMPARE(mode, QFileDialog::Directory);
        QCOMPARE(acceptLabel, QStringLiteral("选择文件夹(&S)"));

        // 2.jpg stays first because it was listed already and is not added again. The rest follows
        // in natural order: 10.jpg, A.heic before b.webp with case ignored, then the subfolder's
        // 1.PNG. notes.txt is no picture and is left out.
        const QStringList after = nativePaths({files[1], files[0], files[5], files[4], files[2]});
        // The click only begins the reading. Rows arrive through the event loop, so the list is
        // polled until it matches.
        QTRY_COMPARE(formWidget<PictureListBox>(dialog, "lbPicFile")->items(), after);
        QTRY_VERIFY(!dialog.isAddingFolders());
        QVERIFY(formWidget<QPushButton>(dialog, "btn1")->isEnabled());
        QCOMPARE(f.engine().picList(), after.mid(0, 1));   // not before saving
        formWidget<QPushButton>(dialog, "btn1")->click();
        QCOMPARE(PictureListFile::readListFile(f.listFile()), after);
    }

    // A large folder: the list cannot be changed meanwhile, a progress window counts what
    // was found, and its cancel button leaves the list as it was.
    void addLargeFolder_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("whileFilling");   // cancelled once some rows are in the list
        QTest::newRow("runs to the end") << false << false;
        QTest::newRow("cancelled while reading") << true << false;
        QTest::newRow("cancelled while filling the list") << true << true;
    }
    void addLargeFolder()
    {
        QFETCH(bool, cancel);
        QFETCH(bool, whileFilling);
        DialogFixture f;
        QStringList names;
        // Created from the highest number down, so the order of creation is not the expected
        // order. The remainder of division by 7 spreads the files over part0 to part6: file 14
        // goes to part0 and file 15 to part1.
        for (int i = 3000; i >= 1; --i)
            names << QStringLiteral("big/part%1/%2.jpg").arg(i % 7).arg(i);
        touchFiles(f.home, names);
        f.start({"/p/a.bmp"});
        PictureListDialog dialog(f.main->dialogContext(), f.main.get());
        QVERIFY(showAndActivate(dialog));
        // Answers at once with the folder, so no chooser opens and the click returns while the
        // folder is still being added.
        dialog.chooseFolder = [&](QWidget *) { return QDir::toNativeSeparators(f.home.file(QStringLiteral("big"))); };
        dialog.progressDelay = std::chrono::milliseconds(0);   // at once, so this test sees it
        // 3000 files in blocks of 100 make 30 blocks, with turns of the event loop in between
        // where a cancel can come through.
        dialog.appendChunk = 100;

        formWidget<QPushButton>(dialog, "btnAddPicFolder")->click();
        // No event loop has run since the click, so the state checked from here on is the one set
        // up by the click itself.
        auto *progress = dialog.findChild<QProgressDialog *>();
        QVERIFY(progress);
        QVERIFY(progress->isVisible());
        QVERIFY(progress->isModal());
        QVERIFY2(progress->labelText().startsWith(QStringLiteral("正在添加文件夹")), qPrintable(progress->labelText()));
        // Everything that could change or save the list is off while rows are arriving, including
        // the save button, which would otherwise write half a folder.
        for (const char *name : {"btnAddPicFile", "btnDeletePicFile", "btnAddPicFolder", "btn1"})
            QVERIFY2(!formWidget<QPushButton>(dialog, name)->isEnabled(), name);
        // Closing the dialog stays possible during a long read.
        QVERIFY(formWidget<QPushButton>(dialog, "BitBtn1")->isEnabled());

        auto *button = progress->findChild<QPushButton *>();
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("取消"));
        PictureListBox *list = formWidget<PictureListBox>(dialog, "lbPicFile");
        if (cancel && !whileFilling) {
            // Before the scan's answer can arrive: it comes through the event loop.
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(!progress->isVisible());
        }
        if (whileFilling) {
            // Between two blocks of rows, the window taking input meanwhile.
            int seen = 0;
            QTimer watch;
            watch.setInterval(0);
            connect(&watch, &QTimer::timeout, &watch, [&] {
                // The list starts with one entry, so a count above 1 means that the first block is
                // in, and isAddingFolders() means that the last one is not finished yet.
                if (list->count() > 1 && dialog.isAddingFolders()) {
                    // Noted before the click, because the cancel takes the added rows out again.
                    // Stopping the timer first prevents a second click.
                    seen = list->count();
                    watch.stop();
                    QTest::mouseClick(button, Qt::LeftButton);
                }
            });
            watch.start();
            QTRY_VERIFY(seen > 0);
            // 3001 is the starting entry plus all 3000 files. With that many rows the cancel would
            // have come too late to prove anything.
            QVERIFY2(seen < 3001, qPrintable(QString::number(seen)));
        }
        QTRY_VERIFY(!dialog.isAddingFolders());
        // Polled because the progress window may be destroyed a little after the adding ends.
        // Until it is gone, findChild still finds it.
        QTRY_VERIFY(!dialog.findChild<QProgressDialog *>());
        for (const char *name : {"btnAddPicFile", "btnDeletePicFile", "btnAddPicFolder", "btn1"})
            QVERIFY2(formWidget<QPushButton>(dialog, name)->isEnabled(), name);
        const QStringList items = list->items();
        if (cancel) {
            // The rows that were already in the list are gone again, and only the entry from
            // before the click is left.
            QCOMPARE(items, QStringList{"/p/a.bmp"});
            return;
        }
        QCOMPARE(items.size(), 3001);
        // part0 holds the multiples of 7, and natural order puts 7 before 14, while plain text
        // order would begin with 1001. The last entry is 2995, the highest number up to 3000 that
        // leaves 6 when divided by 7.
        QCOMPARE(items[1], QDir::toNativeSeparators(f.home.file(QStringLiteral("big/part0/7.jpg"))));
        QCOMPARE(items[2], QDir::toNativeSeparators(f.home.file(QStringLiteral("big/part0/14.jpg"))));
        QCOMPARE(items.last(), QDir::toNativeSeparators(f.home.file(QStringLiteral("big/part6/2995.jpg"))));
    }

    // Not at once: the progress window waits for its delay, then shows by itself.
    void progressShowsAfterItsDelay()
    {
        DialogFixture f;
        QStringList names;
        for (int i = 0; i < 2000; ++i)
            names << QStringLiteral("big/%1.jpg").arg(i);
        touchFiles(f.home, names);
        f.start();
        PictureListDialog dialog(f.main->dialogContext(), f.main.get());
        QVERIFY(showAndActivate(dialog));
        // Short enough to pass during the read, but not zero, so the window must still be hidden
        // when addPicturesIn returns.
        dialog.progressDelay = std::chrono::milliseconds(1);
        dialog.appendChunk = 100;   // twenty turns of the event loop at least

        bool shown = false;
        QTimer watch;
        watch.setInterval(0);
        // Fires on every turn of the event loop and remembers whether the progress window was
        // seen. The flag is never reset, since the window has disappeared again by the time the
        // result is checked.
        connect(&watch, &QTimer::timeout, &watch, [&] {
            if (auto *progress = dialog.findChild<QProgressDialog *>())
                shown = shown || progress->isVisible();
        });
        watch.start();
        // Called directly with the folder, without button or chooser. It returns before the work
        // is done.
        dialog.addPicturesIn({f.home.file(QStringLiteral("big"))});
        // The progress window must exist already but stay hidden. No event has been processed yet,
        // so its delay cannot have fired.
        QVERIFY(!dialog.findChild<QProgressDialog *>()->isVisible());
        QTRY_VERIFY(!dialog.isAddingFolders());
        QVERIFY(shown);
        QCOMPARE(formWidget<PictureListBox>(dialog, "lbPicFile")->count(), 2000);
    }

    // Files and folders dragged from a file manager: folders are read as by the folder
    // button, files taken when they are pictures; entries listed already are left out.
    void dropFilesAndFolders_data()
    {
        QTest::addColumn<QStringList>("dropped");   // below the program folder; "http:..." a web address
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QStringList>("added");
        // The order of the drop is kept: the folder's pictures first, then the files. 2.png is
        // missing from the result because it is listed already, b.txt because it is no picture,
        // and the web address does not spoil the rest of the drop.
        QTest::newRow("a folder and files")
            << QStringList{"drop/sub", "x.JPG", "drop/b.txt", "drop/a.jpg", "http://example.com/c.jpg"} << true
            << QStringList{"drop/sub/10.png", "x.JPG", "drop/a.jpg"};
        // Accepted although nothing is added: whether an entry is already listed plays no part in
        // accepting the drag.
        QTest::newRow("a listed picture only") << QStringList{"drop/sub/2.png"} << true << QStringList{};
        QTest::newRow("web addresses are refused") << QStringList{"http://example.com/c.jpg"} << false << QStringList{};
    }
    void dropFilesAndFolders()
    {
        QFETCH(QStringList, dropped);
        QFETCH(bool, taken);
        QFETCH(QStringList, added);
        DialogFixture f;
        touchFiles(f.home, {"drop/a.jpg", "drop/b.txt", "drop/sub/2.png", "drop/sub/10.png", "x.JPG"});
        // In the system's own form, like the entries the dialog adds itself. The row with 2.png
        // alone depends on the two forms matching.
        const QString listed = QDir::toNativeSeparators(f.home.file(QStringLiteral("drop/sub/2.png")));
        f.start({listed});
        PictureListDialog dialog(f.main->dialogContext(), f.main.get());
        QVERIFY(showAndActivate(dialog));
        PictureListBox *list = formWidget<PictureListBox>(dialog, "lbPicFile");

        QList<QUrl> urls;
        // Local entries become file addresses as a file manager sends them, and web addresses go
        // in unchanged.
        for (const QString &entry : dropped)
            urls << (entry.startsWith(QLatin1String("http:")) ? QUrl(entry) : QUrl::fromLocalFile(f.home.file(entry)));
        QMimeData mime;
        mime.setUrls(urls);
        QCOMPARE(dropOnto(list, mime), taken);

        QStringList after{listed};
        for (const QString &entry : added)
            after << QDir::toNativeSeparators(f.home.file(entry));
        // A refused drop starts no reading, so for that row the wait ends at once and the list is
        // compared with its starting state.
        QTRY_VERIFY(!dialog.isAddingFolders());
        QTRY_COMPARE(list->items(), after);
    }

    // A drop while a folder is being added is refused, not queued behind it.
    void dropWhileAddingIsRefused()
    {
        DialogFixture f;
        touchFiles(f.home, {"a/1.jpg", "b.jpg"});
        f.start();
        PictureListDialog dialog(f.main->dialogContext(), f.main.get());
        QVERIFY(showAndActivate(dialog));
        PictureListBox *list = formWidget<PictureListBox>(dialog, "lbPicFile");
        // Returns with the folder still unread. dropOnto then sends its events without running the
        // event loop, so the first drop surely meets the adding state.
        dialog.addPicturesIn({f.home.file(QStringLiteral("a"))});
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(f.home.file(QStringLiteral("b.jpg")))});
        QVERIFY(!dropOnto(list, mime));
        QTRY_VERIFY(!dialog.isAddingFolders());
        QCOMPARE(list->items(), nativePaths({f.home.file(QStringLiteral("a/1.jpg"))}));
        // The very same drop is taken once the folder is in, which shows that the refusal came
        // from the state and not from the data.
        QVERIFY(dropOnto(list, mime));
        QTRY_COMPARE(list->items().size(), 2);
    }

    // The folder button and its hint sit in the free space below the preview, in the row of
    // the other buttons, and the hint is read whole; the form's own controls keep their
    // places (see layout).
    void folderRowFitsTheForm()
    {
        DialogFixture f;
        f.start();
        PictureListDialog dialog(f.main->dialogContext(), f.main.get());
        QVERIFY(showAndActivate(dialog));
        auto *button = formWidget<QPushButton>(dialog, "btnAddPicFolder");
        auto *hint = formWidget<QLabel>(dialog, "lblDropHint");
        const QWidget *page = formWidget<QWidget>(dialog, "TabSheet1");
        // The button, the hint and the other controls need not share a parent, so each rectangle
        // is mapped to the tab page before they are compared.
        const QRect buttonRect(button->mapTo(page, QPoint()), button->size());
        const QRect hintRect(hint->mapTo(page, QPoint()), hint->size());
        // The left edge of the preview panel and the top of the add and delete buttons, 287 and
        // 368 in the table of layout_data.
        QCOMPARE(buttonRect.topLeft(), QPoint(287, 368));
        QCOMPARE(buttonRect.height(), 33);
        QCOMPARE(button->text(), QStringLiteral("添加文件夹(&F)..."));
        QVERIFY2(buttonRect.width() >= button->sizeHint().width(), "the caption fits");
        QVERIFY(buttonRect.right() < hintRect.left());
        QVERIFY(page->rect().contains(hintRect));
        // heightForWidth gives the height that the wrapped text needs at the label's present
        // width. More than the actual height would cut off the last line.
        QVERIFY2(hint->heightForWidth(hint->width()) <= hint->height(), "the hint is not cut off");
        // The united rectangle also covers the gap between the button and the hint, so no other
        // control may reach into that gap either.
        for (const char *other : {"lbPicFile", "btnAddPicFile", "btnDeletePicFile", "Panel1"}) {
            QWidget *w = formWidget<QWidget>(dialog, other);
            QVERIFY2(!QRect(w->mapTo(page, QPoint()), w->size()).intersects(buttonRect.united(hintRect)), other);
        }
        // Left in the build tree to be looked at.
        dialog.grab().save(QStringLiteral("tst_dialogs_picture_settings.png"));
    }

    void removeSelected_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("after");
        // Rows move up as entries are taken out: once row 0 is gone, the old row 2 is row 1.
        // Separated rows show whether the removal allows for that, as a mistake here would leave
        // something other than b and d.
        QTest::newRow("three, apart") << QList<int>{0, 2, 4} << QStringList{"/p/b", "/p/d"};
        QTest::newRow("three, together") << QList<int>{1, 2, 3} << QStringList{"/p/a", "/p/e"};
        QTest::newRow("none") << QList<int>{} << QStringList{"/p/a", "/p/b", "/p/c", "/p/d", "/p/e"};
        QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4} << QStringList{};
    }
    // The first click sets the selection and the Ctrl+clicks extend it. With no rows given nothing
    // is clicked, and the delete button must leave the list as it is.
    void removeSelected()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, after);
        DialogFixture f;
        f.start({"/p/a", "/p/b", "/p/c", "/p/d", "/p/e"});
        PictureListDialog dialog(f.main->dialogContext(), f.main.get());
        QVERIFY(showAndActivate(dialog));
        // Picked the way a user does: a click, then Ctrl+clicks.
        for (int i = 0; i < selected.size(); ++i)
            clickItem(formWidget<PictureListBox>(dialog, "lbPicFile"), selected[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);

        formWidget<QPushButton>(dialog, "btnDeletePicFile")->click();
        QCOMPARE(formWidget<PictureListBox>(dialog, "lbPicFile")->items(), after);
    }

    void preview_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("shownSize");   // invalid: the preview keeps the first picture
        QTest::newRow("bmp") << "p.bmp" << QSize(40, 30);
        QTest::newRow("jpg") << "p.jpg" << QSize(40, 30);
        QTest::newRow("jpeg, upper case") << "P.JPEG" << QSize(40, 30);
        // The icon is made 32x32, unlike the 40x30 of the other pictures, and is shown at that
        // size.
        QTest::newRow("ico") << "p.ico" << QSize(32, 32);
        QTest::newRow("no extension: kind from the content") << "plain" << QSize(40, 30);
        QTest::newRow("missing file") << "gone.bmp" << QSize();
        QTest::newRow("png") << "p.png" << QSize(40, 30);
        QTest::newRow("webp, upper case") << "p.WEBP" << QSize(40, 30);
        QTest::newRow("tiff") << "p.tif" << QSize(40, 30);
        QTest::newRow("png holding a jpeg: read by its content") << "jpeg.png" << QSize(40, 30);
        QTest::newRow("no extension, webp content") << "plainwebp" << QSize(40, 30);
        // Holds a valid picture that Qt wrote itself, yet it is not shown: a foreign extension is
        // turned down whatever the content is.
        QTest::newRow("other extension") << "p.ppm" << QSize();
        QTest::newRow("broken png") << "broken.png" << QSize();
        QTest::newRow("broken jpeg") << "broken.jpg" << QSize();
        // Stands against the jpeg.png row: a PNG file with other picture data is read by its
        // content, but a bmp must really be a bitmap.
        QTest::newRow("bmp holding another kind") << "fake.bmp" << QSize();
        QTest::newRow("metafile") << "p.wmf" << QSize();
        QTest::newRow("a folder") << "folder.jpg" << QSize();
    }
    // The first entry, 10x10, is clicked before the one under test. No other picture here has that
    // size, so finding 10x10 afterwards means that the second click left the preview untouched.
    void preview()
    {
        QFETCH(QString, name);
        QFETCH(QSize, shownSize);
        DialogFixture f;
        const QString first = f.picture(QStringLiteral("first.bmp"), QSize(10, 10), Qt::yellow);
        const QString dir = f.home.file(QStringLiteral("pics/"));
        f.picture(QStringLiteral("p.bmp"), QSize(40, 30));
        f.picture(QStringLiteral("p.jpg"), QSize(40, 30), Qt::red, "JPG");
        f.picture(QStringLiteral("P.JPEG"), QSize(40, 30), Qt::red, "JPG");
        f.picture(QStringLiteral("p.ico"), QSize(32, 32), Qt::red, "ICO");
        // Without a suffix Qt could not choose a writer, so the format has to be given.
        f.picture(QStringLiteral("plain"), QSize(40, 30), Qt::red, "PNG");
        f.picture(QStringLiteral("p.png"), QSize(40, 30), Qt::red, "PNG");
        f.picture(QStringLiteral("jpeg.png"), QSize(40, 30), Qt::red, "JPG");
        // Made with Qt's own writers, where this Qt has them (plugins of qt6-image-formats-plugins).
        const QList<QByteArray> writers = QImageWriter::supportedImageFormats();
        for (const auto &[file, format] : {std::pair{"p.WEBP", "webp"}, std::pair{"p.tif", "tiff"}, std::pair{"plainwebp", "webp"}}) {
            // Only the row that needs the picture is skipped. In the other rows the file is simply
            // not made, and nothing asks for it.
            if (writers.contains(format))
                f.picture(QString::fromLatin1(file), QSize(40, 30), Qt::red, format);
            else if (name == QLatin1String(file))
                QSKIP(qPrintable(QStringLiteral("this Qt cannot write %1 pictures").arg(QLatin1String(format))));
        }
        f.picture(QStringLiteral("p.ppm"), QSize(40, 30), Qt::red, "PPM");
        // Begins with the genuine PNG signature, so the file is recognised as PNG and fails only
        // when it is decoded. The broken JPEG below works in the same way, with its start marker.
        f.home.writeFile(QStringLiteral("pics/broken.png"), "\x89PNG\r\n\x1a\n not really a png");
        f.picture(QStringLiteral("fake.bmp"), QSize(40, 30), Qt::red, "PNG");
        f.home.writeFile(QStringLiteral("pics/broken.jpg"), "\xff\xd8\xff\xe0 not really a jpeg");
        f.home.writeFile(QStringLiteral("pics/p.wmf"), QByteArray(64, '\x01'));
        // A folder whose name ends like a picture's, so the extension alone must not lead to an
        // attempt to show it.
        QDir().mkpath(dir + QStringLiteral("folder.jpg"));
        f.start({first, dir + name});

        PictureListDialog dialog(f.main->dialogContext(), f.main.get());
        QVERIFY(showAndActivate(dialog));
        clickItem(formWidget<PictureListBox>(dialog, "lbPicFile"), 0);
        QCOMPARE(formWidget<PicturePreview>(dialog, "imgPreview")->picture().size(), QSize(10, 10));
        clickItem(formWidget<PictureListBox>(dialog, "lbPicFile"), 1);
        QCOMPARE(formWidget<PicturePreview>(dialog, "imgPreview")->picture().size(), shownSize.isValid() ? shownSize : QSize(10, 10));
        // A picture that cannot be shown is passed over silently. A box at every click on such an
        // entry would get in the way of editing the list.
        QVERIFY(f.prompts->errors.isEmpty());
    }

    void previewFollowsTheFocusItem()
    {
        DialogFixture f;
        // The widths 10, 20 and 30 tell the three pictures apart when the preview's size is read.
        const QString a = f.picture(QStringLiteral("a.bmp"), QSize(10, 10));
        const QString b = f.picture(QStringLiteral("b.bmp"), QSize(20, 10));
        const QString c = f.picture(QStringLiteral("c.bmp"), QSize(30, 10));
        f.start({a, b, c});
        PictureListDialog dialog(f.main->dialogContext(), f.main.get());
        QVERIFY(showAndActivate(dialog));
        PictureListBox *list = formWidget<PictureListBox>(dialog, "lbPicFile");

        clickItem(list, 0);
        clickItem(list, 1, Qt::ControlModifier);
        QCOMPARE(formWidget<PicturePreview>(dialog, "imgPreview")->picture().size(), QSize(20, 10));
        // Ctrl+click deselects the first entry, which still becomes the one shown.
        clickItem(list, 0, Qt::ControlModifier);
        // Makes sure the Ctrl+click really took the selection away, so the preview below must
        // follow the focus entry and not the selection.
        QVERIFY(!list->item(0)->isSelected());
        QCOMPARE(formWidget<PicturePreview>(dialog, "imgPreview")->picture().size(), QSize(10, 10));
        // Read again on every click.
        f.picture(QStringLiteral("a.bmp"), QSize(11, 10));
        // The entry is the current one already, so no change of row takes place. The new width of
        // 11 appears only if the click itself reloads the file.
        clickItem(list, 0, Qt::ControlModifier);
        QCOMPARE(formWidget<PicturePreview>(dialog, "imgPreview")->picture().size(), QSize(11, 10));
        // Moving with the keyboard shows the new entry too.
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(formWidget<PicturePreview>(dialog, "imgPreview")->picture().size(), QSize(30, 10));
    }

    // The picture settings dialog and the open-picture dialog show a tagged photo turned
    // the way the wallpaper will be, also where the tag cannot be read.
    void previewAgreesWithTheWallpaper_data()
    {
        using testjpeg::ExifBlock;
        QTest::addColumn<QByteArrayList>("app1");
        QTest::addColumn<QSize>("shownSize");
        // Orientations 5 to 8 include a quarter turn, so the 40x24 photo comes out as 24x40. 1 to
        // 4 at most mirror it or turn it by half and keep the size.
        for (int orientation = 1; orientation <= 8; ++orientation)
            QTest::addRow("orientation %d", orientation)
                << QByteArrayList{ExifBlock(orientation)} << (orientation >= 5 ? QSize(24, 40) : QSize(40, 24));
        // Cut off after 30 bytes, so the orientation cannot be read and the picture has to stay
        // unturned at 40x24 in the preview and in the wallpaper alike.
        QByteArray damaged = ExifBlock(6);
        damaged.truncate(30);
        QTest::newRow("damaged block") << QByteArrayList{damaged} << QSize(40, 24);
        QTest::newRow("XMP segment first")
            << QByteArrayList{QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 33), ExifBlock(8)} << QSize(24, 40);
    }
    // The photo takes two ways, the conversion that makes the wallpaper bitmap and the loader
    // behind the previews, and both results have to be turned alike. Checking the bitmap's size
    // first ties the comparison to the expected turn, so two equal mistakes would not pass.
    void previewAgreesWithTheWallpaper()
    {
        QFETCH(QByteArrayList, app1);
        QFETCH(QSize, shownSize);
        TestHome home;
        const QString photo = home.file(QStringLiteral("photo.jpg"));
        const QString wallpaper = home.file(QStringLiteral("Wallpaper.bmp"));
        home.writeFile(QStringLiteral("photo.jpg"),
                       testjpeg::Make({40, 24, 3, false, false, 0, {app1.begin(), app1.end()}}));
        convertJpegToBitmapFile(photo, wallpaper);
        const QImage bitmap(wallpaper);
        QCOMPARE(bitmap.size(), shownSize);

        const QImage preview = loadPreviewPicture(photo);
        // Qt decodes with its own settings, so the pixels differ a little; a wrong turn or
        // mirror differs by a quarter of the range.
        const double difference = meanDifference(preview, bitmap);
        // Pictures of different sizes count as 255, so a quarter turn in only one of the two fails
        // here as well.
        QVERIFY2(difference < 6, qPrintable(QString::number(difference)));

        OpenPictureDialog dialog(nullptr);
        Q_EMIT dialog.currentChanged(photo);
        // The signal is sent by hand, as if the cursor had moved to the photo in the file list.
        // The dialog's picture must equal the loader's result pixel for pixel, since no second
        // decoder is involved.
        QCOMPARE(dialog.preview()->picture(), preview);
    }

    void previewFitsThePanel_data()
    {
        QTest::addColumn<QSize>("pictureSize");
        QTest::newRow("small picture is enlarged") << QSize(40, 30);
        // Ten times as wide as tall. In an area 410 pixels wide it is drawn 410x41, and both
        // products in the proportion check are 82000. One pixel of rounding in the height changes
        // the product by 2000, which is the tolerance allowed.
        QTest::newRow("wide") << QSize(2000, 200);
        QTest::newRow("tall") << QSize(100, 1000);
    }
    void previewFitsThePanel()
    {
        QFETCH(QSize, pictureSize);
        DialogFixture f;
        // Pure red in a lossless bitmap, so that the drawn area can be found afterwards by its
        // exact colour.
        const QString path = f.picture(QStringLiteral("p.bmp"), pictureSize, Qt::red);
        f.start({path});
        PictureListDialog dialog(f.main->dialogContext(), f.main.get());
        QVERIFY(showAndActivate(dialog));
        clickItem(formWidget<PictureListBox>(dialog, "lbPicFile"), 0);

        const QSize area = formWidget<PicturePreview>(dialog, "imgPreview")->size();
        // Measures what was really painted and not the size of the loaded picture. The checks
        // below use this rectangle.
        const QRect drawn = paintedArea(formWidget<PicturePreview>(dialog, "imgPreview"), qRgb(255, 0, 0));
        QVERIFY2(area.width() >= 400 && area.height() >= 340, "the preview fills the panel");
        // As large as fits: one side spans the whole area.
        QVERIFY2(drawn.width() == area.width() || drawn.height() == area.height(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(drawn.width()).arg(drawn.height())
                                    .arg(area.width()).arg(area.height())));
        // Proportions kept, to within a pixel of rounding.
        QVERIFY(qAbs(drawn.width() * pictureSize.height() - drawn.height() * pictureSize.width())
                <= qMax(pictureSize.width(), pictureSize.height()));
        // Centred.
        QVERIFY(qAbs(drawn.left() - (area.width() - drawn.right() - 1)) <= 1);
        QVERIFY(qAbs(drawn.top() - (area.height() - drawn.bottom() - 1)) <= 1);
    }

    void savePicList_data()
    {
        QTest::addColumn<int>("stored");   // entries in the stored list
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QList<int>>("kept");   // entries left in the list box when saving
        QTest::addColumn<int>("nextApplied");   // entry of the saved list the next step shows; -1 none
        // The saved list holds pictures 0, 1 and 3. With the cursor still at 1, the next step
        // shows position 2 of that list, which is picture 3.
        QTest::newRow("edited list, cursor kept") << 4 << 1 << QList<int>{0, 1, 3} << 2;
        QTest::newRow("empty list: later steps do nothing") << 3 << 1 << QList<int>{} << -1;
        // The cursor 4 lies beyond the two entries that are left. Saving does not touch it. The
        // next step deals with it and shows entry 0.
        QTest::newRow("shorter than the cursor: the next step clamps it") << 5 << 4 << QList<int>{0, 1} << 0;
    }
    // Covers what saving does and what it leaves for later: the file and the engine change at
    // once, while the stored position and the wallpaper stay until the next step in the menu.
    void savePicList()
    {
        QFETCH(int, stored);
        QFETCH(int, cursor);
        QFETCH(QList<int>, kept);
        QFETCH(int, nextApplied);
        DialogFixture f;
        QStringList list;
        for (int i = 0; i < stored; ++i)
            list << f.picture(QStringLiteral("%1.bmp").arg(i), QSize(4, 4));
        f.start(list);
        // Set after the window has started, so the next step must take the position from the
        // settings.
        f.home.settings().setCurrentIndex(cursor);
        QStringList saved;
        for (int i : kept)
            saved << list[i];

        PictureListDialog dialog(f.main->dialogContext(), f.main.get());
        QVERIFY(showAndActivate(dialog));
        // Replaces the rows directly instead of going through the buttons, as only the saving
        // matters here.
        formWidget<PictureListBox>(dialog, "lbPicFile")->clear();
        formWidget<PictureListBox>(dialog, "lbPicFile")->addItems(saved);
        formWidget<QPushButton>(dialog, "btn1")->click();

        QCOMPARE(f.prompts->informations, QStringList{kSaved});
        QVERIFY(f.prompts->errors.isEmpty());
        QCOMPARE(PictureListFile::readListFile(f.listFile()), saved);
        QCOMPARE(f.engine().picList(), saved);
        QCOMPARE(f.home.settings().currentIndex(), cursor);
        // Must be checked before the menu entry below is triggered, as that step does apply a
        // picture.
        QVERIFY2(f.desktop->calls.isEmpty(), "saving applies no picture");
        QVERIFY2(dialog.isVisible(), "the dialog stays open");

        f.item("nextItem").trigger();
        if (nextApplied < 0)
            QVERIFY(f.desktop->calls.isEmpty());
        else
            QCOMPARE(f.desktop->calls, QStringList{saved[nextApplied]});
    }

    void savePicListFailure()
    {
        DialogFixture f;
        f.start({"/p/a.bmp"});
        PictureListDialog dialog(f.main->dialogContext(), f.main.get());
        formWidget<PictureListBox>(dialog, "lbPicFile")->addItem(QStringLiteral("/p/b.bmp"));
        // The list file cannot be replaced.
        QVERIFY(QFile::remove(f.listFile()));
        // A folder now sits under the file's name, so writing fails even for a user who has every
        // right on the disk, which removing write permission would not ensure.
        QVERIFY(QDir().mkpath(f.listFile()));

        formWidget<QPushButton>(dialog, "btn1")->click();
        QCOMPARE(f.prompts->errors.size(), 1);
        QVERIFY(f.prompts->informations.isEmpty());
        // The engine keeps the old list when the file could not be written, so that the running
        // program and the stored state do not drift apart.
        QCOMPARE(f.engine().picList(), QStringList{"/p/a.bmp"});
        // The edits stay in the list box, so the user can try again without repeating them.
        QCOMPARE(formWidget<PictureListBox>(dialog, "lbPicFile")->items(), (QStringList{"/p/a.bmp", "/p/b.bmp"}));
    }

    // Closing writes nothing and shows no notice. The added entry existed only in the list box.
    void closeDropsEdits()
    {
        DialogFixture f;
        f.start({"/p/a.bmp"});
        PictureListDialog dialog(f.main->dialogContext(), f.main.get());
        QVERIFY(showAndActivate(dialog));
        formWidget<PictureListBox>(dialog, "lbPicFile")->addItem(QStringLiteral("/p/b.bmp"));
        formWidget<QPushButton>(dialog, "BitBtn1")->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(PictureListFile::readListFile(f.listFile()), QStringList{"/p/a.bmp"});
        QVERIFY(f.prompts->informations.isEmpty());
    }

    void openPictureDialog_data()
    {
        QTest::addColumn<int>("filter");   // rows down from the first filter
        // Sorted as offeredFiles returns them. The text file and the icon in the folder appear in
        // no row.
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("All") << 0 << QStringList{"a.jpg", "b.JPEG", "c.bmp", "d.png", "f.TIFF", "g.heic", "h.avif",
                                                  "i.webp", "j.gif", "k.tif", "l.heif"};
        QTest::newRow("Bitmaps (*.bmp)") << 1 << QStringList{"c.bmp"};
        QTest::newRow("JPEG Image File (*.jpg)") << 2 << QStringList{"a.jpg"};
        QTest::newRow("JPEG Image File (*.jpeg)") << 3 << QStringList{"b.JPEG"};
        QTest::newRow("PNG Image File (*.png)") << 4 << QStringList{"d.png"};
        QTest::newRow("GIF Image File (*.gif)") << 5 << QStringList{"j.gif"};
        QTest::newRow("TIFF Image File (*.tif;*.tiff)") << 6 << QStringList{"f.TIFF", "k.tif"};
        QTest::newRow("WebP Image File (*.webp)") << 7 << QStringList{"i.webp"};
        QTest::newRow("HEIF Image File (*.heic;*.heif)") << 8 << QStringList{"g.heic", "l.heif"};
        QTest::newRow("AVIF Image File (*.avif)") << 9 << QStringList{"h.avif"};
    }
    // Each file name starts with its own letter, so a wrong offer can be read from the result at
    // once. Apart from a.jpg, which is 64x48, the pictures are 8x8 or empty files.
    void openPictureDialog()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, offered);
        DialogFixture f;
        const QString a = f.picture(QStringLiteral("a.jpg"), QSize(64, 48), Qt::red, "JPG");
        f.picture(QStringLiteral("b.JPEG"), QSize(8, 8), Qt::red, "JPG");
        f.picture(QStringLiteral("c.bmp"), QSize(8, 8));
        f.picture(QStringLiteral("d.png"), QSize(8, 8), Qt::red, "PNG");
        f.home.writeFile(QStringLiteral("pics/e.txt"), "text");
        // Empty files are enough, because the filter goes by name and only a.jpg is clicked.
        touchFiles(f.home, {"pics/f.TIFF", "pics/g.heic", "pics/h.avif", "pics/i.webp", "pics/j.gif", "pics/k.tif",
                            "pics/l.heif", "pics/m.ico"});

        OpenPictureDialog dialog(nullptr);
        QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFiles);
        QCOMPARE(dialog.nameFilters(),
                 (QStringList{"All (*.jpg;*.jpeg;*.bmp;*.png;*.gif;*.tif;*.tiff;*.webp;*.heic;*.heif;*.avif)",
                              "Bitmaps (*.bmp)", "JPEG Image File (*.jpg)", "JPEG Image File (*.jpeg)",
                              "PNG Image File (*.png)", "GIF Image File (*.gif)", "TIFF Image File (*.tif;*.tiff)",
                              "WebP Image File (*.webp)", "HEIF Image File (*.heic;*.heif)", "AVIF Image File (*.avif)"}));
        dialog.setDirectory(f.home.file(QStringLiteral("pics")));
        QVERIFY(showAndActivate(dialog));
        auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        // A key press makes the combo box report a choice by the user, which is what the file
        // dialog listens to. Setting the index from code would not. With filter 3, three presses
        // lead from All to *.jpeg.
        for (int i = 0; i < filter; ++i)
            QTest::keyClick(types, Qt::Key_Down);   // as a user picks it
        // The dialog reads the folder on a thread of its own, so the list fills some time after
        // the window is shown.
        QTRY_COMPARE(offeredFiles(dialog), offered);

        // The preview beside the list shows the picture under the cursor.
        if (offered.contains(QStringLiteral("a.jpg"))) {
            auto *view = dialog.findChild<QListView *>(QStringLiteral("listView"));
            // The search starts at the first row below the view's root, so it stays inside the
            // shown folder.
            const QModelIndexList found = view->model()->match(view->model()->index(0, 0, view->rootIndex()),
                                                               Qt::DisplayRole, QStringLiteral("a.jpg"));
            QCOMPARE(found.size(), 1);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(found[0]).center());
            QTRY_COMPARE(dialog.preview()->picture().size(), QSize(64, 48));
            QCOMPARE(dialog.selectedFiles(), QStringList{a});
        }
    }

    // Qt's own texts come out in Chinese once the program's translation is loaded: the
    // removal question's buttons (Yes the default, so Enter removes) and the file dialog's
    // column headers and "Computer".
    void qtTextsAreChinese()
    {
        QVERIFY2(installQtTranslation(*qApp), "qtbase_zh_CN not found (package qt6-translations-l10n)");
        // Takes the translation away again however this test ends, so the tests after it see Qt's
        // texts as before. Deleting a QTranslator also removes it from the application.
        const auto removeTranslation = qScopeGuard([] { delete qApp->findChild<QTranslator *>(); });

        const auto box = MessageBoxPrompts::yesNoBox(nullptr, QStringLiteral("提示"), QStringLiteral("确定删除 a 吗？"));
        QCOMPARE(box->button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
        QCOMPARE(box->button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
        // Queued now and delivered once exec() runs its event loop. Enter then reaches the default
        // button without the test naming Yes.
        QTimer::singleShot(0, box.get(), [&box] { QTest::keyClick(box.get(), Qt::Key_Return); });
        QCOMPARE(box->exec(), int(QMessageBox::Yes));

        OpenPictureDialog dialog(nullptr);
        // The dialog's own model supplies the column headers and the name of the top level, so
        // these texts can be read without showing the dialog.
        auto *model = dialog.findChild<QFileSystemModel *>();
        QVERIFY(model);
        QStringList headers;
        for (int column = 0; column < 4; ++column)
            headers << model->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{QStringLiteral("名称"), QStringLiteral("体积"), QStringLiteral("类型"),
                                       QStringLiteral("修改日期")}));
#ifdef Q_OS_WIN
        QCOMPARE(model->myComputer().toString(), QStringLiteral("我的电脑"));   // Qt's text for Windows
#else
        QCOMPARE(model->myComputer().toString(), QStringLiteral("计算机"));
#endif
    }

    // ---- system settings ----

    void systemSetShowsTheStoredSettings_data()
    {
        QTest::addColumn<bool>("autoRun");
        QTest::addColumn<bool>("random");
        QTest::addColumn<qint64>("storedMinutes");
        QTest::addColumn<int>("shown");
        QTest::newRow("all on, 100 minutes") << true << true << qint64(100) << 100;
        QTest::newRow("all off, 5 minutes") << false << false << qint64(5) << 5;
        // Values below 1 are lifted to 1 for display, for 0 and for negative numbers alike, and
        // without an error box.
        QTest::newRow("hand-edited 0 shows the minimum") << false << true << qint64(0) << 1;
        QTest::newRow("negative shows the minimum") << true << false << qint64(-5) << 1;
        QTest::newRow("largest, exactly") << false << false << qint64(100000000) << 100000000;
    }
    void systemSetShowsTheStoredSettings()
    {
        QFETCH(bool, autoRun);
        QFETCH(bool, random);
        QFETCH(qint64, storedMinutes);
        QFETCH(int, shown);
        DialogFixture f;
        f.start();
        // Stored after the window has started, so what the dialog shows must come from the
        // settings at the time it opens.
        f.home.settings().setAutoRun(autoRun);
        f.home.settings().setChangePicRandom(random);
        f.home.settings().setPicChangeIntervalMinutes(storedMinutes);

        SystemSettingsDialog dialog(f.main->dialogContext(), f.main.get());
        dialog.show();
        QCOMPARE(formWidget<QCheckBox>(dialog, "chkRawss")->isChecked(), autoRun);
        QCOMPARE(formWidget<QCheckBox>(dialog, "chkChangePicRandom")->isChecked(), random);
        QCOMPARE(formWidget<IntervalEdit>(dialog, "seInterval")->value(), shown);
        QVERIFY(f.prompts->errors.isEmpty());
    }

    void systemSetSaves_data()
    {
        QTest::addColumn<bool>("autoRun");
        QTest::addColumn<bool>("random");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("caretInField");   // saved with Alt+S while typing
        QTest::addColumn<qint64>("storedMinutes");
        QTest::newRow("autostart on, random, 5 minutes") << true << true << "5" << false << qint64(5);
        QTest::newRow("autostart off, in order, 100 minutes") << false << false << "100" << false << qint64(100);
        // Alt+S saves while the caret is still in the field, so the typed text has to be turned
        // into a valid number without the field losing focus first.
        QTest::newRow("0 typed, saved from the field, is stored as 1") << true << false << "0" << true << qint64(1);
        QTest::newRow("empty field, saved from it, is stored as 1") << false << true << "" << true << qint64(1);
        // The minus sign and the point are refused as they are typed. Only 7 and 5 get through,
        // which makes 75.
        QTest::newRow("signs and separators cannot be typed") << false << false << "-7.5" << true << qint64(75);
        QTest::newRow("the largest interval, exactly") << true << true << "100000000" << true << qint64(100000000);
    }
    void systemSetSaves()
    {
        QFETCH(bool, autoRun);
        QFETCH(bool, random);
        QFETCH(QString, typed);
        QFETCH(bool, caretInField);
        QFETCH(qint64, storedMinutes);
        DialogFixture f;
        f.start();
        // The opposite is stored; an autostart entry of a copy elsewhere must be replaced.
        f.home.sessionStore()->setAutoRun(true, QStringLiteral("/opt/old/lumiva-wallpaper"));
        // The stored value is the reverse of the wanted one, and 60 minutes appears in no row, so
        // matching values at the end can only come from this save.
        f.home.settings().setChangePicRandom(!random);
        f.home.settings().setPicChangeIntervalMinutes(60);

        SystemSettingsDialog dialog(f.main->dialogContext(), f.main.get());
        QVERIFY(showAndActivate(dialog));
        // An entry is present, but it starts a program in another place, so this program does not
        // count as started automatically.
        QVERIFY(!formWidget<QCheckBox>(dialog, "chkRawss")->isChecked());
        if (autoRun)
            QTest::mouseClick(formWidget<QCheckBox>(dialog, "chkRawss"), Qt::LeftButton);
        if (random != formWidget<QCheckBox>(dialog, "chkChangePicRandom")->isChecked())
            QTest::mouseClick(formWidget<QCheckBox>(dialog, "chkChangePicRandom"), Qt::LeftButton);
        formWidget<IntervalEdit>(dialog, "seInterval")->setFocus();
        // Empties the field by keyboard and then types, so every character passes the field's own
        // input check, which setValue would bypass.
        QTest::keyClick(formWidget<IntervalEdit>(dialog, "seInterval"), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(formWidget<IntervalEdit>(dialog, "seInterval"), Qt::Key_Delete);
        QTest::keyClicks(formWidget<IntervalEdit>(dialog, "seInterval"), typed);
        if (caretInField)
            QTest::keyClick(formWidget<IntervalEdit>(dialog, "seInterval"), Qt::Key_S, Qt::AltModifier);
        else
            QTest::mouseClick(formWidget<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);

        // An access key clicks its button after a short press animation.
        QTRY_COMPARE(f.prompts->informations, QStringList{kSaved});
        QVERIFY(f.prompts->errors.isEmpty());
        QCOMPARE(f.home.settings().autoRun(), autoRun);
        QCOMPARE(f.home.autostartEntryExists(), autoRun);
        QCOMPARE(f.home.settings().changePicRandom(), random);
        // Minutes times 60000 gives milliseconds. The largest interval makes 6000000000000, far
        // beyond 32 bits, which is why the column is a qint64 and not an int.
        QCOMPARE(f.home.settings().picChangeIntervalMs(), storedMinutes * 60000);
        // Saving also retimes the running timer, so the new interval holds without a restart of
        // the program.
        QCOMPARE(f.changeTimer().interval(), storedMinutes * 60000);
        QCOMPARE(qint64(formWidget<IntervalEdit>(dialog, "seInterval")->value()), storedMinutes);
        QVERIFY2(dialog.isVisible(), "the dialog stays open");

        // Opened again, the dialog shows what was saved.
        SystemSettingsDialog again(f.main->dialogContext(), f.main.get());
        again.show();
        QCOMPARE(formWidget<QCheckBox>(again, "chkRawss")->isChecked(), autoRun);
        QCOMPARE(formWidget<QCheckBox>(again, "chkChangePicRandom")->isChecked(), random);
        QCOMPARE(qint64(formWidget<IntervalEdit>(again, "seInterval")->value()), storedMinutes);
    }

    void systemSetRetimesTheChangeTimer_data()
    {
        QTest::addColumn<int>("startMinutes");
        QTest::addColumn<bool>("paused");   // automatic change switched off in the menu
        QTest::addColumn<int>("savedMinutes");
        QTest::newRow("changed interval restarts the countdown") << 60 << false << 5;
        QTest::newRow("same interval leaves the countdown") << 5 << false << 5;
        QTest::newRow("paused timer takes the interval and stays off") << 60 << true << 5;
    }
    void systemSetRetimesTheChangeTimer()
    {
        QFETCH(int, startMinutes);
        QFETCH(bool, paused);
        QFETCH(int, savedMinutes);
        DialogFixture f;
        // Set before start(), so the tray window's timer begins its countdown with this interval.
        f.home.settings().setPicChangeIntervalMinutes(startMinutes);
        f.start({"/p/a.bmp"});
        LongTimer *timer = &f.changeTimer();
        if (paused)
            f.item("autoChangeItem").trigger();
        // Long enough to tell a restarted countdown from one that simply went on.
        QTest::qWait(80);   // some of the countdown has gone

        SystemSettingsDialog dialog(f.main->dialogContext(), f.main.get());
        dialog.show();
        QCOMPARE(formWidget<IntervalEdit>(dialog, "seInterval")->value(), startMinutes);
        formWidget<IntervalEdit>(dialog, "seInterval")->setValue(savedMinutes);
        formWidget<QPushButton>(dialog, "BitBtn1")->click();
        // The second save comes with an unchanged interval. It gives its notice again but must not
        // disturb the timer.
        formWidget<QPushButton>(dialog, "BitBtn1")->click();   // saving twice: the second save changes nothing

        const qint64 interval = qint64(savedMinutes) * 60000;
        QCOMPARE(f.prompts->informations, (QStringList{kSaved, kSaved}));
        QCOMPARE(timer->interval(), interval);
        QCOMPARE(timer->isRunning(), !paused);
        QCOMPARE(f.item("autoChangeItem").isChecked(), !paused);
        // The time left says something only about a running timer.
        if (paused)
            return;
        const qint64 remaining = timer->remainingTime();
        // For 5 minutes the interval is 300000 ms. A restarted timer has more than 299940 left,
        // and one that kept running through the 80 ms wait has at most 299930. The two ranges do
        // not meet, and the 10 ms of slack allows for an inexact wait.
        if (startMinutes != savedMinutes)
            QVERIFY2(remaining > interval - 60, qPrintable(QString::number(remaining)));
        else
            QVERIFY2(remaining <= interval - 70, qPrintable(QString::number(remaining)));
    }

    // The picture per monitor and the position: the stored values shown (no position, or
    // one that names none, as 填充), and only a field the user changed written.
    void systemSetPerMonitorFields_data()
    {
        QTest::addColumn<QByteArray>("stored");   // the [System] lines besides the others
        QTest::addColumn<bool>("shownChecked");
        QTest::addColumn<QString>("shownPosition");
        QTest::addColumn<int>("tick");            // -1 leave, 0/1 set the box
        QTest::addColumn<QString>("choose");      // empty: leave the combo
        QTest::addColumn<QByteArray>("written");  // those lines after saving
        QTest::newRow("no keys, untouched") << QByteArray() << false << "填充" << -1 << "" << QByteArray();
        QTest::newRow("box ticked") << QByteArray() << false << "填充" << 1 << "" << QByteArray("PicPerMonitor=1\n");
        // The number written is the choice's place in the combo box, counted from 0, so centre is
        // 3.
        QTest::newRow("centre chosen") << QByteArray() << false << "填充" << -1 << "居中"
                                       << QByteArray("PicPosition=3\n");
        // Setting a field to what it already shows counts as no change, so neither key appears in
        // the file.
        QTest::newRow("fill chosen again is no change") << QByteArray() << false << "填充" << 0 << "填充" << QByteArray();
        QTest::newRow("stored values, untouched") << QByteArray("PicPerMonitor=1\nPicPosition=4\n") << true << "平铺"
                                                  << -1 << "" << QByteArray("PicPerMonitor=1\nPicPosition=4\n");
        QTest::newRow("stored values changed") << QByteArray("PicPerMonitor=1\nPicPosition=1\n") << true << "适应"
                                               << 0 << "拉伸" << QByteArray("PicPerMonitor=0\nPicPosition=2\n");
        // The combo has to show something and falls back to fill, but that display must not
        // overwrite the 9 when the user left the field alone.
        QTest::newRow("a number naming no position is kept") << QByteArray("PicPosition=9\n") << false << "填充"
                                                             << -1 << "" << QByteArray("PicPosition=9\n");
        QTest::newRow("fill over a number naming none") << QByteArray("PicPosition=-1\n") << false << "填充" << -1
                                                        << "" << QByteArray("PicPosition=-1\n");
    }
    // Compares the settings file byte for byte, so a key written without need, a changed number or
    // another order of lines would show.
    void systemSetPerMonitorFields()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, tick);
        QFETCH(QString, choose);
        QFETCH(QByteArray, written);
        DialogFixture f;
        f.start();
        // Holds the random and interval settings in the form a save leaves them, so the rest of
        // the file is expected back unchanged.
        const QByteArray others("[System]\nChangePicRandom=0\nPicChangeInterval=60\n");
        f.home.writeFile(QStringLiteral("Wallpaper.ini"), others + stored);

        SystemSettingsDialog dialog(f.main->dialogContext(), f.main.get());
        dialog.show();
        auto *box = formWidget<QCheckBox>(dialog, "chkPicPerMonitor");
        auto *combo = formWidget<QComboBox>(dialog, "cbPicPosition");
        QTEST(box->isChecked(), "shownChecked");
        QTEST(combo->currentText(), "shownPosition");
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        // The order carries meaning, since the position in this list is the number stored in the
        // file.
        QCOMPARE(items, (QStringList{"填充", "适应", "拉伸", "居中", "平铺"}));   // PicturePosition's order
        if (tick >= 0)
            box->setChecked(tick == 1);
        if (!choose.isEmpty())
            combo->setCurrentText(choose);
        formWidget<QPushButton>(dialog, "BitBtn1")->click();

        QCOMPARE(f.prompts->informations, QStringList{kSaved});
        QCOMPARE(f.home.readFile(QStringLiteral("Wallpaper.ini")), others + written);
    }

    // The new group's fields in the dialog's face, whole and inside their group.
    void systemSetPerMonitorGroupFits()
    {
        DialogFixture f;
        f.start();
        SystemSettingsDialog dialog(f.main->dialogContext(), f.main.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *group = formWidget<QWidget>(dialog, "grpMonitors");
        for (const char *name : {"chkPicPerMonitor", "lblPicPosition", "cbPicPosition"}) {
            auto *widget = formWidget<QWidget>(dialog, name);
            // geometry() is relative to the parent, so the check for lying inside the group is
            // valid only if the group is the direct parent.
            QCOMPARE(widget->parentWidget(), group);
            QCOMPARE(widget->font(), dialog.font());
            QVERIFY2(group->rect().contains(widget->geometry()), name);
            // Narrower than the size hint would cut off the caption, which depends on the
            // installed font.
            QVERIFY2(widget->width() >= widget->sizeHint().width(), name);
            QVERIFY2(widget->height() >= widget->minimumSizeHint().height(), name);
        }
        // Lined up with the fields of the group above.
        QCOMPARE(formWidget<QWidget>(dialog, "chkPicPerMonitor")->mapTo(&dialog, QPoint()).x(),
                 formWidget<QWidget>(dialog, "chkRawss")->mapTo(&dialog, QPoint()).x());
    }

    // The pause boxes: off by default, the stored values shown, only a box the user changed
    // written, and the tray window told at every save.
    void systemSetPauseBoxes_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("shownFullScreen");
        QTest::addColumn<bool>("shownBattery");
        QTest::addColumn<int>("tickFullScreen");   // -1 leave, 0/1 set the box
        QTest::addColumn<int>("tickBattery");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("no keys, untouched") << QByteArray() << false << false << -1 << -1 << QByteArray();
        // Setting the boxes to what they already show must not write their keys.
        QTest::newRow("no keys, boxes set as they were") << QByteArray() << false << false << 0 << 0 << QByteArray();
        QTest::newRow("full screen ticked") << QByteArray() << false << false << 1 << -1
                                            << QByteArray("PauseWhenFullScreen=1\n");
        QTest::newRow("battery ticked") << QByteArray() << false << false << -1 << 1
                                        << QByteArray("PauseOnBattery=1\n");
        QTest::newRow("stored, untouched") << QByteArray("PauseWhenFullScreen=1\nPauseOnBattery=1\n") << true << true
                                           << -1 << -1 << QByteArray("PauseWhenFullScreen=1\nPauseOnBattery=1\n");
        // Only the line of the unticked box changes, and it stays in the file as 0 instead of
        // being removed.
        QTest::newRow("stored, one unticked") << QByteArray("PauseWhenFullScreen=1\nPauseOnBattery=1\n") << true
                                              << true << -1 << 0
                                              << QByteArray("PauseWhenFullScreen=1\nPauseOnBattery=0\n");
    }
    void systemSetPauseBoxes()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, tickFullScreen);
        QFETCH(int, tickBattery);
        QFETCH(QByteArray, written);
        DialogFixture f;
        f.start();
        const QByteArray others("[System]\nChangePicRandom=0\nPicChangeInterval=60\n");
        f.home.writeFile(QStringLiteral("Wallpaper.ini"), others + stored);

        // A copy of the context, so the callback can be replaced without touching the tray
        // window's own. The dialog receives the copy and must be built after the change.
        DialogContext context = f.main->dialogContext();
        int told = 0;
        context.pauseSettingsChanged = [&told] { ++told; };
        SystemSettingsDialog dialog(context, f.main.get());
        dialog.show();
        auto *fullScreen = formWidget<QCheckBox>(dialog, "chkPauseWhenFullScreen");
        auto *battery = formWidget<QCheckBox>(dialog, "chkPauseOnBattery");
        QTEST(fullScreen->isChecked(), "shownFullScreen");
        QTEST(battery->isChecked(), "shownBattery");
        if (tickFullScreen >= 0)
            fullScreen->setChecked(tickFullScreen == 1);
        if (tickBattery >= 0)
            battery->setChecked(tickBattery == 1);
        formWidget<QPushButton>(dialog, "BitBtn1")->click();

        QCOMPARE(f.prompts->informations, QStringList{kSaved});
        QCOMPARE(f.home.readFile(QStringLiteral("Wallpaper.ini")), others + written);
        // Once for the one save, also in the rows where nothing was changed.
        QCOMPARE(told, 1);
    }

    // The key of "下一个": shown, handed to the program when changed, stored only when it
    // took; a key that did not take leaves the old one held and stored, and says why.
    void systemSetHotkey_data()
    {
        QTest::addColumn<QByteArray>("stored");    // the key's line in the file before
        QTest::addColumn<QString>("typed");        // portable text; "-" leaves the field
        QTest::addColumn<HotkeyResult>("result");  // what the program answers the typed key
        QTest::addColumn<QStringList>("asked");    // the keys the program was asked for
        QTest::addColumn<QByteArray>("written");   // the key's line after saving
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("saved");           // "保存成功！" shown
        // The full text of the status label, which is compared exactly.
        const QString taken = QStringLiteral("该快捷键已被占用，未保存，请换一个。");
        const QByteArray key("NextPictureHotkey=Ctrl+Alt+N\n");
        QTest::newRow("none, untouched") << QByteArray() << "-" << HotkeyResult::Registered << QStringList{}
                                         << QByteArray() << "" << true;
        QTest::newRow("new key") << QByteArray() << "Ctrl+Alt+N" << HotkeyResult::Registered
                                 << QStringList{"Ctrl+Alt+N"} << key << "" << true;
        QTest::newRow("stored key, untouched") << key << "-" << HotkeyResult::Registered << QStringList{} << key << ""
                                               << true;
        // A cleared key is stored as an empty value and its line is kept. The program is asked
        // with an empty string, which releases the held key.
        QTest::newRow("cleared") << key << "" << HotkeyResult::Cleared << QStringList{""}
                                 << QByteArray("NextPictureHotkey=\n") << "" << true;
        // Two requests: the new key, which is refused, and then the old one, so that the user does
        // not end up with no key at all. The file keeps its line.
        QTest::newRow("taken: the old one kept") << key << "Ctrl+Shift+F12" << HotkeyResult::Taken
                                                 << QStringList{"Ctrl+Shift+F12", "Ctrl+Alt+N"} << key << taken
                                                 << false;
        // With no earlier key the second request is an empty string, which restores the state of
        // holding none.
        QTest::newRow("taken, none before") << QByteArray() << "Meta+N" << HotkeyResult::Taken
                                            << QStringList{"Meta+N", ""} << QByteArray() << taken << false;
        QTest::newRow("invalid") << QByteArray() << "Ctrl+Alt+N" << HotkeyResult::Invalid
                                 << QStringList{"Ctrl+Alt+N", ""} << QByteArray()
                                 << "无法使用该快捷键，未保存，请换一个。" << false;
        QTest::newRow("unsupported") << QByteArray() << "Ctrl+Alt+N" << HotkeyResult::Unsupported
                                     << QStringList{"Ctrl+Alt+N", ""} << QByteArray() << "此桌面不支持全局快捷键"
                                     << false;
    }
    // The program's answer is played by a callback that also notes the requests. This allows the
    // order of asking, restoring and storing to be checked without registering a key with the
    // system.
    void systemSetHotkey()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, typed);
        QFETCH(HotkeyResult, result);
        QFETCH(QByteArray, written);
        DialogFixture f;
        f.start();
        const QByteArray others("[System]\nChangePicRandom=0\nPicChangeInterval=60\n");
        f.home.writeFile(QStringLiteral("Wallpaper.ini"), others + stored);

        DialogContext context = f.main->dialogContext();
        QStringList asked;
        // Only the first request gets the row's answer. The second, if there is one, is the return
        // to the old key and succeeds.
        context.setNextPictureHotkey = [&](const QString &key) {
            asked << key;
            return asked.size() == 1 ? result : HotkeyResult::Registered;   // the old key takes again
        };
        SystemSettingsDialog dialog(context, f.main.get());
        dialog.show();
        auto *edit = formWidget<QKeySequenceEdit>(dialog, "keNextPictureHotkey");
        QCOMPARE(edit->keySequence().toString(QKeySequence::PortableText), f.home.settings().nextPictureHotkey());
        QVERIFY(edit->isEnabled());
        if (typed != QLatin1String("-"))
            edit->setKeySequence(QKeySequence(typed, QKeySequence::PortableText));
        formWidget<QPushButton>(dialog, "BitBtn1")->click();

        QTEST(asked, "asked");
        QCOMPARE(f.home.readFile(QStringLiteral("Wallpaper.ini")), others + written);
        QTEST(formWidget<QLabel>(dialog, "lblHotkeyStatus")->text(), "status");
        QFETCH(bool, saved);
        // A refused key is reported in the status label and the saved notice stays away, so the
        // user is not told that everything was stored.
        QCOMPARE(f.prompts->informations, saved ? QStringList{kSaved} : QStringList{});
        // The field is greyed after an answer of Unsupported, as another key would fare no better.
        // After Taken or Invalid it stays usable for a new try.
        QCOMPARE(edit->isEnabled(), result != HotkeyResult::Unsupported || asked.isEmpty());
        QVERIFY(dialog.isVisible());
    }

    // Where the program holds no global keys the field is greyed with a note; where the
    // desktop cannot tell a full-screen program the box says so.
    void systemSetWhatTheDesktopCannotDo_data()
    {
        QTest::addColumn<bool>("hotkeys");
        QTest::addColumn<bool>("fullScreenDetectable");
        QTest::newRow("both") << true << true;
        QTest::newRow("no global keys") << false << true;
        QTest::newRow("no full-screen signal") << true << false;
    }
    void systemSetWhatTheDesktopCannotDo()
    {
        QFETCH(bool, hotkeys);
        QFETCH(bool, fullScreenDetectable);
        DialogFixture f;
        f.start();
        // A key is stored in every row, so it can be seen that a greyed field still shows it.
        f.home.settings().setNextPictureHotkey(QStringLiteral("Ctrl+Alt+N"));
        DialogContext context = f.main->dialogContext();
        context.fullScreenDetectable = fullScreenDetectable;
        // Without this callback the dialog takes it that global keys are not available.
        if (hotkeys)
            context.setNextPictureHotkey = [](const QString &) { return HotkeyResult::Registered; };
        SystemSettingsDialog dialog(context, f.main.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *edit = formWidget<QKeySequenceEdit>(dialog, "keNextPictureHotkey");
        QCOMPARE(edit->isEnabled(), hotkeys);
        QCOMPARE(edit->keySequence().toString(QKeySequence::PortableText), QStringLiteral("Ctrl+Alt+N"));
        QCOMPARE(formWidget<QLabel>(dialog, "lblHotkeyStatus")->text(),
                 hotkeys ? QString() : QStringLiteral("此桌面不支持全局快捷键"));
        // isVisible() is true only for a widget whose window is shown, hence the wait for the
        // dialog above.
        QCOMPARE(formWidget<QLabel>(dialog, "lblFullScreenNote")->isVisible(), !fullScreenDetectable);
        // The box itself stays usable: the battery may still be told, and a later desktop may.
        QVERIFY(formWidget<QCheckBox>(dialog, "chkPauseWhenFullScreen")->isEnabled());
    }

    // One key combination at most: a second one typed into the field is dropped.
    void systemSetHotkeyOneCombination()
    {
        DialogFixture f;
        f.start();
        DialogContext context = f.main->dialogContext();
        context.setNextPictureHotkey = [](const QString &) { return HotkeyResult::Registered; };
        SystemSettingsDialog dialog(context, f.main.get());
        QVERIFY(showAndActivate(dialog));
        auto *edit = formWidget<QKeySequenceEdit>(dialog, "keNextPictureHotkey");
        edit->setFocus();
        // Sent as key events and not through setKeySequence, because the limit applies to what the
        // user types. A QKeySequence can hold up to four combinations.
        QTest::keyClick(edit, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
        QTest::keyClick(edit, Qt::Key_M, Qt::ControlModifier);
        // The field finishes a second after the last key.
        QTRY_COMPARE_WITH_TIMEOUT(edit->keySequence().toString(QKeySequence::PortableText),
                                  QStringLiteral("Ctrl+Alt+N"), 5000);
    }

    // Tab and Shift+Tab leave the key field as any other field: the whole dialog is reached
    // from the keyboard, while other keys are recorded as the combination.
    void systemSetHotkeyLetsTabThrough_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QString>("reached");   // the neighbour in the form's tab order
        QTest::newRow("Tab") << false << QStringLiteral("chkPauseWhenFullScreen");
        QTest::newRow("Shift+Tab") << true << QStringLiteral("cbPicPosition");
    }
    void systemSetHotkeyLetsTabThrough()
    {
        QFETCH(bool, backwards);
        DialogFixture f;
        f.start();
        DialogContext context = f.main->dialogContext();
        context.setNextPictureHotkey = [](const QString &) { return HotkeyResult::Registered; };
        SystemSettingsDialog dialog(context, f.main.get());
        QVERIFY(showAndActivate(dialog));
        auto *edit = formWidget<QKeySequenceEdit>(dialog, "keNextPictureHotkey");
        // The field must really have focus before Tab is sent, or the check that focus left it
        // would pass without a cause.
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY(!edit->hasFocus());
        // The key that moved the focus must not also be recorded as a combination.
        QCOMPARE(edit->keySequence(), QKeySequence());
        QVERIFY(QApplication::focusWidget());
        QTEST(QApplication::focusWidget()->objectName(), "reached");

        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);   // not a way out: recorded
        QCOMPARE(edit->keySequence(), QKeySequence(Qt::ControlModifier | Qt::Key_Tab));
    }

    // The new group's fields in the dialog's face, whole, inside their group, and lined up
    // with those above; a picture of the dialog for the eye.
    void systemSetBusyGroupFits()
    {
        DialogFixture f;
        f.start();
        DialogContext context = f.main->dialogContext();
        context.fullScreenDetectable = false;   // every line shown
        // Refuses every key, so the save below leaves the status text of a taken key on the label,
        // and the layout is checked with that line filled.
        context.setNextPictureHotkey = [](const QString &) { return HotkeyResult::Taken; };
        SystemSettingsDialog dialog(context, f.main.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        formWidget<QKeySequenceEdit>(dialog, "keNextPictureHotkey")
            ->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Alt+N"), QKeySequence::PortableText));
        formWidget<QPushButton>(dialog, "BitBtn1")->click();   // the longest status there is
        dialog.grab().save(QStringLiteral("tst_dialogs_system_settings.png"));
        auto *group = formWidget<QWidget>(dialog, "grpBusy");
        for (const char *name : {"lblNextPictureHotkey", "keNextPictureHotkey", "lblHotkeyStatus",
                                 "chkPauseWhenFullScreen", "lblFullScreenNote", "chkPauseOnBattery"}) {
            auto *widget = formWidget<QWidget>(dialog, name);
            QCOMPARE(widget->parentWidget(), group);
            QVERIFY2(widget->isVisible(), name);
            QVERIFY2(group->rect().contains(widget->geometry()), name);
            // A label that wraps may be narrower than its size hint, which is why the height is
            // checked separately. The other controls have to show their caption on one line.
            QVERIFY2(widget->width() >= widget->sizeHint().width()
                         || (qobject_cast<QLabel *>(widget) && qobject_cast<QLabel *>(widget)->wordWrap()),
                     name);
            QVERIFY2(widget->height() >= widget->minimumSizeHint().height(),
                     qPrintable(QStringLiteral("%1 %2 < %3").arg(QLatin1String(name)).arg(widget->height())
                                    .arg(widget->minimumSizeHint().height())));
        }
        // The group itself must also lie inside the dialog, since the loop only checks the fields
        // against the group.
        QVERIFY(dialog.rect().contains(group->geometry()));
        QCOMPARE(formWidget<QWidget>(dialog, "chkPauseWhenFullScreen")->mapTo(&dialog, QPoint()).x(),
                 formWidget<QWidget>(dialog, "chkRawss")->mapTo(&dialog, QPoint()).x());
    }

    // The two rows fix the order of saving: autostart first, then the settings file. If the first
    // step fails, the second is not tried, while a failure in the second leaves the autostart
    // entry in place.
    void systemSetWriteFailures_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<bool>("autoRunAfter");
        QTest::newRow("autostart entry: nothing written") << "autostart" << false;
        QTest::newRow("settings file: autostart written, the rest skipped") << "ini" << true;
    }
    void systemSetWriteFailures()
    {
        QFETCH(QString, broken);
        QFETCH(bool, autoRunAfter);
        DialogFixture f;
        f.start({"/p/a.bmp"});
        const QString ini = f.home.file(QStringLiteral("Wallpaper.ini"));
        if (broken == QLatin1String("autostart")) {
            f.home.blockAutostartWrites();
        } else {
            QFile::remove(ini);
            // A folder in place of the settings file makes the writing fail whatever rights the
            // user has.
            QVERIFY(QDir().mkpath(ini));
        }

        SystemSettingsDialog dialog(f.main->dialogContext(), f.main.get());
        dialog.show();
        formWidget<QCheckBox>(dialog, "chkRawss")->setChecked(true);
        formWidget<QCheckBox>(dialog, "chkChangePicRandom")->setChecked(true);
        formWidget<IntervalEdit>(dialog, "seInterval")->setValue(5);
        formWidget<QPushButton>(dialog, "BitBtn1")->click();

        // One box for the whole save, although several values were to be written.
        QCOMPARE(f.prompts->errors.size(), 1);
        QVERIFY(f.prompts->informations.isEmpty());
        QCOMPARE(f.home.settings().autoRun(), autoRunAfter);
        QVERIFY(!f.home.settings().changePicRandom());
        // 60 minutes, the value the settings still report, and not the 5 typed into the dialog.
        // The running timer must agree with it, so a failed save does not retime it.
        QCOMPARE(f.home.settings().picChangeIntervalMs(), qint64(3600000));
        QCOMPARE(f.changeTimer().interval(), qint64(3600000));
    }

    // The autostart entry is read before the other settings. When that fails the error is shown
    // and the reading ends there, but the dialog still opens.
    void systemSetUnreadableAutostart()
    {
        DialogFixture f;
        f.start();
        f.home.settings().setChangePicRandom(true);
        f.home.settings().setPicChangeIntervalMinutes(5);
        f.home.breakAutostartEntry();

        SystemSettingsDialog dialog(f.main->dialogContext(), f.main.get());
        dialog.show();
        QCOMPARE(f.prompts->errors,
                 QStringList{kTitle + QStringLiteral("|Invalid data type for 'LumivaWallpaper'")});
        QVERIFY(dialog.isVisible());
        QVERIFY(!formWidget<QCheckBox>(dialog, "chkRawss")->isChecked());
        // True and 5 minutes are stored, yet the dialog shows an empty box and 1, the state its
        // fields have when nothing was loaded into them.
        QVERIFY(!formWidget<QCheckBox>(dialog, "chkChangePicRandom")->isChecked());
        QCOMPARE(formWidget<IntervalEdit>(dialog, "seInterval")->value(), 1);
    }

    // ---- about ----

    void about()
    {
        // The contact texts and the home page are taken from the dialog class, so the test repeats
        // none of them and stays valid when they change.
        DialogFixture f;
        f.start();
        AboutDialog dialog(f.main->dialogContext(), f.main.get());
        QVERIFY(showAndActivate(dialog));
        QCOMPARE(formWidget<QLabel>(dialog, "ProductName")->text(), kTitle);
        QCOMPARE(formWidget<QLabel>(dialog, "Version")->text(), QStringLiteral("Ver 1.0.8"));
        QCOMPARE(formWidget<QLabel>(dialog, "Copyright")->text(), QStringLiteral("E-mail:") + AboutDialog::contactEmail());
        QCOMPARE(formWidget<QLabel>(dialog, "Comments")->text(), AboutDialog::contactIm());
        QCOMPARE(formWidget<QLabel>(dialog, "lblHomePage")->text(), AboutDialog::homePage());
        QVERIFY(QUrl(AboutDialog::homePage()).isValid());
        QCOMPARE(formWidget<QLabel>(dialog, "lblHomePage")->cursor().shape(), Qt::PointingHandCursor);

        QTest::mouseClick(formWidget<QLabel>(dialog, "lblHomePage"), Qt::LeftButton);
        // The recording shell only notes what it is asked to open, so no browser starts. One click
        // must lead to exactly one request.
        QCOMPARE(f.shell->opened, QStringList{AboutDialog::homePage()});
        QVERIFY(dialog.isVisible());

        // Sent to the dialog and not to the button, so it works only if OK really is the default.
        QTest::keyClick(&dialog, Qt::Key_Return);   // OK is the default button
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // ---- all three ----

    void layout_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        // Names each row after its dialog and component. The rectangle is x, y, width and height
        // relative to the component's parent. Leaving out the text means that the caption is not
        // compared.
        auto row = [](const char *dialog, const char *name, QRect r, const QString &text = {}) {
            QTest::addRow("%s %s", dialog, name) << QString::fromLatin1(dialog) << QString::fromLatin1(name) << r << text;
        };
        // Names such as Panel1 and BitBtn1 occur in more than one dialog, so a component is
        // identified only together with the dialog in front of it.
        row("picSet", "PageControl1", {8, 8, 721, 441});
        row("picSet", "lbPicFile", {8, 8, 273, 353});
        row("picSet", "btnAddPicFile", {8, 368, 137, 33}, QStringLiteral("添加图片(&A)"));
        row("picSet", "btnDeletePicFile", {152, 368, 129, 33}, QStringLiteral("删除图片(&D)"));
        row("picSet", "Panel1", {287, 8, 417, 353});
        row("picSet", "btn1", {496, 464, 113, 33}, QStringLiteral("保存"));
        row("picSet", "BitBtn1", {616, 464, 105, 33}, QStringLiteral("关闭(&C)"));
        row("systemSet", "grp1", {8, 8, 329, 145});
#ifdef Q_OS_WIN
        row("systemSet", "chkRawss", {16, 24, 153, 17}, QStringLiteral("启动WINDOWS时启动"));
#else
        row("systemSet", "chkRawss", {16, 24, 153, 17}, QStringLiteral("登录时启动"));
#endif
        row("systemSet", "chkChangePicRandom", {16, 64, 137, 17}, QStringLiteral("随机更换图片"));
        row("systemSet", "Label1", {16, 104, 121, 14}, QStringLiteral("壁纸更换时间间隔"));
        row("systemSet", "seInterval", {131, 100, 65, 23});
        row("systemSet", "Label2", {200, 104, 42, 14}, QStringLiteral("分钟"));
        row("systemSet", "BitBtn1", {160, 160, 83, 33}, QStringLiteral("保存(&S)"));
        row("systemSet", "BitBtn2", {256, 160, 75, 33}, QStringLiteral("关闭(&C)"));
        row("systemSet", "grpMonitors", {8, 201, 329, 88});
        row("systemSet", "grpBusy", {8, 297, 329, 160});
        row("about", "Panel1", {8, 8, 281, 161});
        row("about", "ProgramIcon", {8, 8, 65, 57});
        row("about", "ProductName", {88, 16, 113, 25});
        row("about", "Version", {88, 40, 129, 13});
        row("about", "Copyright", {8, 80, 233, 13});
        row("about", "Comments", {8, 104, 97, 13});
        row("about", "lblHomePage", {8, 128, 225, 13});
        row("about", "OKButton", {111, 180, 75, 25}, QStringLiteral("OK"));
    }
    // Builds the dialog named in the row, checks the window itself, then the one component. The
    // window checks are repeated for every component of a dialog, so a wrong window size fails all
    // of its rows.
    void layout()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, component);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        DialogFixture f;
        f.start();
        std::unique_ptr<QDialog> form;
        QString caption;
        QSize client;
        if (dialog == QLatin1String("picSet")) {
            form = std::make_unique<PictureListDialog>(f.main->dialogContext(), f.main.get());
            caption = QStringLiteral("图片设置");
            client = {739, 510};
        } else if (dialog == QLatin1String("systemSet")) {
            form = std::make_unique<SystemSettingsDialog>(f.main->dialogContext(), f.main.get());
            caption = QStringLiteral("系统设置");
            client = {346, 465};
        } else {
            form = std::make_unique<AboutDialog>(f.main->dialogContext(), f.main.get());
            caption = QStringLiteral("关于");
            client = {298, 213};
        }
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->windowTitle(), caption);
        QCOMPARE(form->size(), client);
        // Minimum and maximum equal to the size mean that the user cannot resize the window, on
        // which the fixed positions in the table depend.
        QCOMPARE(form->minimumSize(), client);
        QCOMPARE(form->maximumSize(), client);
        QVERIFY(!(form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // The Chinese texts get a CJK face: SimSun, or one of its stand-ins.
        if (dialog != QLatin1String("about"))
            QVERIFY2(QStringList({"SimSun", "Noto Sans CJK SC", "WenQuanYi Zen Hei"}).contains(QFontInfo(form->font()).family()),
                     qPrintable(QFontInfo(form->font()).family()));

        auto *widget = form->findChild<QWidget *>(component);
        QVERIFY(widget);
        if (qobject_cast<QLabel *>(widget)) {
            // A label keeps its place and width; it only grows when the installed face is
            // taller than the Windows font it was laid out for.
            QCOMPARE(widget->pos(), geometry.topLeft());
            QCOMPARE(widget->width(), geometry.width());
            // With a row height of 13 and a font 16 pixels high, 16 is expected. With a font 12
            // pixels high it stays at 13.
            QCOMPARE(widget->height(), qMax(geometry.height(), widget->fontMetrics().height()));
        } else {
            QCOMPARE(widget->geometry(), geometry);
        }
        // Read through the property system, so labels, buttons and check boxes need no separate
        // casts.
        if (!text.isEmpty())
            QCOMPARE(widget->property("text").toString(), text);
    }

    void timersTickWhileADialogIsOpen_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("dialogClass");
        QTest::newRow("picture settings") << "pictureSettingsItem" << "PictureListDialog";
        QTest::newRow("system settings") << "systemSettingsItem" << "SystemSettingsDialog";
        QTest::newRow("about") << "aboutItem" << "AboutDialog";
    }
    // Opens the dialog through its menu entry, as a user does, and counts the wallpapers applied
    // while it is open. A dialog that held up the event loop would stop the count.
    void timersTickWhileADialogIsOpen()
    {
        QFETCH(QString, item);
        QFETCH(QString, dialogClass);
        DialogFixture f;
        // Real pictures, so that every tick of the timer can apply one and leave a record on the
        // desktop double.
        const QStringList list{f.picture(QStringLiteral("a.bmp"), QSize(4, 4)), f.picture(QStringLiteral("b.bmp"), QSize(4, 4)),
                               f.picture(QStringLiteral("c.bmp"), QSize(4, 4))};
        f.start(list);
        QAction &action = f.item(qPrintable(item));
        // Set in milliseconds on the timer itself, past the settings, whose smallest unit is a
        // minute.
        f.changeTimer().setInterval(25);

        // Watches the open dialog and closes it after three ticks (or after three seconds).
        QString opened;
        QWidget *owner = nullptr;
        // -1 means not seen yet. If the dialog never opens, the class name stays empty and the
        // comparison below fails.
        qsizetype callsWhenOpened = -1, callsWhenClosed = -1;
        QElapsedTimer clock;
        clock.start();
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            // Taken only on the first tick that sees the dialog. Wallpapers applied before it
            // opened are thereby left out of the count.
            if (callsWhenOpened < 0) {
                callsWhenOpened = f.desktop->calls.size();
                opened = QString::fromLatin1(modal->metaObject()->className());
                owner = modal->parentWidget();
            }
            if (f.desktop->calls.size() >= callsWhenOpened + 3 || clock.elapsed() > 3000) {
                callsWhenClosed = f.desktop->calls.size();
                // Ends the dialog's own event loop, without which the trigger below would never
                // return. The time limit above ensures that this also happens when the timer
                // stands still.
                modal->close();
            }
        });
        watch.start(10);
        action.trigger();   // returns when the dialog is closed
        watch.stop();
        QCOMPARE(opened, dialogClass);
        // The tray window must own the dialog. The pointer is only compared, as the dialog is
        // already closed here.
        QCOMPARE(owner, f.main.get());
        QVERIFY2(callsWhenClosed >= callsWhenOpened + 3,
                 qPrintable(QStringLiteral("%1 -> %2").arg(callsWhenOpened).arg(callsWhenClosed)));
        QVERIFY(f.prompts->errors.isEmpty());
    }
};

// Supplies the main function, with a QApplication for the widgets, and runs the slots of the
// class. The include after it is needed because a class with Q_OBJECT that is defined in a source
// file gets its generated code from there.
QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
