#pragma once

#include <QPoint>
#include <QString>
#include <QTabBar>

class QMdiSubWindow;
class QWidget;

// The main window's tab strip: one tab per open child window, keyed and captioned by the window's
// caption. Mouse-down, mouse-up and click are reported as signals so the tab module sees them
// in the order the user made them; the wheel and the keyboard never change the tab.
class TabStrip : public QTabBar {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    // The key of tab i (0-based), which is the caption of its window.
    QString key(int index) const;

signals:
    void mouseDown(Qt::MouseButton button, QPoint pos);
    void mouseUp(Qt::MouseButton button, QPoint pos);
    // A left press on a tab, after the tab became the selected one.
    void click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

// Keeps the tab strip in step with the child windows of the main window. Captions are compared
// exactly. Every routine does nothing when there is no main window.
namespace ModTabManager {

// Caption of the tab SelectTab selected last, and the one selected before it (which may name a tab
// removed since). Only SelectTab changes them.
extern QString CurrentTab;
extern QString PreviousTab;
// 1-based index of the tab under the last mouse-down on the strip, 0 for none.
extern short TabMenuIndex;
// Index of a highlighted picture button, -1 for none; nothing sets another value.
extern short MenuButtonIndex;

void AddTab(const QString& caption);
void RemoveTab(const QString& caption);
void SelectTab(const QString& caption, bool activate);
void ActivateChildForm(const QString& caption);
// 1-based index of the tab with that caption, 0 when none.
int FindTab(const QString& caption);
// 0 normal, 1 minimised, 2 maximised, for every loaded child window.
void SetChildWindowState(int state);
void CloseTabForm();
void CloseOtherTabForms();
void CloseChildForm(const QString& caption);
void CloseOtherChildForms(const QString& caption);

// The common end-of-load hook of every window; the console's look needs nothing more.
void ApplyFormStyle(QWidget* window);
// Picture-button hook of the mouse-move handlers; draws only while MenuButtonIndex is 0 to 4.
void DrawMenuButton(int state, QWidget* window);

// The strict hit test of the strip: the first tab (1-based) whose inside, borders excluded,
// holds the point; 0 when none does.
int HitTest(const QTabBar* strip, QPoint pos);

// The tab strip's events as the main window hands them on.
void TabStripClick();
void TabStripMouseDown(QPoint pos);
void TabStripMouseUp(Qt::MouseButton button, QPoint pos);
// The pop-up "系统"'s two commands.
void MenuPanelClose();
void MenuPanelCloseOther();

// The loaded child windows of the main window, in the order they were loaded.
QList<QMdiSubWindow*> ChildFrames();

// Back to the state of a fresh process (tests).
void ResetState();

} // namespace ModTabManager
