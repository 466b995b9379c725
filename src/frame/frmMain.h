#pragma once

#include "frame/MdiHost.h"

#include <QMainWindow>
#include <QString>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class TabStrip;

// The console's only multiple-document parent window: the top band with the help label, the
// navigation panel, the tab strip of the child windows, the bottom strip, the menus, the timer that
// starts the background updater, and the exit question. Closing it ends the process.
class frmMain : public QMainWindow, public MdiHost {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The live main window, nothing when there is none.
    static frmMain* instance();

    QMdiArea* mdiArea() const { return m_area; }
    QMdiArea* hostArea() const override { return m_area; }
    TabStrip* hostTabStrip() const override { return tsFrmList; }
    QMenu* hostTabMenu() const override { return MainMenuPanel; }

    // Closing asks "是否退出程序?" while set; the online update clears it before its restart.
    bool AskBeforeExit = true;
    // The agency's name, set by the logon before the window is made.
    static QString CompanyTitle;
    // The update mode is not manual; the timer starts the updater only while set.
    bool AutoUpdateEnabled = false;
    // Ticks of timMain counted towards starting the updater.
    short UpdaterTickCount = 0;

    // Windows of the business libraries are opened through commands they register under the name
    // of the control that opens them: the navigation labels ("lblOutWork", "lblUserManagement", ...)
    // and the menu items "Menu_SystemUpdate", "Menu_UpdateMethod", "MenuHelpOnline". A control
    // without a command does nothing. Registration may come before or after the window exists.
    using Command = std::function<void()>;
    static void registerCommand(const QString& controlName, Command command);
    static void registerNavigation(const QString& labelName, Command command) {
        registerCommand(labelName, std::move(command));
    }
    static void clearCommands();

    // The settings files naming the calculator and the text editor, and what runs without them.
    static QString CalculatorSetting() { return QStringLiteral("db\\config\\Calculator.txt"); }
    static QString TextEditorSetting() { return QStringLiteral("db\\config\\TextEditor.txt"); }
    static QStringList DefaultCalculators();
    static QStringList DefaultTextEditors();

    // Controls, by their design names.
    QLabel* picTop = nullptr;
    QLabel* lblHelp = nullptr;
    QLabel* picMenuBar = nullptr;
    QLabel* lblWorkAmount = nullptr;
    QLabel* lblAccountTransOther = nullptr;
    QLabel* lblRecieveMoney = nullptr;
    QLabel* lblOutWork = nullptr;
    QLabel* lblUserManagement = nullptr;
    QLabel* lblContractManagement = nullptr;
    QLabel* lblUseLog = nullptr;
    QWidget* picTab = nullptr;
    TabStrip* tsFrmList = nullptr;
    QFrame* StatusBar1 = nullptr;
    QTimer* timMain = nullptr;

    QMenu* MenuTools = nullptr;
    QAction* MenuToolCalc = nullptr;
    QAction* MenuToolNote = nullptr;
    QMenu* Menu_SystemManagement = nullptr;
    QAction* Menu_SystemUpdate = nullptr;
    QAction* Menu_UpdateMethod = nullptr;
    QMenu* MainMenuWindow = nullptr;
    QAction* MenuTileHorizontal = nullptr;
    QAction* MenuTileVertical = nullptr;
    QAction* MenuCascade = nullptr;
    QAction* MenuArrangeIcons = nullptr;
    QMenu* MainMenuHelp = nullptr;
    QAction* MenuHowUse = nullptr;
    QAction* MenuHelpOnline = nullptr;
    QAction* MenuAbout = nullptr;
    QMenu* mnuZov = nullptr;
    QAction* mnuOpenZov = nullptr;
    QMenu* MainMenuPanel = nullptr;
    QAction* MainMenuPanelClose = nullptr;
    QAction* MainMenuPanelCloseOther = nullptr;

    // The seven navigation labels from top to bottom.
    QList<QLabel*> navigationLabels() const;

    // One tick of timMain (the timer calls it every 60 seconds).
    void timMain_Timer();
    // A click on a navigation label; a disabled label does nothing.
    void navigationLabel_Click(QLabel* label);
    void lblHelp_Click();
    void MenuToolCalc_Click();
    void MenuToolNote_Click();
    void mnuOpenZov_Click();
    void MenuAbout_Click();
    // Fills the window menu's list of open child windows, the active one ticked.
    void updateWindowList();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void Form_Load();
    void Form_Resize();
    void placeHelpLabel();
    void runCommand(const QString& controlName, bool reportFailure);
    void startTool(const QString& setting, const QStringList& defaults, const QString& failure);
    void tileSideBySide();
    void tileOneAboveOther();
    void arrangeIcons();

    QMdiArea* m_area = nullptr;
    QList<QAction*> m_windowList;
};
