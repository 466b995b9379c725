#include "frame/frmMain.h"

#include "frame/HelpActions.h"

#include "core/ClsUser.h"
#include "core/Database.h"
#include "core/FailureTrap.h"
#include "core/ModCommon.h"
#include "core/ModSkin.h"
#include "core/ModSoap.h"
#include "core/ProgramFolder.h"
#include "core/Seams.h"
#include "core/TextCodec.h"
#include "frame/ChildForm.h"
#include "frame/ModMenuFocus.h"
#include "frame/ModTabManager.h"
#include "frame/StartupChecks.h"
#include "frame/frmAbout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

using FailureTrap::Skip;

QString frmMain::CompanyTitle;

namespace {
QMap<QString, frmMain::Command>& commands() {
    static QMap<QString, frmMain::Command> map;
    return map;
}

constexpr int px(int twips) {
    return (twips + ModCommon::TwipsPerPixel - 1) / ModCommon::TwipsPerPixel;
}

struct NavigationLabel {
    QLabel* frmMain::*member;
    const char* name;
    const char16_t* caption;
    int top; // twips inside the panel
    bool fieldStaff;
};

const NavigationLabel kNavigation[] = {
    {&frmMain::lblWorkAmount, "lblWorkAmount", u"工作管理", 720, false},
    {&frmMain::lblAccountTransOther, "lblAccountTransOther", u"客户交接", 1470, false},
    {&frmMain::lblRecieveMoney, "lblRecieveMoney", u"收款管理", 2160, false},
    {&frmMain::lblOutWork, "lblOutWork", u"外勤管理", 2910, true},
    {&frmMain::lblUserManagement, "lblUserManagement", u"用户管理", 3660, true},
    {&frmMain::lblContractManagement, "lblContractManagement", u"合同管理", 4410, false},
    {&frmMain::lblUseLog, "lblUseLog", u"上机日志", 5190, false},
};

const QColor kAreaColour(233, 227, 208);
const QColor kMenuBarColour(208, 227, 233);
// A label the user may not use: clearly darker than the light grey of the label under the mouse.
const QColor kDisabledLabelColour(128, 128, 128);
constexpr int kMinWidthTwips = 13535;
constexpr int kMinHeightTwips = 9999;
} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    buildControls();
    buildMenus();
    Form_Load();
}

frmMain::~frmMain() = default;

frmMain* frmMain::instance() {
    // The live host is the main window; it registers itself as the host while it lives.
    return dynamic_cast<frmMain*>(MdiHost::instance());
}

void frmMain::registerCommand(const QString& controlName, Command command) {
    commands().insert(controlName, std::move(command));
}

void frmMain::clearCommands() {
    commands().clear();
}

QStringList frmMain::DefaultCalculators() {
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),         QStringLiteral("galculator"),
            QStringLiteral("mate-calc"),        QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
}

QStringList frmMain::DefaultTextEditors() {
    return {QStringLiteral("gnome-text-editor"),
            QStringLiteral("gedit"),
            QStringLiteral("kate"),
            QStringLiteral("mousepad"),
            QStringLiteral("pluma"),
            QStringLiteral("xed"),
            QStringLiteral("leafpad")};
}

QList<QLabel*> frmMain::navigationLabels() const {
    QList<QLabel*> labels;
    for (const NavigationLabel& n : kNavigation)
        labels << this->*n.member;
    return labels;
}

void frmMain::buildControls() {
    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("MDIArea"));
    m_area->setBackground(kAreaColour);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("MDIClient"));
    auto* rows = new QVBoxLayout(central);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    picTop = new QLabel(central);
    picTop->setObjectName(QStringLiteral("picTop"));
    picTop->setFixedHeight(72);
    picTop->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ModCommon::SetBackColor(picTop, QColor(58, 110, 165));
    picTop->setMinimumWidth(1);
    picTop->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    picTop->setScaledContents(true);
    picTop->installEventFilter(this);

    lblHelp = new QLabel(picTop);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setText(QStringLiteral("\n\n\n\n 帮助"));
    lblHelp->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    ModCommon::SetForeColor(lblHelp, Qt::white);
    lblHelp->setCursor(Qt::PointingHandCursor);
    lblHelp->resize(48, 70);
    lblHelp->installEventFilter(this);
    rows->addWidget(picTop);

    picTab = new QWidget(central);
    picTab->setObjectName(QStringLiteral("picTab"));
    // The band keeps its height while no tab is open.
    picTab->setFixedHeight(28);
    auto* tabRow = new QHBoxLayout(picTab);
    tabRow->setContentsMargins(0, 2, 0, 0);
    tsFrmList = new TabStrip(picTab);
    tsFrmList->setObjectName(QStringLiteral("tsFrmList"));
    tabRow->addWidget(tsFrmList, 0, Qt::AlignBottom);
    tabRow->addStretch(1);
    rows->addWidget(picTab);
    connect(tsFrmList, &TabStrip::click, this, [] { Skip([] { ModTabManager::TabStripClick(); }); });
    connect(tsFrmList, &TabStrip::mouseDown, this,
            [](Qt::MouseButton, QPoint pos) { Skip([&] { ModTabManager::TabStripMouseDown(pos); }); });
    connect(tsFrmList, &TabStrip::mouseUp, this, [](Qt::MouseButton button, QPoint pos) {
        Skip([&] { ModTabManager::TabStripMouseUp(button, pos); });
    });

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    picMenuBar = new QLabel(central);
    picMenuBar->setObjectName(QStringLiteral("picMenuBar"));
    picMenuBar->setFixedWidth(px(2700));
    picMenuBar->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picMenuBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    picMenuBar->setScaledContents(true);
    ModCommon::SetBackColor(picMenuBar, kMenuBarColour);
    QFont navFont(QStringLiteral("SimSun"));
    navFont.setPointSizeF(10.5);
    for (const NavigationLabel& n : kNavigation) {
        auto* label = new QLabel(QString::fromUtf16(n.caption), picMenuBar);
        label->setObjectName(QLatin1String(n.name));
        label->setGeometry(1050 / ModCommon::TwipsPerPixel, n.top / ModCommon::TwipsPerPixel, px(1455),
                           px(315));
        label->setFont(navFont);
        ModCommon::SetForeColor(label, Qt::white);
        QPalette disabled = label->palette();
        disabled.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledLabelColour);
        label->setPalette(disabled);
        label->setMouseTracking(true);
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        this->*n.member = label;
    }
    middle->addWidget(picMenuBar);
    middle->addWidget(m_area, 1);
    rows->addLayout(middle, 1);

    StatusBar1 = new QFrame(central);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(20);
    StatusBar1->setFrameShape(QFrame::StyledPanel);
    rows->addWidget(StatusBar1);

    setCentralWidget(central);

    timMain = new QTimer(this);
    timMain->setObjectName(QStringLiteral("timMain"));
    timMain->setInterval(60000);
    connect(timMain, &QTimer::timeout, this, &frmMain::timMain_Timer);

    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [] { Skip([] { HelpActions::OpenHelpFile(); }); });

    setMinimumSize(px(kMinWidthTwips), px(kMinHeightTwips));
    resize(px(kMinWidthTwips), px(kMinHeightTwips));
}

void frmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    const auto menu = [&](const QString& title, const char* name) {
        QMenu* m = bar->addMenu(title);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    const auto item = [](QMenu* m, const QString& text, const char* name) {
        QAction* a = m->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    const auto command = [this](QAction* a, void (frmMain::*handler)()) {
        connect(a, &QAction::triggered, this, handler);
    };

    MenuTools = menu(QStringLiteral("辅助工具(&T)"), "MenuTools");
    MenuToolCalc = item(MenuTools, QStringLiteral("计算器(&C)"), "MenuToolCalc");
    MenuToolNote = item(MenuTools, QStringLiteral("记事本(&N)"), "MenuToolNote");
    command(MenuToolCalc, &frmMain::MenuToolCalc_Click);
    command(MenuToolNote, &frmMain::MenuToolNote_Click);

    // Part of the window but hidden by its design; nothing makes it visible.
    Menu_SystemManagement = menu(QStringLiteral("系统管理(&M)"), "Menu_SystemManagement");
    Menu_SystemUpdate = item(Menu_SystemManagement, QStringLiteral("系统升级(&D)"), "Menu_SystemUpdate");
    Menu_UpdateMethod = item(Menu_SystemManagement, QStringLiteral("升级模式(&P)"), "Menu_UpdateMethod");
    Menu_SystemManagement->menuAction()->setVisible(false);
    connect(Menu_SystemUpdate, &QAction::triggered, this,
            [this] { runCommand(QStringLiteral("Menu_SystemUpdate"), false); });
    connect(Menu_UpdateMethod, &QAction::triggered, this,
            [this] { runCommand(QStringLiteral("Menu_UpdateMethod"), false); });

    MainMenuWindow = menu(QStringLiteral("窗口(&W)"), "MainMenuWindow");
    MenuTileHorizontal = item(MainMenuWindow, QStringLiteral("垂直平铺(&H)"), "MenuTileHorizontal");
    MenuTileVertical = item(MainMenuWindow, QStringLiteral("水平平铺(&V)"), "MenuTileVertical");
    MenuCascade = item(MainMenuWindow, QStringLiteral("层叠(&C)"), "MenuCascade");
    MenuArrangeIcons = item(MainMenuWindow, QStringLiteral("排列图标(&A)"), "MenuArrangeIcons");
    MenuTileVertical->setVisible(false);
    command(MenuTileHorizontal, &frmMain::tileSideBySide);
    command(MenuTileVertical, &frmMain::tileOneAboveOther);
    connect(MenuCascade, &QAction::triggered, m_area, &QMdiArea::cascadeSubWindows);
    command(MenuArrangeIcons, &frmMain::arrangeIcons);
    connect(MainMenuWindow, &QMenu::aboutToShow, this, &frmMain::updateWindowList);

    MainMenuHelp = menu(QStringLiteral("帮助(&H)"), "MainMenuHelp");
    MenuHowUse = item(MainMenuHelp, QStringLiteral("如何使用(&D)"), "MenuHowUse");
    MenuHelpOnline = item(MainMenuHelp, QStringLiteral("在线帮助(&O)"), "MenuHelpOnline");
    MenuAbout = item(MainMenuHelp, QStringLiteral("关于Zov(&A)"), "MenuAbout");
    MenuHowUse->setVisible(false);
    connect(MenuHelpOnline, &QAction::triggered, this, [] { HelpActions::OpenOnlineHelp(); });
    command(MenuAbout, &frmMain::MenuAbout_Click);

    mnuZov = menu(QStringLiteral("会计端(&O)"), "mnuZov");
    mnuOpenZov = item(mnuZov, QStringLiteral("打开会计端(&E)"), "mnuOpenZov");
    command(mnuOpenZov, &frmMain::mnuOpenZov_Click);

    // The tab strip's pop-up: in the menu bar but hidden, shown only over a tab.
    MainMenuPanel = menu(QStringLiteral("系统"), "MainMenuPanel");
    MainMenuPanelClose = item(MainMenuPanel, QStringLiteral("关闭"), "MainMenuPanelClose");
    MainMenuPanelCloseOther = item(MainMenuPanel, QStringLiteral("关闭其他"), "MainMenuPanelCloseOther");
    MainMenuPanel->menuAction()->setVisible(false);
    connect(MainMenuPanelClose, &QAction::triggered, this,
            [] { Skip([] { ModTabManager::MenuPanelClose(); }); });
    connect(MainMenuPanelCloseOther, &QAction::triggered, this,
            [] { Skip([] { ModTabManager::MenuPanelCloseOther(); }); });
}

void frmMain::Form_Load() {
    Skip([&] { AskBeforeExit = true; });
    // A desk program's main window: it takes the screen, its minimum size holds when restored.
    Skip([&] { showMaximized(); });
    Skip([&] {
        while (tsFrmList->count() > 0)
            tsFrmList->removeTab(0);
    });
    Skip([&] { ModTabManager::MenuButtonIndex = -1; });
    Skip([&] { setWindowTitle(CompanyTitle + QStringLiteral("服务端管理系统")); });
    Skip([&] {
        const bool fieldStaff = CurrentUser && CurrentUser->UserAuth() == ClsUser::FieldStaff;
        for (const NavigationLabel& n : kNavigation)
            (this->*n.member)->setEnabled(!fieldStaff || n.fieldStaff);
    });
    Skip([&] { ModCommon::LoadSkinPicture(picTop, QStringLiteral("ManagerTOPImage")); });
    Skip([&] { ModCommon::LoadSkinPicture(picMenuBar, QStringLiteral("Left")); });
    Skip([&] { ModTabManager::ApplyFormStyle(this); });
    // The same reading of the mode as the logon's, so both agree on any text.
    Skip([&] { AutoUpdateEnabled = StartupChecks::isAutoUpdateMode(ModSoap::GetUpdateMethod()); });
    Skip([&] { timMain->start(); });
}

void frmMain::runCommand(const QString& controlName, bool reportFailure) {
    const auto it = commands().constFind(controlName);
    if (it == commands().constEnd() || !*it) return;
    const Command cmd = *it;
    if (reportFailure) {
        FailureTrap::RunCommand(cmd);
    } else {
        Skip(cmd);
    }
}

void frmMain::navigationLabel_Click(QLabel* label) {
    if (!label || !label->isEnabled()) return;
    // The disabled label is what field staff see; the windows they may not use are refused here as
    // well, whatever enabled the label.
    const bool fieldStaff = CurrentUser && CurrentUser->UserAuth() == ClsUser::FieldStaff;
    for (const NavigationLabel& n : kNavigation)
        if (this->*n.member == label && fieldStaff && !n.fieldStaff) return;
    runCommand(label->objectName(), true);
}

void frmMain::lblHelp_Click() {
    HelpActions::OpenHelp();
}

void frmMain::startTool(const QString& setting, const QStringList& defaults, const QString& failure) {
    try {
        QStringList words =
            QProcess::splitCommand(TextCodec::readFirstAnsiLine(ProgramFolder::path(setting)).trimmed());
        if (words.isEmpty()) {
            QString chosen = defaults.value(0);
            for (const QString& candidate : defaults) {
                if (!QStandardPaths::findExecutable(candidate).isEmpty()) {
                    chosen = candidate;
                    break;
                }
            }
            words << chosen;
        }
        const QString program = words.takeFirst();
        if (!Seams::launcher().startProgram(program, words)) throw std::runtime_error("not started");
    } catch (...) {
        ModCommon::ShowMsg(failure, Seams::OkOnly | Seams::IconExclamation);
    }
}

void frmMain::MenuToolCalc_Click() {
    startTool(CalculatorSetting(), DefaultCalculators(), QStringLiteral("打开计算器出错！"));
}

void frmMain::MenuToolNote_Click() {
    startTool(TextEditorSetting(), DefaultTextEditors(), QStringLiteral("打开记事本出错！"));
}

void frmMain::mnuOpenZov_Click() {
    try {
        if (!Seams::launcher().startProgram(ProgramFolder::path(QStringLiteral("Brel.exe")), {}))
            throw std::runtime_error("not started");
    } catch (...) {
        ModCommon::ShowMsg(QStringLiteral("打开会计端出错！"), Seams::OkOnly);
    }
}

void frmMain::MenuAbout_Click() {
    try {
        frmAbout about(this);
        Seams::dialogs().exec(&about);
    } catch (...) {
    }
}

void frmMain::timMain_Timer() {
    try {
        if (!AutoUpdateEnabled) return;
        if (UpdaterTickCount == 10) {
            // A start that fails keeps the count at 10, so the next tick tries again.
            if (Seams::launcher().startProgram(ProgramFolder::path(QStringLiteral("DownLoad.exe")), {}))
                UpdaterTickCount = 11;
        } else if (UpdaterTickCount < 10) {
            ++UpdaterTickCount;
        }
    } catch (...) {
    }
}

void frmMain::updateWindowList() {
    for (QAction* a : std::as_const(m_windowList)) {
        MainMenuWindow->removeAction(a);
        a->deleteLater();
    }
    m_windowList.clear();
    const QList<QMdiSubWindow*> frames = ModTabManager::ChildFrames();
    if (frames.isEmpty()) return;
    m_windowList << MainMenuWindow->addSeparator();
    QMdiSubWindow* active = m_area->activeSubWindow();
    int number = 0;
    for (QMdiSubWindow* frame : frames) {
        const QString caption = frame->widget() ? frame->widget()->windowTitle() : frame->windowTitle();
        QAction* a = MainMenuWindow->addAction(QStringLiteral("&%1 %2").arg(++number).arg(caption));
        a->setCheckable(true);
        a->setChecked(frame == active);
        QPointer<QMdiSubWindow> target = frame;
        connect(a, &QAction::triggered, this, [this, target] {
            if (!target) return;
            if (target->isMinimized()) target->showNormal();
            m_area->setActiveSubWindow(target);
        });
        m_windowList << a;
    }
}

namespace {
QList<QMdiSubWindow*> arrangeable(QMdiArea* area) {
    QList<QMdiSubWindow*> frames;
    for (QMdiSubWindow* frame : area->subWindowList(QMdiArea::CreationOrder))
        if (frame->isVisible() && !frame->isMinimized()) frames << frame;
    return frames;
}
} // namespace

void frmMain::tileSideBySide() {
    const QList<QMdiSubWindow*> frames = arrangeable(m_area);
    if (frames.isEmpty()) return;
    const QRect r = m_area->viewport()->rect();
    const int w = r.width() / static_cast<int>(frames.size());
    int x = 0;
    for (QMdiSubWindow* frame : frames) {
        if (frame->isMaximized()) frame->showNormal();
        frame->setGeometry(x, 0, w, r.height());
        x += w;
    }
}

void frmMain::tileOneAboveOther() {
    const QList<QMdiSubWindow*> frames = arrangeable(m_area);
    if (frames.isEmpty()) return;
    const QRect r = m_area->viewport()->rect();
    const int h = r.height() / static_cast<int>(frames.size());
    int y = 0;
    for (QMdiSubWindow* frame : frames) {
        if (frame->isMaximized()) frame->showNormal();
        frame->setGeometry(0, y, r.width(), h);
        y += h;
    }
}

void frmMain::arrangeIcons() {
    const QRect r = m_area->viewport()->rect();
    int x = 0;
    int y = r.height();
    for (QMdiSubWindow* frame : m_area->subWindowList(QMdiArea::CreationOrder)) {
        if (!frame->isMinimized()) continue;
        const QSize s = frame->size();
        if (x > 0 && x + s.width() > r.width()) {
            x = 0;
            y -= s.height();
        }
        frame->move(x, y - s.height());
        x += s.width();
    }
}

void frmMain::Form_Resize() {
    if (isMinimized()) return;
    Skip([&] {
        // The window never gets smaller than its design size; the minimum size holds it there too.
        QSize size = this->size();
        if (size.width() < px(kMinWidthTwips)) size.setWidth(px(kMinWidthTwips));
        if (size.height() < px(kMinHeightTwips)) size.setHeight(px(kMinHeightTwips));
        if (size != this->size()) resize(size);
    });
    Skip([&] { tsFrmList->setFixedWidth(qMax(0, width() - px(200))); });
    Skip([&] { ModCommon::SetBackColor(picMenuBar, kMenuBarColour); });
}

void frmMain::placeHelpLabel() {
    lblHelp->move(qMax(0, picTop->width() - lblHelp->width() - 12), 0);
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picTop && event->type() == QEvent::Resize) Skip([&] { placeHelpLabel(); });
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label) return QMainWindow::eventFilter(watched, event);
    const bool navigation = navigationLabels().contains(label);
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter:
        if (navigation && label->isEnabled()) Skip([&] { ModMenuFocus::HighlightMenuLabel(label); });
        break;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !label->rect().contains(mouse->position().toPoint())) break;
        if (label == lblHelp)
            lblHelp_Click();
        else if (navigation)
            navigationLabel_Click(label);
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (AskBeforeExit) {
        const int answer =
            ModCommon::ShowMsg(QStringLiteral("是否退出程序?"), Seams::OkCancel | Seams::IconQuestion);
        if (answer != Seams::AnswerOk) {
            event->ignore();
            return;
        }
        // Each window with unsaved input asks about it before anything closes; one that is kept
        // keeps the program open with it in front.
        QList<QPointer<QMdiSubWindow>> asked;
        for (QMdiSubWindow* frame : ModTabManager::ChildFrames())
            asked << frame;
        for (const QPointer<QMdiSubWindow>& frame : asked) {
            auto* form = frame ? qobject_cast<ChildForm*>(frame->widget()) : nullptr;
            if (form && !form->QueryExit()) {
                form->bringToFront();
                event->ignore();
                return;
            }
        }
    }
    // The child windows close without questions, each taking its tab with it.
    QList<QPointer<QMdiSubWindow>> frames;
    for (QMdiSubWindow* frame : ModTabManager::ChildFrames())
        frames << frame;
    for (const QPointer<QMdiSubWindow>& frame : frames) {
        if (!frame) continue;
        bool closed = true;
        Skip([&] {
            if (auto* form = qobject_cast<ChildForm*>(frame->widget()))
                closed = form->Unload(ChildForm::FromMainForm);
            else
                closed = frame->close();
        });
        if (!closed) {
            event->ignore();
            return;
        }
    }
    timMain->stop();
    Skip([] { Database::CloseDatabase(); });
    event->accept();
    Seams::process().exitNow(0);
}
